// The small bounded queue of copied frames between the caller's thread and the encoder's thread.
#pragma once

#include "modules/encoder/Ffmpeg.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace slidecaster::encoder {

// Frames in yuv420p of one size, their pixels in reused buffers (a buffer returns to the pool when the
// encoder lets go of its last reference, so a frame the encoder still holds is never overwritten).
class FramePool {
public:
    FramePool(int width, int height);
    // A frame holding a copy of the I420 picture at `pixels` (strides width and width / 2).
    ffmpeg::FramePtr Copy(const uint8_t* pixels) const;

private:
    int width_, height_;
    int linesize_[3];
    size_t offset_[3];
    ffmpeg::BufferPoolPtr pool_;
};

// Push() blocks while `capacity` frames wait; Pop() blocks while none does. Close() lets Pop() return
// null once the queue is empty; Abort() makes both return at once.
class FrameQueue {
public:
    explicit FrameQueue(size_t capacity)
        : capacity_(capacity)
    {
    }

    // False when the queue was aborted (the frame is dropped).
    bool Push(ffmpeg::FramePtr frame);
    // Null when closed and empty, or aborted.
    ffmpeg::FramePtr Pop();
    void Close();
    void Abort();

private:
    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<ffmpeg::FramePtr> frames_;
    bool closed_ = false;
    bool aborted_ = false;
};

} // namespace slidecaster::encoder
