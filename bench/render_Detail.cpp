// Detail of the image effects' frames against an ideal resample. For each image effect (the turning
// kinds aside), frames at the start, middle and end of a 5 s motion at 1280x720 are drawn by the
// renderer from a 3000x2000 photo-like picture, and the same geometry is drawn straight from the
// full-size picture by a separable Lanczos-3 filter (widened when shrinking). Counters:
//   detail_*  mean |Laplacian| of ours / of the reference over the picture (1 = as sharp);
//   alias_*   moiré on a chirp chart where its lines are finer than the frame can hold: the spread of
//             a 5x5 box average over that zone, ours and the reference's (0 = none).
// The time per iteration is the renderer's drawing of the three frames.
#include "model/ImageEffectKind.h"
#include "render/Fitting.h"
#include "render/ImageEffect.h"
#include "render/PictureDecoder.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace slidecaster;

namespace {

constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;
constexpr int kPictureWidth = 3000;
constexpr int kPictureHeight = 2000;
constexpr int kMotionFrames = 125;
constexpr std::array<int, 3> kSampledFrames { 1, kMotionFrames / 2, kMotionFrames };

struct Plane {
    int width = 0;
    int height = 0;
    std::vector<float> values;
    float& at(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
    float at(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

Plane MakePlane(int width, int height)
{
    return { width, height, std::vector<float>(static_cast<size_t>(width) * height, 0.0f) };
}

float Luma(QRgb c)
{
    return 0.299f * qRed(c) + 0.587f * qGreen(c) + 0.114f * qBlue(c);
}

Plane LumaOf(const QImage& image)
{
    Plane plane = MakePlane(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            plane.at(x, y) = Luma(row[x]);
    }
    return plane;
}

// Value noise over several octaves, amplitude growing with the scale as in natural photos.
uint32_t Hash(int x, int y, int seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u
        + static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Noise(float x, float y, int seed)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto v = [&](int dx, int dy) {
        return static_cast<float>(Hash(x0 + dx, y0 + dy, seed) & 0xFFFF) / 65535.0f;
    };
    const float top = v(0, 0) + (v(1, 0) - v(0, 0)) * fx;
    const float bottom = v(0, 1) + (v(1, 1) - v(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

QImage TexturedPicture()
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            float value = 0.0f, total = 0.0f;
            for (int octave = 0; octave < 7; ++octave) {
                const float scale = static_cast<float>(1 << (octave + 1)); // 2 to 128 pixels
                const float weight = std::pow(scale, 0.6f);
                value += weight * Noise(x / scale, y / scale, octave);
                total += weight;
            }
            const int v = static_cast<int>(std::lround(255.0f * value / total));
            row[x] = qRgb(std::clamp(v + 20, 0, 255), v, std::clamp(v - 15, 0, 255));
        }
    }
    return image;
}

// Vertical lines whose frequency rises from 1/16 to 1/1.6 cycles a pixel across the width.
constexpr double kChirpStart = 1.0 / 16.0;
constexpr double kChirpEnd = 1.0 / 1.6;

double ChirpFrequency(double u)
{
    return kChirpStart + (kChirpEnd - kChirpStart) * u / kPictureWidth;
}

QImage ChirpChart()
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x) {
        const double u = x + 0.5;
        const double phase = kChirpStart * u + (kChirpEnd - kChirpStart) * u * u / (2.0 * kPictureWidth);
        const int v = static_cast<int>(std::lround(128 + 100 * std::cos(2 * std::numbers::pi * phase)));
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, qRgb(v, v, v));
    }
    return image;
}

struct Source {
    std::string file;
    Plane luma;
};

const Source& PictureSource(bool chart)
{
    static QTemporaryDir dir;
    static std::map<bool, Source> sources;
    auto found = sources.find(chart);
    if (found != sources.end())
        return found->second;
    const QImage image = chart ? ChirpChart() : TexturedPicture();
    const QString file = dir.filePath(chart ? "chart.bmp" : "texture.bmp");
    image.save(file);
    return sources[chart] = Source { file.toStdString(), LumaOf(image) };
}

double Lanczos3(double x)
{
    x = std::abs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// The weights of one output sample at index position `centre` (pixel i's centre is at i) for a scale
// of `scale` source pixels per output pixel.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

Taps TapsAt(double centre, double scale, int size)
{
    const double widen = std::max(1.0, scale);
    const double radius = 3.0 * widen;
    Taps taps;
    taps.first = static_cast<int>(std::floor(centre - radius)) + 1;
    const int last = static_cast<int>(std::ceil(centre + radius)) - 1;
    double total = 0.0;
    for (int i = taps.first; i <= last; ++i) {
        const double w = Lanczos3((i - centre) / widen);
        taps.weights.push_back(static_cast<float>(w));
        total += w;
    }
    for (float& w : taps.weights)
        w = static_cast<float>(w / total);
    (void)size;
    return taps;
}

float Tap(const Plane& p, int x, int y)
{
    return p.at(std::clamp(x, 0, p.width - 1), std::clamp(y, 0, p.height - 1));
}

// The picture drawn into `target` (frame coordinates) of a frame-sized plane; outside it stays 0.
Plane ReferenceFrame(const Plane& picture, const QRectF& target)
{
    const double sx = picture.width / target.width(), sy = picture.height / target.height();
    std::vector<Taps> columns(kFrameWidth), rows(kFrameHeight);
    for (int x = 0; x < kFrameWidth; ++x)
        columns[x] = TapsAt((x + 0.5 - target.x()) * sx - 0.5, sx, picture.width);
    for (int y = 0; y < kFrameHeight; ++y)
        rows[y] = TapsAt((y + 0.5 - target.y()) * sy - 0.5, sy, picture.height);
    // Horizontal pass over the picture rows the frame needs, then the vertical pass.
    const int rowFirst = std::max(0, rows.front().first - 1);
    const int rowLast
        = std::min(picture.height - 1, rows.back().first + static_cast<int>(rows.back().weights.size()) + 1);
    Plane across = MakePlane(kFrameWidth, picture.height);
    for (int y = rowFirst; y <= rowLast; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            const Taps& t = columns[x];
            float sum = 0.0f;
            for (size_t i = 0; i < t.weights.size(); ++i)
                sum += t.weights[i] * Tap(picture, t.first + static_cast<int>(i), y);
            across.at(x, y) = sum;
        }
    }
    Plane frame = MakePlane(kFrameWidth, kFrameHeight);
    for (int y = 0; y < kFrameHeight; ++y) {
        const Taps& t = rows[y];
        for (int x = 0; x < kFrameWidth; ++x) {
            float sum = 0.0f;
            for (size_t i = 0; i < t.weights.size(); ++i)
                sum += t.weights[i] * Tap(across, x, t.first + static_cast<int>(i));
            frame.at(x, y) = sum;
        }
    }
    return frame;
}

// The frame pixels well inside the drawn picture.
QRect Inside(const QRectF& target)
{
    const QRectF inner
        = target.adjusted(4, 4, -4, -4).intersected(QRectF(4, 4, kFrameWidth - 8, kFrameHeight - 8));
    return QRect(QPoint(static_cast<int>(std::ceil(inner.left())), static_cast<int>(std::ceil(inner.top()))),
        QPoint(static_cast<int>(std::floor(inner.right())) - 1,
            static_cast<int>(std::floor(inner.bottom())) - 1));
}

double MeanLaplacian(const Plane& p, const QRect& region)
{
    double sum = 0.0;
    int64_t count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x, ++count)
            sum += std::abs(
                4 * p.at(x, y) - p.at(x - 1, y) - p.at(x + 1, y) - p.at(x, y - 1) - p.at(x, y + 1));
    return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

// The spread of 5x5 box averages over the columns where the chart's lines are above the frame's
// Nyquist limit (0.65 cycles an output pixel and up); -1 when the frame has no such columns.
double Moire(const Plane& p, const QRect& region, const QRectF& target)
{
    const double sx = kPictureWidth / target.width();
    double sum = 0.0, squares = 0.0;
    int64_t count = 0;
    for (int x = region.left() + 2; x <= region.right() - 2; ++x) {
        const double u = (x + 0.5 - target.x()) * sx;
        if (ChirpFrequency(u) * sx < 0.65)
            continue;
        for (int y = region.top() + 2; y <= region.bottom() - 2; y += 3) {
            float box = 0.0f;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    box += p.at(x + dx, y + dy);
            box /= 25.0f;
            sum += box;
            squares += static_cast<double>(box) * box;
            ++count;
        }
    }
    if (count < 100)
        return -1.0;
    const double mean = sum / static_cast<double>(count);
    return std::sqrt(std::max(0.0, squares / static_cast<double>(count) - mean * mean));
}

// The renderer's frame `frames` frames into the motion, and where it drew the picture.
struct DrawnFrame {
    QImage image;
    QRectF target;
};

DrawnFrame DrawEffectFrame(const std::string& file, ImageEffectKind kind, int frames)
{
    PictureState state;
    state.frameWidth = kFrameWidth;
    state.frameHeight = kFrameHeight;
    state.effectCanvas = QImage(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    state.effectGraphics = std::make_unique<QPainter>(&state.effectCanvas);
    const QSize picture(kPictureWidth, kPictureHeight);
    SetUpImageEffect(kind, state, kMotionFrames, picture);
    const QSize fitted(state.fittedWidth, state.fittedHeight);
    state.fittedBitmap = DecodePictureAtSize(file, FittedBitmapSize(kind, fitted, picture));
    AdvanceImageEffect(state, frames, kind, qRgb(0, 0, 0));
    const QRectF target(state.effectX, state.effectY, state.effectWidth, state.effectHeight);
    state.effectGraphics.reset();
    return { state.effectCanvas, target };
}

void EffectDetail(benchmark::State& state, ImageEffectKind kind)
{
    const Source& texture = PictureSource(false);
    const Source& chart = PictureSource(true);
    for (auto _ : state) {
        for (const int frames : kSampledFrames)
            benchmark::DoNotOptimize(DrawEffectFrame(texture.file, kind, frames));
    }
    static constexpr std::array<const char*, 3> kNames { "start", "mid", "end" };
    for (size_t i = 0; i < kSampledFrames.size(); ++i) {
        const DrawnFrame ours = DrawEffectFrame(texture.file, kind, kSampledFrames[i]);
        const QRect region = Inside(ours.target);
        const double reference = MeanLaplacian(ReferenceFrame(texture.luma, ours.target), region);
        state.counters[std::string("detail_") + kNames[i]]
            = reference > 0 ? MeanLaplacian(LumaOf(ours.image), region) / reference : 0.0;

        const DrawnFrame oursChart = DrawEffectFrame(chart.file, kind, kSampledFrames[i]);
        const QRect chartRegion = Inside(oursChart.target);
        const double moire = Moire(LumaOf(oursChart.image), chartRegion, oursChart.target);
        if (moire < 0)
            continue; // nothing finer than the frame holds
        state.counters[std::string("alias_") + kNames[i]] = moire;
        state.counters[std::string("alias_ref_") + kNames[i]]
            = Moire(ReferenceFrame(chart.luma, oursChart.target), chartRegion, oursChart.target);
    }
}

// Every kind by its number; the two turning kinds (18, 19) are left out, their reference would need the
// turn as well.
[[maybe_unused]] const bool registered = [] {
    for (int kind = 0; kind <= ToInt(ImageEffectKind::None); ++kind) {
        if (kind == ToInt(ImageEffectKind::ZoomInAndRotate)
            || kind == ToInt(ImageEffectKind::ZoomOutAndRotate))
            continue;
        benchmark::RegisterBenchmark(("EffectDetail/kind" + std::to_string(kind)).c_str(), EffectDetail,
            static_cast<ImageEffectKind>(kind))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    return true;
}();

} // namespace
