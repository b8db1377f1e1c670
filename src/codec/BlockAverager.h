// Shrinks a picture by a whole factor while its rows stream in: every factor x factor block becomes
// the average of its pixels, so memory follows the reduced size, not the picture's.
#pragma once

#include <cstdint>
#include <vector>

namespace slidecaster {

class BlockAverager {
public:
    // Largest factor: a block's sums of 8-bit values then still fit 32 bits (DecodeLimits agrees).
    static constexpr int kMaxFactor = 4096;

    // `width` x `height`: the picture's size; `factor` is clamped to 1..kMaxFactor. Rows arrive top to
    // bottom unless `anyRowOrder` (interlaced pictures), which keeps the sums of every block row.
    BlockAverager(int width, int height, int factor, bool anyRowOrder);

    int Factor() const { return factor_; }
    // ceil(width / factor) x ceil(height / factor); the blocks of the last column and row are clipped.
    int ReducedWidth() const { return reducedWidth_; }
    int ReducedHeight() const { return reducedHeight_; }

    // Adds `count` pixels of row y at x = x0, x0 + step, ...: 8-bit red, green, blue, alpha
    // (straight alpha). Pixels outside the picture are ignored.
    void AddStraightRgba(int y, int x0, int step, int count, const uint8_t* rgba);
    // The same from premultiplied words holding red in the low byte, then green, blue and alpha
    // (libtiff's RGBA raster).
    void AddPremultipliedAbgr(int y, int count, const uint32_t* abgr);

    // Call once after the last row: the reduced picture, top row first, as premultiplied 0xAARRGGBB
    // words. Blocks no row reached stay transparent black.
    std::vector<uint32_t> Finish();

private:
    uint32_t* SumsOfRow(int y);
    void EmitBlockRow(int blockRow, const uint32_t* sums);

    int width_;
    int height_;
    int factor_;
    int reducedWidth_;
    int reducedHeight_;
    bool anyRowOrder_;
    std::vector<int> blockOfColumn_;
    std::vector<uint32_t> sums_; // four per block (red, green, blue, alpha), premultiplied
    int heldBlockRow_ = 0; // the block row sums_ holds when rows arrive in order
    std::vector<uint32_t> result_;
};

} // namespace slidecaster
