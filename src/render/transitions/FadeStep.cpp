// The fade step: the outgoing picture over the incoming one with per-pixel alpha 255 x f^m.
#include "render/transitions/FadeStep.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace slidecaster {
namespace {

// Beyond this many sub-steps a factor so close to 1 keeps its last alpha.
constexpr std::int64_t kMaxTableLength = 1 << 16;
// Pixels per block of a row summarised for the fast form.
constexpr int kBlockWidth = 64;

// The formats whose rows can be read directly as arrays of 32-bit QRgb. Blend reads only the
// colour bytes, so the alpha byte of ARGB inputs has no effect.
bool IsFourByteOpaqueLayout(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// `image` as 32-bit pixels of exactly `size`; a copy (padded with black) only when it is not already.
const QImage& FrameSized(const QImage& image, QSize size, QImage& scratch)
{
    if (image.size() == size && IsFourByteOpaqueLayout(image.format()))
        return image;
    // Copying the frame-sized rectangle crops a larger picture and pads a smaller one, and RGB32
    // makes the rows readable by Row. For example, a 1920x1080 picture in a 1280x720 frame keeps
    // its upper-left 1280x720.
    scratch = image.copy(QRect(QPoint(0, 0), size)).convertToFormat(QImage::Format_RGB32);
    if (scratch.size() != size) { // a null input
        scratch = QImage(size, QImage::Format_RGB32);
        scratch.fill(Qt::black);
    }
    return scratch;
}

// Only valid for 32-bit images. FrameSized and Rasterise make every image read here 32-bit.
const QRgb* Row(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// Rasterises `region` into `mask` (premultiplied ARGB, cleared first); inside = alpha not 0.
void Rasterise(QImage& mask, QSize size, const QPainterPath& region)
{
    // The mask is reused between sub-steps and reallocated only when the size differs. Clearing it
    // is what keeps the previous sub-step's region out of this count.
    if (mask.size() != size)
        mask = QImage(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    if (region.isEmpty())
        return;
    QPainter painter(&mask);
    // With antialiasing off, each pixel is either fully in or fully out by its centre. Partial
    // edge alphas would be non-zero and count as inside.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(region, Qt::white);
}

} // namespace

// NaN becomes 0 because std::clamp lets NaN through its comparisons unchanged.
FadeAlphaTable::FadeAlphaTable(float factor)
    : factor_(std::isnan(factor) ? 0.0f : std::clamp(factor, 0.0f, 1.0f))
{
    // Entry 0 is m = 0, so alphas_[m] is the alpha after m sub-steps.
    alphas_.push_back(255);
    // The table grows until the alpha rounds to 0, up to 65536 entries; Alpha returns the last
    // entry beyond that. For f = 0.5: m = 1 gives 127.5 → 128, m = 8 gives 0.996 → 1, and m = 9
    // gives 0.498 → 0. So firstZero_ = 9 and the table holds 10 entries.
    for (std::int64_t m = 1; m < kMaxTableLength; ++m) {
        const float value = 255.0f * std::pow(factor_, static_cast<float>(m));
        const auto alpha = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        alphas_.push_back(alpha);
        if (alpha == 0) {
            firstZero_ = m;
            break;
        }
        // At f = 1 every m gives 255, so the table stops at two entries. firstZero_ stays at max,
        // so Compose never switches a block to the incoming picture.
        if (factor_ >= 1.0f)
            break; // 255 for ever
    }
}

FadeCompositor::FadeCompositor(QSize size)
    : result_(size, QImage::Format_RGB32)
{
}

QRgb FadeCompositor::Blend(QRgb outgoing, QRgb incoming, int alpha)
{
    // Two channels at a time, each lane at most 255 x 255; divided by 255 with rounding.
    const std::uint32_t a = static_cast<std::uint32_t>(alpha);
    const std::uint32_t b = 255u - a;
    // Red and blue are computed in separate 16-bit lanes. o×a + i×(255 − a) ≤ 255×255 = 65025, and
    // with 128 added it stays below 65536, so no lane carries into the other.
    std::uint32_t rb = (outgoing & 0x00FF00FFu) * a + (incoming & 0x00FF00FFu) * b + 0x00800080u;
    // Adding x >> 8 before shifting divides by 255 with rounding. For example, alpha 128, outgoing
    // 255, incoming 0: 32640 + 128 = 32768, then (32768 + 128) >> 8 = 128.
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t g = ((outgoing >> 8) & 0xFFu) * a + ((incoming >> 8) & 0xFFu) * b + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    // The alpha byte is forced to 255 because the result is RGB32.
    return 0xFF000000u | rb | (g << 8);
}

// ---- straightforward form

FadeStep::FadeStep(QSize size, float factor)
    : size_(size.expandedTo(QSize(0, 0)))
    , table_(factor)
    , counts_(static_cast<std::size_t>(size_.width()) * static_cast<std::size_t>(size_.height()), 0)
    , compositor_(size_)
{
}

void FadeStep::AddRegion(const QPainterPath& region)
{
    // An empty frame or region leaves every count unchanged, so that sub-step simply adds nothing.
    if (size_.isEmpty() || region.isEmpty())
        return;
    Rasterise(mask_, size_, region);
    const int w = size_.width();
    for (int y = 0; y < size_.height(); ++y) {
        const QRgb* mask = Row(mask_, y);
        std::uint16_t* counts = counts_.data() + static_cast<std::size_t>(y) * w;
        // Counts stop at 65535 instead of wrapping to 0, which would bring back alpha 255 and the
        // outgoing picture.
        for (int x = 0; x < w; ++x)
            if (qAlpha(mask[x]) != 0 && counts[x] < 0xFFFF)
                ++counts[x];
    }
}

// Coordinates outside the frame read as count 0, that is, alpha 255.
int FadeStep::CountAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= size_.width() || y >= size_.height())
        return 0;
    return counts_[static_cast<std::size_t>(y) * size_.width() + x];
}

int FadeStep::AlphaAt(int x, int y) const
{
    return table_.Alpha(CountAt(x, y));
}

// The scratch images hold converted copies only for this call. The returned frame belongs to
// compositor_ and is overwritten by the next Compose. Every pixel is blended, even those with
// count 0.
const QImage& FadeStep::Compose(const QImage& incoming, const QImage& outgoing)
{
    QImage inScratch;
    QImage outScratch;
    const QImage& in = FrameSized(incoming, size_, inScratch);
    const QImage& out = FrameSized(outgoing, size_, outScratch);
    const int w = size_.width();
    for (int y = 0; y < size_.height(); ++y) {
        const QRgb* i = Row(in, y);
        const QRgb* o = Row(out, y);
        const std::uint16_t* counts = counts_.data() + static_cast<std::size_t>(y) * w;
        QRgb* result = compositor_.ResultRow(y);
        for (int x = 0; x < w; ++x)
            result[x] = FadeCompositor::Blend(o[x], i[x], table_.Alpha(counts[x]));
    }
    return compositor_.result();
}

void FadeStep::Draw(QPainter& painter, const QImage& incoming, const QImage& outgoing)
{
    painter.drawImage(QPoint(0, 0), Compose(incoming, outgoing));
}

// ---- fast form

FadeByEntry::FadeByEntry(QSize size, float factor)
    : size_(size.expandedTo(QSize(0, 0)))
    , table_(factor)
    , entries_(static_cast<std::size_t>(size_.width()) * static_cast<std::size_t>(size_.height()), kNever)
    , compositor_(size_)
{
}

// The exit map is allocated only on first use, so transitions without exits keep exits_ empty and
// skip per-pixel exit reads. Taking a row clears prepared_ because the block minima may no longer
// hold.
std::int32_t* FadeByEntry::ExitRow(int y)
{
    if (exits_.empty())
        exits_.assign(entries_.size(), kNever);
    prepared_ = false;
    return exits_.data() + static_cast<std::size_t>(y) * Width();
}

// Only pixels still at kNever are set, so the first call that covers a pixel fixes its entry.
// Calls with rising subStep therefore build the entry map of a growing region.
void FadeByEntry::MarkEntered(const QPainterPath& region, int subStep)
{
    if (size_.isEmpty() || region.isEmpty())
        return;
    Rasterise(mask_, size_, region);
    for (int y = 0; y < size_.height(); ++y) {
        const QRgb* mask = Row(mask_, y);
        std::int32_t* entries = EntryRow(y);
        for (int x = 0; x < size_.width(); ++x)
            if (qAlpha(mask[x]) != 0 && entries[x] == kNever)
                entries[x] = subStep;
    }
}

// Each row is summarised in 64-pixel blocks by the smallest and largest entry and the smallest
// exit. A width of 200 gives (200 + 63) / 64 = 4 blocks, the last holding 8 pixels. maxEntry
// starts at the int32 minimum so the first pixel sets it.
void FadeByEntry::Prepare()
{
    const int w = size_.width();
    const int blocksPerRow = (w + kBlockWidth - 1) / kBlockWidth;
    blocks_.assign(static_cast<std::size_t>(blocksPerRow) * static_cast<std::size_t>(size_.height()),
        Block { kNever, std::numeric_limits<std::int32_t>::min(), kNever });
    for (int y = 0; y < size_.height(); ++y) {
        const std::int32_t* entries = entries_.data() + static_cast<std::size_t>(y) * Width();
        const std::int32_t* exits
            = exits_.empty() ? nullptr : exits_.data() + static_cast<std::size_t>(y) * Width();
        for (int x = 0; x < w; ++x) {
            Block& block = blocks_[static_cast<std::size_t>(y) * blocksPerRow + x / kBlockWidth];
            block.minEntry = std::min(block.minEntry, entries[x]);
            block.maxEntry = std::max(block.maxEntry, entries[x]);
            if (exits)
                block.minExit = std::min(block.minExit, exits[x]);
        }
    }
    prepared_ = true;
}

std::int64_t FadeByEntry::CountAt(int x, int y, int subStepsDone) const
{
    if (x < 0 || y < 0 || x >= size_.width() || y >= size_.height())
        return 0;
    const std::size_t index = static_cast<std::size_t>(y) * Width() + x;
    const std::int64_t entry = entries_[index];
    const std::int64_t exit = exits_.empty() ? kNever : exits_[index];
    // The arithmetic is in int64 so that kNever + 1 cannot overflow. Example: entry 3, exit 5,
    // done 10 gives min(11, 5) − 3 = 2 sub-steps (3 and 4). Entry kNever gives a negative value,
    // hence 0.
    return std::max<std::int64_t>(0, std::min<std::int64_t>(std::int64_t { subStepsDone } + 1, exit) - entry);
}

int FadeByEntry::AlphaAt(int x, int y, int subStepsDone) const
{
    return table_.Alpha(CountAt(x, y, subStepsDone));
}

const QImage& FadeByEntry::Compose(const QImage& incoming, const QImage& outgoing, int subStepsDone)
{
    // The summaries are rebuilt here when any map row was handed out since the last Prepare.
    if (!prepared_)
        Prepare();
    QImage inScratch;
    QImage outScratch;
    const QImage& in = FrameSized(incoming, size_, inScratch);
    const QImage& out = FrameSized(outgoing, size_, outScratch);
    const int w = size_.width();
    const int blocksPerRow = (w + kBlockWidth - 1) / kBlockWidth;
    const std::int64_t done = subStepsDone;
    const std::int64_t firstZero = table_.FirstZero();
    for (int y = 0; y < size_.height(); ++y) {
        const QRgb* i = Row(in, y);
        const QRgb* o = Row(out, y);
        const std::int32_t* entries = entries_.data() + static_cast<std::size_t>(y) * Width();
        const std::int32_t* exits
            = exits_.empty() ? nullptr : exits_.data() + static_cast<std::size_t>(y) * Width();
        QRgb* result = compositor_.ResultRow(y);
        for (int bx = 0; bx < blocksPerRow; ++bx) {
            const Block& block = blocks_[static_cast<std::size_t>(y) * blocksPerRow + bx];
            const int x0 = bx * kBlockWidth;
            const int x1 = std::min(w, x0 + kBlockWidth);
            const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(QRgb);
            // If every entry in the block exceeds done, then min(done + 1, exit) − entry ≤ 0 for
            // each pixel, so all alphas are 255.
            if (block.minEntry > done) { // nothing entered yet: the outgoing picture
                std::memcpy(result + x0, o + x0, bytes);
                continue;
            }
            // This case needs no exits, every pixel entered, and even the latest entry to have
            // spent firstZero sub-steps, which makes every alpha 0. Example: firstZero 9, maxEntry
            // 4, done 12 gives 12 + 1 − 4 = 9, so the block is copied. At f = 1 this never
            // happens.
            if (block.minExit == kNever && block.maxEntry != kNever
                && done + 1 - block.maxEntry >= firstZero) {
                std::memcpy(result + x0, i + x0, bytes); // all gone: the incoming picture
                continue;
            }
            // Blocks in the soft band fall back to per-pixel work, using the same m as CountAt.
            for (int x = x0; x < x1; ++x) {
                const std::int64_t end = exits ? std::min<std::int64_t>(done + 1, exits[x]) : done + 1;
                const std::int64_t m = end - entries[x];
                if (m <= 0)
                    result[x] = o[x];
                else if (m >= firstZero)
                    result[x] = i[x];
                else
                    result[x] = FadeCompositor::Blend(o[x], i[x], table_.Alpha(m));
            }
        }
    }
    return compositor_.result();
}

void FadeByEntry::Draw(QPainter& painter, const QImage& incoming, const QImage& outgoing, int subStepsDone)
{
    painter.drawImage(QPoint(0, 0), Compose(incoming, outgoing, subStepsDone));
}

} // namespace slidecaster
