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

// One render run, in the parts a reader needs to tell apart: a renderer draws through `drawing` and
// reads `step`; the frame clock alone (RenderSteps) paces previews, reports encoding progress and
// decodes ahead. Worker thread only.
struct RenderContext {
    // Creates the frame bitmap (RGB32 for encoding, premultiplied ARGB for previews), the effect
    // canvas and their painters. A frame of 0 x 0 is allowed and draws nothing. `source` must outlive
    // the context.
    RenderContext(RenderMode mode, int width, int height, const RenderSource& source);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    const RenderMode renderMode;
    const RenderSource& source;

    // What renderers draw on: the frame being composed and the incoming picture's effect state.
    struct Drawing {
        QImage frameBitmap;
        QRect rectScreen; // the whole frame
        std::unique_ptr<QPainter> frameGraphics; // null for an empty frame
        PictureState pictureState;
    } drawing;

    // The step being rendered: which picture, its frame counts and its resolved choices.
    struct Step {
        int pictureIndex = 0;
        int frames = 0; // transition and display frames
        int transitionFrames = 0; // N
        int effectFrame = 0; // frames of the image effect drawn so far
        // Resolved once per step so that every reader sees the same: a Random transition becomes a
        // concrete kind, a random or unknown image effect a concrete one.
        std::unique_ptr<TransitionSettings> transition;
        ImageEffectKind imageEffect = ImageEffectKind::None;
    } step;

    // Previews: where frames are shown and how fast; the stop event is polled after every frame in
    // every mode.
    struct Pacing {
        FrameSink* windowGraphics = nullptr;
        Event* stopEvent = nullptr;
        std::uint32_t lastTick = 0;
        int frameInterval = 33; // ms between preview frames
    } pacing;

    // Encoding: where finished frames go and how far the run has come.
    struct Encoding {
        EncodeFrameFunction encodeFrame;
        double progress = 0.0;
        double progressStep = 0.0;
        ProgressFunction progressCallback;
    } encode;

    // Encoding may decode the next step's picture on a second thread while a step renders, so the
    // encoder is not left waiting for a photo to decode. The effects of every step are then resolved
    // when the run starts (in the order a step-by-step run draws them), which fixes the sizes ahead.
    struct DecodeAhead {
        bool enabled = false;
        std::vector<ImageEffectKind> plannedEffects;
        std::future<DecodedPicture> nextPicture; // the context's end waits for a decode still running
    } decodeAhead;
};

} // namespace slidecaster
