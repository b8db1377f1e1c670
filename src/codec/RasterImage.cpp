// The raster image's storage, pixel access, transparency and file dispatch.
#include "codec/RasterImage.h"

#include "codec/DecodeLimits.h"
#include "codec/formats/Formats.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <system_error>

namespace slidecaster {

namespace {

// Files above this size are refused before they are read.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(1) << 30;

// Squared distance over blue, green and red, with alpha ignored. The largest value, 3 * 255 * 255
// = 195075, fits an int and stays below NearestIndex's starting bound.
int Distance(PixelColor a, PixelColor b)
{
    int db = a.blue - b.blue, dg = a.green - b.green, dr = a.red - b.red;
    return db * db + dg * dg + dr * dr;
}

} // namespace

// Clear comes first, so every false return leaves an empty image rather than the old one.
bool RasterImage::Create(int width, int height, int bpp, ImageType type)
{
    Clear();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24)
        return false;
    if (!DimensionsAcceptable(width, height))
        return false;
    // Bits per row, rounded up to a multiple of 32, then turned into bytes. At width 10 and 24 bpp
    // that is 240 bits, (240 + 31) / 32 = 8 words, so 32 bytes: 30 bytes of pixels and 2 of
    // padding. At 4 bpp it is 40 bits, 2 words, 8 bytes.
    const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    // Zero bytes mean palette index 0 or black in true colour.
    pixels_.assign(stride * static_cast<size_t>(height), 0);
    width_ = width;
    height_ = height;
    bpp_ = bpp;
    stride_ = stride;
    type_ = type;
    // Palette depths get 1 << bpp grey entries. True colour keeps the empty palette left by Clear.
    if (bpp <= 8)
        SetGrayPalette();
    return true;
}

bool RasterImage::SetPaletteColor(int index, PixelColor colour)
{
    // The index must fall inside the current palette. A true-colour image has none, so the call
    // always fails there.
    if (!IsValid() || index < 0 || index >= PaletteSize())
        return false;
    palette_[index] = colour;
    return true;
}

void RasterImage::SetGrayPalette()
{
    if (bpp_ > 8) {
        palette_.clear();
        return;
    }
    // Depths 1, 4 and 8 give a count of at least 2, so count - 1 is never zero for them.
    const int count = 1 << bpp_;
    palette_.resize(count);
    for (int i = 0; i < count; ++i) {
        // Evenly spaced greys from 0 to 255. At 4 bpp, entry i is i * 17. At 1 bpp the two entries
        // are 0 and 255.
        auto v = static_cast<uint8_t>(i * 255 / (count - 1));
        palette_[i] = { v, v, v, 255 };
    }
}

// Checks only that each entry has equal red, green and blue. The entries need not be evenly spaced
// or in order. An empty palette gives false.
bool RasterImage::IsGrayPalette() const
{
    if (palette_.empty())
        return false;
    for (const auto& c : palette_) {
        if (c.red != c.green || c.green != c.blue)
            return false;
    }
    return true;
}

