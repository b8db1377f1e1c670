// Test harness for the renderers: flat-colour pictures on disk and one render step captured frame by frame.
#pragma once

#include "model/TransitionSettings.h"
#include "platform/Event.h"
#include "render/RenderSteps.h"
#include "render/SlideshowSource.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace slidecaster::testing {

// Writes a picture of one colour (PNG, lossless) and returns its path.
inline std::string WriteFlatPicture(const QTemporaryDir& dir, const QString& name, QColor colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name + ".png");
    image.save(path);
    return path.toStdString();
}

// Collects copies of the frames (only every `keepEvery`-th, to bound memory at large sizes).
class CapturingSink final : public FrameSink {
public:
    explicit CapturingSink(int keepEvery = 1)
        : keepEvery_(keepEvery)
    {
    }
    void ShowFrame(const QImage& frame) override
    {
        if (count_++ % keepEvery_ == 0)
            frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
        else
            frames.emplace_back();
    }
    bool WantsPacing() const override { return false; }

    std::vector<QImage> frames; // frames[0] is the letterboxed outgoing picture
private:
    int keepEvery_;
    int count_ = 0;
};

// Sets `stop` when the `stopAt`-th frame (counting from 1, the letterboxed first picture included) is shown.
class StoppingSink final : public FrameSink {
public:
    StoppingSink(Event& stop, int stopAt)
        : stop_(stop)
        , stopAt_(stopAt)
    {
    }
    void ShowFrame(const QImage&) override
    {
        if (++shown == stopAt_)
            stop_.Set();
    }
    bool WantsPacing() const override { return false; }

    int shown = 0;

private:
    Event& stop_;
    int stopAt_;
};

struct StepRun {
    RenderResult result = kRenderOk;
    std::vector<QImage> frames; // the step's frames only (transition, then display)
};

struct StepSetup {
    std::string from;
    std::string to;
    int kind = 0;
    int param = 0;
    int param2 = 0;
    bool defaultParams = false;
    int effect = ToInt(ImageEffectKind::None); // as stored
    int transitionSeconds = 2;
    int displaySeconds = 1;
    int fps = 25;
    QSize frame { 224, 168 };
    QRgb background = 0xFF000000;
    int keepEvery = 1;
};

// One transition step from `from` into `to`, as the transition preview runs it but without pacing.
inline StepRun RenderOneStep(const StepSetup& setup)
{
    auto transition = NewTransition(setup.kind);
    if (!setup.defaultParams)
        transition->SetParams(setup.param, setup.param2);
    TransitionPairSource source(setup.from, setup.to, setup.effect, std::move(transition),
        setup.transitionSeconds, setup.displaySeconds, setup.background);
    CapturingSink sink(setup.keepEvery);
    RenderContext context(RenderMode::TransitionPreview, setup.frame.width(), setup.frame.height(), source);
    context.pacing.windowGraphics = &sink;
    context.drawing.frameBitmap.fill(setup.background);
    StepRun run;
    run.result = RunTransitionStep(context, setup.fps);
    if (!sink.frames.empty())
        run.frames.assign(sink.frames.begin() + 1, sink.frames.end());
    return run;
}

// One step at 25 fps from a flat red picture into a flat blue one, both 224 x 168; N = 50.
class RedToBlueStep : public ::testing::Test {
protected:
    StepSetup Setup(int kind, int param, int param2 = 0) const
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
        setup.kind = kind;
        setup.param = param;
        setup.param2 = param2;
        setup.transitionSeconds = 2;
        return setup;
    }

    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
};

inline void ExpectRectNear(const QRectF& actual, const QRectF& expected, double tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

} // namespace slidecaster::testing
