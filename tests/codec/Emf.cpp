// The EMF reader: small metafiles written record by record, checked by the colours of known regions,
// and truncated or lying versions of them refused or cut cleanly.
#include "codec/DecodeLimits.h"
#include "codec/RasterImage.h"
#include "support/EmfWriter.h"

#include <QGuiApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace slidecaster;
using slidecaster::testing::EmfWriter;
using Bytes = std::vector<uint8_t>;

namespace {

// Text needs fonts, and fonts need a QGuiApplication (offscreen in the tests).
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QGuiApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[8] = "emf";
    char* argv_[2] = { name_, nullptr };
    std::unique_ptr<QGuiApplication> app_;
};
[[maybe_unused]] const auto* const guiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

const PixelColor kWhite { 255, 255, 255, 255 };
const PixelColor kRed { 0, 0, 255, 255 };
const PixelColor kGreen { 0, 255, 0, 255 };
const PixelColor kBlue { 255, 0, 0, 255 };
const PixelColor kBlack { 0, 0, 0, 255 };

// The pixel at (x, y) counted from the top.
PixelColor At(const RasterImage& image, int x, int y)
{
    return image.GetPixelColor(x, image.Height() - 1 - y);
}

struct Probe {
    int x, y;
    PixelColor colour;
};

::testing::AssertionResult Shows(const RasterImage& image, const std::vector<Probe>& probes)
{
    for (const Probe& p : probes) {
        const PixelColor c = At(image, p.x, p.y);
        if (c != p.colour)
            return ::testing::AssertionFailure()
                << "at (" << p.x << ", " << p.y << ") rgb " << int(c.red) << "," << int(c.green) << ","
                << int(c.blue) << " instead of " << int(p.colour.red) << "," << int(p.colour.green) << ","
                << int(p.colour.blue);
    }
    return ::testing::AssertionSuccess();
}

// Dark pixels (all channels below 100) in a rectangle given from the top.
int DarkPixels(const RasterImage& image, int left, int top, int right, int bottom)
{
    int dark = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const PixelColor c = At(image, x, y);
            dark += c.red < 100 && c.green < 100 && c.blue < 100;
        }
    return dark;
}

struct Fixture {
    const char* name;
    std::function<Bytes()> make;
    int width, height;
    std::vector<Probe> probes;
};

// A red rectangle on the right half, drawn in an anisotropic mapping of 1000 x 500 units.
Bytes AnisotropicRectangle()
{
    EmfWriter w(100, 50);
    w.Record(EmfWriter::SetMapMode, { 8 });
    w.Record(EmfWriter::SetWindowOrgEx, { 0, 0 });
    w.Record(EmfWriter::SetWindowExtEx, { 1000, 500 });
    w.Record(EmfWriter::SetViewportOrgEx, { 0, 0 });
    w.Record(EmfWriter::SetViewportExtEx, { 100, 50 });
    w.FillWith(1, EmfWriter::Rgb(255, 0, 0));
    w.Rect(500, 0, 1000, 500);
    return w.Finish();
}

// A square with a square hole (both drawn the same way round) in one POLYPOLYGON16.
Bytes SquareWithHole(int fillMode)
{
    EmfWriter w(100, 100);
    w.Record(EmfWriter::SetPolyFillMode, { fillMode });
    w.FillWith(1, EmfWriter::Rgb(0, 0, 255));
    Bytes p = EmfWriter::Words({ 0, 0, 0, 0, 2, 8, 4, 4 });
    for (auto [x, y] : std::vector<std::pair<int, int>> { { 10, 10 }, { 90, 10 }, { 90, 90 }, { 10, 90 },
             { 30, 30 }, { 70, 30 }, { 70, 70 }, { 30, 70 } }) {
        EmfWriter::Append16(p, x);
        EmfWriter::Append16(p, y);
    }
    w.Record(EmfWriter::PolyPolygon16, p);
    return w.Finish();
}

