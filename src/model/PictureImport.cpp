// Making slideshows from chosen pictures and from folders.
#include "model/PictureImport.h"

#include "codec/ImageType.h"

#include <QImageReader>
#include <algorithm>
#include <array>
#include <filesystem>

namespace slidecaster {
namespace fs = std::filesystem;

namespace {

// Gives the extension without its dot, in lower case, or "" when there is none: "Photo.JPG" gives
// "jpg", "archive.tar.GZ" gives "gz". A name that starts with its only dot, such as ".jpg", has no
// extension under std::filesystem.
std::string LowerExtension(const std::string& path)
{
    std::string extension = fs::path(path).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    // The cast to unsigned char keeps bytes above 127 out of std::tolower's undefined range.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

// Any one of three tests marks a picture type: the extension is in the list of other picture
// types, the codec layer has an ImageType for it, or Qt lists it as a readable format. For
// example, "scan.PSD" matches the list and gives "not a picture type slideshows take", while
// "notes.txt" fails all three tests and gives "not a picture".
std::string UnacceptedTypeReason(const std::string& path)
{
    static constexpr std::array<std::string_view, 16> kOtherPictureTypes = { "svg", "svgz", "heic", "heif",
        "avif", "jxl", "psd", "xcf", "raw", "dng", "cr2", "cr3", "nef", "arw", "orf", "rw2" };
    const std::string extension = LowerExtension(path);
    const bool picture = !extension.empty()
        && (std::find(kOtherPictureTypes.begin(), kOtherPictureTypes.end(), extension)
                != kOtherPictureTypes.end()
            || ImageTypeFromExtension(extension) != ImageType::None
            || QImageReader::supportedImageFormats().contains(QByteArray::fromStdString(extension)));
    return picture ? "not a picture type slideshows take" : "not a picture";
}

namespace {

// Why the slideshow refused `file`.
std::string SkipReason(const Slideshow& show, const std::string& file)
{
    // Duplicates are checked first, because a file already in the slideshow would still pass
    // CheckPictureFile and only get the vaguer "refused".
    for (const auto& picture : show.pictures)
        if (picture->workingFile == file)
            return "already in the slideshow";
    const PictureCheck check = CheckPictureFile(file);
    // A file that checks readable but that AddPicture still refused gets the plain reason
    // "refused".
    return check.verdict == PictureVerdict::Readable ? "refused" : PictureCheckText(check);
}

// Adds `files` to slideshow `index` with the project defaults, each skipped one listed with its reason;
// a picture that makes the output too large is taken back. True when one had to be taken back.
bool AddFiles(SlideshowProject& project, int index, const std::vector<std::string>& files,
    std::vector<SkippedFile>& skipped)
{
    // Precondition: `index` must name an existing slideshow, because it is not range-checked here.
    Slideshow& show = *project.slideshows[static_cast<std::size_t>(index)];
    bool tooMany = false;
    for (const std::string& file : files) {
        // Files are filtered by extension before AddPicture, so a refused type never reaches the
        // slideshow and gets its reason from UnacceptedTypeReason.
        if (!IsAcceptedPictureFile(file)) {
            skipped.push_back({ file, UnacceptedTypeReason(file) });
            continue;
        }
        // A non-zero result means the slideshow refused the file.
        if (show.AddPicture(file, project.defaults) != 0) {
            skipped.push_back({ file, SkipReason(show, file) });
            continue;
        }
        project.paths.searchFolder = fs::path(file).parent_path().string();
        // The output size is checked again after each picture. The picture just added is the last
        // one, so removing index size - 1 takes back exactly that picture. The loop then goes on,
        // so later files can still fit. A picture that is taken back is not listed in `skipped`.
        project.CheckOutputSize();
        if (project.IsOutputTooLarge()) {
            show.RemovePicture(static_cast<int>(show.pictures.size()) - 1);
            // The size is checked again after the removal, so the project's output state reflects
            // the picture being gone.
            project.CheckOutputSize();
            tooMany = true;
        }
    }
    return tooMany;
}

ImportResult FillSlideshow(
    SlideshowProject& project, int index, const std::vector<std::string>& files, bool defaultMusic)
{
    Slideshow& show = *project.slideshows[static_cast<std::size_t>(index)];
    // Default music is added before any picture, so it is there even when every file is then
    // skipped.
    if (defaultMusic)
        show.AddDefaultAudio();
    ImportResult result;
    const bool tooMany = AddFiles(project, index, files, result.skipped);
    // A slideshow that ends up with no pictures is removed again. TooMany still takes priority
    // over Empty, so the user learns why.
    if (show.pictures.empty()) {
        project.RemoveSlideshow(index);
        result.status = tooMany ? ImportStatus::TooMany : ImportStatus::Empty;
        return result;
    }
    project.services.Log("Add Slideshow named " + show.name);
    project.modified = true;
    result.status = tooMany ? ImportStatus::TooMany : ImportStatus::Added;
    result.slideshow = index;
    return result;
}

} // namespace

// Only an exact match in the list counts: "photo.jpg.bak" has the extension "bak" and is refused.
bool IsAcceptedPictureFile(const std::string& path)
{
    static constexpr std::array<std::string_view, 14> kExtensions = { "bmp", "gif", "jpg", "jpeg", "png",
        "ico", "tif", "tiff", "wmf", "emf", "xif", "webp", "heic", "heif" };
    const std::string extension = LowerExtension(path);
    return !extension.empty()
        && std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

bool IsFolderPictureFile(const std::string& path)
{
    return IsAcceptedPictureFile(path) && LowerExtension(path) != "xif";
}

std::vector<std::string> PictureFilesInFolder(const std::string& folder, std::vector<std::string>* others)
{
    std::vector<std::string> files;
    std::error_code error;
    // An error from opening or advancing the iterator ends the walk quietly. A folder that cannot
    // be read gives an empty list, with whatever was gathered before the error kept.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Sub-folders and other non-regular entries appear in neither list. is_regular_file
        // follows symlinks, so a link to a picture counts as that picture.
        if (!it->is_regular_file(error))
            continue;
        if (IsFolderPictureFile(it->path().string()))
            files.push_back(it->path().string());
        else if (others)
            others->push_back(it->path().string());
    }
    // The sort is by byte order of the whole path, so "B.jpg" comes before "a.jpg".
    std::sort(files.begin(), files.end());
    if (others)
        std::sort(others->begin(), others->end());
    return files;
}

int AddSlideshowNamedAfter(SlideshowProject& project, const std::string& requested)
{
    // Blanks the cut leaves at the end would end up before the video's extension ("Summer holiday .mpg").
    std::string base = SlideshowProject::CutName(requested);
    // An all-blank name gives npos, and npos + 1 wraps to 0, so the whole string is erased and the
    // default name is used.
    base.erase(base.find_last_not_of(' ') + 1);
    if (base.empty())
        base = project.NextSlideshowName();
    std::string name = base;
    // At most one try per "+" that fits: a name never grows beyond 15 characters, so this ends.
    for (std::size_t signs = 0; signs <= Slideshow::kMaxNameLength; ++signs) {
        if (signs > 0) {
            const std::string kept = SlideshowProject::CutName(base);
            std::size_t characters = 0;
            std::size_t bytes = 0;
            const std::size_t keep = Slideshow::kMaxNameLength - signs;
            // The count is in UTF-8 characters, not bytes. Each step takes a lead byte and then
            // skips the continuation bytes (10xxxxxx), so a multi-byte character is never split.
            while (bytes < kept.size() && characters < keep) {
                ++bytes;
                while (bytes < kept.size() && (static_cast<unsigned char>(kept[bytes]) & 0xC0) == 0x80)
                    ++bytes;
                ++characters;
            }
            name = kept.substr(0, bytes);
            // Blanks exposed by the cut are dropped before the "+" signs, so "Summer holiday"
            // never becomes "Summer +".
            name.erase(name.find_last_not_of(' ') + 1);
            name += std::string(signs, '+');
        }
        // Only a duplicate name tries again. Any other refusal, such as a bad name or the
        // slideshow limit, gives up at once.
        switch (project.AddSlideshowChecked(name)) {
        case SlideshowNameStatus::Ok:
            // A new slideshow is appended, so its index is the last one.
            return static_cast<int>(project.slideshows.size()) - 1;
        case SlideshowNameStatus::Duplicate:
            continue;
        default:
            return -1;
        }
    }
    return -1;
}

ImportResult AddSlideshowWithPictures(
    SlideshowProject& project, const std::vector<std::string>& files, bool defaultMusic)
{
    // The new slideshow is added under the next default name. If the project refuses it, the user
    // is told and nothing is filled.
    if (project.AddSlideshow(project.NextSlideshowName()) != 0) {
        project.services.Notify(NoticeKind::Question, "Slideshow name conflict or is NULL!");
        return { ImportStatus::Refused, -1, {} };
    }
    return FillSlideshow(project, static_cast<int>(project.slideshows.size()) - 1, files, defaultMusic);
}

ImportResult AddPicturesToSlideshow(
    SlideshowProject& project, int index, const std::vector<std::string>& files)
{
    if (index < 0 || index >= static_cast<int>(project.slideshows.size()))
        return { ImportStatus::Refused, -1, {} };
    const std::size_t before = project.slideshows[static_cast<std::size_t>(index)]->pictures.size();
    ImportResult result;
    const bool tooMany = AddFiles(project, index, files, result.skipped);
    // Whether anything was added is judged by the change in picture count. TooMany takes priority
    // over Added, and nothing is removed even when the count is unchanged.
    const bool added = project.slideshows[static_cast<std::size_t>(index)]->pictures.size() != before;
    result.status = tooMany ? ImportStatus::TooMany : added ? ImportStatus::Added : ImportStatus::Empty;
    result.slideshow = index;
    return result;
}

std::vector<ImportResult> ImportPictureFolders(
    SlideshowProject& project, const std::vector<std::string>& folders, bool defaultMusic)
{
    std::vector<ImportResult> results;
    for (const std::string& folder : folders) {
        std::vector<std::string> others;
        const std::vector<std::string> files = PictureFilesInFolder(folder, &others);
        std::vector<SkippedFile> notPictures;
        // An accepted type that folder imports leave out ("xif") gets its own reason, telling the
        // user to choose it as a file.
        for (std::string& other : others)
            notPictures.push_back({ other,
                IsAcceptedPictureFile(other) ? "taken only when chosen as a file, not from a folder"
                                             : UnacceptedTypeReason(other) });
        // A folder with no usable pictures makes no slideshow, but its other files are still
        // reported.
        if (files.empty()) {
            results.push_back({ ImportStatus::Empty, -1, std::move(notPictures) });
            continue;
        }
        // A trailing separator leaves an empty file name: "photos/" normalises to "photos/", whose
        // filename() is "". The parent's name "photos" is used instead.
        std::string name = fs::path(folder).lexically_normal().filename().string();
        if (name.empty())
            name = fs::path(folder).lexically_normal().parent_path().filename().string(); // "photos/"
        const int index = AddSlideshowNamedAfter(project, name);
        if (index < 0) {
            results.push_back({ ImportStatus::Refused, -1, std::move(notPictures) });
            continue;
        }
        results.push_back(FillSlideshow(project, index, files, defaultMusic));
        std::vector<SkippedFile>& skipped = results.back().skipped;
        // The folder's non-picture files are placed before the pictures FillSlideshow skipped, so
        // they stay in the order they were met.
        skipped.insert(skipped.begin(), std::make_move_iterator(notPictures.begin()),
            std::make_move_iterator(notPictures.end()));
        // The loop stops after the first folder that overflowed the output, so `results` covers
        // only the folders reached.
        if (results.back().status == ImportStatus::TooMany) {
            project.services.Notify(NoticeKind::Warning, "Add too many images then output disk can contain!");
            break;
        }
    }
    return results;
}

} // namespace slidecaster
