// Thumbnail workers: a shared queue of requests replaced whole by every Load.
#include "app/ThumbnailLoader.h"

#include "model/PictureFile.h"

#include <algorithm>
#include <cmath>

namespace slidecaster {

QImage DrawThumbnail(const std::string& file, QSize size, qreal devicePixelRatio)
{
    // Ratios below 1 are raised to 1. Example: 80x60 at 1.5 draws 120x90 pixels, tagged 1.5 so it
    // paints at 80x60 logical.
    const qreal ratio = std::max<qreal>(devicePixelRatio, 1.0);
    QImage image = DrawFittedPicture(file, static_cast<int>(std::lround(size.width() * ratio)),
        static_cast<int>(std::lround(size.height() * ratio)));
    image.setDevicePixelRatio(ratio);
    return image;
}

ThumbnailLoader::ThumbnailLoader(int threads, QObject* parent)
    : QObject(parent)
{
    // hardware_concurrency may return 0; the clamp then still gives one worker.
    if (threads <= 0)
        threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([this] { Work(); });
}

ThumbnailLoader::~ThumbnailLoader()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Queued requests are dropped, so each worker exits after at most the drawing it already
        // holds.
        waiting_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

quint64 ThumbnailLoader::Load(std::vector<ThumbnailRequest> requests)
{
    quint64 generation = 0;
    bool finishedNow = false;
    {
        std::lock_guard lock(mutex_);
        generation = ++generation_;
        // The queue is replaced whole; drawings in progress keep the generation they were taken
        // under.
        waiting_.assign(std::make_move_iterator(requests.begin()), std::make_move_iterator(requests.end()));
        // With nothing queued and nothing drawing, no worker would report, so Load emits finished
        // itself, outside the lock.
        if (waiting_.empty() && drawing_ == 0) {
            finishedGeneration_ = generation;
            finishedNow = true;
        }
    }
    wake_.notify_all();
    if (finishedNow)
        emit finished(generation);
    return generation;
}

quint64 ThumbnailLoader::Generation() const
{
    std::lock_guard lock(mutex_);
    return generation_;
}

bool ThumbnailLoader::IsBusy() const
{
    std::lock_guard lock(mutex_);
    return !waiting_.empty() || drawing_ > 0;
}

void ThumbnailLoader::SetPaused(bool paused)
{
    {
        std::lock_guard lock(mutex_);
        paused_ = paused;
    }
    wake_.notify_all();
}

void ThumbnailLoader::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // Spurious wakes and a pause keep the worker waiting; stopping_ wins over any queued work.
        wake_.wait(lock, [this] { return stopping_ || (!paused_ && !waiting_.empty()); });
        if (stopping_)
            return;
        const ThumbnailRequest request = std::move(waiting_.front());
        waiting_.pop_front();
        // Read at take time, so a result finished after a later Load carries the older number and
        // the receiver can tell it apart.
        const quint64 generation = generation_;
        // Counted before unlocking, so IsBusy and the finished check see the request in flight.
        ++drawing_;
        lock.unlock();

        const QImage image = DrawThumbnail(request.file, request.size, request.devicePixelRatio);
        emit thumbnailReady(generation, request.picture, image);

        lock.lock();
        --drawing_;
        // Only the last worker to go idle reports, and finishedGeneration_ stops a second report
        // of the same generation. Example: a Cancel to generation 4 while one drawing runs emits
        // nothing; that worker then emits finished(4).
        if (waiting_.empty() && drawing_ == 0 && finishedGeneration_ != generation_) {
            finishedGeneration_ = generation_;
            const quint64 current = generation_;
            lock.unlock();
            emit finished(current);
            lock.lock();
        }
    }
}

} // namespace slidecaster
