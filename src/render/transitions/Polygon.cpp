// Polygon: half-disc pieces of the picture move apart (or together), opening (or closing) a regular
// n-sided hole in the centre.
#include "render/RenderSteps.h"
#include "render/Renderers.h"
#include "render/transitions/PolygonGeometry.h"
#include "render/transitions/TransitionSchedule.h"

#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace slidecaster {

// Counts outside 3..9 become the nearest bound, e.g. 12 gives 9 and 0 gives 3.
int PolygonPieceCount(int number)
{
    return std::clamp(number, kPolygonMinPieces, kPolygonMaxPieces);
}

std::vector<PolygonPiece> PolygonPieces(int pieces, QSize frame, int frames)
{
    const int n = PolygonPieceCount(pieces);
    const float w = static_cast<float>(frame.width());
    const float h = static_cast<float>(frame.height());
    const float r = std::sqrt(w * w + h * h) / 2.0f;
    const float frameCount = static_cast<float>(std::max(frames, 1));
    std::vector<PolygonPiece> result(static_cast<size_t>(n));
    // Start angles step 360 / n from 180 / n - 90, so piece k points at 180 / n + k x 360 / n
    // degrees (45, 135, 225 and 315 for n = 4), and the n diameters, once moved outward, bound a
    // regular n-gon.
    float angle = 180.0f / static_cast<float>(n) - 90.0f;
    for (PolygonPiece& piece : result) {
        piece.startAngle = angle;
        // Truncation makes n = 7 move along 25 rather than 25.71 degrees, while PieceSpan tests
        // coverage against the unrounded startAngle + 90.
        piece.direction = static_cast<int>(angle + 90.0f);
        const float radians = static_cast<float>(piece.direction) * std::numbers::pi_v<float> / 180.0f;
        piece.moveX = r * std::cos(radians) / frameCount;
        piece.moveY = r * std::sin(radians) / frameCount;
        angle += 360.0f / static_cast<float>(n);
    }
    return result;
}

QPainterPath PolygonPiecePath(const PolygonPiece& piece, QSize frame)
{
    const double w = frame.width();
    const double h = frame.height();
    const double r = std::sqrt(w * w + h * h) / 2.0;
    // The circle passes through the frame corners, with radius half the diagonal: 640 x 480 gives
    // r = 400 and the square (-80, -160, 800, 800).
    const QRectF circle(0.5 * w - r, 0.5 * h - r, 2 * r, 2 * r);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // Starting at the centre, arcTo first draws a line out to the arc's start, and closeSubpath
    // returns to the centre, so the subpath is the half-disc whose straight side lies along
    // startAngle.
    path.moveTo(circle.center());
    // Pie angles run clockwise on screen; QPainterPath counts them the other way.
    path.arcTo(circle, -piece.startAngle, -180.0);
    path.closeSubpath();
    // The piece's region also holds everything outside the frame; the piece bitmaps are frame-sized,
    // so that part never reaches a pixel and is left out.
    return path;
}

namespace {

// Where, in destination row y, piece i (at a whole-pixel offset) covers: [begin, end).
struct Span {
    int begin = 0;
    int end = 0;
    // The picture row that lands on destination row y is y - dy; likewise, destination column x
    // reads picture column x - dx.
    int sourceRow = 0;
    int dx = 0;
};

Span PieceSpan(const PolygonPiece& piece, int dx, int dy, int y, int w, int h)
{
    Span span;
    span.dx = dx;
    span.sourceRow = y - dy;
    if (span.sourceRow < 0 || span.sourceRow >= h)
        return span;
    // Inside the half-disc: the pixel centre lies on the middle direction's side of the diameter.
    const double middle = (static_cast<double>(piece.startAngle) + 90.0) * std::numbers::pi / 180.0;
    const double ux = std::cos(middle);
    const double uy = std::sin(middle);
    const double cx = 0.5 * w;
    // A pixel counts as covered when its centre, taken relative to the frame centre, projects onto
    // the middle direction at 0 or more; no radius test is needed because every pixel centre lies
    // inside the circle.
    const double rowTerm = (span.sourceRow + 0.5 - 0.5 * h) * uy;
    double begin = dx;
    double end = static_cast<double>(dx) + w;
    // Middle directions of 90 or 270 degrees (n = 6 has one) leave a cosine that is not exactly
    // zero; in that case the sign of rowTerm alone keeps or drops the whole row.
    constexpr double kFlat = 1e-9;
    if (ux > kFlat) {
        // E.g. 640 x 480, middle 45 degrees, row 240, no offset: rowTerm / ux = 0.5 and begin =
        // ceil(319) = 319; pixel 319 sits exactly on the diameter, which counts as covered.
        begin = std::max(begin, std::ceil(cx - 0.5 + dx - rowTerm / ux));
    } else if (ux < -kFlat) {
        // A negative ux flips the inequality, so the bound is an inclusive last column, hence
        // floor + 1 for the exclusive end.
        end = std::min(end, std::floor(cx - 0.5 + dx - rowTerm / ux) + 1.0);
    } else if (rowTerm < 0.0) {
        return span;
    }
    begin = std::clamp(begin, 0.0, static_cast<double>(w));
    end = std::clamp(end, 0.0, static_cast<double>(w));
    if (end > begin) {
        span.begin = static_cast<int>(begin);
        span.end = static_cast<int>(end);
    }
    return span;
}

} // namespace

