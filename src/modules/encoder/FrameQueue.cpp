// The small bounded queue of copied frames between the caller's thread and the encoder's thread.
#include "modules/encoder/FrameQueue.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <new>

namespace slidecaster::encoder {

FramePool::FramePool(int width, int height)
    : width_(width)
    , height_(height)
{
    // Rows aligned for SIMD, and 32 rows of slack below the picture as FFmpeg's own frames have.
    constexpr int kAlign = 64;
    // Height is rounded up to a multiple of 32, so 1080 becomes 1088, and each chroma plane gets
    // half of that, 544 rows.
    const int paddedHeight = FFALIGN(height, 32);
    // Luma rows are padded to 64 bytes, so a width of 1920 stays 1920 while 720 becomes 768.
    linesize_[0] = FFALIGN(width, kAlign);
    linesize_[1] = linesize_[2] = FFALIGN(width / 2, kAlign);
    offset_[0] = 0;
    // All three planes sit end to end in one buffer: Cb starts after the padded luma, and Cr
    // starts after the padded Cb.
    offset_[1] = static_cast<size_t>(linesize_[0]) * paddedHeight;
    offset_[2] = offset_[1] + static_cast<size_t>(linesize_[1]) * (paddedHeight / 2);
    // The extra kAlign bytes give slack past the last chroma row; every buffer the pool hands out
    // has this one size.
    const size_t size = offset_[2] + static_cast<size_t>(linesize_[2]) * (paddedHeight / 2) + kAlign;
    pool_.reset(av_buffer_pool_init(size, nullptr));
    if (!pool_)
        throw std::bad_alloc();
}

ffmpeg::FramePtr FramePool::Copy(const uint8_t* pixels) const
{
    ffmpeg::FramePtr frame = NewFrame();
    // The buffer may be a reused one whose old pixels are overwritten by the copy below.
    frame->buf[0] = av_buffer_pool_get(pool_.get());
    if (!frame->buf[0])
        throw std::bad_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width_;
    frame->height = height_;
    const size_t lumaSize = static_cast<size_t>(width_) * height_;
    // The source planes are packed with no padding: for 1920x1080, Cb starts at byte 2073600 and
    // Cr at 2073600 + 518400.
    const uint8_t* source[3] = { pixels, pixels + lumaSize, pixels + lumaSize + lumaSize / 4 };
    const int sourceStride[3] = { width_, width_ / 2, width_ / 2 };
    for (int plane = 0; plane < 3; ++plane) {
        frame->data[plane] = frame->buf[0]->data + offset_[plane];
        frame->linesize[plane] = linesize_[plane];
        const int w = plane ? width_ / 2 : width_, h = plane ? height_ / 2 : height_;
        // Only the visible w by h bytes of each plane are copied; the padding keeps whatever the
        // buffer held before.
        av_image_copy_plane(frame->data[plane], linesize_[plane], source[plane], sourceStride[plane], w, h);
    }
    frame->extended_data = frame->data;
    return frame;
}

bool FrameQueue::Push(ffmpeg::FramePtr frame)
{
    std::unique_lock lock(mutex_);
    // Waits while capacity_ frames are queued; Abort() wakes it even when the queue is still full.
    changed_.wait(lock, [&] { return aborted_ || frames_.size() < capacity_; });
    if (aborted_)
        return false;
    frames_.push_back(std::move(frame));
    // Producer and consumer share one condition variable, so notify_all is needed to reach the
    // side that is waiting.
    changed_.notify_all();
    return true;
}

ffmpeg::FramePtr FrameQueue::Pop()
{
    std::unique_lock lock(mutex_);
    // Close() does not discard queued frames: they are still returned, and null comes only once
    // the queue is empty.
    changed_.wait(lock, [&] { return aborted_ || closed_ || !frames_.empty(); });
    if (aborted_ || frames_.empty())
        return nullptr;
    ffmpeg::FramePtr frame = std::move(frames_.front());
    frames_.pop_front();
    changed_.notify_all();
    return frame;
}

void FrameQueue::Close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

void FrameQueue::Abort()
{
    std::lock_guard lock(mutex_);
    aborted_ = true;
    // Clearing the queue releases the frames' buffers back to their pool at once.
    frames_.clear();
    changed_.notify_all();
}

} // namespace slidecaster::encoder