// Linear scan with a strict less-than, so a tie keeps the lowest index. An exact match stops the
// scan early. An empty palette returns 0.
int RasterImage::NearestIndex(PixelColor colour) const
{
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < PaletteSize(); ++i) {
        int d = Distance(palette_[i], colour);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

uint8_t RasterImage::GetPixelIndex(int x, int y) const
{
    // True-colour images and coordinates outside the image read as index 0.
    if (bpp_ > 8 || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const uint8_t* row = Row(y);
    switch (bpp_) {
    case 8:
        return row[x];
    case 4:
        // Two pixels share a byte, and the even x sits in the high nibble. For example, x = 5
        // reads the low nibble of byte 2.
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
        // The leftmost pixel sits in the most significant bit. For example, x = 10 reads bit 7 - 2
        // = 5 of byte 1.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

void RasterImage::SetPixelIndex(int x, int y, uint8_t index)
{
    if (bpp_ > 8 || x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    uint8_t* row = Row(y);
    switch (bpp_) {
    case 8:
        row[x] = index;
        break;
    case 4:
        // The other pixel's nibble is kept. Only the low four bits of index are stored, either by
        // the mask or by the narrowing cast after the shift.
        if (x & 1)
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0xF0) | (index & 0x0F));
        else
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0x0F) | (index << 4));
        break;
    default: {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        // Only bit 0 of index is used. The other seven pixels in the byte are kept.
        row[x >> 3] = (index & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
    }
    }
}

PixelColor RasterImage::GetPixelColor(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    PixelColor c;
    if (bpp_ == 24) {
        const uint8_t* p = Row(y) + static_cast<size_t>(x) * 3;
        // Stored byte order is blue, green, red.
        c = { p[0], p[1], p[2], 255 };
    } else {
        uint8_t index = GetPixelIndex(x, y);
        // An index past the palette's end reads as black. Palette alpha is overridden because
        // alpha comes only from the plane.
        c = index < palette_.size() ? palette_[index] : PixelColor {};
        c.alpha = 255;
    }
    if (HasAlpha())
        c.alpha = AlphaGet(x, y);
    return c;
}

// The alpha plane is not touched. A palette image stores the nearest entry, so a later read may
// give a different colour.
void RasterImage::SetPixelColor(int x, int y, PixelColor colour)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    if (bpp_ == 24) {
        uint8_t* p = Row(y) + static_cast<size_t>(x) * 3;
        p[0] = colour.blue;
        p[1] = colour.green;
        p[2] = colour.red;
    } else {
        SetPixelIndex(x, y, static_cast<uint8_t>(NearestIndex(colour)));
    }
}

bool RasterImage::AlphaCreate()
{
    if (!IsValid())
        return false;
    // An existing plane is kept as it is, not reset to opaque.
    if (alpha_.empty())
        alpha_.assign(static_cast<size_t>(width_) * height_, 255);
    return true;
}

uint8_t RasterImage::AlphaGet(int x, int y) const
{
    // Without a plane every pixel reads as opaque (255).
    if (alpha_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 255;
    return alpha_[static_cast<size_t>(y) * width_ + x];
}

void RasterImage::AlphaSet(int x, int y, uint8_t alpha)
{
    if (alpha_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    alpha_[static_cast<size_t>(y) * width_ + x] = alpha;
}

bool RasterImage::SetTransIndex(int index)
{
    if (!IsValid())
        return false;
    // Any negative value is stored as -1. The index is not checked against the palette size.
    transIndex_ = index < 0 ? -1 : index;
    // Turning the index off also turns the colour test off, as the header describes.
    if (transIndex_ < 0)
        transColorSet_ = false;
    return true;
}

bool RasterImage::SetTransColor(PixelColor colour)
{
    if (!IsValid())
        return false;
    transColor_ = colour;
    // Alpha is zeroed in the stored colour. IsTransparent compares only blue, green and red.
    transColor_.alpha = 0;
    transColorSet_ = true;
    return true;
}

bool RasterImage::IsTransparent(int x, int y) const
{
    if (!IsValid() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return false;
    // Palette images test only the index. The transparent colour is ignored for them.
    if (bpp_ <= 8) {
        if (transIndex_ >= 0 && GetPixelIndex(x, y) == transIndex_)
            return true;
    } else if (transIndex_ >= 0 || transColorSet_) {
        const uint8_t* p = Row(y) + static_cast<size_t>(x) * 3;
        if (p[0] == transColor_.blue && p[1] == transColor_.green && p[2] == transColor_.red)
            return true;
    }
    // Zero alpha counts as transparent whatever the colour tests gave.
    return HasAlpha() && AlphaGet(x, y) == 0;
}

bool RasterImage::ConvertToTrueColor()
{
    if (!IsValid())
        return false;
    if (bpp_ == 24)
        return true;
    // Builds a separate image and moves it in at the end, so a failed Create leaves this image
    // untouched.
    RasterImage target;
    if (!target.Create(width_, height_, 24, type_))
        return false;
    for (int y = 0; y < height_; ++y) {
        uint8_t* out = target.Row(y);
        for (int x = 0; x < width_; ++x) {
            uint8_t index = GetPixelIndex(x, y);
            // Indices past the palette's end become black, as in GetPixelColor.
            PixelColor c = index < palette_.size() ? palette_[index] : PixelColor {};
            out[3 * x] = c.blue;
            out[3 * x + 1] = c.green;
            out[3 * x + 2] = c.red;
        }
    }
    // The transparent index becomes the transparent colour.
    if (transIndex_ >= 0 && transIndex_ < PaletteSize()) {
        // A valid transparent index hands its palette colour to the true-colour image. An index
        // outside the palette keeps the earlier colour instead.
        target.transColor_ = palette_[transIndex_];
        target.transColor_.alpha = 0;
        target.transColorSet_ = true;
    } else {
        target.transColor_ = transColor_;
        target.transColorSet_ = transColorSet_;
    }
    // The index is kept so that IsTransparent still enables the colour test on the true-colour
    // image.
    target.transIndex_ = transIndex_;
    // The alpha plane's layout does not depend on depth, so it moves over unchanged.
    target.alpha_ = std::move(alpha_);
    target.opacity_ = opacity_;
    *this = std::move(target);
    return true;
}

bool RasterImage::Decode(std::span<const uint8_t> data, ImageType type)
{
    // Allocation failures stay inside: a picture that cannot be held is a picture that did not load.
    try {
        // Exceptions from any decoder, bad_alloc included, end up in the catch below.
        return DecodeAs(data, type);
    } catch (const std::exception&) {
        Clear();
        return false;
    }
}

// Exceptions from the encoder give false. Because EncodeAs writes `out` only on success, `out` is
// untouched on any failure.
bool RasterImage::Encode(ImageType type, std::vector<uint8_t>& out) const
{
    try {
        return EncodeAs(type, out);
    } catch (const std::exception&) {
        return false;
    }
}

bool RasterImage::DecodeAs(std::span<const uint8_t> data, ImageType type)
{
    using namespace formats;
    // Decoding goes into a local image, so this image is replaced only on success.
    RasterImage image;
    bool ok = false;
    switch (type) {
    case ImageType::Bmp:
        ok = DecodeBmp(data, image);
        break;
    case ImageType::Gif:
        ok = DecodeGif(data, image);
        break;
    case ImageType::Jpeg:
        ok = DecodeJpeg(data, image);
        break;
    case ImageType::Png:
        ok = DecodePng(data, image);
        break;
    case ImageType::Ico:
        ok = DecodeIco(data, image);
        break;
    case ImageType::Tiff:
        ok = DecodeTiff(data, image);
        break;
    case ImageType::Tga:
        ok = DecodeTga(data, image);
        break;
    case ImageType::Pcx:
        ok = DecodePcx(data, image);
        break;
    case ImageType::Wbmp:
        ok = DecodeWbmp(data, image);
        break;
    case ImageType::Metafile:
        ok = DecodeMetafile(data, image);
        break;
    case ImageType::Jp2:
    // Both JPEG 2000 types share one decoder.
    case ImageType::Jpc:
        ok = DecodeJpeg2000(data, image);
        break;
    case ImageType::Pgx:
        ok = DecodePgx(data, image);
        break;
    case ImageType::Pnm:
        ok = DecodePnm(data, image);
        break;
    case ImageType::SunRaster:
        ok = DecodeSunRaster(data, image);
        break;
    case ImageType::Heif:
        ok = DecodeHeif(data, image);
        break;
    case ImageType::None:
        break;
    }
    // A decoder that reports success but leaves the image empty is treated as a failure too.
    if (!ok || !image.IsValid()) {
        Clear();
        return false;
    }
    // The stored type is the requested one, whatever the decoder set.
    image.type_ = type;
    *this = std::move(image);
    return true;
}

bool RasterImage::EncodeAs(ImageType type, std::vector<uint8_t>& out) const
{
    using namespace formats;
    if (!IsValid())
        return false;
    std::vector<uint8_t> file;
    bool ok = false;
    switch (type) {
    case ImageType::Bmp:
        ok = EncodeBmp(*this, file);
        break;
    case ImageType::Gif:
        ok = EncodeGif(*this, file);
        break;
    case ImageType::Jpeg:
        ok = EncodeJpeg(*this, file);
        break;
    case ImageType::Png:
        ok = EncodePng(*this, file);
        break;
    case ImageType::Ico:
        ok = EncodeIco(*this, file);
        break;
    case ImageType::Tiff:
        ok = EncodeTiff(*this, file);
        break;
    case ImageType::Tga:
        ok = EncodeTga(*this, file);
        break;
    case ImageType::Pcx:
        ok = EncodePcx(*this, file);
        break;
    case ImageType::Wbmp:
        ok = EncodeWbmp(*this, file);
        break;
    case ImageType::Jp2:
        // The flag selects the bare code stream: false for Jp2, true for Jpc.
        ok = EncodeJpeg2000(*this, false, file);
        break;
    case ImageType::Jpc:
        ok = EncodeJpeg2000(*this, true, file);
        break;
    case ImageType::Pgx:
        ok = EncodePgx(*this, file);
        break;
    case ImageType::Pnm:
        ok = EncodePnm(*this, file);
        break;
    case ImageType::SunRaster:
        ok = EncodeSunRaster(*this, file);
        break;
    case ImageType::Metafile: // vector formats are not written
    case ImageType::Heif: // phone photos are read, never written
    // These types leave ok false, so Save reports them as unwritable.
    case ImageType::None:
        break;
    }
    if (!ok)
        return false;
    // `out` is replaced only after a full, successful encode.
    out = std::move(file);
    return true;
}

bool RasterImage::Load(const std::filesystem::path& path, ImageType type)
{
    // Cleared at once, so every early return leaves the image empty.
    Clear();
    if (type == ImageType::None)
        return false;
    std::error_code error;
    // The error_code overload does not throw. The size is checked before any memory is reserved.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileBytes)
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::vector<uint8_t> data;
    try {
        // A large size can still throw bad_alloc, which is turned into false here.
        data.resize(static_cast<size_t>(size));
    } catch (const std::exception&) {
        return false;
    }
    // A short read, such as a file that shrank after file_size, fails here.
    if (!file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
        return false;
    // Decode clears the image itself on failure.
    return Decode(data, type);
}

bool RasterImage::Save(const std::filesystem::path& path, ImageType type) const
{
    std::vector<uint8_t> data;
    // The whole file is encoded in memory first, so an encode failure never touches the disk.
    if (!Encode(type, data))
        return false;
    std::filesystem::path temporary = path;
    // The temporary name sits in the target's directory, so the rename stays on one filesystem.
    temporary += ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // close flushes the buffer. The stream state checked next therefore covers write and flush
        // errors.
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    // std::filesystem::rename replaces an existing target.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // On a failed rename the temporary file is removed. The error code is reused only to keep
        // remove from throwing.
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace slidecaster
