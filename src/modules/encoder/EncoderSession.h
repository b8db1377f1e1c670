// One video file being made: opened by initEncoder, fed by EncOneFrame, finished by closeEncoder.
#pragma once

#include "modules/encoder/AudioTrack.h"
#include "modules/encoder/FrameQueue.h"
#include "modules/encoder/VideoTrack.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace slidecaster::encoder {

// initEncoder's thirteen arguments (nulls read as empty texts), and the display aspect set before it.
struct EncoderArguments {
    int width = 0;
    int height = 0;
    std::string outputFile;
    std::string audioFile;
    std::string audioCodec;
    std::string audioBitRate;
    std::string audioSampleRate;
    std::string audioChannels;
    std::string videoCodec;
    std::string videoBitRate;
    std::string frameRate;
    DisplayAspect display = DisplayAspect::FourByThree;
};

// The caller's thread calls Open, Push and Close; the video is encoded on the session's own thread and
// the sound on another, which follows the video's progress.
class EncoderSession {
public:
    // The queue holds about this many bytes of frames, 3 to 32: a dozen frames at standard definition,
    // which cover much of the pause while the caller decodes a photo, and 3 to 4 in HD, where each
    // frame takes longer to encode and memory counts more.
    static constexpr size_t kQueuedBytes = 6u << 20;
    static size_t QueuedFrames(int width, int height);

    // Everything checked and opened, the header written, the encoder thread started. On failure
    // nothing is left on disk.
    static Status Open(const EncoderArguments& arguments, std::unique_ptr<EncoderSession>* session);

    // Stops the encoder thread if Close() was not called, and removes the unfinished file.
    ~EncoderSession();
    EncoderSession(const EncoderSession&) = delete;
    EncoderSession& operator=(const EncoderSession&) = delete;

    // Copies the frame and queues it; the first error of the session so far, if any.
    Status Push(const uint8_t* pixels);

    // The video stream's pixel aspect, fixed when it was opened.
    Rational SampleAspect() const { return video_->SampleAspect(); }

    // Encodes what is queued, ends the sound track and writes the trailer. On failure the file is
    // removed. Once.
    Status Close();

private:
    EncoderSession() = default;
    void Run(); // the video thread
    void RunAudio(); // the audio thread
    void StopAudio(); // joins the audio thread
    void AdvanceAudio(AVRational videoSeconds);
    void Fail(Status status); // keeps the first failure
    Status FirstFailure();

    std::unique_ptr<OutputFile> output_;
    std::unique_ptr<VideoTrack> video_;
    std::unique_ptr<AudioTrack> audio_; // null: no sound track
    std::unique_ptr<FramePool> pool_;
    std::unique_ptr<FrameQueue> queue_;
    std::thread thread_;
    std::thread audioThread_;
    std::mutex audioMutex_;
    std::condition_variable audioWake_;
    AVRational audioTarget_ { 0, 1 }; // the video's length so far, which the sound follows
    bool audioStop_ = false;
    std::mutex failureMutex_;
    Status failure_;
    std::atomic<bool> failed_ { false };
    bool closed_ = false;
};

} // namespace slidecaster::encoder
