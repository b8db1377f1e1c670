// Writes small enhanced metafiles (EMF) record by record, for tests of the EMF reader.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace slidecaster::testing {

// Records are appended with their fields as 32-bit little-endian words (or raw bytes); Finish adds the
// end-of-file record and fills in the header's totals. The reference device draws at 96 dots per inch,
// so one logical unit in the text mapping mode is one pixel of the decoded picture.
class EmfWriter {
public:
    enum Type : uint32_t {
        PolyBezier = 2,
        Polygon = 3,
        Polyline = 4,
        PolyBezierTo = 5,
        PolyPolygon = 8,
        SetWindowExtEx = 9,
        SetWindowOrgEx = 10,
        SetViewportExtEx = 11,
        SetViewportOrgEx = 12,
        EndOfFile = 14,
        SetMapMode = 17,
        SetBkMode = 18,
        SetPolyFillMode = 19,
        SetTextAlign = 22,
        SetTextColor = 24,
        SetBkColor = 25,
        MoveToEx = 27,
        ExcludeClipRect = 29,
        IntersectClipRect = 30,
        SaveDc = 33,
        RestoreDc = 34,
        SetWorldTransform = 35,
        ModifyWorldTransform = 36,
        SelectObject = 37,
        CreatePen = 38,
        CreateBrushIndirect = 39,
        DeleteObject = 40,
        Ellipse = 42,
        Rectangle = 43,
        Pie = 47,
        LineTo = 54,
        BeginPath = 59,
        EndPath = 60,
        CloseFigure = 61,
        FillPath = 62,
        SelectClipPath = 67,
        GdiComment = 70,
        ExtSelectClipRgn = 75,
        StretchDiBits = 81,
        ExtCreateFontIndirectW = 82,
        ExtTextOutW = 84,
        PolyBezier16 = 85,
        Polygon16 = 86,
        Polyline16 = 87,
        PolyPolygon16 = 91,
        ExtCreatePen = 95,
    };
    static constexpr uint32_t kNullPen = 0x80000008;
    static constexpr uint32_t kNullBrush = 0x80000005;

    // A picture of width x height pixels; `withSize` false leaves frame and bounds empty.
    EmfWriter(int width, int height, bool withSize = true)
    {
        const int32_t fw = withSize ? static_cast<int32_t>(std::lround(width * 2540.0 / 96)) : 0;
        const int32_t fh = withSize ? static_cast<int32_t>(std::lround(height * 2540.0 / 96)) : 0;
        Record(1,
            { 0, 0, withSize ? width - 1 : -1, withSize ? height - 1 : -1, // bounds, inclusive
                0, 0, fw, fh, // frame, 0.01 mm
                0x464D4520, 0x10000, 0 /* bytes */, 0 /* records */, 16 /* handles */, 0, 0,
                0 /* no description, palette */, 960, 960, 254, 254 }); // a 96 dpi reference device
    }

