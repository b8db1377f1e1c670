// A frame sink that hands every frame on as a copy of its own, so the render thread never waits for
// whoever shows it and never shares pixels it is still drawing into.
#pragma once

#include "render/FrameSink.h"

#include <QImage>
#include <functional>

namespace slidecaster {

class PostingSink final : public FrameSink {
public:
    using Post = std::function<void(const QImage& frame)>;

    PostingSink(Post post, bool pacing)
        : post_(std::move(post))
        , pacing_(pacing)
    {
    }

    // Worker thread.
    void ShowFrame(const QImage& frame) override
    {
        // A deep copy: the render thread goes on painting into `frame` through its own painter.
        QImage copy = frame.copy();
        if (first_.isNull())
            first_ = copy;
        post_(copy);
    }
    bool WantsPacing() const override { return pacing_; }

    // The first frame shown (the outgoing picture of a transition preview); null before it.
    const QImage& FirstFrame() const { return first_; }
    void PostAgain(const QImage& frame) const { post_(frame); }

private:
    Post post_;
    bool pacing_;
    QImage first_;
};

} // namespace slidecaster
