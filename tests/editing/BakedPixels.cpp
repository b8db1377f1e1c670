// What a bake puts into the picture, checked on a four-colour quadrant picture shown at scale 1 and 2:
// turns, flips, crops, texts and decorations at their mapped places, and the canvas showing the same.
#include "editing/EditCanvas.h"
#include "editing/PictureBake.h"
#include "support/PixelCheck.h"
#include "support/TempFolder.h"

#include <QGuiApplication>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace slidecaster {
namespace {

using testing::ReadAll;
using testing::RegionIs;
using testing::TempFolder;

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);
const QColor kMagenta(255, 0, 255);

// Red, green above blue, yellow; 660 x 480 times `scale`, so the canvas shows it at that scale.
std::string WriteQuadrants(const std::filesystem::path& folder, int scale)
{
    const int w = 660 * scale, h = 480 * scale;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h / 2, kRed);
    painter.fillRect(w / 2, 0, w / 2, h / 2, kGreen);
    painter.fillRect(0, h / 2, w / 2, h / 2, kBlue);
    painter.fillRect(w / 2, h / 2, w / 2, h / 2, kYellow);
    painter.end();
    const std::string file = (folder / ("quadrants" + std::to_string(scale) + ".png")).string();
    EXPECT_TRUE(image.save(QString::fromStdString(file)));
    return file;
}

// A 20 x 20 decoration: transparent, a magenta square from 4 to 16 with one pure black pixel at (6, 6).
std::string WriteDecoration(const std::filesystem::path& folder)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 4; y < 16; ++y)
        for (int x = 4; x < 16; ++x)
            image.setPixel(x, y, qRgba(255, 0, 255, 255));
    image.setPixel(6, 6, qRgba(0, 0, 0, 255));
    const std::string file = (folder / "mark.png").string();
    EXPECT_TRUE(image.save(QString::fromStdString(file)));
    return file;
}

// Quarter-size corner regions of a picture.
struct Corners {
    QColor topLeft, topRight, bottomLeft, bottomRight;
};

::testing::AssertionResult CornersAre(const QImage& image, const Corners& expected)
{
    const int w = image.width(), h = image.height();
    const QRect regions[] = { { w / 8, h / 8, w / 4, h / 4 }, { 5 * w / 8, h / 8, w / 4, h / 4 },
        { w / 8, 5 * h / 8, w / 4, h / 4 }, { 5 * w / 8, 5 * h / 8, w / 4, h / 4 } };
    const QColor colours[]
        = { expected.topLeft, expected.topRight, expected.bottomLeft, expected.bottomRight };
    for (int i = 0; i < 4; ++i) {
        auto result = RegionIs(image, regions[i], colours[i], 2, "baked-corners");
        if (!result)
            return result;
    }
    return ::testing::AssertionSuccess();
}

int CountColour(const QImage& image, const QRect& region, QColor colour)
{
    int count = 0;
    const QRect inside = region.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += QColor(image.pixel(x, y)) == colour ? 1 : 0;
    return count;
}

// Drags with the left button from one canvas point to another.
void Drag(EditCanvas& canvas, QPoint from, QPoint to)
{
    canvas.Press(from);
    canvas.Move(to);
    canvas.Release(to);
}

class BakedPixels : public ::testing::TestWithParam<int> {
protected:
    int Scale() const { return GetParam(); }
    TempFolder folder;
};

