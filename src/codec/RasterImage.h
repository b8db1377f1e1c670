// The editing raster image: a bottom-up bitmap with palette, alpha plane and transparency, its file
// types and its pixel operations.
#pragma once

#include "codec/ImageType.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace slidecaster {

struct PixelColor {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t alpha = 255;

    friend bool operator==(const PixelColor&, const PixelColor&) = default;
};

// Rows are stored bottom-up (row 0 is the bottom row) and padded to 4 bytes; true-colour pixels are
// blue, green, red. Coordinates count rows from the bottom unless a function says otherwise.
// Every operation on an empty image returns false and changes nothing. Not thread-safe; one image
// per thread.
class RasterImage {
public:
    enum class MixMode { SourceBlend };

    RasterImage() = default;

    // A blank (zeroed) image of 1, 4, 8 (grey palette) or 24 bits per pixel. False, and the image
    // left empty, for another depth or a size outside the decoders' limits.
    bool Create(int width, int height, int bpp, ImageType type = ImageType::None);
    void Clear() { *this = RasterImage(); }
    bool IsValid() const { return width_ > 0; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Bpp() const { return bpp_; }
    // The type the image was loaded as (None for a created image).
    ImageType Type() const { return type_; }
    size_t Stride() const { return stride_; }
    uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * stride_; }
    const uint8_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * stride_; }

    // Palette: 2, 16 or 256 entries for palette depths, none for true colour.
    int PaletteSize() const { return static_cast<int>(palette_.size()); }
    const std::vector<PixelColor>& Palette() const { return palette_; }
    bool SetPaletteColor(int index, PixelColor colour);
    void SetGrayPalette();
    bool IsGrayPalette() const;
    // Palette entry closest to `colour` (squared distance over blue, green, red).
    int NearestIndex(PixelColor colour) const;

    // Pixel access; reads outside the image give 0 or black, writes outside do nothing.
    // GetPixelColor's alpha is the alpha plane's value (255 without one).
    PixelColor GetPixelColor(int x, int y) const;
    // On a palette image the nearest palette entry is stored. The alpha byte is ignored.
    void SetPixelColor(int x, int y, PixelColor colour);
    uint8_t GetPixelIndex(int x, int y) const;
    void SetPixelIndex(int x, int y, uint8_t index);

    // Alpha plane, one byte per pixel, rows bottom-up without padding; 255 is opaque.
    bool HasAlpha() const { return !alpha_.empty(); }
    bool AlphaCreate(); // a fully opaque plane
    void AlphaDelete() { alpha_.clear(); }
    uint8_t AlphaGet(int x, int y) const;
    void AlphaSet(int x, int y, uint8_t alpha);
    uint8_t* AlphaRow(int y) { return alpha_.data() + static_cast<size_t>(y) * width_; }
    const uint8_t* AlphaRow(int y) const { return alpha_.data() + static_cast<size_t>(y) * width_; }
    // Overall opacity (the alpha maximum), 255 by default.
    uint8_t Opacity() const { return opacity_; }
    void SetOpacity(uint8_t opacity) { opacity_ = opacity; }

    // Transparency: a palette index (-1 for none) and a colour for true-colour pixels. The colour
    // takes effect once SetTransColor is called or a transparent index is set; SetTransIndex(-1)
    // turns both off.
    int TransIndex() const { return transIndex_; }
    PixelColor TransColor() const { return transColor_; }
    bool SetTransIndex(int index);
    bool SetTransColor(PixelColor colour);
    // True for the transparent colour (true colour), the transparent index (palette) or alpha 0.
    bool IsTransparent(int x, int y) const;

    // Load: true when the file decoded as `type`; otherwise false and the image is empty.
    bool Load(const std::filesystem::path& path, ImageType type);
    // Save: true when written; false for a type without an encoder or an empty image. The file is
    // written beside the target and renamed over it, so a failure leaves the old file in place.
    bool Save(const std::filesystem::path& path, ImageType type) const;
    bool Decode(std::span<const uint8_t> data, ImageType type);
    bool Encode(ImageType type, std::vector<uint8_t>& out) const;

    // Pixel operations; each replaces the image and returns false (image unchanged) when empty.
    bool Resample(int width, int height);
    // Top-down coordinates, clamped and put in order; keeps columns left..right-1, rows
    // top..bottom-1. False, image unchanged, when the result would be empty.
    bool Crop(int left, int top, int right, int bottom);
    bool Flip(); // reverses the row order
    bool Mirror(); // reverses every row
    bool Rotate180();
    bool RotateLeft(); // a quarter turn counter-clockwise
    bool RotateRight(); // a quarter turn clockwise
    // Composes the alpha plane onto the transparent colour and drops it (palette images become
    // true colour first).
    bool AlphaStrip();
    // Blends `source` in: this pixel (x, y) takes source pixel (x + xOffset, y + yOffset).
    bool Mix(const RasterImage& source, MixMode mode, int xOffset, int yOffset);

    // Palette image to 24 bits per pixel (true-colour images are left alone).
    bool ConvertToTrueColor();
    // Applies an EXIF/TIFF orientation (1 to 8) so the picture stands upright.
    void ApplyOrientation(int orientation);

private:
    bool DecodeAs(std::span<const uint8_t> data, ImageType type);
    bool EncodeAs(ImageType type, std::vector<uint8_t>& out) const;
    bool ResampleAreaAverage(RasterImage& target, float xScale, float yScale) const;
    void ResampleBilinear(RasterImage& target, float xScale, float yScale) const;
    // A new image of the same depth, palette and transparency, with the given size.
    bool CreateLike(RasterImage& target, int width, int height) const;
    // Moves every pixel (and alpha) to map(x, y) in a new width x height image.
    template <typename Map> void Remap(int width, int height, Map map);

    int width_ = 0;
    int height_ = 0;
    int bpp_ = 0;
    size_t stride_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<PixelColor> palette_;
    std::vector<uint8_t> alpha_;
    uint8_t opacity_ = 255;
    int transIndex_ = -1;
    bool transColorSet_ = false;
    PixelColor transColor_ { 0, 0, 0, 0 };
    ImageType type_ = ImageType::None;
};

} // namespace slidecaster
