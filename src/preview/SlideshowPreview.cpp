// The slideshow preview's worker: the start delay, the frame clock over the whole slideshow, and the
// first picture shown again at the end.
#include "preview/SlideshowPreview.h"

#include "preview/PostingSink.h"
#include "preview/PreviewFormat.h"
#include "render/RenderSteps.h"
#include "render/SlideshowSource.h"

#include <memory>

namespace slidecaster {

SlideshowPreview::SlideshowPreview(PreviewGate& gate, QObject* parent)
    : PreviewDriver(gate, parent)
{
}

SlideshowPreview::~SlideshowPreview() = default;

quint64 SlideshowPreview::Start(const Slideshow& slideshow, const SlideshowPreviewSettings& settings)
{
    if (IsStopping() || slideshow.pictures.empty())
        return 0;
    const QSize size = BoundedPreviewSize(settings.frameSize, PreviewFrameSize(settings.aspectRatio));
    const PreviewPace pace = PreviewPaceOf(settings.tvStandard);
    // The worker reads this copy only; the slideshow may be edited or deleted while it plays.
    auto source = std::make_shared<SlideshowSource>(slideshow, settings.background);
    source->SetFill(settings.fill);
    const bool pacing = Pacing();
    const std::chrono::milliseconds delay = delay_;

    if (IsRunning())
        emit stopMusicRequested(CurrentRun());
    Stop();
    const quint64 run = BeginRun();
    emit started(run);
    Gate().Start(
        [this, run, source, size, pace, pacing, delay](Event& stop) {
            if (delay.count() > 0 && stop.Wait(delay))
                return kRenderStopped; // stopped before the first frame: nothing to draw
            PostingSink sink([this, run](const QImage& frame) { PostFrame(run, frame); }, pacing);
            RenderContext context(RenderMode::SlideshowPreview, size.width(), size.height(), *source);
            context.pacing.windowGraphics = &sink;
            context.pacing.stopEvent = &stop;
            context.pacing.frameInterval = pace.frameIntervalMs;
            // The next picture is decoded while the current one shows, so a step starts on time.
            context.decodeAhead.enabled = true;
            const RenderResult result = RunRenderSteps(context, pace.framesPerSecond, source->PictureCount());
            (void)EndRender(context);
            return result;
        },
        [this, run](int result) { PostFinished(run, result); });
    return run;
}

void SlideshowPreview::StopSlideshowPreview()
{
    emit stopMusicRequested(CurrentRun());
    Stop();
}

void SlideshowPreview::RunFinished(quint64 run, int result)
{
    emit finished(run, result);
    emit stopMusicRequested(run);
}

} // namespace slidecaster
