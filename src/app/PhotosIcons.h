// The photos page's button icons, drawn as vector shapes so they stay sharp at any scale and follow the
// palette.
#pragma once

#include <QIcon>

namespace slidecaster {

enum class PhotosGlyph {
    ImportFolder,
    AddSlideshow,
    DeleteSlideshow,
    SlideshowUp,
    SlideshowDown,
    AddPicture,
    DeletePicture,
    PictureUp,
    PictureDown,
    Arrange,
    RotateLeft,
    RotateRight,
    Edit,
    ViewMode,
    FileNames,
};

QIcon PhotosIcon(PhotosGlyph glyph);

} // namespace slidecaster