// A thick blue Bezier arch, and below it a green shape filled from a path bracket.
Bytes Beziers()
{
    EmfWriter w(100, 100);
    w.Record(EmfWriter::CreatePen, { 1, 0, 6, 0, EmfWriter::Rgb(0, 0, 255) });
    w.Select(1);
    w.Points16(EmfWriter::PolyBezier16, { { 10, 80 }, { 10, 10 }, { 90, 10 }, { 90, 80 } });
    w.FillWith(2, EmfWriter::Rgb(0, 255, 0));
    w.Record(EmfWriter::BeginPath, {});
    w.Record(EmfWriter::MoveToEx, { 20, 95 });
    w.Points32(EmfWriter::PolyBezierTo, { { 20, 60 }, { 80, 60 }, { 80, 95 } });
    w.Record(EmfWriter::CloseFigure, {});
    w.Record(EmfWriter::EndPath, {});
    w.Record(EmfWriter::FillPath, { 0, 0, 100, 100 });
    return w.Finish();
}

// A 2 x 2 bitmap stretched over the whole picture: bottom row red, green; top row blue, white.
Bytes StretchedBitmap()
{
    EmfWriter w(100, 50);
    w.Dib24(0, 0, 100, 50, 2, 2, { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF });
    return w.Finish();
}

// A world transform (scale 2, moved by 10, 5) inside SaveDC / RestoreDC, then a blue square untransformed.
Bytes WorldTransform()
{
    EmfWriter w(100, 50);
    w.FillWith(1, EmfWriter::Rgb(255, 0, 0));
    w.Record(EmfWriter::SaveDc, {});
    w.Record(EmfWriter::SetWorldTransform,
        { EmfWriter::Float(2), 0, 0, EmfWriter::Float(2), EmfWriter::Float(10), EmfWriter::Float(5) });
    w.Rect(0, 0, 20, 10); // (10, 5) to (50, 25)
    w.Record(EmfWriter::RestoreDc, { -1 });
    w.FillWith(2, EmfWriter::Rgb(0, 0, 255));
    w.Rect(60, 30, 90, 45);
    return w.Finish();
}

// A red fill of everything, clipped to the left half with a hole excluded; then the clip is reset and a
// blue square drawn on the right.
Bytes Clipped()
{
    EmfWriter w(100, 50);
    w.Record(EmfWriter::SaveDc, {});
    w.Record(EmfWriter::IntersectClipRect, { 0, 0, 50, 50 });
    w.Record(EmfWriter::ExcludeClipRect, { 10, 10, 20, 20 });
    w.FillWith(1, EmfWriter::Rgb(255, 0, 0));
    w.Rect(0, 0, 100, 50);
    w.Record(EmfWriter::ExtSelectClipRgn, { 0, 5 }); // copy, no region: no clip
    w.FillWith(2, EmfWriter::Rgb(0, 0, 255));
    w.Rect(70, 10, 90, 40);
    return w.Finish();
}

// The isotropic mapping keeps units square: a window of 100 x 100 on a viewport of 200 x 100 is 100
// pixels both ways, and a quarter turn from ModifyWorldTransform moves a square below it.
Bytes Isotropic()
{
    EmfWriter w(200, 100);
    w.Record(EmfWriter::SetMapMode, { 7 });
    w.Record(EmfWriter::SetWindowExtEx, { 100, 100 });
    w.Record(EmfWriter::SetViewportExtEx, { 200, 100 });
    w.FillWith(1, EmfWriter::Rgb(255, 0, 0));
    w.Rect(0, 0, 100, 50);
    w.Record(EmfWriter::ModifyWorldTransform, { 0, 0, 0, 0, 0, 0, 1 }); // identity
    w.Record(EmfWriter::ModifyWorldTransform,
        { 0, EmfWriter::Float(1), EmfWriter::Float(-1), 0, EmfWriter::Float(150), 0, 2 }); // left-multiply
    w.FillWith(2, EmfWriter::Rgb(0, 0, 255));
    w.Rect(60, 10, 90, 40); // turned a quarter about the origin and moved: x 110 to 140, y 60 to 90
    return w.Finish();
}

