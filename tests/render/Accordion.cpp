// Accordion: strips fold toward one edge while the incoming strips unfold, odd strips shaded.
#include "render/RenderHarness.h"
#include "render/transitions/Strips.h"
#include "support/PixelCheck.h"

#include <QPainter>
#include <QTransform>
#include <array>
#include <cmath>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

class AccordionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QColor red { 200, 0, 0 };
    const QColor blue { 0, 0, 200 };
    StepRun Run(int param)
    {
        StepSetup setup;
        setup.from = WriteFlatPicture(dir, "red", red, { 224, 168 });
        setup.to = WriteFlatPicture(dir, "blue", blue, { 224, 168 });
        setup.kind = 1;
        setup.param = param;
        return RenderOneStep(setup); // N = 50 at 224 x 168
    }
};

} // namespace

TEST_F(AccordionTest, HalfwayTheIncomingStripsFillOneHalfAndTheOutgoingTheOther)
{
    // Frame 24: every edge has moved half way. Left to right: incoming strips over [0, 112),
    // outgoing strips folded into [112, 224). Strip 0 (38 px) is unshaded, strip 1 shaded with
    // alpha 255 - trunc(25 x 5.1) = 128 (incoming) or 127 (outgoing).
    for (const int param : { 0, 1 }) {
        SCOPED_TRACE(param);
        const StepRun run = Run(param);
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 75u);
        const QImage& frame = run.frames[24];
        // Right to left keeps the strip order: the outgoing strips fold toward the left edge from
        // their own places and the incoming ones unfold from the right edge.
        const int in = param == 0 ? 0 : 112;
        const int out = param == 0 ? 112 : 0;
        EXPECT_TRUE(RegionIs(frame, QRect(in + 3, 60, 12, 48), blue, 3)); // incoming strip 0
        EXPECT_TRUE(RegionIs(frame, QRect(in + 23, 60, 12, 48), QColor(0, 0, 100), 4)); // incoming strip 1
        EXPECT_TRUE(RegionIs(frame, QRect(out + 3, 60, 12, 48), red, 3)); // outgoing strip 0
        EXPECT_TRUE(RegionIs(frame, QRect(out + 22, 60, 12, 48), QColor(100, 0, 0), 4)); // outgoing strip 1
        // The last transition frame has the incoming strips flat and unshaded.
        EXPECT_TRUE(RegionIs(run.frames[49], QRect(0, 0, 224, 168), blue, 2));
    }
}

TEST_F(AccordionTest, EarlyFramesShowMostOfTheOutgoingPictureShadedStripByStrip)
{
    const StepRun run = Run(0);
    ASSERT_EQ(run.result, kRenderOk);
    // Frame 4: the outgoing strips cover the right 90 %; strip 5 is odd, shaded with alpha
    // trunc(5 x 5.1) = 25; strip 4 is not. The incoming strips cover the left 10 %.
    EXPECT_TRUE(RegionIs(run.frames[4], QRect(204, 60, 16, 48), QColor(180, 0, 0), 3));
    EXPECT_TRUE(RegionIs(run.frames[4], QRect(170, 60, 16, 48), red, 3));
    EXPECT_TRUE(RegionIs(run.frames[4], QRect(0, 60, 3, 48), blue, 3));
}

