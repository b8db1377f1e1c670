// The edits made to a picture, in the order made: text, decorations, crop, turns and flips.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace slidecaster {

enum class EditOperationKind {
    TextOverlay = 0,
    DecorationImage = 1,
    CropRect = 2,
    RotateLeft = 3,
    RotateRight = 4,
    Rotate180 = 5,
    FlipHorizontal = 6,
    FlipVertical = 7,
};

struct EditRect {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
};

// A full font record as the text dialog makes it; zero-filled when read from a project file.
struct FontDescription {
    std::int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::array<char, 32> faceName {};
};

struct TextOverlay {
    std::string text;
    EditRect rect;
    FontDescription font;
    std::string faceName; // at most 31 characters
    std::int32_t fontHeight = 0;
    std::int32_t fontWeight = 0;
    std::uint8_t italic = 0;
    std::uint32_t colour = 0; // 0x00BBGGRR
};

struct DecorationImage {
    std::string pictureFile;
    EditRect rect;
};

struct CropRect {
    std::int32_t upperLeftX = 0, upperLeftY = 0, lowerRightX = 0, lowerRightY = 0;
};

// The geometry edits without fields.
struct SimpleEdit {
    EditOperationKind kind = EditOperationKind::RotateLeft;
};

using EditOperation = std::variant<TextOverlay, DecorationImage, CropRect, SimpleEdit>;

EditOperationKind KindOf(const EditOperation& edit);

} // namespace slidecaster