// A circular clip from a path bracket, then a wide flat-capped pen from ExtCreatePen on a POLYLINE16.
Bytes ClipPathAndWidePen()
{
    EmfWriter w(100, 100);
    w.Record(EmfWriter::SaveDc, {});
    w.Record(EmfWriter::BeginPath, {});
    w.Record(EmfWriter::Ellipse, { 0, 0, 100, 100 });
    w.Record(EmfWriter::EndPath, {});
    w.Record(EmfWriter::SelectClipPath, { 5 }); // copy
    w.FillWith(1, EmfWriter::Rgb(255, 0, 0));
    w.Rect(0, 0, 100, 100);
    w.Record(EmfWriter::RestoreDc, { 1 });
    // Geometric (0x10000), flat caps (0x200), 10 units wide, green, no style entries.
    w.Record(EmfWriter::ExtCreatePen, { 1, 0, 0, 0, 0, 0x10200, 10, 0, EmfWriter::Rgb(0, 255, 0), 0, 0 });
    w.Select(1);
    w.Points16(EmfWriter::Polyline16, { { 20, 95 }, { 80, 95 } });
    return w.Finish();
}

// Block transfers: a pattern copy with the brush (no bitmap), whiteness, a one-pixel blue bitmap
// stretched over a quarter, one green pixel, and a red-and-white pair stretched with white left out.
Bytes BlockTransfers()
{
    EmfWriter w(100, 50);
    w.FillWith(1, EmfWriter::Rgb(255, 0, 0));
    w.Blt(76, 0, 0, 50, 50, 0x00F00021, {}); // pattern copy
    w.Blt(76, 20, 20, 10, 10, 0x00FF0062, {}); // whiteness
    w.Blt(77, 50, 0, 50, 25, 0x00CC0020, { 0x0000FF }); // source copy, stretched
    w.Blt(76, 60, 30, 1, 1, 0x00CC0020, { 0x00FF00 }); // source copy, one pixel
    w.Blt(116, 0, 30, 20, 10, EmfWriter::Rgb(255, 255, 255), { 0x00FF00, 0xFFFFFF }); // over the red
    return w.Finish();
}

std::vector<Fixture> Fixtures()
{
    return {
        { "anisotropic rectangle", AnisotropicRectangle, 100, 50,
            { { 75, 25, kRed }, { 52, 2, kRed }, { 98, 48, kRed }, { 25, 25, kWhite }, { 47, 25, kWhite } } },
        { "hole, alternate", [] { return SquareWithHole(1); }, 100, 100,
            { { 20, 20, kBlue }, { 80, 50, kBlue }, { 50, 50, kWhite }, { 5, 5, kWhite } } },
        { "hole, winding", [] { return SquareWithHole(2); }, 100, 100,
            { { 20, 20, kBlue }, { 50, 50, kBlue }, { 5, 5, kWhite } } },
        { "Beziers", Beziers, 100, 100,
            // The arch peaks at y 27.5 in the middle; its feet stand at x 10 and 90.
            { { 50, 27, kBlue }, { 10, 76, kBlue }, { 90, 76, kBlue }, { 50, 40, kWhite }, { 50, 15, kWhite },
                { 50, 85, kGreen }, { 22, 93, kGreen }, { 50, 65, kWhite }, { 10, 95, kWhite } } },
        { "stretched bitmap", StretchedBitmap, 100, 50,
            { { 25, 12, kBlue }, { 75, 12, kWhite }, { 25, 37, kRed }, { 75, 37, kGreen } } },
        { "world transform", WorldTransform, 100, 50,
            { { 12, 7, kRed }, { 48, 23, kRed }, { 8, 15, kWhite }, { 52, 15, kWhite }, { 30, 27, kWhite },
                { 75, 37, kBlue }, { 5, 40, kWhite } } },
        { "isotropic mapping, world turn", Isotropic, 200, 100,
            { { 50, 25, kRed }, { 97, 45, kRed }, { 150, 25, kWhite }, { 125, 75, kBlue },
                { 105, 75, kWhite }, { 145, 75, kWhite } } },
        { "clip path, wide pen", ClipPathAndWidePen, 100, 100,
            { { 50, 50, kRed }, { 3, 3, kWhite }, { 97, 3, kWhite }, { 50, 91, kGreen }, { 50, 99, kGreen },
                { 17, 95, kWhite }, { 83, 95, kWhite } } },
        { "block transfers", BlockTransfers, 100, 50,
            { { 10, 10, kRed }, { 45, 45, kRed }, { 25, 25, kWhite }, { 75, 12, kBlue }, { 75, 37, kWhite },
                { 60, 30, kGreen }, { 62, 32, kWhite }, { 5, 35, kGreen }, { 15, 35, kRed } } },
        { "clip", Clipped, 100, 50,
            { { 5, 5, kRed }, { 45, 45, kRed }, { 15, 15, kWhite }, { 55, 5, kWhite }, { 80, 25, kBlue } } },
    };
}

} // namespace

