// Quarter turns of a picture from the photos page.
#include "model/QuickTurn.h"

#include "model/PictureFile.h"
#include "model/Slideshow.h"
#include "model/SlideshowProject.h"

#include <algorithm>

namespace slidecaster {
namespace {

// The frame the edit page fits pictures into; TurnEditRect rescales overlay rectangles between
// display sizes fitted into it.
constexpr int kFrameWidth = 660;
constexpr int kFrameHeight = 480;

bool IsOverlay(const EditOperation& edit)
{
    const EditOperationKind kind = KindOf(edit);
    return kind == EditOperationKind::TextOverlay || kind == EditOperationKind::DecorationImage;
}

EditRect* OverlayRect(EditOperation& edit)
{
    if (auto* text = std::get_if<TextOverlay>(&edit))
        return &text->rect;
    if (auto* decoration = std::get_if<DecorationImage>(&edit))
        return &decoration->rect;
    return nullptr;
}

} // namespace

// Fits the picture into the frame, keeping its aspect ratio. Example: 1000x500 has aspect 2, above
// 660/480 = 1.375, so the result is 660x330; 500x1000 has aspect 0.5, so 240x480. An empty size
// gives an empty result.
QSize EditDisplaySize(QSize picture)
{
    if (picture.isEmpty())
        return {};
    const float aspect = static_cast<float>(picture.width()) / static_cast<float>(picture.height());
    if (aspect > static_cast<float>(kFrameWidth) / kFrameHeight)
        return { kFrameWidth, static_cast<int>(kFrameWidth / aspect) };
    return { static_cast<int>(aspect * kFrameHeight), kFrameHeight };
}

// Example, turning left with a 660x330 display: left 10, top 20, 100x50 becomes left 20, top
// 660-110 = 550, 50x100. With an after size of 240x480, sx = sy ≈ 0.727, giving 14, 400, 36, 72,
// since the casts truncate.
EditRect TurnEditRect(const EditRect& rect, QSize before, QSize after, bool left)
{
    // Turned at the same scale first: the turned picture is before.height() wide.
    EditRect turned;
    turned.width = rect.height;
    turned.height = rect.width;
    if (left) {
        turned.left = rect.top;
        turned.top = before.width() - (rect.left + rect.width);
    } else {
        turned.left = before.height() - (rect.top + rect.height);
        turned.top = rect.left;
    }
    // With an empty size, the turned rectangle is returned at the old scale.
    if (before.isEmpty() || after.isEmpty())
        return turned;
    const float sx = static_cast<float>(after.width()) / static_cast<float>(before.height());
    const float sy = static_cast<float>(after.height()) / static_cast<float>(before.width());
    return { static_cast<std::int32_t>(static_cast<float>(turned.left) * sx),
        static_cast<std::int32_t>(static_cast<float>(turned.top) * sy),
        static_cast<std::int32_t>(static_cast<float>(turned.width) * sx),
        static_cast<std::int32_t>(static_cast<float>(turned.height) * sy) };
}

bool QuickTurnPicture(Slideshow& show, int index, bool left)
{
    SlideshowProject* project = show.Project();
    if (!project || index < 0 || index >= static_cast<int>(show.pictures.size()))
        return false;
    PictureItem& picture = *show.pictures[static_cast<std::size_t>(index)];
    // The size is read before the file is turned, because afterwards it would come back
    // transposed.
    const QSize before = ReadPictureSize(picture.workingFile);
    if (picture.RotateWorkingFile(project->paths.projectFolder, left) != 0)
        return false;

    const SimpleEdit turn { left ? EditOperationKind::RotateLeft : EditOperationKind::RotateRight };
    // The turn goes just before the first overlay, so overlays are still applied after it, to the
    // turned picture, with their rectangles turned to match.
    const auto firstOverlay = std::find_if(picture.edits.begin(), picture.edits.end(), IsOverlay);
    if (firstOverlay == picture.edits.end()) {
        picture.edits.emplace_back(turn);
    } else {
        const QSize displayBefore = EditDisplaySize(before);
        // The display size after the turn comes from the transposed size rather than from reading
        // the file again.
        const QSize displayAfter = EditDisplaySize(before.transposed());
        for (EditOperation& edit : picture.edits)
            if (EditRect* rect = OverlayRect(edit))
                *rect = TurnEditRect(*rect, displayBefore, displayAfter, left);
        // Appended and rotated into place: inserting the variant in the middle trips GCC 12's
        // maybe-uninitialized warning.
        const auto place = firstOverlay - picture.edits.begin();
        picture.edits.emplace_back(turn);
        std::rotate(picture.edits.begin() + place, picture.edits.end() - 1, picture.edits.end());
    }
    project->modified = true;
    // When the turned picture is the cover, the same index is set again so that SetCover's work is
    // redone for the turned file.
    if (show.coverIndex == index)
        (void)show.SetCover(index);
    return true;
}

} // namespace slidecaster
