// One picture of a slideshow: its files, settings, timing and edits.
#pragma once

#include "model/EditOperation.h"
#include "model/PictureSettings.h"

#include <QImage>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace slidecaster {

struct PictureItem {
    static constexpr int kNoThumbnail = 5;

    std::int32_t sortKey = 0;
    std::string sourceFile; // what the user chose
    std::string workingFile; // what is rendered; a copy in the temp folder once an edit rewrote it
    std::string fileName;
    std::time_t created = 0;
    PictureSettings settings;
    std::int32_t startSeconds = 0;
    std::string startText = "00:00:00";
    std::vector<EditOperation> edits;
    std::int32_t brightness = 0;
    std::int32_t contrast = 0;
    std::int32_t sharpenTimes = 0;
    std::int32_t softenTimes = 0;
    std::uint64_t fileSize = 0;
    std::string sizeText;
    std::string typeName;
    std::int32_t iconIndex = 0;

    // State of the edit dialog for this picture; not saved in the project file.
    std::string editedPicturePath;
    bool edited = false;
    bool pictureChanged = false;
    bool saved = false;

    QImage thumbnail; // null until MakeThumbnail
    std::int32_t thumbnailSize = kNoThumbnail; // size index of `thumbnail`

    // A picture built from a file: both paths set, name, creation time, size and type filled in.
    static std::unique_ptr<PictureItem> FromFile(const std::string& path);

    void SetStart(std::int32_t seconds);

    // Thumbnail of size index 0..3 (60x45, 80x60, 160x120, 320x240); nothing when one exists and
    // `force` is clear, or for an unknown index or an undecodable file.
    void MakeThumbnail(int sizeIndex, bool force);

    // Turns the working file a quarter (left or right) into a copy in "<projectFolder>/temp" and makes it
    // the working file. 0 on success, -1 (nothing changed) when its type has no codec or a step fails.
    int RotateWorkingFile(const std::string& projectFolder, bool left);
};

// Thumbnail size of a size index; (0, 0) outside 0..3.
struct ThumbnailDimensions {
    int width = 0;
    int height = 0;
};
ThumbnailDimensions ThumbnailSizeOfIndex(int sizeIndex);

// A name in `folder` that no file has yet: "<n>_<fileName>" with the smallest n from 1, so pictures of
// the same name from different folders never overwrite each other's copies.
std::string UniqueTempFileName(const std::string& folder, const std::string& fileName);

} // namespace slidecaster
