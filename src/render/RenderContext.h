// The state of one render run: the frame being composed, the step's frame counts, the incoming picture.
#pragma once

#include "model/ImageEffectKind.h"
#include "platform/Event.h"
#include "render/FrameSink.h"
#include "render/PictureState.h"
#include "render/RenderSource.h"
#include "render/RenderTypes.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace slidecaster {

// Encode mode: hands a finished frame (RGB32, frame-sized) to the encoder; non-zero ends the run.
using EncodeFrameFunction = std::function<int(const QImage& frame)>;
// Encode mode: progress 0..65535 over the slideshow.
using ProgressFunction = std::function<void(int progress)>;

// A step's fitted bitmap decoded ahead, and what it was decoded for.
struct DecodedPicture {
    std::string file;
    ImageEffectKind kind = ImageEffectKind::None;
    QSize size;
    QImage bitmap;
};

struct RenderContext {
    // Creates the frame bitmap (RGB32 for encoding, premultiplied ARGB for previews), the effect
    // canvas and their painters. A frame of 0 x 0 is allowed and draws nothing.
    RenderContext(RenderMode mode, int width, int height, const RenderSource& source);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    RenderMode renderMode;
    QImage frameBitmap;
    QRect rectScreen;
    std::unique_ptr<QPainter> frameGraphics;
    FrameSink* windowGraphics = nullptr; // previews
    int pictureIndex = 0;
    int stepFrames = 0;
    int transitionFrames = 0;
    Event* stopEvent = nullptr;
    std::uint32_t lastTick = 0;
    int frameInterval = 33; // ms between preview frames
    PictureState pictureState;
    EncodeFrameFunction encodeFrame;
    double progress = 0.0;
    double progressStep = 0.0;
    ProgressFunction progressCallback;
    int effectFrame = 0;
    const RenderSource* owner;

    // The step's concrete choices, resolved once per step so that every reader sees the same:
    // a Random transition becomes a concrete kind, a random or unknown image effect a concrete one.
    std::unique_ptr<TransitionSettings> stepTransition;
    ImageEffectKind stepImageEffect = ImageEffectKind::None;

    // Encoding may decode the next step's picture on a second thread while a step renders, so the
    // encoder is not left waiting for a photo to decode. The effects of every step are then resolved
    // when the run starts (in the order a step-by-step run draws them), which fixes the sizes ahead.
    bool decodeAhead = false;
    std::vector<ImageEffectKind> plannedEffects;
    std::future<DecodedPicture> nextPicture; // the context's end waits for a decode still running
};

} // namespace slidecaster