TEST(Emf, FixturesShowTheirShapesInTheirColours)
{
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.name);
        RasterImage image;
        ASSERT_TRUE(image.Decode(f.make(), ImageType::Metafile));
        EXPECT_EQ(image.Type(), ImageType::Metafile);
        EXPECT_EQ(image.Width(), f.width);
        EXPECT_EQ(image.Height(), f.height);
        EXPECT_TRUE(Shows(image, f.probes));
    }
}

TEST(Emf, TextIsDrawnInTheSelectedFontAndColourAtItsAlignment)
{
    struct Case {
        const char* name;
        uint32_t align;
        int y; // the reference point's row
        int top, bottom; // rows the capitals must cover
        std::vector<int> dx; // character advances, none for the font's own
    };
    // Liberation Sans capitals stand about 0.72 em above the baseline; the cell's top is about 0.9 em above.
    const Case cases[] = {
        { "top", 0, 10, 20, 35, {} }, { "baseline", 24, 50, 22, 48, {} },
        { "spaced", 24, 50, 22, 48, { 60, 60 } }, // the second capital at x 70
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmfWriter w(200, 60);
        w.Font(1, -40, u"Liberation Sans", 700);
        w.Select(1);
        w.Record(EmfWriter::SetTextColor, { EmfWriter::Rgb(0, 0, 0) });
        w.Record(EmfWriter::SetBkMode, { 1 }); // transparent
        w.Record(EmfWriter::SetTextAlign, { c.align });
        w.Text(10, c.y, u"HH", c.dx);
        RasterImage image;
        ASSERT_TRUE(image.Decode(w.Finish(), ImageType::Metafile));
        // Two bold capitals of 40 px: about 29 px wide each, from x 10 to about 68, or with the given
        // advances the second from x 70 to about 99.
        const int end = c.dx.empty() ? 70 : 100;
        EXPECT_GT(DarkPixels(image, 10, c.top, end, c.bottom), 250);
        EXPECT_EQ(DarkPixels(image, end + 10, 0, 200, 60), 0) << "nothing right of the text";
        EXPECT_EQ(DarkPixels(image, 0, 0, 8, 60), 0) << "nothing left of the reference point";
        if (!c.dx.empty()) {
            EXPECT_EQ(DarkPixels(image, 45, 0, 66, 60), 0) << "the gap the advances leave";
            EXPECT_GT(DarkPixels(image, 70, c.top, 100, c.bottom), 120);
        }
    }
}

TEST(Emf, OpaqueTextBackgroundAndHatchedBrushUseTheBackgroundColour)
{
    EmfWriter w(100, 50);
    w.Record(EmfWriter::SetBkColor, { EmfWriter::Rgb(0, 255, 0) });
    w.Record(EmfWriter::SetBkMode, { 2 }); // opaque
    w.Record(EmfWriter::CreateBrushIndirect,
        { 1, 2 /* hatched */, EmfWriter::Rgb(255, 0, 0), 0 /* horizontal */ });
    w.Select(1);
    w.Select(EmfWriter::kNullPen);
    w.Rect(0, 0, 50, 50);
    RasterImage image;
    ASSERT_TRUE(image.Decode(w.Finish(), ImageType::Metafile));
    int red = 0, green = 0;
    for (int y = 5; y < 45; ++y) {
        red += At(image, 25, y) == kRed;
        green += At(image, 25, y) == kGreen;
    }
    EXPECT_GT(red, 2);
    EXPECT_GT(green, 20);
    EXPECT_EQ(red + green, 40) << "hatch lines on the background colour";
    EXPECT_EQ(At(image, 75, 25), kWhite);
}

