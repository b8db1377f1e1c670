// Baking a picture's edits.
#include "editing/PictureBake.h"

#include "model/ProjectServices.h"
#include "model/SlideshowProject.h"

#include <QSaveFile>

namespace slidecaster {
namespace fs = std::filesystem;
namespace {

// Equal strings count as the same file without touching the disk; otherwise both paths must exist
// and resolve to one file, and any filesystem error makes the answer false.
bool SamePath(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (a == b)
        return true;
    return fs::exists(a, error) && fs::exists(b, error) && fs::equivalent(a, b, error);
}

// Nothing is logged without services; otherwise one line covers the count of dropped records and
// one line follows for each decoration picture that was not found.
void LogReplay(const ReplayReport& report, const PictureItem& picture, const ProjectServices* services)
{
    if (!services)
        return;
    if (report.dropped > 0)
        services->Log("Edits of " + picture.sourceFile + ": " + std::to_string(report.dropped)
            + " records out of bounds were left out");
    for (const std::string& missing : report.missingDecorations)
        services->Log("Edits of " + picture.sourceFile + ": decoration picture " + missing + " not found");
}

} // namespace

// The working file is reused only when it differs from the source, lies directly in the temp
// folder by a lexical path comparison, and ends in ".bmp". Otherwise the stored file name, or else
// the source's own name, gives the stem: "holiday.jpg" becomes "holiday.bmp", which
// UniqueTempFileName is asked to place in the temp folder.
std::string BakedPicturePath(const PictureItem& picture, const std::string& projectFolder)
{
    const fs::path temp = fs::path(projectFolder) / "temp";
    const fs::path working(picture.workingFile);
    if (!SamePath(picture.workingFile, picture.sourceFile) && working.parent_path() == temp
        && working.extension() == ".bmp")
        return picture.workingFile;
    const std::string name
        = picture.fileName.empty() ? fs::path(picture.sourceFile).filename().string() : picture.fileName;
    return UniqueTempFileName(temp.string(), fs::path(name).stem().string() + ".bmp");
}

// A null image is refused before any folder is made. A failed create_directories is ignored here
// and surfaces as a failed open. QSaveFile writes beside the target and only commit replaces it,
// while cancelWriting discards the partial output. Images with alpha are converted to RGB32 first,
// so the bitmap stores no alpha.
bool WriteBitmapAtomically(const QImage& image, const std::string& path)
{
    if (image.isNull())
        return false;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QImage opaque = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (!opaque.save(&file, "BMP")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool OpenForEditing(EditCanvas& canvas, const PictureItem& picture, const fs::path& decorationFolder,
    const ProjectServices* services)
{
    if (!canvas.Open(picture.sourceFile))
        return false;
    // Replay runs only when there are edits, and its report is turned into run-log lines.
    if (!picture.edits.empty())
        LogReplay(canvas.Replay(picture.edits, decorationFolder), picture, services);
    return true;
}

// Touches nothing on the picture when the canvas holds no picture.
SaveStatus SaveEditedPicture(EditCanvas& canvas, PictureItem& picture, const std::string& projectFolder)
{
    if (!canvas.IsLoaded())
        return SaveStatus::NotLoaded;
    std::vector<EditOperation> edits = canvas.EditList();
    // With no edits left, the picture reverts to its source and no bitmap is written.
    if (edits.empty()) {
        picture.edits.clear();
        picture.workingFile = picture.sourceFile;
        picture.editedPicturePath.clear();
    } else {
        const std::string path = BakedPicturePath(picture, projectFolder);
        // The source file is never overwritten. On either failure the picture's fields stay as
        // they were, because every assignment comes after this check.
        if (SamePath(path, picture.sourceFile) || !WriteBitmapAtomically(canvas.Bake(), path))
            return SaveStatus::WriteFailed;
        picture.edits = std::move(edits);
        picture.workingFile = path;
        picture.editedPicturePath = path;
        picture.edited = true;
    }
    // Both branches end here: the thumbnail is dropped so it is made again from the new working
    // file, and the canvas stops reporting changes.
    picture.saved = true;
    picture.pictureChanged = false;
    picture.thumbnail = QImage();
    picture.thumbnailSize = PictureItem::kNoThumbnail;
    canvas.ClearChanged();
    // This reads the picture's list, not the moved-from local: it is empty only in the no-edits
    // branch.
    return picture.edits.empty() ? SaveStatus::Untouched : SaveStatus::Saved;
}

QImage BakeEdits(const std::string& sourceFile, const std::vector<EditOperation>& edits,
    const fs::path& decorationFolder, ReplayReport* report)
{
    // A canvas of its own is used, so the bake never disturbs a canvas that is open in the dialog.
    EditCanvas canvas(0, false);
    if (!canvas.Open(sourceFile))
        return {};
    const ReplayReport replayed = canvas.Replay(edits, decorationFolder);
    // The report is copied out only when the caller asked for it.
    if (report)
        *report = replayed;
    return canvas.TakeBaked();
}

int RestoreMissingWorkingFiles(SlideshowProject& project, const fs::path& decorationFolder)
{
    int repaired = 0;
    for (auto& show : project.slideshows) {
        for (auto& picture : show->pictures) {
            std::error_code error;
            // A working file that is the source needs no repair. Because exists with an error code
            // yields false on failure, an unreadable path also counts as missing.
            if (picture->workingFile == picture->sourceFile || fs::exists(picture->workingFile, error))
                continue;
            // The count includes pictures that fall back to their source, as well as those baked
            // again.
            ++repaired;
            const std::string missing = picture->workingFile;
            if (!picture->edits.empty()) {
                ReplayReport report;
                const QImage baked
                    = BakeEdits(picture->sourceFile, picture->edits, decorationFolder, &report);
                LogReplay(report, *picture, &project.services);
                const std::string path = BakedPicturePath(*picture, project.paths.projectFolder);
                // Success skips the fallback below. A null bake, a path equal to the source or a
                // failed write falls through to it.
                if (!baked.isNull() && !SamePath(path, picture->sourceFile)
                    && WriteBitmapAtomically(baked, path)) {
                    picture->workingFile = path;
                    picture->editedPicturePath = path;
                    project.services.Log("Edited copy " + missing + " was missing: baked again from "
                        + picture->sourceFile + " into " + path);
                    continue;
                }
            }
            // Fallback for pictures without edits or whose rebake failed: they show the source and
            // forget the baked path.
            picture->workingFile = picture->sourceFile;
            picture->editedPicturePath.clear();
            project.services.Log(
                "Edited copy " + missing + " was missing: " + picture->sourceFile + " is shown");
        }
    }
    return repaired;
}

} // namespace slidecaster
