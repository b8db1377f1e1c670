// Display frames per image effect and loading a step's picture, at the output sizes that matter.
#include "render/ImageEffect.h"
#include "render/RenderSteps.h"
#include "render/SlideshowSource.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace slidecaster;

namespace {

// A 4000 x 3000 photo-like JPEG (gradients plus grain), written once per process.
const std::string& LargeJpeg()
{
    // The lambda runs once per process under C++ static-local initialisation, so every benchmark
    // below reuses one file path and the picture is drawn and encoded only the first time.
    static const std::string path = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, QColor(30, 90, 200));
        gradient.setColorAt(1, QColor(240, 180, 60));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        // Seed 1 makes the grain identical in every run; bounded(17) yields 0 to 16, so d ranges
        // from -8 to 8, and qBound clamps each channel, e.g. 250 + 8 = 258 becomes 255.
        QRandomGenerator random(1);
        for (int y = 0; y < image.height(); ++y) {
            // Reading the row as QRgb words matches Format_RGB32, which stores one 32-bit value
            // per pixel.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int d = static_cast<int>(random.bounded(17)) - 8;
                line[x] = qRgb(qBound(0, qRed(line[x]) + d, 255), qBound(0, qGreen(line[x]) + d, 255),
                    qBound(0, qBlue(line[x]) + d, 255));
            }
        }
        const QString file = QDir::temp().filePath("slidecaster-bench-4000x3000.jpg");
        // JPEG at quality 90.
        image.save(file, "JPEG", 90);
        return file.toStdString();
    }();
    return path;
}

// Indexed by state.range, so the size arguments must stay 0 to 2, as the ArgsProduct and
// DenseRange registrations keep them.
const QSize kSizes[] = { { 720, 480 }, { 1280, 720 }, { 1920, 1080 } };

// Both pictures use the same large file and last 10 seconds with a zero-second Alpha transition;
// the benchmarks load index 1, the second of them.
SlideshowSource OnePicture(int effect)
{
    std::vector<SourcePicture> pictures(2);
    for (auto& picture : pictures) {
        picture.file = LargeJpeg();
        picture.effectId = effect;
        picture.transition = NewTransition(TransitionKind::Alpha);
        picture.transitionSeconds = 0;
        picture.displaySeconds = 10;
    }
    return SlideshowSource(std::move(pictures), 0xFF000000);
}

// One display frame: the effect moves and redraws its canvas, which is copied into the frame.
void DisplayFrame(benchmark::State& state)
{
    const int effect = static_cast<int>(state.range(0));
    const QSize size = kSizes[state.range(1)];
    SlideshowSource source = OnePicture(effect);
    RenderContext context(RenderMode::Encode, size.width(), size.height(), source);
    context.step.pictureIndex = 1;
    context.step.frames = 250;
    ResolveStepChoices(context);
    LoadStepPicture(context);
    for (auto _ : state) {
        // The reload runs with timing paused, so only the per-frame effect work is measured; when
        // effectFrame reaches frames (250 here), the next timed frame depends on LoadStepPicture
        // having moved effectFrame back below frames.
        if (context.step.effectFrame == context.step.frames) { // start the movement over
            state.PauseTiming();
            LoadStepPicture(context);
            state.ResumeTiming();
        }
        // The post-increment hands the effect its current frame number and advances the counter
        // for the next iteration.
        StepImageEffect(context.drawing.pictureState, context.step.effectFrame++,
            static_cast<ImageEffectKind>(effect), 0xFF000000);
        // The finished canvas is copied at the origin through frameGraphics, the painter whose
        // result the next line reads back from frameBitmap.
        context.drawing.frameGraphics->drawImage(QPoint(0, 0), context.drawing.pictureState.effectCanvas);
        benchmark::DoNotOptimize(context.drawing.frameBitmap.constBits());
    }
    state.SetLabel(std::to_string(size.width()) + "x" + std::to_string(size.height()) + " effect "
        + std::to_string(effect));
}
// Four effects times three sizes gives twelve runs.
BENCHMARK(DisplayFrame)->ArgsProduct({ { 0, 8, 18, 20 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond);

// LoadStepPicture of a 4000 x 3000 JPEG: reduced-scale decoding and area-averaged fit.
void LoadStepPictureReduced(benchmark::State& state)
{
    const QSize size = kSizes[state.range(0)];
    SlideshowSource source = OnePicture(8);
    RenderContext context(RenderMode::Encode, size.width(), size.height(), source);
    context.step.pictureIndex = 1;
    context.step.frames = 125;
    ResolveStepChoices(context);
    for (auto _ : state)
        LoadStepPicture(context);
    state.SetLabel(std::to_string(size.width()) + "x" + std::to_string(size.height()));
}
BENCHMARK(LoadStepPictureReduced)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same without reduced-scale decoding: the full photo decoded, then scaled to the fit.
void LoadStepPictureFullDecode(benchmark::State& state)
{
    const QSize size = kSizes[state.range(0)];
    for (auto _ : state) {
        // A new reader each iteration means every pass decodes the whole 4000 x 3000 file.
        QImageReader reader(QString::fromStdString(LargeJpeg()));
        reader.setAutoTransform(true);
        const QImage full = reader.read();
        QImage fitted(size, QImage::Format_RGB32);
        QPainter painter(&fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Drawing into the target rectangle stretches the photo to exactly the output size, and
        // the smooth-transform hint makes the scaling filtered rather than nearest-pixel.
        painter.drawImage(QRectF(0, 0, size.width(), size.height()), full);
        benchmark::DoNotOptimize(fitted.constBits());
    }
    state.SetLabel(std::to_string(size.width()) + "x" + std::to_string(size.height()));
}
BENCHMARK(LoadStepPictureFullDecode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