TEST(Emf, MonochromePatternBrushesTileInTheTextAndBackgroundColours)
{
    EmfWriter w(64, 32);
    // An 8 x 8 one-bit bitmap: rows alternately clear (text colour) and set (background colour).
    Bytes p = EmfWriter::Words({ 1, 0 /* RGB colours */, 32, 48, 80, 32 });
    EmfWriter::Append(p, { 40, 8, 8, 0x00010001, 0, 0, 0, 0, 2, 0, 0x000000, 0xFFFFFF });
    for (int row = 0; row < 8; ++row)
        EmfWriter::Append(p, { row % 2 ? 0xFF : 0x00 });
    w.Record(93, p); // CREATEMONOBRUSH
    w.Select(1);
    w.Select(EmfWriter::kNullPen);
    w.Record(EmfWriter::SetTextColor, { EmfWriter::Rgb(255, 0, 0) });
    w.Record(EmfWriter::SetBkColor, { EmfWriter::Rgb(0, 255, 0) });
    w.Rect(0, 0, 32, 32);
    RasterImage image;
    ASSERT_TRUE(image.Decode(w.Finish(), ImageType::Metafile));
    int red = 0, green = 0;
    for (int y = 0; y < 32; ++y) {
        red += At(image, 10, y) == kRed;
        green += At(image, 10, y) == kGreen;
    }
    EXPECT_EQ(red, 16);
    EXPECT_EQ(green, 16);
    EXPECT_EQ(At(image, 48, 16), kWhite);
}

TEST(Emf, AFileWithoutSizeTakesTheSizeOfItsDrawing)
{
    EmfWriter w(0, 0, false);
    w.FillWith(1, EmfWriter::Rgb(255, 0, 0));
    w.Rect(10, 10, 60, 40);
    RasterImage image;
    ASSERT_TRUE(image.Decode(w.Finish(), ImageType::Metafile));
    EXPECT_NEAR(image.Width(), 50, 1);
    EXPECT_NEAR(image.Height(), 30, 1);
    EXPECT_TRUE(Shows(image, { { 2, 2, kRed }, { image.Width() - 3, image.Height() - 3, kRed } }));
}

TEST(Emf, CommentsAndUnknownRecordsArePassedOverByTheirLength)
{
    EmfWriter w(100, 50);
    // An EMF+ comment (its own records inside), then the fallback drawing.
    Bytes comment = EmfWriter::Words({ 28, 0x2B464D45 /* "EMF+" */, 0x4001, 28, 16, 0xDEADBEEF, 0xFFFFFFFF });
    w.Record(EmfWriter::GdiComment, comment);
    w.Record(0x7777, { 1, 2, 3, 4, 5 });
    w.FillWith(1, EmfWriter::Rgb(255, 0, 0));
    w.Rect(0, 0, 100, 50);
    RasterImage image;
    ASSERT_TRUE(image.Decode(w.Finish(), ImageType::Metafile));
    EXPECT_TRUE(Shows(image, { { 50, 25, kRed } }));
}

TEST(Emf, ObjectsAreSelectedDeletedAndTakenFromTheStock)
{
    EmfWriter w(100, 50);
    w.SolidBrush(1, EmfWriter::Rgb(255, 0, 0));
    w.Select(1);
    w.Select(EmfWriter::kNullPen);
    w.Record(EmfWriter::DeleteObject, { 1 }); // the selected brush stays in use
    w.Rect(0, 0, 30, 50);
    w.Select(0x80000004); // black brush
    w.Rect(30, 0, 60, 50);
    w.Select(1); // deleted: nothing changes
    w.Rect(60, 0, 80, 50);
    w.Select(EmfWriter::kNullBrush);
    w.Select(0x80000007); // black pen, one pixel
    w.Rect(82, 10, 98, 40);
    w.Select(15); // an index beyond the table
    w.Record(EmfWriter::CreateBrushIndirect, { 60000, 0, 0, 0 }); // beyond the header's 16 handles
    RasterImage image;
    ASSERT_TRUE(image.Decode(w.Finish(), ImageType::Metafile));
    EXPECT_TRUE(
        Shows(image, { { 15, 25, kRed }, { 45, 25, kBlack }, { 70, 25, kBlack }, { 90, 25, kWhite } }));
    EXPECT_GE(DarkPixels(image, 81, 20, 84, 30), 10) << "the outline's left edge";
}