TEST_P(BakedPixels, TurnsFlipsAndCropsTheWholePicture)
{
    const int s = Scale();
    const std::string source = WriteQuadrants(folder.path(), s);
    const std::string before = ReadAll(source);
    struct Case {
        const char* name;
        std::function<void(EditCanvas&)> edit;
        QSize size;
        Corners corners;
    };
    const Case cases[] = {
        { "flip horizontally (upside down)", [](EditCanvas& c) { c.FlipRows(); }, { 660, 480 },
            { kBlue, kYellow, kRed, kGreen } },
        { "flip vertically (left and right)", [](EditCanvas& c) { c.MirrorRows(); }, { 660, 480 },
            { kGreen, kRed, kYellow, kBlue } },
        { "rotate 180", [](EditCanvas& c) { c.Rotate180(); }, { 660, 480 },
            { kYellow, kBlue, kGreen, kRed } },
        { "turn left", [](EditCanvas& c) { c.TurnLeft(); }, { 480, 660 }, { kGreen, kYellow, kRed, kBlue } },
        { "turn right", [](EditCanvas& c) { c.TurnRight(); }, { 480, 660 },
            { kBlue, kRed, kYellow, kGreen } },
        { "whole-canvas crop", [](EditCanvas& c) { c.Crop(); }, { 660, 480 },
            { kRed, kGreen, kBlue, kYellow } },
        { "crop to the green quadrant",
            [](EditCanvas& c) {
                c.StartSelection(false);
                Drag(c, { 1, 1 }, { 330, 0 });
                Drag(c, { 658, 478 }, { 660, 240 });
                c.Crop();
            },
            { 330, 240 }, { kGreen, kGreen, kGreen, kGreen } },
        { "turn, then crop the top half",
            [](EditCanvas& c) {
                c.TurnRight();
                c.StartSelection(false);
                Drag(c, { 348, 478 }, { 349, 240 });
                c.Crop();
            },
            { 480, 330 }, { kBlue, kRed, kBlue, kRed } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditCanvas canvas;
        ASSERT_TRUE(canvas.Open(source));
        c.edit(canvas);
        EXPECT_TRUE(canvas.Changed());
        const QImage baked = canvas.Bake();
        EXPECT_EQ(baked.size(), c.size * s);
        EXPECT_TRUE(CornersAre(baked, c.corners));
        // The edit list alone gives the same picture again.
        const QImage replayed = BakeEdits(source, canvas.EditList(), folder.path());
        EXPECT_EQ(replayed.size(), baked.size());
        EXPECT_TRUE(CornersAre(replayed, c.corners));
    }
    EXPECT_EQ(ReadAll(source), before);

    // On a screen of two device pixels per pixel the canvas shows the picture at that density.
    EditCanvas canvas;
    ASSERT_TRUE(canvas.Open(source));
    const QImage sharp = canvas.DisplayImageAt(2.0);
    EXPECT_EQ(sharp.size(), QSize(1320, 960));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_TRUE(CornersAre(sharp, { kRed, kGreen, kBlue, kYellow }));
    EXPECT_EQ(canvas.DisplayImageAt(1.0).size(), QSize(660, 480));
}

TEST_P(BakedPixels, DrawsTextWhereTheCanvasShowsItAtTheScaledHeight)
{
    const int s = Scale();
    const std::string source = WriteQuadrants(folder.path(), s);
    EditCanvas canvas;
    ASSERT_TRUE(canvas.Open(source));
    ASSERT_TRUE(canvas.AddText());
    ASSERT_TRUE(canvas.SetSelectedText("Hi"));
    TextStyle bold = canvas.DefaultStyle();
    bold.weight = 700;
    ASSERT_TRUE(canvas.SetSelectedFont(bold));
    ASSERT_TRUE(canvas.SetSelectedColour(0x0000FFFFu)); // yellow
    const QRect box = canvas.Overlays().front().box;
    ASSERT_TRUE(QRect(0, 240, 330, 240).contains(box)); // over the blue quadrant

    const QImage baked = canvas.Bake();
    const QRect mapped(box.topLeft() * s, box.size() * s);
    const int inside = CountColour(baked, mapped, kYellow);
    EXPECT_GT(inside, 20 * s * s);
    // Every glyph pixel lies in the box: the yellow quadrant starts at x = 330.
    EXPECT_EQ(CountColour(baked, QRect(0, 0, 330 * s, 480 * s), kYellow), inside);
    // Hard edges: no blend of yellow and blue anywhere near the text.
    for (int y = mapped.top(); y <= mapped.bottom(); ++y)
        for (int x = mapped.left(); x <= mapped.right(); ++x) {
            const QColor c(baked.pixel(x, y));
            ASSERT_TRUE(c == kYellow || c == kBlue) << x << "," << y;
        }

    // The canvas shows what the bake holds, pixel for pixel at scale 1.
    if (s == 1) {
        canvas.Press({ 5, 5 }); // deselect: no frames in the picture
        canvas.Release({ 5, 5 });
        QImage shown(canvas.DisplaySize(), QImage::Format_RGB32);
        QPainter painter(&shown);
        canvas.Paint(painter);
        painter.end();
        EXPECT_EQ(testing::Compare(shown, baked, 0).pixelsOver, 0);
    }
}

TEST_P(BakedPixels, StampsDecorationsWithBlackAsTransparent)
{
    const int s = Scale();
    const std::string source = WriteQuadrants(folder.path(), s);
    const std::string decoration = WriteDecoration(folder.path());
    EditCanvas canvas;
    ASSERT_TRUE(canvas.Open(source));
    ASSERT_TRUE(canvas.AddDecoration(decoration));
    ASSERT_EQ(canvas.Overlays().front().box, QRect(5, 0, 60, 60));

    QImage baked = canvas.Bake();
    // Three display pixels per decoration pixel: its square covers 17..53 of the box, centred at 35.
    EXPECT_TRUE(RegionIs(baked, QRect(QPoint(35, 40) * s, QSize(4, 4) * s), kMagenta, 0, "decoration"));
    EXPECT_TRUE(RegionIs(baked, QRect(QPoint(6, 1) * s, QSize(8, 8) * s), kRed, 0, "decoration"));
    EXPECT_EQ(QColor(baked.pixel(24 * s, 19 * s)), kRed); // its pure black pixel shows the photo
    for (int y = 0; y < 60 * s; ++y)
        for (int x = 5 * s; x < 65 * s; ++x) {
            const QColor c(baked.pixel(x, y));
            ASSERT_GT(c.red(), 200) << "a dark fringe at " << x << "," << y;
        }

    // Enlarged to 120 x 120 on the canvas, it is baked 120 x s square: the square spans 72 x s.
    Drag(canvas, { 65, 60 }, { 125, 120 });
    ASSERT_EQ(canvas.Overlays().front().box, QRect(5, 0, 120, 120));
    baked = canvas.Bake();
    const int row = 60 * s;
    EXPECT_NEAR(CountColour(baked, QRect(0, row, 200 * s, 1), kMagenta), 72 * s, 2);
}

INSTANTIATE_TEST_SUITE_P(Scale, BakedPixels, ::testing::Values(1, 2));

} // namespace
} // namespace slidecaster

int main(int argc, char** argv)
{
    // Test discovery runs without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts need it
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
