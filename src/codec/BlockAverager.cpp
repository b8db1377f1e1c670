// Whole-factor shrinking of streamed rows by block averages.
#include "codec/BlockAverager.h"

#include <algorithm>

namespace slidecaster {

// blockOfColumn_ maps each column to its block once, sparing a division per pixel; with width 10
// and factor 3 the reduced width is 4 and column 9 falls in block 3. In row order only one block
// row of sums is kept; result_ starts as zeros, i.e. transparent black.
BlockAverager::BlockAverager(int width, int height, int factor, bool anyRowOrder)
    : width_(std::max(0, width))
    , height_(std::max(0, height))
    , factor_(std::clamp(factor, 1, kMaxFactor))
    , reducedWidth_((width_ + factor_ - 1) / factor_)
    , reducedHeight_((height_ + factor_ - 1) / factor_)
    , anyRowOrder_(anyRowOrder)
{
    blockOfColumn_.resize(static_cast<size_t>(width_));
    for (int x = 0; x < width_; ++x)
        blockOfColumn_[static_cast<size_t>(x)] = x / factor_;
    const size_t rows = anyRowOrder_ ? static_cast<size_t>(reducedHeight_) : 1;
    sums_.assign(rows * static_cast<size_t>(reducedWidth_) * 4, 0);
    result_.assign(static_cast<size_t>(reducedWidth_) * static_cast<size_t>(reducedHeight_), 0);
}

uint32_t* BlockAverager::SumsOfRow(int y)
{
    // In row order, moving to a new block row clears the sums; they are emitted first only when
    // the new block row is later than the held one.
    const int blockRow = y / factor_;
    if (anyRowOrder_)
        return sums_.data() + static_cast<size_t>(blockRow) * static_cast<size_t>(reducedWidth_) * 4;
    if (blockRow != heldBlockRow_) {
        // Rows come in order: the held block row is complete once a row of a later one arrives.
        if (blockRow > heldBlockRow_)
            EmitBlockRow(heldBlockRow_, sums_.data());
        std::fill(sums_.begin(), sums_.end(), 0);
        heldBlockRow_ = blockRow;
    }
    return sums_.data();
}

void BlockAverager::AddStraightRgba(int y, int x0, int step, int count, const uint8_t* rgba)
{
    if (y < 0 || y >= height_ || x0 < 0 || step <= 0 || count <= 0)
        return;
    // Limits the run to the pixels left in the row, computed in 64 bits; width 10, x0 1, step 2
    // allow 5 pixels (1, 3, 5, 7, 9).
    count = std::min<int64_t>(count, (static_cast<int64_t>(width_) - 1 - x0) / step + 1);
    uint32_t* sums = SumsOfRow(y);
    for (int i = 0, x = x0; i < count; ++i, x += step, rgba += 4) {
        uint32_t* block = sums + static_cast<size_t>(blockOfColumn_[static_cast<size_t>(x)]) * 4;
        const uint32_t alpha = rgba[3];
        if (alpha == 255) {
            block[0] += rgba[0];
            block[1] += rgba[1];
            block[2] += rgba[2];
        } else {
            // Premultiplies with rounding, e.g. red 200 at alpha 128 adds (25600 + 127) / 255 =
            // 100; opaque pixels skip the multiplication.
            block[0] += (rgba[0] * alpha + 127) / 255;
            block[1] += (rgba[1] * alpha + 127) / 255;
            block[2] += (rgba[2] * alpha + 127) / 255;
        }
        block[3] += alpha;
    }
}

void BlockAverager::AddPremultipliedAbgr(int y, int count, const uint32_t* abgr)
{
    if (y < 0 || y >= height_ || count <= 0)
        return;
    count = std::min(count, width_);
    uint32_t* sums = SumsOfRow(y);
    for (int x = 0; x < count; ++x) {
        uint32_t* block = sums + static_cast<size_t>(blockOfColumn_[static_cast<size_t>(x)]) * 4;
        const uint32_t pixel = abgr[x];
        // The low byte is red, matching block[0] of the straight path.
        block[0] += pixel & 0xFF;
        block[1] += (pixel >> 8) & 0xFF;
        block[2] += (pixel >> 16) & 0xFF;
        block[3] += pixel >> 24;
    }
}

void BlockAverager::EmitBlockRow(int blockRow, const uint32_t* sums)
{
    if (blockRow < 0 || blockRow >= reducedHeight_)
        return;
    // Blocks of the last row and column are clipped: height 10, factor 4, block row 2 averages
    // only 10 - 8 = 2 rows.
    const uint32_t rows = static_cast<uint32_t>(std::min(factor_, height_ - blockRow * factor_));
    uint32_t* out = result_.data() + static_cast<size_t>(blockRow) * static_cast<size_t>(reducedWidth_);
    for (int bx = 0; bx < reducedWidth_; ++bx, sums += 4) {
        const uint32_t columns = static_cast<uint32_t>(std::min(factor_, width_ - bx * factor_));
        const uint32_t count = rows * columns;
        // Rounded average of a block's sums, capped at 255.
        const auto average = [&](uint32_t sum) { return std::min<uint32_t>(255, (sum + count / 2) / count); };
        const uint32_t alpha = average(sums[3]);
        // Rounding each average apart may leave a colour a step above its alpha.
        const auto colour = [&](uint32_t sum) { return std::min(alpha, average(sum)); };
        // Packed as 0xAARRGGBB, red in bits 16 to 23, with each colour held at or below alpha so
        // the result stays valid premultiplied.
        out[bx] = (alpha << 24) | (colour(sums[0]) << 16) | (colour(sums[1]) << 8) | colour(sums[2]);
    }
}

std::vector<uint32_t> BlockAverager::Finish()
{
    // With any row order every block row is emitted; in row order only the held last one still
    // needs emitting.
    if (anyRowOrder_) {
        for (int blockRow = 0; blockRow < reducedHeight_; ++blockRow)
            EmitBlockRow(blockRow,
                sums_.data() + static_cast<size_t>(blockRow) * static_cast<size_t>(reducedWidth_) * 4);
    } else {
        EmitBlockRow(heldBlockRow_, sums_.data());
    }
    sums_.clear();
    // The result is moved out, so a second call would return no pixels.
    return std::move(result_);
}

} // namespace slidecaster
