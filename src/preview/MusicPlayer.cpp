// The music player's state machine.
#include "preview/MusicPlayer.h"

#include <utility>

namespace slidecaster {

MusicPlayer::MusicPlayer(MusicBackend& backend, Log log)
    : backend_(backend)
    , log_(std::move(log))
{
}

std::uint64_t MusicPlayer::PlayList(std::vector<std::string> files, bool loop)
{
    // Refused, returning 0, while playing_ is still true (also after a non-looping list has
    // ended), while stopping, or for an empty list.
    if (playing_ || stopping_ || files.empty())
        return 0;
    files_ = std::move(files);
    loop_ = loop;
    playing_ = true;
    ended_ = false;
    failedInARow_ = 0;
    // Each new list gets a fresh generation, passed to the backend with every file, so callbacks
    // from earlier playbacks are ignored.
    ++generation_;
    Start(0);
    return generation_;
}

void MusicPlayer::StopPlayback()
{
    if (!playing_ || stopping_)
        return;
    // While stopping_ is true, a nested StopPlayback, for example one reached through the
    // backend's Stop, returns at once instead of stopping twice.
    stopping_ = true;
    backend_.Stop();
    ++generation_; // answers still on their way belong to the stopped playback
    playing_ = false;
    ended_ = false;
    current_ = -1;
    stopping_ = false;
}

void MusicPlayer::StopPlayback(std::uint64_t generation)
{
    // Stops only when the caller's generation is still current, so a stale handle cannot stop a
    // newer list.
    if (generation != 0 && generation == generation_)
        StopPlayback();
}

void MusicPlayer::Start(int index)
{
    current_ = index;
    log_("Init audio player module ok!");
    backend_.Play(files_[static_cast<std::size_t>(index)], generation_);
}

void MusicPlayer::MediaLoaded(std::uint64_t generation)
{
    if (generation != generation_ || !playing_ || ended_)
        return;
    failedInARow_ = 0;
    log_("Render file ok!");
}

void MusicPlayer::MediaFailed(std::uint64_t generation)
{
    if (generation != generation_ || !playing_ || ended_)
        return;
    log_("Render file failed, there is no need audio player module installed!");
    ++failedInARow_;
    Advance();
}

void MusicPlayer::MediaEnded(std::uint64_t generation)
{
    if (generation != generation_ || !playing_ || ended_)
        return;
    Advance();
}

void MusicPlayer::Advance()
{
    // A whole pass of failures would otherwise loop for ever, flooding the run log.
    if (failedInARow_ >= static_cast<int>(files_.size())) {
        StopPlayback();
        return;
    }
    int next = current_ + 1;
    if (next >= static_cast<int>(files_.size())) {
        if (!loop_) {
            backend_.Stop();
            // playing_ stays true, so later callbacks are dropped by the ended_ check.
            ended_ = true;
            current_ = -1;
            return;
        }
        next = 0;
    }
    Start(next);
}

} // namespace slidecaster
