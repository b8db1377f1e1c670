// The frame clock and the operations every transition renderer shares.
#include "render/RenderSteps.h"

#include "model/Random.h"
#include "platform/Clock.h"
#include "platform/ThreadPriority.h"
#include "render/BlurredCover.h"
#include "render/Fitting.h"
#include "render/ImageEffect.h"
#include "render/PictureDecoder.h"
#include "render/Renderers.h"

#include <algorithm>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

namespace slidecaster {
namespace {

void DrawLetterboxed(RenderContext& c, const std::string& file)
{
    if (!c.drawing.frameGraphics)
        return;
    // The frame may still hold the last picture shown; the bars around this one must not show it.
    QPainter& painter = *c.drawing.frameGraphics;
    painter.save();
    painter.resetTransform();
    painter.setClipping(false);
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(c.drawing.rectScreen, QColor::fromRgba(c.source.Background()));
    painter.restore();
    const QSize frame = c.drawing.rectScreen.size();
    const QSize picture = ReadPictureSize(file);
    const QRectF rect = LetterboxRect(picture, frame);
    if (rect.isEmpty())
        return;
    const QImage image = DecodePicture(file, rect.size().toSize());
    if (image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, image);
}

void ShowWithoutPacing(RenderContext& c)
{
    if (c.pacing.windowGraphics)
        c.pacing.windowGraphics->ShowFrame(c.drawing.frameBitmap);
}

RenderResult FadeInFromWhite(RenderContext& c)
{
    const ImageEffectKind kind = CurrentImageEffect(c);
    const QRgb background = CurrentBackground(c);
    LoadStepPicture(c);
    c.pacing.lastTick = TickCount();
    RenderResult result = kRenderOk;
    for (int k = 0; k < c.step.frames; ++k) {
        StepImageEffect(c.drawing.pictureState, c.step.effectFrame, kind, background);
        ++c.step.effectFrame;
        if (c.drawing.frameGraphics) {
            QPainter& painter = *c.drawing.frameGraphics;
            painter.fillRect(c.drawing.rectScreen, Qt::white);
            painter.setOpacity(std::min(1.0f, static_cast<float>(k + 1) / static_cast<float>(c.step.frames)));
            painter.drawImage(QPoint(0, 0), c.drawing.pictureState.effectCanvas);
            painter.setOpacity(1.0);
        }
        result = EmitFrame(c);
        if (result != kRenderOk)
            break;
    }
    return result;
}

int SecondsBefore(const RenderSource& source, int index)
{
    // The fade-in lasts one second; every step its transition plus display time.
    std::int64_t seconds = 1;
    for (int i = 1; i < index; ++i)
        seconds += std::max(0, source.TransitionSeconds(i)) + std::max(0, source.DisplaySeconds(i));
    return static_cast<int>(std::min<std::int64_t>(seconds, INT32_MAX / 2));
}

} // namespace

const TransitionSettings& CurrentTransition(const RenderContext& c)
{
    static const AlphaSettings fallback;
    if (c.step.transition)
        return *c.step.transition;
    return fallback;
}

ImageEffectKind CurrentImageEffect(const RenderContext& c)
{
    return c.step.imageEffect;
}

QRgb CurrentBackground(const RenderContext& c)
{
    return c.source.Background();
}

namespace {

// Random picks one of the kinds before the still one: the pans, zooms and rotations.
constexpr int kMovingImageEffects = ToInt(ImageEffectKind::None);

struct StepChoices {
    std::unique_ptr<TransitionSettings> transition;
    ImageEffectKind effect = ImageEffectKind::None;
};

StepChoices ChoicesOf(const RenderSource& source, int index)
{
    StepChoices choices;
    const TransitionSettings* stored = source.Transition(index);
    choices.transition = stored ? CopyTransition(*stored) : nullptr;
    int effect = source.ImageEffect(index);
    if (effect == ToInt(ImageEffectKind::Random))
        effect = NextRandom() * kMovingImageEffects / RandomGenerator::kMax;
    choices.effect
        = IsDrawableImageEffect(effect) ? static_cast<ImageEffectKind>(effect) : ImageEffectKind::None;
    return choices;
}

void Apply(RenderContext& c, StepChoices choices)
{
    c.step.transition = std::move(choices.transition);
    c.step.imageEffect = choices.effect;
}

DecodedPicture DecodeForStep(std::string file, ImageEffectKind kind, QSize frame)
{
    DecodedPicture decoded;
    const QSize picture = ReadPictureSize(file);
    const QSize fitted = FitPicture(kind, picture, frame);
    decoded.size = fitted.isEmpty() ? QSize() : FittedBitmapSize(kind, fitted, picture);
    if (!decoded.size.isEmpty())
        decoded.bitmap = DecodePictureAtSize(file, decoded.size);
    decoded.file = std::move(file);
    decoded.kind = kind;
    return decoded;
}

// Starts decoding the picture of the step after the current one, when the run plans ahead and none is
// decoding yet. Should no thread start, every frame of the step tries again.
void DecodeNextAhead(RenderContext& c)
{
    const int next = c.step.pictureIndex + 1;
    if (!c.decodeAhead.enabled || c.decodeAhead.nextPicture.valid()
        || next >= static_cast<int>(c.decodeAhead.plannedEffects.size()))
        return;
    const QSize frame(c.drawing.pictureState.frameWidth, c.drawing.pictureState.frameHeight);
    try {
        // A thread of its own, not a pool thread: lowered, a pool thread would keep its low priority
        // for whatever it is handed next, a window's drawing among it.
        c.decodeAhead.nextPicture = std::async(std::launch::async,
            [file = c.source.PictureFile(next),
                kind = c.decodeAhead.plannedEffects[static_cast<std::size_t>(next)], frame] {
                LowerCurrentThreadPriority();
                return DecodeForStep(file, kind, frame);
            });
    } catch (const std::system_error&) {
        // No thread to be had: the step decodes its own picture when it comes.
    }
}

// The step's fitted bitmap: the one decoded ahead when it was decoded for this very file, kind and size.
QImage TakeFittedBitmap(RenderContext& c, const std::string& file, ImageEffectKind kind, QSize size)
{
    if (c.decodeAhead.nextPicture.valid()) {
        DecodedPicture decoded = c.decodeAhead.nextPicture.get();
        if (decoded.file == file && decoded.kind == kind && decoded.size == size)
            return std::move(decoded.bitmap);
    }
    return DecodePictureAtSize(file, size);
}

} // namespace

void ResolveStepChoices(RenderContext& c)
{
    Apply(c, ChoicesOf(c.source, c.step.pictureIndex));
}

RenderResult BeginRender(RenderContext& c)
{
    c.step.effectFrame = 0;
    if (c.renderMode == RenderMode::TransitionPreview) {
        DrawLetterboxed(c, c.source.FirstPictureFile());
        c.pacing.lastTick = TickCount();
        ShowWithoutPacing(c);
        return kRenderOk;
    }
    return FadeInFromWhite(c);
}

void LoadStepPicture(RenderContext& c)
{
    const std::string file = c.source.PictureFile(c.step.pictureIndex);
    const ImageEffectKind kind = CurrentImageEffect(c);
    PictureState& state = c.drawing.pictureState;
    const QSize picture = ReadPictureSize(file);
    SetUpImageEffect(kind, state, c.step.frames, picture);
    state.fittedBitmap = QImage();
    const QSize fitted(state.fittedWidth, state.fittedHeight);
    if (!fitted.isEmpty())
        state.fittedBitmap = TakeFittedBitmap(c, file, kind, FittedBitmapSize(kind, fitted, picture));
    if (state.fittedBitmap.isNull())
        c.source.PictureNotDrawn(c.step.pictureIndex, file);
    // The blurred fill is made once per picture and copied under every frame of the step.
    state.backdrop = c.source.Fill() == BackgroundFill::Blur && !state.fittedBitmap.isNull()
        ? MakeBlurredCover(state.fittedBitmap, state.effectCanvas.size())
        : QImage();
    c.step.effectFrame = 0;
    DecodeNextAhead(c);
}

RenderResult EmitFrame(RenderContext& c)
{
    return EmitFrameOf(c, c.drawing.frameBitmap);
}

RenderResult EmitFrameOf(RenderContext& c, const QImage& frame)
{
    if (c.renderMode == RenderMode::Encode) {
        if (c.encode.encodeFrame) {
            const int error = c.encode.encodeFrame(frame);
            if (error != 0)
                return error;
        }
        DecodeNextAhead(c);
        c.encode.progress += c.encode.progressStep;
        if (c.encode.progressCallback)
            c.encode.progressCallback(static_cast<int>(std::clamp(c.encode.progress, 0.0, 65535.0)));
    } else {
        if (!c.pacing.windowGraphics || c.pacing.windowGraphics->WantsPacing()) {
            // Frames keep to a fixed schedule: timing each from the moment the last one went out adds
            // every wake-up's overshoot, and a 25 fps preview drifts to 24. A frame more than one
            // interval behind (a slow decode) starts the schedule afresh instead of rushing to catch up.
            const std::uint32_t interval = static_cast<std::uint32_t>(std::max(c.pacing.frameInterval, 0));
            const std::uint32_t elapsed = TickCount() - c.pacing.lastTick;
            if (elapsed < interval)
                SleepMilliseconds(interval - elapsed);
            if (elapsed < 2 * interval)
                c.pacing.lastTick += interval;
            else
                c.pacing.lastTick = TickCount();
        }
        ShowWithoutPacing(c);
    }
    if (c.pacing.stopEvent && c.pacing.stopEvent->TryWait())
        return kRenderStopped;
    return kRenderOk;
}

RenderResult EndRender(RenderContext& c)
{
    if (c.renderMode != RenderMode::SlideshowPreview)
        return kRenderDidNotStart;
    DrawLetterboxed(c, c.source.FirstPictureFile());
    ShowWithoutPacing(c);
    return kRenderOk;
}

StepFrames FramesOfStep(const RenderSource& source, FrameRate rate, int index)
{
    const int transition = std::max(0, source.TransitionSeconds(index));
    const int display = std::max(0, source.DisplaySeconds(index));
    if (!rate.IsValid())
        return {};
    if (rate.IsWhole()) {
        const std::int64_t perSecond = rate.num;
        return { static_cast<int>(std::min<std::int64_t>(perSecond * (transition + display), INT32_MAX)),
            static_cast<int>(std::min<std::int64_t>(perSecond * transition, INT32_MAX)) };
    }
    const std::int64_t before = SecondsBefore(source, index);
    const std::int64_t start = rate.FramesIn(before);
    const std::int64_t end = rate.FramesIn(before + transition + display);
    const std::int64_t transitionEnd = rate.FramesIn(before + transition);
    return { static_cast<int>(end - start), static_cast<int>(std::min(transitionEnd, end) - start) };
}

std::int64_t TotalRunFrames(const RenderSource& source, FrameRate rate)
{
    const int count = source.PictureCount();
    if (count <= 0 || !rate.IsValid())
        return 0;
    std::int64_t total = rate.FramesIn(1);
    for (int i = 1; i < count; ++i)
        total += FramesOfStep(source, rate, i).step;
    return total;
}

RenderResult RunRenderSteps(RenderContext& c, FrameRate rate, int pictureCount)
{
    if (!rate.IsValid() || pictureCount <= 0)
        return kRenderDidNotStart;
    // Every step's choices up front, in step order: the same draws a step-by-step run makes.
    std::vector<StepChoices> choices;
    choices.reserve(static_cast<std::size_t>(pictureCount));
    for (int i = 0; i < pictureCount; ++i)
        choices.push_back(ChoicesOf(c.source, i));
    c.decodeAhead.plannedEffects.clear();
    if (c.decodeAhead.enabled)
        for (const StepChoices& step : choices)
            c.decodeAhead.plannedEffects.push_back(step.effect);

    c.step.pictureIndex = 0;
    c.step.frames = static_cast<int>(rate.FramesIn(1));
    c.step.transitionFrames = 0;
    Apply(c, std::move(choices[0]));
    RenderResult result = BeginRender(c);
    for (int i = 1; i < pictureCount && result == kRenderOk; ++i) {
        c.step.pictureIndex = i;
        const StepFrames frames = FramesOfStep(c.source, rate, i);
        c.step.frames = frames.step;
        c.step.transitionFrames = frames.transition;
        Apply(c, std::move(choices[static_cast<std::size_t>(i)]));
        if (!c.step.transition) {
            result = RenderCut(c);
            continue;
        }
        result = RendererFor(c.step.transition->kind)(c);
    }
    return result;
}

RenderResult RunTransitionStep(RenderContext& c, int rate)
{
    if (rate <= 0)
        return kRenderDidNotStart;
    c.step.pictureIndex = 1;
    ResolveStepChoices(c);
    c.step.pictureIndex = 0;
    RenderResult result = BeginRender(c);
    if (result != kRenderOk)
        return result;
    c.step.pictureIndex = 1;
    // The resolved transition: a Random placeholder has become a concrete kind by now.
    if (!c.step.transition || !IsConcreteTransitionKind(c.step.transition->kind))
        return kRenderOk;
    const std::int64_t transition = std::max(0, c.source.TransitionSeconds(1));
    const std::int64_t display = std::max(0, c.source.DisplaySeconds(1));
    c.step.frames = static_cast<int>(std::min<std::int64_t>(rate * (transition + display), INT32_MAX));
    c.step.transitionFrames = static_cast<int>(std::min<std::int64_t>(rate * transition, INT32_MAX));
    return RendererFor(c.step.transition->kind)(c);
}

} // namespace slidecaster
