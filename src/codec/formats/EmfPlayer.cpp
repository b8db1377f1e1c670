// The EMF record player: maps the records real files use onto QPainter, checking every length first.
#include "codec/formats/EmfPlayer.h"

#include "codec/formats/EmfRecords.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace slidecaster::formats {

using namespace emf;

namespace {

// The value the header record must hold at offset 40 for ReadEmfHeader to accept the data.
constexpr uint32_t kSignature = 0x464D4520; // " EMF"
// SaveDc beyond this depth is ignored, so a later RestoreDc finds fewer states.
constexpr size_t kMaxSavedStates = 1024;
// A clip with more path elements than this stops playback by emptying the budget in CombineClip.
constexpr size_t kMaxClipElements = 20000;
// Regions with more rectangles than this are ignored by ClipRegionRecord, and the clip stays as it
// was.
constexpr size_t kMaxRegionRects = 4096;
// This is also the target size while measuring, so Account accepts bounds up to 4194304 target
// pixels from the origin on every side.
constexpr double kFar = 1 << 22; // target pixels; shapes reaching beyond are not painted
// A world transform that keeps coordinates finite and can be undone; others are refused, as GDI does.
bool Reasonable(const QTransform& t)
{
    // Each of the six values is checked: any NaN, any infinity or any magnitude above 1e9 refuses
    // the transform.
    const double values[] = { t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy() };
    for (double v : values)
        if (!std::isfinite(v) || std::abs(v) > 1e9)
            return false;
    // A determinant near zero would collapse the drawing onto a line and leave nothing to undo.
    return std::abs(t.determinant()) > 1e-12;
}

bool Finite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
}
// The angle (degrees, counter-clockwise as QPainterPath counts) of the ellipse point on the ray from
// the centre of `box` through `p`.
double EllipseAngle(const QRectF& box, QPointF p)
{
    const QPointF c = box.center();
    // Dividing by the half axes turns the ellipse into a unit circle, so the ray's angle matches
    // how QPainterPath places arc points. y is negated because device y grows downward, so a point
    // straight above the centre gives 90.
    return std::atan2(-(p.y() - c.y()) / (box.height() / 2), (p.x() - c.x()) / (box.width() / 2)) * 180.0
        / std::numbers::pi;
}
} // namespace

bool ReadEmfHeader(std::span<const uint8_t> data, EmfHeader& header)
{
    const Fields f(data);
    // The first record must be of the header type with the signature at offset 40; 88 bytes hold
    // every field read here.
    if (data.size() < 88 || f.U32(0) != Header || f.U32(40) != kSignature)
        return false;
    const uint32_t size = f.U32(4);
    // size is the length of the header record; it must cover those 88 bytes and fit within data.
    if (size < 88 || size > data.size())
        return false;
    // Both rectangles are stored as left, top, right, bottom.
    const QRectF bounds(QPointF(f.I32(8), f.I32(12)), QPointF(f.I32(16), f.I32(20)));
    const QRectF frame(QPointF(f.I32(24), f.I32(28)), QPointF(f.I32(32), f.I32(36)));
    // Both rectangles are inclusive; a single point or a reversed rectangle claims no size.
    header.bounds = bounds.width() >= 0 && bounds.height() >= 0 && (bounds.width() > 0 || bounds.height() > 0)
        ? bounds.adjusted(0, 0, 1, 1)
        : QRectF();
    header.frame = frame.width() > 0 && frame.height() > 0 ? frame : QRectF();
    const uint32_t bytes = f.U32(48);
    // The total byte count limits playback. A value smaller than the header, or not less than the
    // data size, falls back to the whole data.
    header.end = bytes >= size && bytes < data.size() ? bytes : data.size();
    // Only the low 16 bits of the handle count are used, and the count is at least 1, since handle
    // 0 is never stored as an object.
    header.handles = std::max<uint32_t>(1, f.U32(56) & 0xFFFF);
    const double devX = f.I32(72), devY = f.I32(76), mmX = f.I32(80), mmY = f.I32(84);
    // A reference device between 1 and 10000 dots per millimetre; anything else is taken as 96 dpi.
    auto sane
        = [](double dots, double mm) { return dots > 0 && mm > 0 && dots / mm >= 1 && dots / mm <= 10000; };
    // Both axes must pass; otherwise the header keeps the pixelsPerMm values it already had.
    if (sane(devX, mmX) && sane(devY, mmY)) {
        header.pixelsPerMmX = devX / mmX;
        header.pixelsPerMmY = devY / mmY;
    }
    return true;
}