void ComposePolygonFrame(const QImage& under, const QImage& picture, const std::vector<PolygonPiece>& pieces,
    const std::vector<QPointF>& offsets, QImage& out)
{
    const int w = out.width();
    const int h = out.height();
    // Capping at kPolygonMaxPieces keeps the fixed arrays below in range; images of any other size
    // leave out untouched.
    const size_t n = std::min({ pieces.size(), offsets.size(), static_cast<size_t>(kPolygonMaxPieces) });
    if (under.size() != out.size() || picture.size() != out.size())
        return;
    std::array<int, kPolygonMaxPieces> dx {};
    std::array<int, kPolygonMaxPieces> dy {};
    for (size_t i = 0; i < n; ++i) {
        dx[i] = static_cast<int>(std::lround(offsets[i].x()));
        dy[i] = static_cast<int>(std::lround(offsets[i].y()));
    }
    std::array<Span, kPolygonMaxPieces> spans;
    std::array<int, 2 * kPolygonMaxPieces + 2> cuts {};
    for (int y = 0; y < h; ++y) {
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(y));
        size_t cutCount = 0;
        cuts[cutCount++] = 0;
        cuts[cutCount++] = w;
        for (size_t i = 0; i < n; ++i) {
            spans[i] = PieceSpan(pieces[i], dx[i], dy[i], y, w, h);
            if (spans[i].end > spans[i].begin) {
                cuts[cutCount++] = spans[i].begin;
                cuts[cutCount++] = spans[i].end;
            }
        }
        // After sorting, each run between neighbouring cuts lies wholly inside or wholly outside
        // every span, so one source serves the whole run. E.g. spans [0, 300) for piece 0 and
        // [200, 640) for piece 1 give [0, 200) from piece 0, then [200, 300) and [300, 640) from
        // piece 1.
        std::sort(cuts.begin(), cuts.begin() + static_cast<std::ptrdiff_t>(cutCount));
        for (size_t k = 0; k + 1 < cutCount; ++k) {
            const int begin = cuts[k];
            const int end = cuts[k + 1];
            if (end <= begin)
                continue;
            const QRgb* source = reinterpret_cast<const QRgb*>(under.constScanLine(y)) + begin;
            // Searching in descending order makes the highest index win where pieces overlap; a
            // run that no piece covers keeps under.
            for (size_t i = n; i-- > 0;) {
                if (spans[i].begin <= begin && end <= spans[i].end) {
                    source = reinterpret_cast<const QRgb*>(picture.constScanLine(spans[i].sourceRow)) + begin
                        - spans[i].dx;
                    break;
                }
            }
            std::memcpy(target + begin, source, static_cast<size_t>(end - begin) * sizeof(QRgb));
        }
    }
}

namespace {

// A piece's offset and move, in floats as they accumulate frame by frame.
struct PieceMotion {
    float x = 0.0f;
    float y = 0.0f;
    float moveX = 0.0f;
    float moveY = 0.0f;
};

} // namespace

RenderResult RenderPolygon(RenderContext& c)
{
    const auto* settings = dynamic_cast<const PolygonSettings*>(&CurrentTransition(c));
    const TransitionParams params = settings ? settings->Params() : PolygonSettings().DefaultParams();
    const PolygonDirection direction = PolygonDirectionOf(params.second);
    const int pieceCount = PolygonPieceCount(params.first);
    QImage outgoing;
    QImage composed;
    std::vector<PolygonPiece> pieces;
    std::vector<PieceMotion> motions;
    std::vector<QPointF> offsets;

    TransitionFrames frames;
    frames.setUp = [&] {
        outgoing = TakeOutgoingImage(c);
        composed = QImage(c.drawing.rectScreen.size(), QImage::Format_RGB32);
        const int n = c.step.transitionFrames;
        pieces = PolygonPieces(pieceCount, c.drawing.rectScreen.size(), n);
        for (const PolygonPiece& piece : pieces) {
            // Fly out starts the pieces at home and moves them outward. Fly in starts them n moves
            // out and moves them back, so frame t (counting from 0) shows n - t - 1 moves and the
            // last frame puts them home.
            if (direction == PolygonDirection::FlyOut) {
                motions.push_back({ 0.0f, 0.0f, piece.moveX, piece.moveY });
            } else {
                const float frameCount = static_cast<float>(n);
                motions.push_back(
                    { frameCount * piece.moveX, frameCount * piece.moveY, -piece.moveX, -piece.moveY });
            }
        }
        offsets.resize(motions.size());
    };
    frames.draw = [&](int) {
        // The motion advances before composing, so frame 0 already shows one move.
        for (size_t i = 0; i < motions.size(); ++i) {
            motions[i].x += motions[i].moveX;
            motions[i].y += motions[i].moveY;
            offsets[i] = QPointF(motions[i].x, motions[i].y);
        }
        const QImage& incoming = c.drawing.pictureState.effectCanvas;
        if (direction == PolygonDirection::FlyOut)
            ComposePolygonFrame(incoming, outgoing, pieces, offsets, composed);
        else
            ComposePolygonFrame(outgoing, incoming, pieces, offsets, composed);
        c.drawing.frameGraphics->drawImage(QPoint(0, 0), composed);
    };
    const IncomingPicture incoming
        = direction == PolygonDirection::FlyOut ? IncomingPicture::Live : IncomingPicture::Still;
    return RunTransitionSchedule(c, incoming, frames);
}

} // namespace slidecaster
