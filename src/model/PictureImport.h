// Making slideshows from chosen pictures and from folders, as the photos page does: names, default
// music, the size check after every picture, and empty slideshows removed again.
#pragma once

#include "model/PictureFile.h"
#include "model/SlideshowProject.h"

#include <string>
#include <vector>

namespace slidecaster {

// The picture types slideshows take, by extension ("bmp", "jpg", "webp", ...), compared without
// regard to case: the one list of the picture choosers, folder imports and `encode`.
bool IsAcceptedPictureFile(const std::string& path);
// Why IsAcceptedPictureFile refuses `path`: "not a picture", or "not a picture type slideshows take"
// for a picture of another type (a drawing, a camera's raw file, a type Qt reads but slideshows do not).
std::string UnacceptedTypeReason(const std::string& path);

// The types a folder import takes: those of IsAcceptedPictureFile except "xif", which is taken only when
// the user picks the file itself.
bool IsFolderPictureFile(const std::string& path);

// The files directly in `folder` (not in sub-folders) that a folder import takes, sorted by name. The
// other files there, sorted, go to `others` when given.
std::vector<std::string> PictureFilesInFolder(
    const std::string& folder, std::vector<std::string>* others = nullptr);

// A new slideshow named after `name` (cut to 15 characters, blanks at the end dropped; the next
// "Slideshow_<n>" when nothing is left); while the name clashes, its tail is replaced by "+" signs within
// the 15 characters. Refused names and the slideshow limit give -1; otherwise the
// index of the new (current) slideshow.
int AddSlideshowNamedAfter(SlideshowProject& project, const std::string& name);

enum class ImportStatus {
    Added, // a slideshow with pictures was made
    Empty, // nothing could be added; no slideshow left behind
    Refused, // the project refused the slideshow (name or limit)
    TooMany, // pictures had to be left out because the output would grow too large
};

struct ImportResult {
    ImportStatus status = ImportStatus::Empty;
    int slideshow = -1; // index of the new slideshow when one was kept
    std::vector<SkippedFile> skipped; // in the order the files were met
};

// The new-slideshow flow: the next free "Slideshow_<n>" name, the default music unless `defaultMusic` is
// false, then every file with the project defaults (skipping missing, undecodable and repeated files,
// each listed with its reason, and taking back a picture that makes the output too large). Logs
// "Add Slideshow named <name>".
ImportResult AddSlideshowWithPictures(
    SlideshowProject& project, const std::vector<std::string>& files, bool defaultMusic = true);

// Adds `files` to the existing slideshow `index` as AddSlideshowWithPictures fills a new one (skips listed,
// a picture that makes the output too large taken back, giving TooMany); the slideshow stays even when
// nothing could be added (Empty). Refused for an index outside the project.
ImportResult AddPicturesToSlideshow(
    SlideshowProject& project, int index, const std::vector<std::string>& files);

// One slideshow per folder, named after it, holding the folder's accepted files; the folder's other
// files are listed as skipped ("not a picture"), before the pictures it could not take. Stops after a folder
// that had too many pictures and tells the user "Add too many images then output disk can contain!".
std::vector<ImportResult> ImportPictureFolders(
    SlideshowProject& project, const std::vector<std::string>& folders, bool defaultMusic = true);

} // namespace slidecaster
