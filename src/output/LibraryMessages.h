// FFmpeg's messages ("[mpeg @ 0x...] ...") go to the run log, never to the terminal.
#pragma once

namespace slidecaster {

// Hands the encoder module a writer into the run log; FFmpeg then prints nothing to standard error,
// whichever module it runs in. Once per process (later calls return at once); nothing happens when the
// module or its entry point is missing. Any thread.
void RouteLibraryMessagesToRunLog();

} // namespace slidecaster
