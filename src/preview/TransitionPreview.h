// The transition preview: picture A, the chosen transition into picture B, picture B under its image
// effect for its display time, then picture A again, drawn on a worker thread at the preview's pace.
#pragma once

#include "model/ImageEffectKind.h"
#include "model/TransitionSettings.h"
#include "model/TvStandard.h"
#include "preview/PreviewDriver.h"

#include <QRgb>
#include <QSize>
#include <string>

namespace slidecaster {

// What the page asks for. Read only while Start runs: the run keeps copies of its own, so the page
// may change or delete what this points at while the preview plays.
struct TransitionPreviewRequest {
    TvStandard tvStandard = TvStandard::Ntsc;
    int aspectRatio = 0; // 1 is 16:9, anything else 4:3
    QSize frameSize; // empty: the size of the aspect ratio (224 wide)
    std::string pictureA;
    std::string pictureB;
    int imageEffect = ToInt(ImageEffectKind::None); // 21 draws a moving kind per run
    int imageSeconds = 3;
    int transitionSeconds = 2;
    const TransitionSettings* transition = nullptr; // a Random placeholder draws a kind per run
    QRgb background = 0xFF000000;
};

class TransitionPreview final : public PreviewDriver {
    Q_OBJECT
public:
    explicit TransitionPreview(PreviewGate& gate = SharedPreviewGate(), QObject* parent = nullptr);

    // Stops any preview, then starts this one and returns its run id; 0 when refused (a stop is being
    // waited for, or there is no transition). Frames: picture A, rate x (image + transition seconds)
    // step frames, picture A again. GUI thread only.
    quint64 Start(const TransitionPreviewRequest& request);
};

} // namespace slidecaster
