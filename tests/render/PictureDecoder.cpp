// Decoding pictures for rendering: orientation, reduced-scale decoding (JPEG by DCT scaling, PNG and
// TIFF by block averages), enhanced metafiles and hostile files.
#include "render/PictureDecoder.h"

#include "BigPicture.h"
#include "support/EmfWriter.h"
#include "support/PixelCheck.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

// Left half red, right half blue when upright; stored turned a quarter counter-clockwise with
// EXIF orientation 6, the way cameras held upright store portrait shots.
std::string WriteOrientedJpeg(const QTemporaryDir& dir, QSize upright)
{
    // Red and blue halves show a wrong turn or mirror as swapped or sideways halves.
    QImage image(upright, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 220));
    for (int y = 0; y < upright.height(); ++y)
        for (int x = 0; x < upright.width() / 2; ++x)
            image.setPixel(x, y, qRgb(220, 0, 0));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A 1600 x 800 upright picture is stored as 800 x 1600.
    image.transformed(QTransform().rotate(-90)).save(&buffer, "JPEG", 95);
    static const unsigned char app1[] = { 0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A,
        0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00 };
    // Offset 2 places the segment right after the two-byte start-of-image marker, ahead of the
    // segments the encoder wrote.
    jpeg.insert(2, reinterpret_cast<const char*>(app1), sizeof app1);
    const QString path = dir.filePath("oriented.jpg");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(jpeg);
    return path.toStdString();
}

std::string WriteBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path.toStdString();
}

} // namespace

TEST(PictureDecoder, AppliesTheOrientationAtEveryScale)
{
    QTemporaryDir dir;
    const std::string file = WriteOrientedJpeg(dir, { 1600, 800 });
    // The size already comes back upright, so orientation is applied when only the size is read.
    EXPECT_EQ(ReadPictureSize(file), QSize(1600, 800));
    // Full size, a quarter and a sixteenth of the width, so both the full and the reduced decodes
    // must turn the picture.
    for (const QSize target : { QSize(1600, 800), QSize(400, 200), QSize(100, 50) }) {
        SCOPED_TRACE(target.width());
        const QImage image = DecodePictureAtSize(file, target);
        ASSERT_EQ(image.size(), target);
        const int w = target.width();
        const int h = target.height();
        // Each box sits mid-half, away from the split and the borders where JPEG blurs the colours
        // together.
        EXPECT_TRUE(RegionIs(image, QRect(w / 8, h / 4, w / 4, h / 2), QColor(220, 0, 0), 12));
        EXPECT_TRUE(RegionIs(image, QRect(w * 5 / 8, h / 4, w / 4, h / 2), QColor(0, 0, 220), 12));
    }
}

TEST(PictureDecoder, LargeJpegsDecodeReducedButNeverBelowTheTarget)
{
    QTemporaryDir dir;
    const std::string file = WriteOrientedJpeg(dir, { 1600, 800 });
    const QImage reduced = DecodePicture(file, QSize(390, 190)); // 1/4 still covers it
    EXPECT_EQ(reduced.size(), QSize(400, 200));
    // Half scale (800 x 400) falls short of 900 x 500, so the full 1600 x 800 comes back.
    const QImage full = DecodePicture(file, QSize(900, 500));
    EXPECT_EQ(full.size(), QSize(1600, 800));
}

TEST(PictureDecoder, HostileFilesGiveNoPicture)
{
    QTemporaryDir dir;
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage small(16, 16, QImage::Format_RGB32);
        small.fill(Qt::red);
        small.save(&buffer, "JPEG");
    }
    QByteArray huge = jpeg;
    // FF C0 is the baseline start-of-frame marker; bytes 5 to 6 after it hold the height and 7 to
    // 8 the width.
    const int sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    for (int i : { 5, 7 }) { // height and width: 60000
        huge[sof + i] = static_cast<char>(0xEA);
        huge[sof + i + 1] = static_cast<char>(0x60);
    }
    // Zero bytes, the first third of a valid JPEG, inflated dimensions, plain text named as a
    // JPEG, and a path that doesn't exist.
    const std::string files[] = {
        WriteBytes(dir, "empty.jpg", {}),
        WriteBytes(dir, "truncated.jpg", jpeg.left(jpeg.size() / 3)),
        WriteBytes(dir, "huge.jpg", huge),
        WriteBytes(dir, "text.jpg", "this is not a picture"),
        dir.filePath("missing.jpg").toStdString(),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const QImage image = DecodePictureAtSize(file, QSize(720, 480));
        // A truncated JPEG may decode partially (grey below the cut); anything else gives nothing.
        if (file.find("truncated") == std::string::npos) {
            EXPECT_TRUE(image.isNull());
        }
    }
}

