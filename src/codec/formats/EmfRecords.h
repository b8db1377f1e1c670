// Type numbers of the EMF records the player knows, and a bounds-checked reader of one record's fields.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace slidecaster::formats::emf {

// Values are EMF record type numbers; numbers absent here are types the player does not handle.
enum Record : uint32_t {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    EndOfFile = 14,
    SetPixelV = 15,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetStretchBltMode = 21,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    MoveToEx = 27,
    ExcludeClipRect = 29,
    IntersectClipRect = 30,
    ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32,
    SaveDc = 33,
    RestoreDc = 34,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SelectObjectRecord = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    AngleArc = 41,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    Arc = 45,
    Chord = 46,
    Pie = 47,
    LineTo = 54,
    ArcTo = 55,
    PolyDraw = 56,
    SetArcDirection = 57,
    BeginPath = 59,
    EndPath = 60,
    CloseFigure = 61,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    SelectClipPath = 67,
    AbortPath = 68,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    StretchDiBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    PolyDraw16 = 92,
    CreateMonoBrush = 93,
    CreateDibPatternBrushPt = 94,
    ExtCreatePen = 95,
    AlphaBlend = 114,
    TransparentBlt = 116,
};

// Reads fields at offsets of one record; a read outside it gives 0 and clears Ok().
class Fields {
public:
    // Holds a view, not a copy: the bytes must outlive the reader.
    explicit Fields(std::span<const uint8_t> record)
        : record_(record)
    {
    }
    bool Ok() const { return ok_; }
    size_t Size() const { return record_.size(); }
    bool Has(uint64_t offset, uint64_t bytes) const
    {
        // Compares offset first and then bytes against the remainder, so offset + bytes is never
        // computed and cannot overflow: size 10, offset 8, bytes 4 gives 4 > 2, false.
        return offset <= record_.size() && bytes <= record_.size() - offset;
    }
    uint32_t U32(size_t offset) const
    {
        if (!Has(offset, 4)) {
            ok_ = false;
            return 0;
        }
        const uint8_t* p = record_.data() + offset;
        // Assembles bytes little-endian, independent of the host's byte order and alignment.
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
    int16_t I16(size_t offset) const
    {
        if (!Has(offset, 2)) {
            ok_ = false;
            return 0;
        }
        // Bytes are promoted to int before the shift; the cast to int16_t restores the sign.
        return static_cast<int16_t>(record_[offset] | record_[offset + 1] << 8);
    }
    float F32(size_t offset) const
    {
        const uint32_t bits = U32(offset);
        float value;
        // Copies the bits into a float rather than converting the number.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QColor Color(size_t offset) const
    {
        const uint32_t c = U32(offset);
        // The low byte is red, then green and blue; the top byte is ignored and the colour is
        // opaque.
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
    QPointF Point(size_t offset, bool small) const
    {
        // small reads 16-bit coordinate pairs, as the 16-bit record variants store them.
        return small ? QPointF(I16(offset), I16(offset + 2)) : QPointF(I32(offset), I32(offset + 4));
    }
    // A RECTL (left, top, right, bottom) put in order.
    QRectF Box(size_t offset) const
    {
        const double l = I32(offset), t = I32(offset + 4), r = I32(offset + 8), b = I32(offset + 12);
        return QRectF(QPointF(std::min(l, r), std::min(t, b)), QPointF(std::max(l, r), std::max(t, b)));
    }
    std::span<const uint8_t> Bytes(size_t offset, size_t count) const
    {
        return record_.subspan(offset, count);
    }

private:
    std::span<const uint8_t> record_;
    // Mutable so const readers can record a failure; once cleared it is never set again for this
    // reader.
    mutable bool ok_ = true;
};

} // namespace slidecaster::formats::emf
