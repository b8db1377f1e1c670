// Where preview frames go: a window, a contact sheet or a test.
#pragma once

#include <QImage>

namespace slidecaster {

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Worker thread. `frame` is only valid during the call.
    virtual void ShowFrame(const QImage& frame) = 0;
    // Windows want one frame per frame interval; sheets and tests take frames as fast as they come.
    virtual bool WantsPacing() const { return true; }
};

} // namespace slidecaster