// data_ ends at the header's byte count, so records past it are never played.
EmfPlayer::EmfPlayer(std::span<const uint8_t> data, const EmfHeader& header)
    : data_(data.first(std::min(header.end, data.size())))
    , header_(header)
{
    // fonts_ is true only under a QGuiApplication, and false under a plain QCoreApplication or
    // with no application.
    fonts_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

EmfPlayResult EmfPlayer::Play(QPainter& painter, QSizeF target, const QTransform& deviceToTarget)
{
    painter_ = &painter;
    target_ = target;
    deviceToTarget_ = deviceToTarget;
    // Enough for every pixel to be painted a few hundred times over.
    budget_ = 256 * std::max<int64_t>(static_cast<int64_t>(target.width() * target.height()), 1 << 16);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const EmfPlayResult result = Run();
    // With painter_ null again, ApplyClip and CombineClip do nothing outside Play.
    painter_ = nullptr;
    return result;
}

QRectF EmfPlayer::Measure()
{
    // Without a painter, Account only unites bounds into measured_ and reports nothing drawable,
    // so Run walks every record without painting. The identity transform keeps the bounds in
    // reference-device units, and the budget is large enough not to cut the walk short.
    painter_ = nullptr;
    deviceToTarget_ = QTransform();
    target_ = QSizeF(kFar, kFar);
    measured_ = QRectF();
    budget_ = int64_t(1) << 40;
    Run();
    return measured_;
}

EmfPlayResult EmfPlayer::Run()
{
    // Every run starts from fresh state, so Measure followed by Play on the same player draws the
    // same records.
    state_ = State();
    saved_.clear();
    objects_.clear();
    path_ = QPainterPath();
    inPath_ = false;
    drawn_ = 0;
    textLeft_ = kMaxTextCharacters;
    // Brings the painter's clip in line with the fresh state before the first record.
    ApplyClip();
    const Fields f(data_);
    size_t position = 0;
    while (true) {
        const size_t remaining = data_.size() - position;
        // Data that ends without an EndOfFile record, or a record shorter than 8 bytes or longer
        // than the bytes left, ends the run as Cut at that offset.
        if (remaining < 8)
            return { EmfPlayStatus::Cut, drawn_, position };
        const uint32_t type = f.U32(position);
        const uint32_t size = f.U32(position + 4);
        if (size < 8 || size > remaining)
            return { EmfPlayStatus::Cut, drawn_, position };
        if (type == EndOfFile)
            return { EmfPlayStatus::Finished, drawn_, position };
        // The header was read already; a second one is a record like any unknown one.
        if (position > 0 && !PlayRecord(type, data_.subspan(position, size)))
            return { EmfPlayStatus::Cut, drawn_, position };
        // Every record costs 16 from the budget even when it draws nothing, so a file of millions
        // of empty records still ends.
        budget_ -= 16;
        if (budget_ < 0)
            return { EmfPlayStatus::Cut, drawn_, position };
        position += size;
    }
}

bool EmfPlayer::PlayRecord(uint32_t type, std::span<const uint8_t> record)
{
    const Fields f(record);
    // Records too short for their fixed fields lie about their contents.
    auto need = [&](size_t bytes) { return record.size() >= bytes; };
    switch (type) {
    case PolyBezier:
    case Polygon:
    case Polyline:
    case PolyBezierTo:
    case PolylineTo:
    case PolyBezier16:
    case Polygon16:
    case Polyline16:
    case PolyBezierTo16:
    case PolylineTo16:
        return DrawPolyRecord(type, record);
    case PolyPolyline:
    case PolyPolygon:
    case PolyPolyline16:
    case PolyPolygon16:
        return DrawPolyPolyRecord(type, record);
    case PolyDraw:
    case PolyDraw16:
        return PolyDrawRecord(type, record);
    case SetWindowExtEx:
    case SetViewportExtEx: {
        if (!need(16))
            return false;
        // A zero extent is ignored, since PageTransform divides by the window extent.
        const QSizeF extent(f.I32(8), f.I32(12));
        if (extent.width() != 0 && extent.height() != 0)
            (type == SetWindowExtEx ? state_.windowExtent : state_.viewportExtent) = extent;
        return true;
    }
    case SetWindowOrgEx:
    case SetViewportOrgEx:
        if (!need(16))
            return false;
        (type == SetWindowOrgEx ? state_.windowOrigin : state_.viewportOrigin) = f.Point(8, false);
        return true;
    case ScaleViewportExtEx:
    case ScaleWindowExtEx: {
        if (!need(24))
            return false;
        const double xNum = f.I32(8), xDenom = f.I32(12), yNum = f.I32(16), yDenom = f.I32(20);
        QSizeF& extent = type == ScaleWindowExtEx ? state_.windowExtent : state_.viewportExtent;
        // Example: a window extent of 1000 scaled by 1 / 2 becomes 500. A zero denominator gives
        // infinity or NaN, which usable rejects.
        const QSizeF scaled(extent.width() * xNum / xDenom, extent.height() * yNum / yDenom);
        // Repeated scaling must not run off to zero or infinity.
        auto usable = [](double v) { return std::isfinite(v) && std::abs(v) >= 1e-6 && std::abs(v) <= 1e10; };
        if (usable(scaled.width()) && usable(scaled.height()))
            extent = scaled;
        return true;
    }
    case SetMapMode: {
        if (!need(12))
            return false;
        const uint32_t mode = f.U32(8);
        // Modes outside 1 to 8 leave the map mode unchanged.
        if (mode >= 1 && mode <= 8)
            state_.mapMode = static_cast<MapMode>(mode);
        return true;
    }
    case SetBkMode:
        if (!need(12))
            return false;
        // 2 means opaque; every other value means transparent.
        state_.opaqueBackground = f.U32(8) == 2;
        return true;
    case SetPolyFillMode:
        if (!need(12))
            return false;
        // 2 means winding; every other value means odd-even.
        state_.fillRule = f.U32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        return true;
    case SetStretchBltMode:
        if (!need(12))
            return false;
        state_.smoothStretch = f.U32(8) == 4; // halftone
        return true;
    case SetTextAlign:
        if (!need(12))
            return false;
        state_.textAlign = f.U32(8);
        return true;
    case SetTextColor:
    case SetBkColor:
        if (!need(12))
            return false;
        (type == SetTextColor ? state_.textColor : state_.backgroundColor) = f.Color(8);
        return true;
    case SetArcDirection:
        if (!need(12))
            return false;
        // 2 means clockwise; every other value means counter-clockwise.
        state_.clockwiseArcs = f.U32(8) == 2;
        return true;
    case MoveToEx:
        if (!need(16))
            return false;
        state_.current = f.Point(8, false);
        // Inside a path, a move starts a new subpath in target coordinates; outside a path, it
        // only sets the current position.
        if (inPath_)
            path_.moveTo(LogicalToTarget().map(state_.current));
        return true;
    case LineTo:
        if (!need(16))
            return false;
        // Strokes from the current position to the point, or extends the open path.
        ContinueFigure({ f.Point(8, false) }, false);
        return true;
    case SetPixelV: {
        if (!need(20))
            return false;
        const QPointF p = LogicalToTarget().map(f.Point(8, false));
        const QRectF pixel(std::floor(p.x()), std::floor(p.y()), 1, 1);
        // One whole target pixel at the mapped point is painted whatever the scale. Account
        // charges it to the budget and, while measuring, only records it.
        if (Account(pixel)) {
            painter_->setTransform(QTransform());
            painter_->fillRect(pixel, f.Color(16));
            ++drawn_;
        }
        return true;
    }
    case Rectangle:
    case Ellipse:
    case RoundRect: {
        // RoundRect carries the corner ellipse's width and height at 24 and 28, and half of each
        // is used as a radius.
        if (!need(type == RoundRect ? 32 : 24))
            return false;
        const QRectF box = f.Box(8);
        QPainterPath shape;
        if (type == Rectangle)
            shape.addRect(box);
        else if (type == Ellipse)
            shape.addEllipse(box);
        else
            shape.addRoundedRect(box, std::abs(static_cast<double>(f.I32(24))) / 2,
                std::abs(static_cast<double>(f.I32(28))) / 2);
        DrawShape(shape, true, true);
        return true;
    }
    case Arc:
    case Chord:
    case Pie:
    case ArcTo:
    case AngleArc:
        return DrawArcRecord(type, record);
    case ExcludeClipRect:
    case IntersectClipRect: {
        if (!need(24))
            return false;
        QPainterPath shape;
        shape.addRect(f.Box(8));
        // IntersectClipRect combines with mode 1 (and), ExcludeClipRect with mode 4 (diff), using
        // the rectangle mapped to target space.
        CombineClip(LogicalToTarget().map(shape), type == IntersectClipRect ? 1 : 4);
        return true;
    }
    case ExtSelectClipRgn:
        return ClipRegionRecord(record);
    case SaveDc:
        // Saves beyond kMaxSavedStates are dropped without error; RestoreDc still works on the
        // states that were kept.
        if (saved_.size() < kMaxSavedStates)
            saved_.push_back(state_);
        return true;
    case RestoreDc: {
        if (!need(12))
            return false;
        const int64_t which = f.I32(8);
        const int64_t depth = static_cast<int64_t>(saved_.size());
        // Negative: that many states back; positive: the state of that number, counted from 1.
        const int64_t index = which < 0 ? depth + which : which - 1;
        if (index >= 0 && index < depth) {
            state_ = saved_[static_cast<size_t>(index)];
            saved_.resize(static_cast<size_t>(index));
            // The painter holds its clip apart from state_, so the restored clip has to be passed
            // on to it.
            ApplyClip();
        }
        return true;
    }
    case SetWorldTransform:
    case ModifyWorldTransform: {
        if (!need(type == SetWorldTransform ? 32 : 36))
            return false;
        const QTransform xform(f.F32(8), f.F32(12), f.F32(16), f.F32(20), f.F32(24), f.F32(28));
        // SetWorldTransform acts as mode 4, replace. Mode 2 puts xform first, so it applies before
        // the current world transform; mode 3 applies it after.
        const uint32_t mode = type == SetWorldTransform ? 4 : f.U32(32);
        QTransform world = state_.world;
        if (mode == 1)
            world = QTransform();
        else if (mode == 2)
            world = xform * state_.world;
        else if (mode == 3)
            world = state_.world * xform;
        else if (mode == 4)
            world = xform;
        // Reset always applies. Other modes apply only when both the given and the resulting
        // transforms pass Reasonable, and unknown modes leave the world transform as it was.
        if (mode == 1 || (Reasonable(xform) && Reasonable(world)))
            state_.world = world;
        return true;
    }
    case SelectObjectRecord:
        if (!need(12))
            return false;
        return SelectObject(f.U32(8));
    case DeleteObject: {
        if (!need(12))
            return false;
        const uint32_t index = f.U32(8);
        // Deleting only empties the slot; a pen, brush or font already selected into state_ stays
        // in use.
        if (index < objects_.size())
            objects_[index] = std::monostate {};
        return true;
    }
    case CreatePen:
    case ExtCreatePen:
        return CreatePenRecord(record, type == ExtCreatePen);
    case CreateMonoBrush:
    case CreateDibPatternBrushPt:
        return CreatePatternBrushRecord(record, type == CreateMonoBrush);
    case CreateBrushIndirect: {
        if (!need(24))
            return false;
        const uint32_t index = f.U32(8);
        // Handle 0, and handles at or beyond the header's count, are ignored without failing the
        // record.
        if (index == 0 || index >= header_.handles)
            return true;
        Brush brush;
        brush.color = f.Color(16);
        static constexpr Qt::BrushStyle hatches[] = { Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
            Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern };
        switch (f.U32(12)) {
        case 1: // null
            brush.style = Qt::NoBrush;
            break;
        case 2: // hatched
            // Hatch numbers above 5 use the last hatch style.
            brush.style = hatches[std::min<uint32_t>(f.U32(20), 5)];
            break;
        default: // solid, and patterns we do not draw shown in their colour
            brush.style = Qt::SolidPattern;
        }
        // objects_ grows on demand to the highest handle created, which header_.handles bounds.
        if (objects_.size() <= index)
            objects_.resize(index + 1);
        objects_[index] = brush;
        return true;
    }
    case ExtCreateFontIndirectW: {
        if (!need(104))
            return false;
        const uint32_t index = f.U32(8);
        if (index == 0 || index >= header_.handles)
            return true;
        Font font;
        font.height = f.I32(12);
        font.escapement = f.I32(20);
        font.weight = f.I32(28);
        // Italic, underline and strike-out are single bytes at offsets 32, 33 and 34 of the
        // record.
        font.italic = record[32] != 0;
        font.underline = record[33] != 0;
        font.strikeOut = record[34] != 0;
        std::u16string face;
        // The face name is at most 32 UTF-16 units at offset 40 and ends at the first zero.
        for (size_t i = 0; i < 32; ++i) {
            const auto c = static_cast<char16_t>(f.I16(40 + 2 * i));
            if (c == 0)
                break;
            face.push_back(c);
        }
        font.face = QString::fromStdU16String(face);
        if (objects_.size() <= index)
            objects_.resize(index + 1);
        objects_[index] = font;
        return true;
    }
    case BeginPath:
        path_ = QPainterPath();
        // Until EndPath, drawing records add their shapes to path_ in target coordinates instead
        // of painting them.
        inPath_ = true;
        return true;
    case EndPath:
        inPath_ = false;
        return true;
    case AbortPath:
        path_ = QPainterPath();
        inPath_ = false;
        return true;
    case CloseFigure:
        if (inPath_)
            path_.closeSubpath();
        return true;
    case FillPath:
    case StrokePath:
    case StrokeAndFillPath:
        // These records are ignored while the path is still open; a finished path is painted once
        // and then discarded.
        if (!inPath_) {
            // path_ is already in target space, so it goes straight to PaintTarget with the pen
            // scale of the current transform.
            PaintTarget(path_, type != StrokePath, type != FillPath, PenScale());
            path_ = QPainterPath();
        }
        return true;
    case SelectClipPath:
        if (!need(12))
            return false;
        if (!inPath_) {
            QPainterPath shape = path_;
            shape.setFillRule(state_.fillRule);
            // The record's mode field picks how the path joins the clip, numbered as CombineClip
            // numbers its modes.
            CombineClip(shape, f.U32(8));
            path_ = QPainterPath();
        }
        return true;
    case BitBlt:
    case StretchBlt:
    case StretchDiBits:
    case AlphaBlend:
    case TransparentBlt:
        return DrawBitmapRecord(type, record);
    case ExtTextOutA:
    case ExtTextOutW:
        return DrawTextRecord(record, type == ExtTextOutW);
    default:
        // Comments (EMF+ among them, whose fallback records follow), palettes and everything else we
        // do not draw are passed over by their length.
        return true;
    }
}

QTransform EmfPlayer::PageTransform() const
{
    double sx = 1, sy = 1;
    const double mmX = header_.pixelsPerMmX, mmY = header_.pixelsPerMmY;
    // The fixed modes scale from their logical unit to reference-device pixels, and y is negated
    // so logical y grows upward. LoMetric units are 0.1 mm, so at 4 pixels per mm one unit is 0.4
    // pixels.
    switch (state_.mapMode) {
    case MapMode::Text:
        break;
    case MapMode::LoMetric:
        sx = mmX * 0.1, sy = -mmY * 0.1;
        break;
    case MapMode::HiMetric:
        sx = mmX * 0.01, sy = -mmY * 0.01;
        break;
    case MapMode::LoEnglish:
        sx = mmX * 0.254, sy = -mmY * 0.254;
        break;
    case MapMode::HiEnglish:
        sx = mmX * 0.0254, sy = -mmY * 0.0254;
        break;
    case MapMode::Twips:
        sx = mmX * 25.4 / 1440, sy = -mmY * 25.4 / 1440;
        break;
    case MapMode::Isotropic:
    case MapMode::Anisotropic:
        sx = state_.viewportExtent.width() / state_.windowExtent.width();
        sy = state_.viewportExtent.height() / state_.windowExtent.height();
        // Isotropic gives both axes the smaller magnitude and keeps each axis's sign.
        if (state_.mapMode == MapMode::Isotropic) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    }
    // Maps the window origin onto the viewport origin: device x = viewportOrigin.x + (x -
    // windowOrigin.x) * sx.
    return QTransform(sx, 0, 0, sy, state_.viewportOrigin.x() - state_.windowOrigin.x() * sx,
        state_.viewportOrigin.y() - state_.windowOrigin.y() * sy);
}

QTransform EmfPlayer::LogicalToTarget() const
{
    // Qt multiplies row vectors, so points pass through world, then page, then deviceToTarget_.
    return state_.world * PageTransform() * deviceToTarget_;
}

double EmfPlayer::PenScale() const
{
    // The pen scale is the geometric mean of the two axis scales: a transform that stretches x by
    // 4 and y by 1 scales pens by 2.
    return std::sqrt(std::abs(LogicalToTarget().determinant()));
}

void EmfPlayer::ApplyClip()
{
    if (!painter_)
        return;
    // The clip path is in target pixels, so the painter's transform is reset before the clip is
    // set.
    painter_->setTransform(QTransform());
    if (state_.clip)
        painter_->setClipPath(*state_.clip);
    else
        painter_->setClipping(false);
}

void EmfPlayer::CombineClip(const QPainterPath& shape, uint32_t mode)
{
    if (!painter_)
        return; // measuring covers everything drawn, clipped or not
    QPainterPath everything;
    // Without a clip, the current region is the whole target plus one pixel around it, so "and"
    // and "diff" have something to work on.
    everything.addRect(QRectF(QPointF(-1, -1), target_ + QSizeF(2, 2)));
    const QPainterPath current = state_.clip.value_or(everything);
    // Boolean operations on paths cost more with the size of both operands, charged at 64 per
    // element.
    budget_ -= 64 * static_cast<int64_t>(current.elementCount() + shape.elementCount());
    QPainterPath result;
    switch (mode) {
    case 1: // and
        result = current.intersected(shape);
        break;
    case 2: // or
        result = current.united(shape);
        break;
    case 3: // xor
        // Xor is the union minus the overlap.
        result = current.united(shape).subtracted(current.intersected(shape));
        break;
    case 4: // diff
        result = current.subtracted(shape);
        break;
    case 5: // copy
        result = shape;
        break;
    // Unknown modes leave the clip untouched.
    default:
        return;
    }
    // A clip of tens of thousands of pieces costs more with every change; such a file is not played on.
    if (static_cast<size_t>(result.elementCount()) > kMaxClipElements)
        budget_ = -1;
    state_.clip = result;
    ApplyClip();
}

bool EmfPlayer::Account(const QRectF& bounds)
{
    // Bounds that are not finite, or that reach beyond kFar on any side, are neither measured nor
    // painted.
    if (!Finite(bounds) || std::abs(bounds.left()) > kFar || std::abs(bounds.right()) > kFar
        || std::abs(bounds.top()) > kFar || std::abs(bounds.bottom()) > kFar)
        return false;
    if (!painter_) {
        // While measuring, bounds are only collected, and the false result keeps callers from
        // painting.
        measured_ = measured_.isEmpty() ? bounds : measured_.united(bounds);
        return false;
    }
    const QRectF visible = bounds.intersected(QRectF(QPointF(0, 0), target_));
    if (visible.isEmpty())
        return false;
    // Each call costs the visible pixel area plus one. Once the budget is spent, nothing more is
    // painted, and Run stops at its next check.
    budget_ -= static_cast<int64_t>(visible.width() * visible.height()) + 1;
    return budget_ >= 0;
}

EmfPlayer::Brush EmfPlayer::SolidBrush(QColor color)
{
    Brush brush;
    brush.color = color;
    return brush;
}

QBrush EmfPlayer::MakeBrush() const
{
    const Brush& b = state_.brush;
    if (b.style != Qt::TexturePattern)
        return QBrush(b.color, b.style);
    if (!b.mono)
        return QBrush(b.pattern);
    // A monochrome pattern takes its two colours from the text colour (index 0) and the background
    // colour (index 1) at the time of drawing.
    QImage pattern = b.pattern;
    pattern.setColor(0, state_.textColor.rgb());
    pattern.setColor(1, state_.backgroundColor.rgb());
    return QBrush(pattern.convertToFormat(QImage::Format_RGB32));
}

QPen EmfPlayer::MakePen(double penScale, const QPainterPath& shape) const
{
    const Pen& p = state_.pen;
    if (p.none)
        return Qt::NoPen;
    QPen pen(p.color);
    const double width = p.width * penScale;
    // Pens under 1.5 target pixels become cosmetic one-pixel pens of width 0, and a pen of logical
    // width 0 is thin at any scale.
    const bool thin = p.width <= 0 || !(width >= 1.5); // NaN too
    // No pen wider than twice the picture: it covers everything anyway, and stroking costs less. Qt
    // takes no pen of 32768 pixels or more (measuring has no picture size).
    const double widest = std::min(2 * std::max(target_.width(), target_.height()) + 2, 16384.0);
    pen.setWidthF(thin ? 0 : std::min(width, widest));
    pen.setCapStyle(p.cap);
    pen.setJoinStyle(p.join);
    std::vector<double> pattern;
    if (p.style >= 1 && p.style <= 4) {
        // Thin pens dash in pixels, wide ones in multiples of their width.
        static const std::vector<double> pixels[]
            = { { 18, 6 }, { 3, 3 }, { 9, 6, 3, 6 }, { 9, 3, 3, 3, 3, 3 } };
        static const std::vector<double> widths[]
            = { { 3, 1 }, { 1, 1 }, { 3, 1, 1, 1 }, { 3, 1, 1, 1, 1, 1 } };
        // Styles 1 to 4 are the fixed dash kinds. Thin pens take the pixel lengths; wide pens take
        // multiples of their width, since Qt scales a dash pattern by the pen width.
        pattern = thin ? pixels[p.style - 1] : widths[p.style - 1];
    } else if (p.style == 7 && !p.dashes.empty()) {
        for (double d : p.dashes)
            pattern.push_back(std::max(0.5, thin ? d * penScale : d / p.width));
        if (pattern.size() % 2)
            pattern.push_back(pattern.back());
    }
    if (!pattern.empty()) {
        double period = 0;
        for (double d : pattern)
            period += d;
        // For a wide pen the pattern is in width units, so multiplying by the width gives the
        // period in target pixels.
        period *= thin ? 1 : pen.widthF();
        // A dash pattern a million times along the shape is drawn solid: the stroker would take ages.
        if (period > 0 && shape.length() / period < 1e5) {
            pen.setDashPattern(QList<qreal>(pattern.begin(), pattern.end()));
            if (thin)
                pen.setCapStyle(Qt::FlatCap);
        }
    }
    return pen;
}

void EmfPlayer::DrawShape(const QPainterPath& shape, bool fill, bool stroke)
{
    // Shapes arrive in logical coordinates. Inside a path they are kept in target space for a
    // later FillPath or StrokePath.
    const QTransform toTarget = LogicalToTarget();
    if (inPath_) {
        path_.addPath(toTarget.map(shape));
        return;
    }
    PaintTarget(toTarget.map(shape), fill, stroke, PenScale());
}

void EmfPlayer::PaintTarget(QPainterPath shape, bool fill, bool stroke, double penScale)
{
    if (shape.isEmpty())
        return;
    shape.setFillRule(state_.fillRule);
    const QPen pen = stroke ? MakePen(penScale, shape) : QPen(Qt::NoPen);
    const QBrush brush = fill ? MakeBrush() : QBrush(Qt::NoBrush);
    if (pen.style() == Qt::NoPen && brush.style() == Qt::NoBrush)
        return;
    // A pen reaches beyond the shape by half its width, at least half a pixel, plus one pixel, so
    // the bounds charged to the budget grow by that margin.
    const double margin = pen.style() == Qt::NoPen ? 0 : std::max(1.0, pen.widthF()) / 2 + 1;
    if (!Account(shape.boundingRect().adjusted(-margin, -margin, margin, margin)))
        return;
    // The shape is already in target pixels, so the painter draws it untransformed.
    painter_->setTransform(QTransform());
    painter_->setPen(pen);
    painter_->setBrush(brush);
    painter_->setBackgroundMode(state_.opaqueBackground ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_->setBackground(state_.backgroundColor);
    painter_->drawPath(shape);
    ++drawn_;
}

void EmfPlayer::ContinueFigure(const std::vector<QPointF>& points, bool curves)
{
    if (points.empty())
        return;
    const QTransform toTarget = LogicalToTarget();
    QPainterPath figure;
    QPainterPath& into = inPath_ ? path_ : figure;
    // A figure starts at the current position, except when it extends a path that already has
    // elements.
    if (!inPath_ || path_.elementCount() == 0)
        into.moveTo(toTarget.map(state_.current));
    if (curves) {
        // Example: 7 points give two curves; the seventh point is dropped and the current position
        // becomes the sixth.
        const size_t used = points.size() / 3 * 3; // whole curves only
        if (used == 0)
            return;
        for (size_t i = 0; i < used; i += 3)
            into.cubicTo(toTarget.map(points[i]), toTarget.map(points[i + 1]), toTarget.map(points[i + 2]));
        state_.current = points[used - 1];
    } else {
        for (const QPointF& p : points)
            into.lineTo(toTarget.map(p));
        state_.current = points.back();
    }
    // Outside a path, the figure is only stroked, never filled.
    if (!inPath_)
        PaintTarget(figure, false, true, PenScale());
}

bool EmfPlayer::DrawPolyRecord(uint32_t type, std::span<const uint8_t> record)
{
    const Fields f(record);
    // Every type from PolyBezier16 up is treated as a 16-bit variant and mapped to its 32-bit kind
    // by its offset from PolyBezier16.
    const bool small = type >= PolyBezier16;
    const uint64_t pointSize = small ? 4 : 8;
    // 28 bytes hold the record header, the bounds and the point count; the points follow at offset
    // 28, 4 or 8 bytes each.
    if (record.size() < 28)
        return false;
    const uint64_t count = f.U32(24);
    // The count is checked in 64 bits against the bytes present, so even the largest count cannot
    // wrap around.
    if (count * pointSize > record.size() - 28)
        return false;
    budget_ -= static_cast<int64_t>(count);
    std::vector<QPointF> points;
    points.reserve(count);
    for (uint64_t i = 0; i < count; ++i)
        points.push_back(f.Point(28 + i * pointSize, small));
    const uint32_t base = small ? type - PolyBezier16 + PolyBezier : type;
    switch (base) {
    case PolylineTo:
        ContinueFigure(points, false);
        return true;
    case PolyBezierTo:
        if (points.size() >= 3)
            ContinueFigure(points, true);
        return true;
    default:
        break;
    }
    if (points.empty())
        return true;
    QPainterPath shape(points[0]);
    if (base == PolyBezier) {
        // PolyBezier starts at the first point and takes the rest in threes; one or two leftover
        // points are ignored.
        for (size_t i = 1; i + 2 < points.size(); i += 3)
            shape.cubicTo(points[i], points[i + 1], points[i + 2]);
    } else {
        for (size_t i = 1; i < points.size(); ++i)
            shape.lineTo(points[i]);
    }
    if (base == Polygon)
        shape.closeSubpath();
    // Only polygons are filled; every kind is stroked.
    DrawShape(shape, base == Polygon, true);
    return true;
}

bool EmfPlayer::DrawPolyPolyRecord(uint32_t type, std::span<const uint8_t> record)
{
    const Fields f(record);
    const bool small = type >= PolyBezier16;
    const uint64_t pointSize = small ? 4 : 8;
    if (record.size() < 32)
        return false;
    const uint64_t figures = f.U32(24);
    const uint64_t count = f.U32(28);
    // The per-figure counts must fit after the fixed 32 bytes, and every point must fit after
    // those counts.
    if (figures * 4 > record.size() - 32 || count * pointSize > record.size() - 32 - figures * 4)
        return false;
    budget_ -= static_cast<int64_t>(figures + count);
    const size_t pointsAt = 32 + figures * 4;
    const bool closed = type == PolyPolygon || type == PolyPolygon16;
    QPainterPath shape;
    uint64_t next = 0;
    for (uint64_t i = 0; i < figures; ++i) {
        const uint64_t n = f.U32(32 + i * 4);
        // A figure that claims more points than the total count has left makes the record fail,
        // and nothing of it is drawn.
        if (n > count - next)
            return false;
        for (uint64_t j = 0; j < n; ++j) {
            const QPointF p = f.Point(pointsAt + (next + j) * pointSize, small);
            if (j == 0)
                shape.moveTo(p);
            else
                shape.lineTo(p);
        }
        if (closed && n > 0)
            shape.closeSubpath();
        next += n;
    }
    // All figures form one shape, so the fill rule decides how overlapping polygons fill.
    DrawShape(shape, closed, true);
    return true;
}

bool EmfPlayer::PolyDrawRecord(uint32_t type, std::span<const uint8_t> record)
{
    const Fields f(record);
    const bool small = type == PolyDraw16;
    const uint64_t pointSize = small ? 4 : 8;
    if (record.size() < 28)
        return false;
    const uint64_t count = f.U32(24);
    // Each point has one type byte, and the type bytes follow all the points.
    if (count * (pointSize + 1) > record.size() - 28)
        return false;
    budget_ -= static_cast<int64_t>(count);
    const size_t typesAt = 28 + count * pointSize;
    const QTransform toTarget = LogicalToTarget();
    QPainterPath figure;
    QPainterPath& into = inPath_ ? path_ : figure;
    if (!inPath_ || path_.elementCount() == 0)
        into.moveTo(toTarget.map(state_.current));
    for (uint64_t i = 0; i < count; ++i) {
        const QPointF p = f.Point(28 + i * pointSize, small);
        const uint8_t kind = record[typesAt + i];
        // The low bit closes the figure, and the remaining bits pick the segment kind.
        switch (kind & ~1u) {
        case 6: // move to
            into.moveTo(toTarget.map(p));
            break;
        case 4: // Bezier: this point and the next two
            // A Bezier point without two points after it draws nothing.
            if (i + 2 < count) {
                into.cubicTo(toTarget.map(p), toTarget.map(f.Point(28 + (i + 1) * pointSize, small)),
                    toTarget.map(f.Point(28 + (i + 2) * pointSize, small)));
                i += 2;
            }
            break;
        default: // line to
            into.lineTo(toTarget.map(p));
        }
        if (kind & 1)
            into.closeSubpath();
        // After a Bezier, i points at the curve's end, so the current position becomes the end of
        // the curve.
        state_.current = f.Point(28 + i * pointSize, small);
    }
    if (!inPath_)
        PaintTarget(figure, false, true, PenScale());
    return true;
}

bool EmfPlayer::DrawArcRecord(uint32_t type, std::span<const uint8_t> record)
{
    const Fields f(record);
    QRectF box;
    double start = 0, sweep = 0;
    if (type == AngleArc) {
        if (record.size() < 28)
            return false;
        const QPointF centre = f.Point(8, false);
        // AngleArc reads an unsigned radius, and its box is the circle of that radius around the
        // centre.
        const double radius = f.U32(16);
        start = f.F32(20);
        sweep = f.F32(24);
        if (!std::isfinite(start) || !std::isfinite(sweep))
            return true;
        // The start wraps to under 360 degrees in magnitude, and the sweep is limited to one full
        // turn either way.
        start = std::fmod(start, 360.0);
        sweep = std::clamp(sweep, -360.0, 360.0);
        box = QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    } else {
        if (record.size() < 40)
            return false;
        box = f.Box(8);
        // An empty or reversed box draws nothing but does not fail the record.
        if (box.width() <= 0 || box.height() <= 0)
            return true;
        start = EllipseAngle(box, f.Point(24, false));
        const double end = EllipseAngle(box, f.Point(32, false));
        // Counter-clockwise (the default) sweeps forward from start to end; equal ends close the ellipse.
        sweep = std::fmod(end - start + 720.0, 360.0);
        if (sweep <= 1e-9)
            sweep = 360;
        if (state_.clockwiseArcs)
            sweep = sweep >= 360 ? -360 : sweep - 360;
    }
    QPainterPath shape;
    if (type == Pie) {
        shape.moveTo(box.center());
        // A pie runs from the centre out to the arc, along it, and back.
        shape.arcTo(box, start, sweep);
        shape.closeSubpath();
        DrawShape(shape, true, true);
        return true;
    }
    if (type == ArcTo || type == AngleArc) {
        QPainterPath arc;
        arc.arcMoveTo(box, start);
        const QPointF from = arc.currentPosition();
        arc.arcTo(box, start, sweep);
        std::vector<QPointF> points { from };
        // The arc joins the current figure as a line to its start, then the arc itself.
        ContinueFigure(points, false);
        const QTransform toTarget = LogicalToTarget();
        QPainterPath mapped = toTarget.map(arc);
        if (inPath_) {
            // connectPath joins the arc to the open figure without starting a new subpath.
            path_.connectPath(mapped);
        } else {
            PaintTarget(mapped, false, true, PenScale());
        }
        // The arc was built before mapping, so the current position is its end in logical
        // coordinates.
        state_.current = arc.currentPosition();
        return true;
    }
    shape.arcMoveTo(box, start);
    shape.arcTo(box, start, sweep);
    if (type == Chord)
        shape.closeSubpath();
    DrawShape(shape, type == Chord, true);
    return true;
}

bool EmfPlayer::CreatePenRecord(std::span<const uint8_t> record, bool extended)
{
    const Fields f(record);
    if (record.size() < (extended ? 52u : 28u))
        return false;
    const uint32_t index = f.U32(8);
    Pen pen;
    uint32_t style = 0;
    if (extended) {
        style = f.U32(28);
        // Geometric pens carry a width; cosmetic pens always get width 0 and are drawn thin.
        const bool geometric = (style & 0x10000) != 0;
        pen.width = geometric ? f.U32(32) : 0;
        pen.none = f.U32(36) == 1; // a null brush
        pen.color = f.Color(40);
        const uint64_t entries = f.U32(48);
        // The dash entries must fit after the 52 fixed bytes, and only the first 16 are kept.
        if (entries * 4 > record.size() - 52)
            return false;
        for (uint64_t i = 0; i < std::min<uint64_t>(entries, 16); ++i)
            pen.dashes.push_back(f.U32(52 + i * 4));
    } else {
        style = f.U32(12);
        pen.width = std::abs(static_cast<double>(f.I32(16)));
        pen.color = f.Color(24);
    }
    const uint32_t kind = style & 0xF;
    // Style 5 is the null pen; styles other than 0 to 4 and 7 draw solid.
    pen.none = pen.none || kind == 5;
    pen.style = kind <= 4 || kind == 7 ? static_cast<int>(kind) : 0;
    // The end cap and the join come from their own nibbles of the style, and any unrecognised
    // value gives round.
    switch (style & 0xF00) {
    case 0x100:
        pen.cap = Qt::SquareCap;
        break;
    case 0x200:
        pen.cap = Qt::FlatCap;
        break;
    default:
        pen.cap = Qt::RoundCap;
    }
    switch (style & 0xF000) {
    case 0x1000:
        pen.join = Qt::BevelJoin;
        break;
    case 0x2000:
        pen.join = Qt::MiterJoin;
        break;
    default:
        pen.join = Qt::RoundJoin;
    }
    // The record is read and checked before the handle test, so a short record fails even when its
    // handle is ignored.
    if (index == 0 || index >= header_.handles)
        return true;
    if (objects_.size() <= index)
        objects_.resize(index + 1);
    objects_[index] = pen;
    return true;
}

bool EmfPlayer::SelectObject(uint32_t index)
{
    // The high bit selects a stock object; unknown stock numbers change nothing.
    if (index & 0x80000000u) {
        switch (index & 0x7FFFFFFF) {
        case 0: // white brush
        case 18: // the DC brush, white by default
            state_.brush = SolidBrush(Qt::white);
            break;
        case 1:
            state_.brush = SolidBrush(QColor(0xC0, 0xC0, 0xC0));
            break;
        case 2:
            state_.brush = SolidBrush(QColor(0x80, 0x80, 0x80));
            break;
        case 3:
            state_.brush = SolidBrush(QColor(0x40, 0x40, 0x40));
            break;
        case 4:
            state_.brush = SolidBrush(Qt::black);
            break;
        case 5:
            state_.brush = SolidBrush(Qt::black);
            state_.brush.style = Qt::NoBrush;
            break;
        case 6:
            state_.pen = Pen();
            state_.pen.color = Qt::white;
            break;
        case 7:
        case 19: // the DC pen, black by default
            state_.pen = Pen();
            break;
        case 8:
            state_.pen = Pen();
            state_.pen.none = true;
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
        case 17:
            state_.font = Font();
            break;
        default:
            break;
        }
        return true;
    }
    // An unknown or deleted handle leaves the current selection as it is.
    if (index >= objects_.size())
        return true;
    const Object& object = objects_[index];
    if (const auto* pen = std::get_if<Pen>(&object))
        state_.pen = *pen;
    else if (const auto* brush = std::get_if<Brush>(&object))
        state_.brush = *brush;
    else if (const auto* font = std::get_if<Font>(&object))
        state_.font = *font;
    return true;
}

bool EmfPlayer::ClipRegionRecord(std::span<const uint8_t> record)
{
    const Fields f(record);
    if (record.size() < 16)
        return false;
    const uint64_t regionSize = f.U32(8);
    const uint32_t mode = f.U32(12);
    // regionSize counts the region data that follows the 16 bytes of record header, size and mode.
    if (regionSize > record.size() - 16)
        return false;
    if (regionSize == 0) {
        // Only "copy" means anything without a region: the clip is dropped.
        if (mode == 5) {
            state_.clip.reset();
            ApplyClip();
        }
        return true;
    }
    // A region starts with a 32-byte header whose rectangle count sits at record offset 24; the
    // rectangles follow at offset 48.
    if (regionSize < 32)
        return false;
    const uint64_t rects = f.U32(24);
    if (rects * 16 > regionSize - 32)
        return false;
    if (rects > kMaxRegionRects)
        return true; // too intricate to follow; the clip stays as it was
    // Region rectangles are in device units.
    QPainterPath shape;
    // Winding fill makes overlapping rectangles form their union instead of cancelling out.
    shape.setFillRule(Qt::WindingFill);
    for (uint64_t i = 0; i < rects; ++i)
        shape.addRect(f.Box(48 + i * 16));
    // The region is mapped by deviceToTarget_ alone, without the world or page transforms.
    CombineClip(deviceToTarget_.map(shape), mode);
    return true;
}

} // namespace slidecaster::formats
