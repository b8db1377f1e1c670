// I420 conversion: the studio-range values of known colours, and the fast path against the reference.
#include "output/I420Conversion.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <vector>

using namespace slidecaster;

namespace {

// With 4 × 2 luma bytes first, the U plane starts at 8. Each 2 × 1 chroma plane holds 2 bytes, so
// V starts at 10. A flat colour makes every sample of a plane equal, so one of each stands for the
// whole frame.
std::array<int, 3> ConvertFlat(QRgb colour, YuvMatrix matrix)
{
    QImage frame(4, 2, QImage::Format_RGB32);
    frame.fill(colour);
    std::vector<std::uint8_t> out(I420FrameSize(4, 2));
    EXPECT_TRUE(ConvertToI420(frame, out, matrix));
    return { out[0], out[8], out[10] }; // Y, first U, first V
}

} // namespace

TEST(I420Conversion, KnownColours)
{
    struct Case {
        QRgb colour;
        YuvMatrix matrix;
        std::array<int, 3> yuv;
    };
    const Case cases[] = {
        { qRgb(0, 0, 0), YuvMatrix::Bt601, { 16, 128, 128 } },
        { qRgb(255, 255, 255), YuvMatrix::Bt601, { 235, 128, 128 } },
        { qRgb(255, 0, 0), YuvMatrix::Bt601, { 81, 90, 239 } },
        { qRgb(0, 0, 0), YuvMatrix::Bt709, { 16, 128, 128 } },
        { qRgb(255, 255, 255), YuvMatrix::Bt709, { 235, 128, 128 } },
        { qRgb(255, 0, 0), YuvMatrix::Bt709, { 62, 102, 239 } }, // 47*255>>8 = 46; -26*1020>>10 = -26
        { qRgb(0, 255, 0), YuvMatrix::Bt709, { 172, 42, 26 } },
    };
    for (const Case& c : cases) {
        // The colour is shown in hex so a failing case is easy to find.
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        EXPECT_EQ(ConvertFlat(c.colour, c.matrix), c.yuv);
    }
}

TEST(I420Conversion, FastPathMatchesTheReferenceByteForByte)
{
    // A fixed seed makes the random frames the same on every run.
    QRandomGenerator random(17);
    // Sizes run from the smallest possible (2 × 2) through a width of 34, which is a multiple of
    // neither 8 nor 16, up to standard frame sizes.
    for (const QSize size : { QSize(2, 2), QSize(34, 18), QSize(720, 480), QSize(1280, 720) }) {
        QImage frame(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                frame.setPixel(x, y, 0xFF000000u | (random.generate() & 0xFFFFFFu));
        for (const YuvMatrix matrix : { YuvMatrix::Bt601, YuvMatrix::Bt709 }) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
            std::vector<std::uint8_t> fast(I420FrameSize(size.width(), size.height()));
            std::vector<std::uint8_t> reference(fast.size());
            ASSERT_TRUE(ConvertToI420(frame, fast, matrix));
            ASSERT_TRUE(ConvertToI420Reference(frame, reference, matrix));
            // Both converters must agree exactly, byte for byte, for both matrices.
            EXPECT_EQ(fast, reference);
        }
    }
}

TEST(I420Conversion, RefusesWhatItCannotConvert)
{
    std::vector<std::uint8_t> out(I420FrameSize(4, 4));
    // An odd width cannot be halved for the chroma planes, so it is refused, as are a null image
    // and a buffer shorter than the frame.
    EXPECT_FALSE(ConvertToI420(QImage(3, 4, QImage::Format_RGB32), out, YuvMatrix::Bt601));
    EXPECT_FALSE(ConvertToI420(QImage(), out, YuvMatrix::Bt601));
    std::vector<std::uint8_t> shortBuffer(10);
    EXPECT_FALSE(ConvertToI420(QImage(4, 4, QImage::Format_RGB32), shortBuffer, YuvMatrix::Bt601));
    // A 576-row frame is given BT.601 and a 720-row frame BT.709.
    EXPECT_EQ(MatrixForFrameHeight(576), YuvMatrix::Bt601);
    EXPECT_EQ(MatrixForFrameHeight(720), YuvMatrix::Bt709);
}
