// How a text overlay is laid out and drawn: one function for the canvas and the bake, so the picture
// shows the text where and how the canvas showed it.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>
#include <cstdint>
#include <string>

namespace slidecaster {

struct TextStyle {
    std::string face = "Arial"; // fontconfig finds a stand-in for faces it lacks
    int height = 16; // display pixels; the sign is ignored
    int weight = 400; // 100 to 900, 0 for normal
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The font of `style` at `scale` times its height (at least one pixel), unhinted and without
// anti-aliasing, so every glyph pixel is either the text's colour or untouched, at any scale.
QFont OverlayFont(const TextStyle& style, float scale = 1.0f);

// Width of the text on one line in the style's font at scale 1.
int MeasureSingleLine(const QString& text, const TextStyle& style);

// A 0x00BBGGRR colour as a QColor, and back.
QColor ColourFromReference(std::uint32_t colour);
std::uint32_t ReferenceFromColour(const QColor& colour);

// Draws `text` into the box (display pixels) mapped by the scales: centred, wrapped at the box width,
// tabs expanded, from the box's top edge; nothing is clipped to the box.
void DrawOverlayText(QPainter& painter, const QRect& box, const QString& text, const TextStyle& style,
    std::uint32_t colour, float xScale = 1.0f, float yScale = 1.0f);

} // namespace slidecaster
