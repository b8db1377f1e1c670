// Plays the records of an enhanced metafile (EMF) onto a QPainter, or measures what they would draw.
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

class QPainter;

namespace slidecaster {
class RasterImage;
}

namespace slidecaster::formats {

// What the header record says about the picture's place and the device it was recorded on.
struct EmfHeader {
    QRectF bounds; // reference-device pixels; empty when the file claims none
    QRectF frame; // 0.01 mm; empty when the file claims none
    double pixelsPerMmX = 96.0 / 25.4; // the reference device's resolution
    double pixelsPerMmY = 96.0 / 25.4;
    uint32_t handles = 1; // entries of the object table, index 0 reserved
    size_t end = 0; // bytes of the file that hold records
};

// False when `data` does not start with a sound EMF header record.
[[nodiscard]] bool ReadEmfHeader(std::span<const uint8_t> data, EmfHeader& header);

enum class EmfPlayStatus {
    Finished, // the end-of-file record was reached
    Cut, // a record overran the file or its own length, lied about a count, or the work ran out
};

struct EmfPlayResult {
    EmfPlayStatus status = EmfPlayStatus::Finished;
    int drawn = 0; // drawing records that reached the picture
    size_t position = 0; // offset of the record that ended the playback
};

// Plays one file. Not thread-safe; one player per thread. Text is drawn only when a QGuiApplication
// exists (fonts need one); without it text records are skipped.
class EmfPlayer {
public:
    EmfPlayer(std::span<const uint8_t> data, const EmfHeader& header);

    // Draws every record onto `painter`, whose device is `target` pixels large; `deviceToTarget` maps
    // the reference device's pixels onto it. Work is bounded by the target's area.
    EmfPlayResult Play(QPainter& painter, QSizeF target, const QTransform& deviceToTarget);
    // The reference-device rectangle everything would cover (empty when nothing is drawn).
    QRectF Measure();

private:
    struct Pen {
        bool none = false;
        QColor color = Qt::black;
        double width = 0; // logical units; 0 is one device pixel
        int style = 0; // solid, dash, dot, dash-dot, dash-dot-dot, user
        Qt::PenCapStyle cap = Qt::RoundCap;
        Qt::PenJoinStyle join = Qt::RoundJoin;
        std::vector<double> dashes; // user style, logical units
    };
    struct Brush {
        Qt::BrushStyle style = Qt::SolidPattern;
        QColor color = Qt::white;
        QImage pattern; // Qt::TexturePattern: the tile, top row first
        bool mono = false; // the tile holds indices 0 and 1, coloured when drawn
    };
    struct Font {
        int height = 0; // negative: the em height; positive: the cell height
        int escapement = 0; // tenths of a degree, counter-clockwise
        int weight = 400;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        QString face;
    };
    using Object = std::variant<std::monostate, Pen, Brush, Font>;

    enum class MapMode { Text = 1, LoMetric, HiMetric, LoEnglish, HiEnglish, Twips, Isotropic, Anisotropic };

    // Everything SaveDC keeps.
    struct State {
        QTransform world;
        MapMode mapMode = MapMode::Text;
        QPointF windowOrigin, viewportOrigin;
        QSizeF windowExtent { 1, 1 }, viewportExtent { 1, 1 };
        Pen pen;
        Brush brush;
        Font font;
        Qt::FillRule fillRule = Qt::OddEvenFill;
        bool opaqueBackground = true;
        QColor backgroundColor = Qt::white;
        QColor textColor = Qt::black;
        uint32_t textAlign = 0;
        bool clockwiseArcs = false;
        bool smoothStretch = false;
        QPointF current;
        std::optional<QPainterPath> clip; // target pixels; none means the whole picture
    };

    // Characters laid out per playback (every glyph is laid out on its own); a dense page holds a few
    // thousand.
    static constexpr uint64_t kMaxTextCharacters = 100000;

    EmfPlayResult Run();
    // One record; false ends the playback (the record lies about its contents).
    bool PlayRecord(uint32_t type, std::span<const uint8_t> record);

    QTransform PageTransform() const;
    QTransform LogicalToTarget() const;
    void ApplyClip();
    void CombineClip(const QPainterPath& targetShape, uint32_t mode);

    bool DrawPolyRecord(uint32_t type, std::span<const uint8_t> record);
    bool DrawPolyPolyRecord(uint32_t type, std::span<const uint8_t> record);
    bool DrawArcRecord(uint32_t type, std::span<const uint8_t> record);
    bool DrawBitmapRecord(uint32_t type, std::span<const uint8_t> record);
    bool DrawTextRecord(std::span<const uint8_t> record, bool wide);
    bool PolyDrawRecord(uint32_t type, std::span<const uint8_t> record);
    bool CreatePenRecord(std::span<const uint8_t> record, bool extended);
    bool CreatePatternBrushRecord(std::span<const uint8_t> record, bool mono);
    enum class BitmapRead {
        Ok,
        Unreadable, // not a bitmap we read; left out
        Lie, // offsets or sizes beyond the record, or more pixels than its bytes can hold
    };
    // The device-independent bitmap a record carries; `bottomUp` tells how its rows were stored.
    BitmapRead ReadBitmap(std::span<const uint8_t> record, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
        uint32_t cbBits, RasterImage& raster, bool& bottomUp);
    bool SelectObject(uint32_t index);
    bool ClipRegionRecord(std::span<const uint8_t> record);

    // Fills and/or strokes a shape given in logical units with the selected brush and pen; inside a
    // path bracket the shape joins the path as a figure of its own instead.
    void DrawShape(const QPainterPath& shape, bool fill, bool stroke);
    // The same for a shape already in target pixels; `penScale` turns logical pen widths into pixels.
    void PaintTarget(QPainterPath shape, bool fill, bool stroke, double penScale);
    // Continues the current figure (or draws from the current position) through logical points:
    // straight lines, or cubic Beziers when `curves`. The last point becomes the current position.
    void ContinueFigure(const std::vector<QPointF>& points, bool curves);
    // Counts the target area against the work budget, and records the bounds when measuring; false
    // when nothing is to be painted.
    bool Account(const QRectF& targetBounds);
    QPen MakePen(double penScale, const QPainterPath& targetShape) const;
    QBrush MakeBrush() const;
    static Brush SolidBrush(QColor color);
    double PenScale() const;

    std::span<const uint8_t> data_;
    EmfHeader header_;
    QPainter* painter_ = nullptr; // null while measuring
    QSizeF target_;
    QTransform deviceToTarget_;
    QRectF measured_;
    int64_t budget_ = 0;
    int drawn_ = 0;
    uint64_t textLeft_ = 0; // characters still to be laid out
    bool fonts_ = false;

    State state_;
    std::vector<State> saved_;
    std::vector<Object> objects_;
    QPainterPath path_; // the path bracket's figures, in target pixels
    bool inPath_ = false;
};

} // namespace slidecaster::formats