    static uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }
    static int32_t Float(float f)
    {
        int32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }

    // Appends one record; returns its offset in the file.
    size_t Record(uint32_t type, std::initializer_list<int64_t> words) { return Record(type, Words(words)); }
    size_t Record(uint32_t type, const std::vector<uint8_t>& payload)
    {
        const size_t at = bytes_.size();
        Put(type);
        Put(static_cast<uint32_t>(8 + (payload.size() + 3) / 4 * 4));
        bytes_.insert(bytes_.end(), payload.begin(), payload.end());
        while (bytes_.size() % 4)
            bytes_.push_back(0);
        ++records_;
        return at;
    }

    static std::vector<uint8_t> Words(std::initializer_list<int64_t> words)
    {
        std::vector<uint8_t> out;
        for (int64_t w : words)
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(w) >> (8 * i)));
        return out;
    }
    static void Append(std::vector<uint8_t>& out, std::initializer_list<int64_t> words)
    {
        const auto more = Words(words);
        out.insert(out.end(), more.begin(), more.end());
    }
    static void Append16(std::vector<uint8_t>& out, int v)
    {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }

    void SolidBrush(uint32_t index, uint32_t colour) { Record(CreateBrushIndirect, { index, 0, colour, 0 }); }
    void Select(uint32_t index) { Record(SelectObject, { index }); }
    // A solid brush selected and a null pen, so shapes fill exactly.
    void FillWith(uint32_t index, uint32_t colour)
    {
        SolidBrush(index, colour);
        Select(index);
        Select(kNullPen);
    }
    void Rect(int l, int t, int r, int b) { Record(Rectangle, { l, t, r, b }); }

    // 16-bit point lists (POLYGON16 and the like): bounds, count, points.
    void Points16(uint32_t type, const std::vector<std::pair<int, int>>& points)
    {
        std::vector<uint8_t> p = Words({ 0, 0, 0, 0, static_cast<int64_t>(points.size()) });
        for (auto [x, y] : points) {
            Append16(p, x);
            Append16(p, y);
        }
        Record(type, p);
    }
    void Points32(uint32_t type, const std::vector<std::pair<int, int>>& points)
    {
        std::vector<uint8_t> p = Words({ 0, 0, 0, 0, static_cast<int64_t>(points.size()) });
        for (auto [x, y] : points)
            Append(p, { x, y });
        Record(type, p);
    }

    void Font(uint32_t index, int height, const std::u16string& face, int weight = 400)
    {
        std::vector<uint8_t> p = Words({ index, height, 0, 0, 0, weight, 0, 0 });
        // LOGFONT's eight single-byte fields are the last two words above; the face follows.
        for (size_t i = 0; i < 32; ++i)
            Append16(p, i < face.size() ? face[i] : 0);
        Record(ExtCreateFontIndirectW, p);
    }

    // EXTTEXTOUTW at (x, y) with an empty rectangle, and character advances when `dx` is given.
    void Text(int x, int y, const std::u16string& text, const std::vector<int>& dx = {})
    {
        const uint32_t offString = 76;
        const uint32_t offDx
            = dx.empty() ? 0 : static_cast<uint32_t>(offString + (text.size() * 2 + 3) / 4 * 4);
        std::vector<uint8_t> p = Words({ 0, 0, 0, 0, 1 /* advanced mode */, 0, 0, x, y,
            static_cast<int64_t>(text.size()), offString, 0 /* options */, 0, 0, 0, 0, offDx });
        for (char16_t c : text)
            Append16(p, c);
        while (p.size() % 4)
            p.push_back(0);
        for (int d : dx)
            Append(p, { d });
        Record(ExtTextOutW, p);
    }

    // BITBLT (76), STRETCHBLT (77) or TRANSPARENTBLT (116, `rop` then the colour left out) with a one-row
    // 24-bit bitmap of 0x00RRGGBB pixels, or with no bitmap at all when `row` is empty (the raster
    // operation then paints alone). The stretching records take the whole row as their source.
    void Blt(uint32_t type, int x, int y, int cx, int cy, uint32_t rop, const std::vector<uint32_t>& row)
    {
        const bool stretch = type != 76;
        const uint32_t offBmi = stretch ? 108 : 100;
        const int width = static_cast<int>(row.size());
        std::vector<uint8_t> bmi = Words({ 40, width, 1 });
        Append16(bmi, 1);
        Append16(bmi, 24);
        Append(bmi, { 0, 0, 0, 0, 0, 0 });
        std::vector<uint8_t> bits;
        for (uint32_t c : row)
            for (int i = 0; i < 3; ++i)
                bits.push_back(static_cast<uint8_t>(c >> (8 * i)));
        while (bits.size() % 4)
            bits.push_back(0);
        const bool bitmap = !row.empty();
        std::vector<uint8_t> p = Words({ x, y, x + cx, y + cy, x, y, cx, cy, rop, 0, 0, Float(1), 0, 0,
            Float(1), 0, 0, 0 /* background */, 0 /* RGB colours */, bitmap ? offBmi : 0,
            bitmap ? static_cast<int64_t>(bmi.size()) : 0, bitmap ? offBmi + 40 : 0,
            static_cast<int64_t>(bits.size()) });
        if (stretch)
            Append(p, { width, 1 });
        if (bitmap) {
            p.insert(p.end(), bmi.begin(), bmi.end());
            p.insert(p.end(), bits.begin(), bits.end());
        }
        Record(type, p);
    }

    // STRETCHDIBITS of a 24-bit bottom-up DIB (rows of 0x00RRGGBB, bottom row first) into the
    // destination rectangle.
    void Dib24(int x, int y, int cx, int cy, int width, int height, const std::vector<uint32_t>& pixels)
    {
        std::vector<uint8_t> bmi = Words({ 40, width, height });
        Append16(bmi, 1);
        Append16(bmi, 24);
        Append(bmi, { 0, 0, 0, 0, 0, 0 });
        std::vector<uint8_t> bits;
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                const uint32_t c = pixels[static_cast<size_t>(row * width + col)];
                bits.push_back(static_cast<uint8_t>(c));
                bits.push_back(static_cast<uint8_t>(c >> 8));
                bits.push_back(static_cast<uint8_t>(c >> 16));
            }
            while (bits.size() % 4)
                bits.push_back(0);
        }
        const uint32_t offBmi = 80;
        const uint32_t offBits = offBmi + static_cast<uint32_t>(bmi.size());
        std::vector<uint8_t> p = Words({ x, y, x + cx, y + cy, x, y, 0, 0, width, height, offBmi,
            static_cast<int64_t>(bmi.size()), offBits, static_cast<int64_t>(bits.size()), 0 /* RGB colours */,
            0x00CC0020 /* copy */, cx, cy });
        p.insert(p.end(), bmi.begin(), bmi.end());
        p.insert(p.end(), bits.begin(), bits.end());
        Record(StretchDiBits, p);
    }

    std::vector<uint8_t> Finish()
    {
        Record(EndOfFile, { 0, 16, 20 });
        std::vector<uint8_t> out = bytes_;
        PutAt(out, 48, static_cast<uint32_t>(out.size()));
        PutAt(out, 52, records_);
        return out;
    }

private:
    void Put(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    static void PutAt(std::vector<uint8_t>& out, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }

    std::vector<uint8_t> bytes_;
    uint32_t records_ = 0;
};

} // namespace slidecaster::testing