namespace {

QImage SmoothPicture(int which)
{
    QImage image(224, 168, QImage::Format_RGB32);
    for (int y = 0; y < 168; ++y)
        for (int x = 0; x < 224; ++x)
            image.setPixel(x, y,
                which
                    ? qRgb(40 + x / 2, 200 - y, static_cast<int>(128 + 90 * std::cos(x * 0.07 + y * 0.04)))
                    : qRgb(200 - x / 2, 30 + y, static_cast<int>(128 + 90 * std::sin(x * 0.05 - y * 0.08))));
    return image;
}

// The straightforward way: every strip drawn onto its parallelogram through an affine transform with
// smooth scaling, odd strips shaded by a black fill, the corners moved frame by frame.
QImage ReferenceFrame(const QImage& from, const QImage& to, int param, int frames, int t)
{
    const int w = 224;
    const float h = 168.0f;
    const std::vector<Strip> strips = CutStrips(w, 6);
    struct Triple {
        float ulx, uly, urx, ury, llx, lly;
    };
    std::array<Triple, 6> p {};
    std::array<Triple, 6> q {};
    std::array<float, 7> u {};
    std::array<float, 7> v {};
    std::array<float, 6> s {};
    const float collapsed = param == 0 ? 0.0f : static_cast<float>(w);
    for (int j = 0; j < 6; ++j) {
        s[j] = static_cast<float>(strips[j].width) / static_cast<float>(frames);
        const auto x = static_cast<float>(strips[j].x);
        p[j] = { x, 0, x + strips[j].width, 0, x, h };
        q[j] = j % 2 == 0 ? Triple { collapsed, 0, collapsed, 0.2f * h, collapsed, h }
                          : Triple { collapsed, 0.2f * h, collapsed, 0, collapsed, 1.2f * h };
    }
    for (int k = 0; k < 6; ++k)
        for (int i = k; i < 6; ++i)
            (param == 0 ? u : v)[k] += (param == 0 ? 1.0f : -1.0f) * s[i];
    for (int k = 1; k <= 6; ++k)
        (param == 0 ? v : u)[k] = (param == 0 ? v : u)[k - 1] + (param == 0 ? 1.0f : -1.0f) * s[k - 1];
    const float dy = 0.2f * h / static_cast<float>(frames);
    for (int step = 0; step <= t; ++step)
        for (int j = 0; j < 6; ++j)
            for (auto [tr, speed, sign] :
                { std::tuple { &p[j], &u, 1.0f }, std::tuple { &q[j], &v, -1.0f } }) {
                tr->ulx += (*speed)[j];
                tr->llx = tr->ulx;
                tr->urx += (*speed)[j + 1];
                if (j % 2 == 1) {
                    tr->uly += sign * dy;
                    tr->lly += sign * dy;
                } else {
                    tr->ury += sign * dy;
                }
            }
    const int a = std::min(255, static_cast<int>(static_cast<float>(t + 1) * (255.0f / frames)));
    QImage frame(224, 168, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int j = 0; j < 6; ++j) {
        const QRect part(strips[j].x, 0, strips[j].width, 168);
        for (auto [tr, image, shade] :
            { std::tuple { &p[j], &from, a }, std::tuple { &q[j], &to, 255 - a } }) {
            const double sw = part.width();
            const QTransform transform((tr->urx - tr->ulx) / sw, (tr->ury - tr->uly) / sw,
                (tr->llx - tr->ulx) / 168.0, (tr->lly - tr->uly) / 168.0, tr->ulx, tr->uly);
            if (!transform.isInvertible())
                continue;
            painter.setTransform(transform);
            painter.drawImage(QPointF(0, 0), *image, part);
            if (j % 2 == 1)
                painter.fillRect(QRectF(0, 0, sw, 168), QColor(0, 0, 0, shade));
            painter.resetTransform();
        }
    }
    painter.end();
    return frame.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(AccordionTest, StripsMatchParallelogramsDrawnThroughATransform)
{
    const QImage from = SmoothPicture(0);
    const QImage to = SmoothPicture(1);
    ASSERT_TRUE(from.save(dir.filePath("from.png")));
    ASSERT_TRUE(to.save(dir.filePath("to.png")));
    for (const int param : { 0, 1 }) {
        StepSetup setup;
        setup.from = dir.filePath("from.png").toStdString();
        setup.to = dir.filePath("to.png").toStdString();
        setup.kind = 1;
        setup.param = param;
        const StepRun run = RenderOneStep(setup); // N = 50
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames.size(), 75u);
        for (const int t : { 0, 7, 24, 41, 49 }) {
            SCOPED_TRACE(std::to_string(param) + " frame " + std::to_string(t));
            const QImage reference = ReferenceFrame(from, to, param, 50, t);
            const QImage& frame = run.frames[static_cast<std::size_t>(t)];
            int over = 0;
            for (int y = 0; y < 168; ++y)
                for (int x = 0; x < 224; ++x) {
                    const QRgb a = frame.pixel(x, y);
                    const QRgb b = reference.pixel(x, y);
                    if (std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                            std::abs(qBlue(a) - qBlue(b)) })
                        > 8)
                        ++over;
                }
            // Only pixels along a few strip edges may land on the other side of a coverage rule.
            EXPECT_LE(over, 3 * 168) << "pixels over";
        }
    }
}