TEST(Emf, PiesSweepInTheArcDirectionAndEllipsesFillTheirBoxes)
{
    struct Case {
        const char* name;
        int direction; // 1 counter-clockwise, 2 clockwise
        int endX, endY; // the end radial; the start radial runs right
        bool upperRight, upperLeft, lowerRight;
    };
    const Case cases[] = {
        { "counter-clockwise from right to up", 1, 50, 0, true, false, false },
        { "clockwise from right to up", 2, 50, 0, false, true, true },
        { "clockwise, ends equal", 2, 100, 50, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmfWriter w(100, 100);
        w.Record(57, { c.direction }); // SETARCDIRECTION
        w.FillWith(1, EmfWriter::Rgb(255, 0, 0));
        w.Record(EmfWriter::Pie, { 0, 0, 100, 100, 100, 50, c.endX, c.endY });
        w.FillWith(2, EmfWriter::Rgb(0, 0, 255));
        w.Record(EmfWriter::Ellipse, { 0, 60, 40, 100 });
        RasterImage image;
        ASSERT_TRUE(image.Decode(w.Finish(), ImageType::Metafile));
        EXPECT_TRUE(Shows(image,
            { { 70, 30, c.upperRight ? kRed : kWhite }, { 30, 30, c.upperLeft ? kRed : kWhite },
                { 70, 70, c.lowerRight ? kRed : kWhite }, { 20, 80, kBlue } }));
        // The ellipse's box corner shows the pie's lower left quarter, drawn whenever the upper left is.
        EXPECT_EQ(At(image, 3, 63), c.upperLeft ? kRed : kWhite);
    }
}

TEST(Emf, TruncatedFilesAreRefusedOrCutAfterWhatWasDrawn)
{
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.name);
        const Bytes whole = f.make();
        // Every prefix: a header cut short is refused; a later cut keeps what was drawn or refuses.
        for (size_t length = 0; length < whole.size(); ++length) {
            RasterImage image;
            const bool decoded
                = image.Decode(Bytes(whole.begin(), whole.begin() + length), ImageType::Metafile);
            if (length < 88)
                EXPECT_FALSE(decoded) << length;
            if (decoded) {
                EXPECT_EQ(image.Width(), f.width);
                EXPECT_EQ(image.Height(), f.height);
            }
        }
        // Cut just before the end-of-file record: everything was drawn.
        RasterImage image;
        ASSERT_TRUE(image.Decode(Bytes(whole.begin(), whole.end() - 20), ImageType::Metafile));
        EXPECT_TRUE(Shows(image, f.probes));
    }
    // Nothing drawn before the cut: refused.
    const Bytes header = EmfWriter(100, 50).Finish();
    RasterImage image;
    EXPECT_FALSE(image.Decode(header, ImageType::Metafile)) << "a picture that draws nothing";
}

