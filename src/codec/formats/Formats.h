// The decoders and encoders behind RasterImage::Decode and RasterImage::Encode, one pair per type.
#pragma once

#include "codec/RasterImage.h"
#include "codec/ReducedDecoding.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace slidecaster::formats {

// Each decoder fills an empty image and returns false on anything it cannot decode in full; the
// caller discards the image then. Each encoder appends a complete file to `out`.
bool DecodeBmp(std::span<const uint8_t> data, RasterImage& image);
bool EncodeBmp(const RasterImage& image, std::vector<uint8_t>& out);
// A device-independent bitmap (info header onward) as stored in a BMP or an icon. For an icon the
// height field counts the AND mask too and the mask follows the pixels.
bool DecodeDib(std::span<const uint8_t> data, size_t bitsOffset, bool icon, RasterImage& image);

bool DecodeJpeg(std::span<const uint8_t> data, RasterImage& image);
bool EncodeJpeg(const RasterImage& image, std::vector<uint8_t>& out);
// The orientation (1 to 8) from an EXIF APP1 payload ("Exif\0\0" and a TIFF structure); 1 if none.
int ExifOrientation(std::span<const uint8_t> app1);

bool DecodePng(std::span<const uint8_t> data, RasterImage& image);
bool EncodePng(const RasterImage& image, std::vector<uint8_t>& out);
// Streams the file's rows through a BlockAverager (see DecodeReduced).
bool DecodePngReduced(const std::filesystem::path& file, int factor, ReducedPicture& out);

bool DecodeGif(std::span<const uint8_t> data, RasterImage& image);
bool EncodeGif(const RasterImage& image, std::vector<uint8_t>& out);

bool DecodeTiff(std::span<const uint8_t> data, RasterImage& image);
bool EncodeTiff(const RasterImage& image, std::vector<uint8_t>& out);
// The first page in bands of rows through a BlockAverager (see DecodeReduced).
bool DecodeTiffReduced(const std::filesystem::path& file, int factor, ReducedPicture& out);

bool DecodeTga(std::span<const uint8_t> data, RasterImage& image);
bool EncodeTga(const RasterImage& image, std::vector<uint8_t>& out);

bool DecodePcx(std::span<const uint8_t> data, RasterImage& image);
bool EncodePcx(const RasterImage& image, std::vector<uint8_t>& out);

bool DecodeIco(std::span<const uint8_t> data, RasterImage& image);
bool EncodeIco(const RasterImage& image, std::vector<uint8_t>& out);

bool DecodePnm(std::span<const uint8_t> data, RasterImage& image);
bool EncodePnm(const RasterImage& image, std::vector<uint8_t>& out);

bool DecodeWbmp(std::span<const uint8_t> data, RasterImage& image);
bool EncodeWbmp(const RasterImage& image, std::vector<uint8_t>& out);

bool DecodeSunRaster(std::span<const uint8_t> data, RasterImage& image);
bool EncodeSunRaster(const RasterImage& image, std::vector<uint8_t>& out);

bool DecodePgx(std::span<const uint8_t> data, RasterImage& image);
bool EncodePgx(const RasterImage& image, std::vector<uint8_t>& out);

bool DecodeJpeg2000(std::span<const uint8_t> data, RasterImage& image);
// codeStream: a bare J2K code stream instead of a JP2 file.
bool EncodeJpeg2000(const RasterImage& image, bool codeStream, std::vector<uint8_t>& out);

// A Windows metafile: WMF, or EMF through DecodeEmf.
bool DecodeMetafile(std::span<const uint8_t> data, RasterImage& image);
// True when `data` starts like an enhanced metafile (EMF).
bool IsEmf(std::span<const uint8_t> data);
// Plays an enhanced metafile onto a white 24-bit picture of its frame's size at 96 dots per inch
// (the longest side at most 4096). False for a damaged header, or when nothing reached the picture.
bool DecodeEmf(std::span<const uint8_t> data, RasterImage& image);

// A HEIF/HEIC file's primary image, turned and mirrored as its container says. Decoding only.
bool DecodeHeif(std::span<const uint8_t> data, RasterImage& image);
// The upright size of the primary image from the container's boxes, without decoding pixels.
bool ReadHeifSize(const std::filesystem::path& file, int& width, int& height);
// The smallest thumbnail the file carries that covers minWidth x minHeight upright and has the primary
// image's shape, decoded upright; false when there is none.
bool DecodeHeifThumbnail(const std::filesystem::path& file, int minWidth, int minHeight, RasterImage& image);

// Little-endian appenders shared by the encoders.
inline void PutU8(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v));
}
inline void PutU16le(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32le(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16le(out, v & 0xFFFF);
    PutU16le(out, v >> 16);
}
inline void PutU16be(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
inline void PutU32be(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16be(out, v >> 16);
    PutU16be(out, v & 0xFFFF);
}

// Luminance of a colour (ITU-R BT.601 weights, integer).
inline uint8_t Luminance(PixelColor c)
{
    return static_cast<uint8_t>((c.red * 299 + c.green * 587 + c.blue * 114) / 1000);
}

} // namespace slidecaster::formats