// PNGs and TIFFs decoded reduced give what decoding in full and shrinking gives: upright by the TIFF
// orientation tag, transparent parts over black.
TEST(PictureDecoder, ReducedPngsAndTiffsMatchTheFullDecode)
{
    QTemporaryDir dir;
    constexpr int kWidth = 240, kHeight = 160;
    const auto quarters = bigpicture::Quarters(kWidth, kHeight, 12);
    // Alpha is byte 4x + 3 of each RGBA pixel; the right half at 96 must come out darkened over
    // black, not opaque.
    const auto halfTransparent = [&](int y, uint8_t* rgba) {
        quarters(y, rgba);
        for (int x = 0; x < kWidth; ++x)
            rgba[4 * x + 3] = x < kWidth / 2 ? 255 : 96;
    };
    struct Case {
        std::string name;
        bool written = false;
    };
    std::vector<Case> cases;
    // Orientations 1 to 8 cover every value of the TIFF orientation tag; the written flag is
    // asserted inside each trace, so a failed write names its file.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string file = dir.filePath(QString("turned-%1.tif").arg(orientation)).toStdString();
        cases.push_back(
            { file, bigpicture::WriteTiff(file, kWidth, kHeight, quarters, { .orientation = orientation }) });
    }
    const std::string alphaPng = dir.filePath("alpha.png").toStdString();
    cases.push_back({ alphaPng,
        bigpicture::WritePng(
            alphaPng, kWidth, kHeight, halfTransparent, { .alpha = true, .interlaced = true }) });
    const std::string alphaTiff = dir.filePath("alpha.tif").toStdString();
    cases.push_back(
        { alphaTiff, bigpicture::WriteTiff(alphaTiff, kWidth, kHeight, halfTransparent, { .alpha = true }) });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.written);
        QImageReader reader(QString::fromStdString(c.name));
        // Auto-transform makes Qt apply the orientation tag, giving an upright reference.
        reader.setAutoTransform(true);
        const QImage full = reader.read();
        ASSERT_FALSE(full.isNull());
        EXPECT_EQ(ReadPictureSize(c.name), full.size());
        // 240 x 160 becomes 60 x 40, or 40 x 60 for the orientations that swap width and height.
        const QSize target = full.size() / 4; // a factor of four: the reduced route
        QImage expected(target, QImage::Format_RGB32);
        expected.fill(Qt::black);
        // The reference is the full picture, smoothly shrunk and painted over black, so
        // transparent parts composite onto black as the decoder's result must.
        QPainter(&expected).drawImage(QPoint(0, 0),
            full.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        const QImage decoded = DecodePictureAtSize(c.name, target);
        ASSERT_EQ(decoded.size(), target);
        // Only the pixels along the edges may differ (the two shrink differently there).
        const Difference difference = Compare(decoded, expected, 12);
        // Under 5 % of pixels may exceed 12: fewer than 120 of 2400.
        EXPECT_LT(difference.pixelsOver, target.width() * target.height() / 20);
    }
}

TEST(PictureDecoder, EnhancedMetafilesAreCheckedDrawnAndFitted)
{
    QTemporaryDir dir;
    // 200 x 100 pixels: the left half red, the right half blue, drawn in a 2000 x 1000 unit mapping.
    EmfWriter w(200, 100);
    w.Record(EmfWriter::SetMapMode, { 8 });
    // Window 2000 x 1000 onto viewport 200 x 100 gives ten units per pixel, so the rectangles at 0
    // to 1000 and 1000 to 2000 fill the left and right halves.
    w.Record(EmfWriter::SetWindowExtEx, { 2000, 1000 });
    w.Record(EmfWriter::SetViewportExtEx, { 200, 100 });
    w.FillWith(1, EmfWriter::Rgb(220, 0, 0));
    w.Rect(0, 0, 1000, 1000);
    w.FillWith(2, EmfWriter::Rgb(0, 0, 220));
    w.Rect(1000, 0, 2000, 1000);
    const std::vector<uint8_t> bytes = w.Finish();
    const std::string file = WriteBytes(dir, "drawing.emf",
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));

    const PictureCheck check = CheckPictureFile(file);
    // The check's text is printed only on failure, to say why the file was refused.
    EXPECT_EQ(check.verdict, PictureVerdict::Readable) << PictureCheckText(check);
    EXPECT_EQ(check.size, QSize(200, 100));
    EXPECT_EQ(ReadPictureSize(file), QSize(200, 100));

    // At half size the halves meet at x 50, and each box sits well inside its half.
    const QImage frame = DecodePictureAtSize(file, QSize(100, 50));
    ASSERT_EQ(frame.size(), QSize(100, 50));
    EXPECT_TRUE(RegionIs(frame, QRect(10, 10, 30, 30), QColor(220, 0, 0), 8));
    EXPECT_TRUE(RegionIs(frame, QRect(60, 10, 30, 30), QColor(0, 0, 220), 8));

    // The thumbnail: fitted into 80 x 80 on white, 80 x 40 from row 20.
    const QImage thumbnail = DrawFittedPicture(file, 80, 80);
    ASSERT_EQ(thumbnail.size(), QSize(80, 80));
    EXPECT_TRUE(RegionIs(thumbnail, QRect(5, 25, 30, 30), QColor(220, 0, 0), 8));
    EXPECT_TRUE(RegionIs(thumbnail, QRect(45, 25, 30, 30), QColor(0, 0, 220), 8));
    // The top 18 rows stay white, two rows clear of the picture that starts at row 20.
    EXPECT_TRUE(RegionIs(thumbnail, QRect(0, 0, 80, 18), QColor(255, 255, 255), 2));

    // Cut before its first shape: nothing was drawn, no picture.
    const std::string cut = WriteBytes(dir, "cut.emf",
        QByteArray(
            reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(88 + 12 + 12 + 12 + 24 + 4)));
    EXPECT_NE(CheckPictureFile(cut).verdict, PictureVerdict::Readable);
    // A cut metafile gives a null image.
    EXPECT_TRUE(DecodePictureAtSize(cut, QSize(100, 50)).isNull());
}
