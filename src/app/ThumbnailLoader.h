// Thumbnails drawn on worker threads from copies made on the GUI thread, handed back through queued
// signals tagged with the generation of the request list they came from.
#pragma once

#include <QImage>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace slidecaster {

// One thumbnail to draw. `picture` only identifies the picture: workers never look behind it.
struct ThumbnailRequest {
    quintptr picture = 0;
    std::string file; // the picture's working file
    QSize size; // logical size of the thumbnail
    qreal devicePixelRatio = 1.0;
};

// The picture in `file` letterboxed on white in `size` at `devicePixelRatio` (decoded reduced, upright);
// null when it cannot be decoded. Any thread.
QImage DrawThumbnail(const std::string& file, QSize size, qreal devicePixelRatio);

// Load and Cancel from the GUI thread only; the workers emit from their own threads, so connect with a
// receiver on the GUI thread (the calls arrive queued).
class ThumbnailLoader final : public QObject {
    Q_OBJECT
public:
    // `threads` workers; 0 takes the processor count, at most four.
    explicit ThumbnailLoader(int threads = 0, QObject* parent = nullptr);
    ~ThumbnailLoader() override; // stops the workers; a thumbnail being drawn is finished first

    // Drops what still waits and queues `requests` in order under a new generation, which it returns.
    quint64 Load(std::vector<ThumbnailRequest> requests);
    // Drops what still waits; results still being drawn arrive with an old generation.
    quint64 Cancel() { return Load({}); }
    quint64 Generation() const;
    // Requests waiting or being drawn.
    bool IsBusy() const;
    // While paused the workers take no new request (screenshots and tests hold a loading state with it).
    void SetPaused(bool paused);

signals:
    // A drawn thumbnail, null when the file could not be decoded.
    void thumbnailReady(quint64 generation, quintptr picture, const QImage& image);
    // Every request of `generation` was drawn.
    void finished(quint64 generation);

private:
    void Work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ThumbnailRequest> waiting_;
    quint64 generation_ = 0;
    quint64 finishedGeneration_ = 0;
    int drawing_ = 0;
    bool paused_ = false;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace slidecaster
