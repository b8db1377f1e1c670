// The transition preview's worker: one render step between two pictures, then the first one again.
#include "preview/TransitionPreview.h"

#include "preview/PostingSink.h"
#include "preview/PreviewFormat.h"
#include "render/RenderSteps.h"
#include "render/SlideshowSource.h"

#include <algorithm>
#include <memory>

namespace slidecaster {

TransitionPreview::TransitionPreview(PreviewGate& gate, QObject* parent)
    : PreviewDriver(gate, parent)
{
}

quint64 TransitionPreview::Start(const TransitionPreviewRequest& request)
{
    if (IsStopping() || !request.transition)
        return 0;
    const QSize size = BoundedPreviewSize(request.frameSize, PreviewFrameSize(request.aspectRatio));
    const PreviewPace pace = PreviewPaceOf(request.tvStandard);
    // Everything the worker reads is copied here, on the GUI thread, before it starts.
    auto source = std::make_shared<const TransitionPairSource>(request.pictureA, request.pictureB,
        request.imageEffect, CloneTransition(*request.transition), std::max(0, request.transitionSeconds),
        std::max(0, request.imageSeconds), request.background);
    const bool pacing = Pacing();

    Stop();
    const quint64 run = BeginRun();
    Gate().Start(
        [this, run, source, size, pace, pacing](Event& stop) {
            PostingSink sink([this, run](const QImage& frame) { PostFrame(run, frame); }, pacing);
            RenderContext context(RenderMode::TransitionPreview, size.width(), size.height(), *source);
            context.pacing.windowGraphics = &sink;
            context.pacing.stopEvent = &stop;
            context.pacing.frameInterval = pace.frameIntervalMs;
            const RenderResult result = RunTransitionStep(context, pace.framesPerSecond);
            // Picture A again, exactly as it first showed, whether the step ended or was stopped.
            if (!sink.FirstFrame().isNull())
                sink.PostAgain(sink.FirstFrame());
            return result;
        },
        [this, run](int result) { PostFinished(run, result); });
    return run;
}

} // namespace slidecaster
