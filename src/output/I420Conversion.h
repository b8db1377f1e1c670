// Conversion of finished RGB frames to the planar YUV 4:2:0 (I420) frames the encoder takes.
#pragma once

#include <QImage>
#include <cstdint>
#include <span>

namespace slidecaster {

// Studio-range coefficients in 8-bit integer form: BT.601 for standard-definition sizes, BT.709 for HD.
enum class YuvMatrix { Bt601, Bt709 };

// BT.709 from 720 lines up; BT.601 below.
YuvMatrix MatrixForFrameHeight(int height);

// Bytes of an I420 frame: width x height luma, then two quarter-size chroma planes.
std::size_t I420FrameSize(int width, int height);

// Converts an RGB32 frame of even width and height into `i420` (at least I420FrameSize bytes):
// Y = ((cb*B + cg*G + cr*R) >> 8) + 16 per pixel; U and V from the sums of each 2 x 2 block,
// (coefficients . sums) >> 10 (arithmetic) + 128. False for an odd size, a wrong format or a short buffer.
bool ConvertToI420(const QImage& frame, std::span<std::uint8_t> i420, YuvMatrix matrix);

// The same, one pixel at a time: the reference the fast path is checked against.
bool ConvertToI420Reference(const QImage& frame, std::span<std::uint8_t> i420, YuvMatrix matrix);

} // namespace slidecaster
