// The music player: walks a list of audio files one after another, optionally starting over, through
// a media backend that plays one file at a time. A state machine on the GUI thread; the backend tells
// it when a file has loaded, failed or reached its end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace slidecaster {

// Plays one file at a time. Calls arrive on the GUI thread; the backend answers later, on the same
// thread, through MusicPlayer::MediaLoaded, MediaFailed and MediaEnded with the generation it was given.
class MusicBackend {
public:
    virtual ~MusicBackend() = default;
    // Starts loading `file` and plays it from its beginning once loaded.
    virtual void Play(const std::string& file, std::uint64_t generation) = 0;
    // Stops and forgets the file being played; no answer for it counts afterwards.
    virtual void Stop() = 0;
};

class MusicPlayer {
public:
    using Log = std::function<void(std::string_view line)>;

    MusicPlayer(MusicBackend& backend, Log log);

    // Starts the list from its first file and returns the playback's generation, or 0 (nothing
    // started) while another playback is playing or stopping, or for an empty list. The list is
    // copied: editing the caller's list later changes nothing here.
    std::uint64_t PlayList(std::vector<std::string> files, bool loop);
    // Stops whatever plays (the new, open and close commands, the stop button).
    void StopPlayback();
    // Stops the playback only when it is `generation`: a late stop from a preview that has ended never
    // silences music started after it.
    void StopPlayback(std::uint64_t generation);

    bool IsPlaying() const { return playing_; }
    // The list played to its end without looping: playing stays set until StopPlayback.
    bool HasEnded() const { return playing_ && ended_; }
    std::uint64_t Generation() const { return generation_; }
    // The index of the file playing or loading; -1 when none.
    int CurrentIndex() const { return playing_ && !ended_ ? current_ : -1; }

    // The backend's answers; those of an earlier generation are ignored.
    void MediaLoaded(std::uint64_t generation);
    void MediaFailed(std::uint64_t generation);
    void MediaEnded(std::uint64_t generation);

private:
    void Start(int index);
    // The file after the current one, or the end of the list; a pass that played nothing ends it.
    void Advance();

    MusicBackend& backend_;
    Log log_;
    std::vector<std::string> files_;
    bool loop_ = false;
    bool playing_ = false;
    bool stopping_ = false;
    bool ended_ = false;
    int current_ = -1;
    int failedInARow_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace slidecaster
