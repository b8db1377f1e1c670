// From a picture's source file and edit list to its baked bitmap: opening a picture for editing, the
// save of the edit dialog, the headless bake and the repair of missing baked bitmaps after a load.
#pragma once

#include "editing/EditCanvas.h"
#include "model/PictureItem.h"

#include <QImage>
#include <filesystem>
#include <string>

namespace slidecaster {

class SlideshowProject;
struct ProjectServices;

// The bitmap a picture's edits are baked into: its working file when that is a bitmap this project
// wrote into "<projectFolder>/temp" (so later saves reuse it), otherwise a name no file has yet,
// "<n>_<name>.bmp". Never the source file.
std::string BakedPicturePath(const PictureItem& picture, const std::string& projectFolder);

// Writes `image` as a 24-bit BMP beside `path` and renames it over `path`: a failure leaves no file
// and the old one untouched.
[[nodiscard]] bool WriteBitmapAtomically(const QImage& image, const std::string& path);

// Opens the picture's source on the canvas and replays its edit list whenever it has one; run-log
// lines for the records the replay left out or could not find. False when the source does not load.
bool OpenForEditing(EditCanvas& canvas, const PictureItem& picture,
    const std::filesystem::path& decorationFolder, const ProjectServices* services = nullptr);

enum class SaveStatus {
    Saved, // bitmap written, the picture points at it
    Untouched, // nothing edited: the picture shows its source again, no bitmap written
    NotLoaded, // the canvas holds no picture
    WriteFailed, // nothing changed
};

// Bakes the canvas in memory, writes it atomically, and only then records the edit list and points
// the picture's working file at the bitmap. Clears the canvas's changed flag on success.
[[nodiscard]] SaveStatus SaveEditedPicture(
    EditCanvas& canvas, PictureItem& picture, const std::string& projectFolder);

// The source file with `edits` applied, headless. Null when the source does not load.
QImage BakeEdits(const std::string& sourceFile, const std::vector<EditOperation>& edits,
    const std::filesystem::path& decorationFolder, ReplayReport* report = nullptr);

// After a project load: every picture whose working copy is missing is baked again from its source and
// edits, or, when that fails or it has none, shows its source; each case leaves a run-log line.
// The number of pictures repaired either way.
int RestoreMissingWorkingFiles(SlideshowProject& project, const std::filesystem::path& decorationFolder);

} // namespace slidecaster
