// Building a picture from its file, its thumbnail and the quarter turns of its working file.
#include "model/PictureItem.h"

#include "codec/RasterImage.h"
#include "model/PictureFile.h"
#include "model/SizeText.h"
#include "model/TimeText.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <filesystem>
#include <system_error>

namespace slidecaster {
namespace fs = std::filesystem;

std::unique_ptr<PictureItem> PictureItem::FromFile(const std::string& path)
{
    // Both paths start at the chosen file. `workingFile` moves to a temp copy only when an edit
    // such as RotateWorkingFile rewrites it.
    auto picture = std::make_unique<PictureItem>();
    picture->sourceFile = path;
    picture->workingFile = path;
    picture->fileName = fs::path(path).filename().string();
    const QFileInfo info(QString::fromStdString(path));
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.lastModified(); // many filesystems keep no birth time
    // Zero stands for an unknown creation time.
    picture->created = created.isValid() ? static_cast<std::time_t>(created.toSecsSinceEpoch()) : 0;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    // A size that cannot be read is stored as 0 rather than failing the build of the picture.
    picture->fileSize = error ? 0 : static_cast<std::uint64_t>(size);
    picture->sizeText = SizeText(picture->fileSize);
    // The type name is the MIME type's description, which is human readable rather than a MIME
    // string.
    picture->typeName = QMimeDatabase().mimeTypeForFile(info).comment().toStdString();
    return picture;
}

void PictureItem::SetStart(std::int32_t seconds)
{
    startSeconds = seconds;
    startText = TimeText(seconds);
}

// Every size has a 4:3 aspect. Any other index gives (0, 0), which MakeThumbnail treats as "do
// nothing".
ThumbnailDimensions ThumbnailSizeOfIndex(int sizeIndex)
{
    switch (sizeIndex) {
    case 0:
        return { 60, 45 };
    case 1:
        return { 80, 60 };
    case 2:
        return { 160, 120 };
    case 3:
        return { 320, 240 };
    default:
        return {};
    }
}

void PictureItem::MakeThumbnail(int sizeIndex, bool force)
{
    if (!thumbnail.isNull() && !force)
        return;
    const ThumbnailDimensions size = ThumbnailSizeOfIndex(sizeIndex);
    if (size.width == 0)
        return;
    QImage drawn = DrawFittedPicture(workingFile, size.width, size.height);
    // If drawing fails, the old thumbnail and its size index are left as they were.
    if (drawn.isNull())
        return;
    thumbnail = std::move(drawn);
    thumbnailSize = sizeIndex;
}

std::string UniqueTempFileName(const std::string& folder, const std::string& fileName)
{
    std::error_code error;
    // n counts up from 1 with no upper bound. symlink_status is used so that a dangling link still
    // counts as a taken name.
    for (int n = 1;; ++n) {
        fs::path candidate = fs::path(folder) / (std::to_string(n) + "_" + fileName);
        if (!fs::exists(fs::symlink_status(candidate, error)))
            return candidate.string();
    }
}

int PictureItem::RotateWorkingFile(const std::string& projectFolder, bool left)
{
    std::string extension = fs::path(workingFile).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    const ImageType type = ImageTypeFromExtension(extension);
    // The codec is chosen by extension, so a file whose extension the codec layer does not know is
    // left unturned.
    if (type == ImageType::None)
        return -1;
    RasterImage image;
    if (!image.Load(workingFile, type))
        return -1;
    if (!(left ? image.RotateLeft() : image.RotateRight()))
        return -1;
    const fs::path tempFolder = fs::path(projectFolder) / "temp";
    // A copy already in the temp folder is turned in place; the original never is.
    std::string target;
    // The comparison is on path text, so the same folder written differently counts as not the
    // temp folder, and the rotation goes to a new copy.
    if (workingFile != sourceFile && fs::path(workingFile).parent_path() == tempFolder)
        target = workingFile;
    else
        target = UniqueTempFileName(
            tempFolder.string(), fileName.empty() ? fs::path(workingFile).filename().string() : fileName);
    std::error_code error;
    // A failure to create the folder is ignored here and then shows up as a failed Save.
    fs::create_directories(tempFolder, error);
    // The file is saved before any member changes, so a failure leaves the picture exactly as it
    // was.
    if (!image.Save(target, type))
        return -1;
    workingFile = target;
    // The thumbnail is cleared so that the next MakeThumbnail redraws the turned picture instead
    // of keeping the old one.
    thumbnail = QImage();
    thumbnailSize = kNoThumbnail;
    return 0;
}

} // namespace slidecaster