TEST(Emf, LyingLengthsAndCountsEndThePlaybackCleanly)
{
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.name);
        const Bytes whole = f.make();
        // Each 32-bit word after the header in turn set to values that overrun, wrap or mislead.
        for (size_t at = 88; at + 4 <= whole.size(); at += 4) {
            for (uint32_t lie : { 0u, 4u, 0x7FFFFFFFu, 0xFFFFFFF8u, 0x10000u }) {
                Bytes bad = whole;
                for (int i = 0; i < 4; ++i)
                    bad[at + i] = static_cast<uint8_t>(lie >> (8 * i));
                RasterImage image;
                if (image.Decode(bad, ImageType::Metafile)) {
                    EXPECT_EQ(image.Width(), f.width) << at << " " << lie;
                }
            }
        }
    }
    // The header itself lying: a record size beyond the file, a size below its fields, a wrong
    // signature, an enormous frame (the picture is capped, not allocated at its claim).
    struct Lie {
        const char* name;
        size_t at;
        uint32_t value;
        bool decodes;
    };
    const Lie lies[] = {
        { "header size beyond the file", 4, 0x100000, false },
        { "header size below its fields", 4, 40, false },
        { "signature", 40, 0x464D4521, false },
        { "frame of 2 km", 32, 200000000, true },
        { "bytes beyond the file", 48, 0x7FFFFFFF, true },
    };
    for (const Lie& l : lies) {
        SCOPED_TRACE(l.name);
        Bytes bad = AnisotropicRectangle();
        for (int i = 0; i < 4; ++i)
            bad[l.at + i] = static_cast<uint8_t>(l.value >> (8 * i));
        RasterImage image;
        EXPECT_EQ(image.Decode(bad, ImageType::Metafile), l.decodes);
        if (l.decodes) {
            EXPECT_LE(image.Width(), 4096);
            EXPECT_LE(image.Height(), 4096);
        }
    }
}

TEST(Emf, HostileRecordsDoNotAllocateTheirClaims)
{
    struct Case {
        const char* name;
        std::function<void(EmfWriter&)> add;
    };
    const Case cases[] = {
        { "polygon of 2^30 points",
            [](EmfWriter& w) {
                w.Record(EmfWriter::Polygon, { 0, 0, 0, 0, 1 << 30, 1, 2 });
            } },
        { "poly-polygon counts summing past the points",
            [](EmfWriter& w) {
                w.Record(EmfWriter::PolyPolygon, { 0, 0, 0, 0, 2, 3, 3, 3, 1, 1, 2, 2, 3, 3 });
            } },
        { "bitmap of 16384 x 16384 with a few bytes",
            [](EmfWriter& w) {
                Bytes p = EmfWriter::Words({ 0, 0, 10, 10, 0, 0, 0, 0, 16384, 16384, 80, 40, 120, 4, 0,
                    0x00CC0020, 10, 10, 40, 16384, 16384, 0x00080001, 1 /* RLE8 */, 0, 0, 0, 0, 0, 0, 0 });
                w.Record(EmfWriter::StretchDiBits, p);
            } },
        { "text of 2^31 characters",
            [](EmfWriter& w) {
                w.Record(EmfWriter::ExtTextOutW,
                    { 0, 0, 0, 0, 1, 0, 0, 5, 5, 0x7FFFFFFF, 76, 0, 0, 0, 0, 0, 0, 0x00410041 });
            } },
        { "a hundred thousand saved states and clips",
            [](EmfWriter& w) {
                for (int i = 0; i < 20000; ++i) {
                    w.Record(EmfWriter::SaveDc, {});
                    w.Record(
                        EmfWriter::ExcludeClipRect, { i % 100, i / 100 % 50, i % 100 + 1, i / 100 % 50 + 1 });
                }
            } },
        { "huge coordinates and pen",
            [](EmfWriter& w) {
                w.Record(EmfWriter::CreatePen, { 1, 1 /* dashed */, 0x7FFFFFFF, 0, 0 });
                w.Select(1);
                w.Points32(EmfWriter::Polyline,
                    { { -2000000000, -2000000000 }, { 2000000000, 2000000000 },
                        { -2000000000, 2000000000 } });
                w.Record(EmfWriter::CreatePen, { 2, 1 /* dashed */, 0, 0, 0 });
                w.Select(2);
                w.Points32(EmfWriter::Polyline,
                    { { -100000, 20 }, { 100000, 20 }, { -100000, 21 }, { 100000, 21 } });
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmfWriter w(100, 50);
        w.FillWith(1, EmfWriter::Rgb(255, 0, 0));
        w.Rect(0, 0, 10, 10);
        c.add(w);
        RasterImage image;
        // Whether the rest plays or is cut, what was drawn first is there.
        ASSERT_TRUE(image.Decode(w.Finish(), ImageType::Metafile));
        EXPECT_EQ(At(image, 5, 5), kRed);
    }
}
