// Process-wide settings of the memory allocator.
#pragma once

namespace slidecaster {

// Keeps the resident memory of long runs close to what is in use. Every allocation of a megabyte or
// more becomes a mapping of its own, returned to the system when freed (by default the allocator
// raises that threshold to the largest block freed so far, so decoded photos and frames would stay in
// its heap after use). And no transparent huge pages: the video encoder asks for them, and each
// counts 2 MB resident however little of it is used. Call once, early in main.
void KeepResidentMemoryLow();

} // namespace slidecaster
