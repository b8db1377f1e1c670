// The slideshow preview: a whole slideshow as the video shows it (fade-in from white, every picture's
// transition and image effect), at the preview's size and pace, then its first picture again.
#pragma once

#include "model/BackgroundFill.h"
#include "model/Slideshow.h"
#include "model/TvStandard.h"
#include "preview/PreviewDriver.h"

#include <QRgb>
#include <QSize>
#include <chrono>

namespace slidecaster {

struct SlideshowPreviewSettings {
    TvStandard tvStandard = TvStandard::Ntsc;
    int aspectRatio = 0; // 1 is 16:9, anything else 4:3
    QSize frameSize; // empty: the size of the aspect ratio (224 wide)
    QRgb background = 0xFF000000;
    BackgroundFill fill = BackgroundFill::Colour;
};

// The music page plays the project's music while a run goes: it starts the music on `started` and
// stops it on `stopMusicRequested`. Both carry the run id; a late signal of an earlier run never
// arrives, so it cannot stop the music of the run after it.
class SlideshowPreview final : public PreviewDriver {
    Q_OBJECT
public:
    explicit SlideshowPreview(PreviewGate& gate = SharedPreviewGate(), QObject* parent = nullptr);
    ~SlideshowPreview() override;

    // Stops any preview, then plays `slideshow` from a copy taken now; returns the run id, 0 when
    // refused (a stop is being waited for, or the slideshow has no pictures). GUI thread only.
    quint64 Start(const Slideshow& slideshow, const SlideshowPreviewSettings& settings);

    // Asks for the music to stop, then stops the preview.
    void StopSlideshowPreview();

    // The pause before the first frame, in which the music gets going; a stop ends it at once.
    void SetStartDelay(std::chrono::milliseconds delay) { delay_ = delay; }

signals:
    void started(quint64 run);
    void stopMusicRequested(quint64 run);

protected:
    void RunFinished(quint64 run, int result) override;

private:
    std::chrono::milliseconds delay_ { 1000 };
};

} // namespace slidecaster
