// Audio preparation: every music track converted to MP2 by the audio converter module and joined,
// looped when asked, into the one sound track the videos use; and audio lengths measured by the module.
#pragma once

#include "model/AudioTrack.h"
#include "platform/Event.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace slidecaster {

class Slideshow;

// Results of PrepareAudio. Any other value is a failure code of the module's "xToMp2", passed on.
enum class AudioResult : std::int32_t { Ok = 0, Failed = 1, Cancelled = 2 };

struct AudioRequest {
    std::span<const std::unique_ptr<AudioTrack>> tracks; // played in this order
    std::string outputFile; // the joined MP2 file to create
    const Event* cancelEvent = nullptr; // looked at, never consumed; may be null
    bool loopAudio = true; // repeat the tracks until they outlast projectSeconds
    std::int64_t projectSeconds = 0; // length of all slideshows together
};

// Converts each track into its own file (ConvertedAudioFile) and joins them by byte concatenation
// into outputFile: once, or with loopAudio projectSeconds / (sum of durationSeconds) + 1 times.
// Returns 0, 1 (module missing, a converted file unreadable, the output not writable or equal to a
// track's source), 2 (cancelEvent set) or the module's failure code. On success the converted files
// are removed; on a failure or a cancel during the join the partial output is removed.
// Worker thread; blocks while the module converts.
[[nodiscard]] std::int32_t PrepareAudio(const AudioRequest& request);

// A result of PrepareAudio in a few words for the user ("a music file holds no sound").
std::string AudioResultText(std::int32_t result);

// Where track `index` is converted to: the folder of its convertedFile (of outputFile when that is
// empty), named "<index + 1>-<title>.mp2" (the title cut to 200 bytes), so two tracks with one title
// never share a file, and never the joined file itself.
std::string ConvertedAudioFile(const AudioTrack& track, std::size_t index, const std::string& outputFile);

// Passes over the track list: 1 without looping or without music, else projectSeconds / total + 1.
std::int64_t AudioPassCount(bool loopAudio, std::int64_t projectSeconds, std::int64_t totalTrackSeconds);

// Playing time of an audio file in whole seconds as the module measures it; 0 when it cannot be read
// or the module or its entry point is missing. Opens the module, which then stays loaded. Any thread.
int MeasureAudioLength(const std::string& path);

// The sound track of every slideshow: the first slideshow's joined file, or the silent file when that
// slideshow has no music (or there is no slideshow). Nothing may delete the silent file.
std::string ProjectAudioFile(const Slideshow* first, const std::string& silentAudio);

} // namespace slidecaster
