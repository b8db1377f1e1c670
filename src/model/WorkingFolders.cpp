// The project's folders: numbering, creation, moving and removal, and the start-up sequence.
#include "model/WorkingFolders.h"

#include "model/Preferences.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace slidecaster {
namespace fs = std::filesystem;

namespace {

std::string Join(const std::string& folder, const std::string& name)
{
    return (fs::path(folder) / name).string();
}

// The check is purely lexical and follows no links. It is true only when child lies strictly below
// parent, element by element: child "/b/P_1" under parent "/b" gives true, while a child equal to
// its parent, or an empty parent, gives false.
bool IsInside(const fs::path& child, const fs::path& parent)
{
    const fs::path c = child.lexically_normal();
    const fs::path p = parent.lexically_normal();
    if (p.empty())
        return false;
    auto ci = c.begin();
    for (auto pi = p.begin(); pi != p.end(); ++pi, ++ci) {
        if (pi->empty())
            continue; // a trailing separator
        if (ci == c.end() || *ci != *pi)
            return false;
    }
    return ci != c.end();
}

// Sizes of every file below `a` equal those below `b`, entry for entry.
bool SameTree(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(a, error);
    if (error)
        return false;
    // Links are compared only by both being links; their targets are never followed.
    if (fs::is_symlink(status))
        return fs::is_symlink(fs::symlink_status(b, error));
    if (fs::is_regular_file(status))
        return fs::is_regular_file(fs::symlink_status(b, error))
            && fs::file_size(a, error) == fs::file_size(b, error) && !error;
    if (!fs::is_directory(status) || !fs::is_directory(fs::symlink_status(b, error)))
        return false;
    // Only the entries of a are walked, so extra entries in b do not count as a difference. Any
    // listing or lookup error counts as one.
    for (fs::directory_iterator it(a, error), end; !error && it != end; it.increment(error))
        if (!SameTree(it->path(), b / it->path().filename()))
            return false;
    return !error;
}

// Returns true once from is at to and gone from its old place. When the copy or its verification
// fails, it returns false and from stays in place.
bool MoveEntry(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return true;
    // Another filesystem (or a non-empty folder in the way): copy, verify, and only then remove.
    fs::copy(from, to,
        fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing,
        error);
    if (error || !SameTree(from, to))
        return false;
    if (fs::is_directory(fs::symlink_status(from, error)))
        return DeleteFolderTree(from.string());
    return fs::remove(from, error);
}

// Every temporary file name the project holds.
std::vector<std::string> TempFilesOf(const SlideshowProject& project)
{
    std::vector<std::string> files;
    for (const auto& show : project.slideshows) {
        for (const std::string* name : { &show->videoStreamFile, &show->joinedAudioFile, &show->rawVideoFile,
                 &show->outputFile, &show->coverFile })
            files.push_back(*name);
        for (const auto& track : show->tracks)
            files.push_back(track->convertedFile);
        // A picture used straight from its source has workingFile equal to sourceFile and is left
        // out, so the user's own file is never moved as a temp file.
        for (const auto& picture : show->pictures)
            if (picture->workingFile != picture->sourceFile)
                files.push_back(picture->workingFile);
    }
    return files;
}

constexpr std::string_view kProjectFolderPrefix = "Project_";

// One above the largest number of any "Project_*" entry of the base folder; 1 with none.
std::int64_t NextProjectNumber(const std::string& baseFolder)
{
    static constexpr std::string_view kPrefix = kProjectFolderPrefix;
    std::int64_t largest = 0;
    std::error_code error;
    for (fs::directory_iterator it(baseFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, kPrefix.size(), kPrefix) != 0)
            continue;
        std::int64_t number = 0;
        // Digits right after the prefix are read up to the first non-digit and clamped to
        // INT32_MAX. "Project_12a" gives 12 and "Project_" gives 0, so with "Project_3" and
        // "Project_12a" present the next number is 13.
        for (std::size_t i = kPrefix.size();
             i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
            number = std::min<std::int64_t>(number * 10 + (name[i] - '0'), INT32_MAX);
        largest = std::max(largest, number);
    }
    return largest + 1;
}

// Records a folder this run made, so that only such folders are ever removed.
void RememberCreatedFolder(SlideshowProject& project, const std::string& folder)
{
    project.createdFolders.insert(fs::path(folder).lexically_normal().string());
}

// The claimed project folder, or (when none could be created) the next name, as before: creation
// failures are not reported.
std::string ClaimOrNameProjectFolder(SlideshowProject& project, const std::string& baseFolder)
{
    std::string folder = ClaimProjectFolder(baseFolder);
    // The fallback name is not recorded here. CreateProjectFolder records it later, but only if it
    // then creates that folder.
    if (folder.empty())
        return NextProjectFolder(baseFolder);
    RememberCreatedFolder(project, folder);
    return folder;
}

} // namespace

std::string NextProjectFolder(const std::string& baseFolder)
{
    return Join(
        baseFolder, std::string(kProjectFolderPrefix) + std::to_string(NextProjectNumber(baseFolder)));
}

std::string ClaimProjectFolder(const std::string& baseFolder)
{
    // The listing is taken again after a run of taken numbers, so a burst of other claims cannot keep
    // this loop counting for ever; a failure other than "exists" ends it.
    for (int listing = 0; listing < 100; ++listing) {
        std::int64_t number = NextProjectNumber(baseFolder);
        // At most 100 numbers are tried per listing, and none above INT32_MAX, matching the clamp
        // in NextProjectNumber.
        for (int attempt = 0; attempt < 100 && number <= INT32_MAX; ++attempt, ++number) {
            const std::string folder
                = Join(baseFolder, std::string(kProjectFolderPrefix) + std::to_string(number));
            // mkdir either creates the folder or fails with EEXIST when any entry of that name
            // exists, so two programs cannot both claim one number.
            if (::mkdir(folder.c_str(), 0777) == 0)
                return folder;
            // Any other failure, such as a missing base folder or no permission, ends the claim
            // with an empty result.
            if (errno != EEXIST)
                return {};
        }
    }
    return {};
}

std::string NextProjectFile(const std::string& baseFolder)
{
    std::error_code error;
    // Counts up until a name is free. Because symlink_status is used, a dangling link counts as
    // taken.
    for (std::int64_t n = 0;; ++n) {
        std::string candidate = Join(baseFolder, "project" + std::to_string(n) + ".prg");
        if (!fs::exists(fs::symlink_status(candidate, error)))
            return candidate;
    }
}

void SetWorkingFolder(SlideshowProject& project, const std::string& folder)
{
    project.defaults.tempFolder = Join(folder, "temp");
    // An installed copy puts each project's output among the user's videos, named after the project folder.
    const std::string& videos = project.paths.videoFolder;
    // With videoFolder "/videos" and folder "/b/Project_4", the output becomes
    // "/videos/Project_4". With no video folder, it becomes "/b/Project_4/Output".
    project.defaults.outputFolder
        = videos.empty() ? Join(folder, "Output") : Join(videos, fs::path(folder).filename().string());
}

bool DeleteFolderTree(const std::string& folder)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    // symlink_status reports a link to a folder as a link, not a folder, so such a link is
    // refused.
    if (error || !fs::is_directory(status))
        return false;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    for (const fs::path& entry : entries) {
        const fs::file_status entryStatus = fs::symlink_status(entry, error);
        if (fs::is_directory(entryStatus))
            DeleteFolderTree(entry.string());
        else
            fs::remove(entry, error); // files and links alike; a link's target is never touched
    }
    return fs::remove(folder, error) && !error;
}

void CreateProjectFolder(SlideshowProject& project, const std::string& folder)
{
    // Record each level that did not exist, so that only what this run made is ever removed.
    std::vector<fs::path> missing;
    std::error_code error;
    // Walks up from the normalized path and collects each level that does not exist. It stops at
    // an existing ancestor, at the root (its own parent) or at an empty relative parent. With "/b"
    // existing, "/b/Project_1/temp" collects temp and Project_1.
    for (fs::path p = fs::path(folder).lexically_normal();
         !p.empty() && !fs::exists(fs::symlink_status(p, error)); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path())
            break;
    }
    // Creation errors are not reported. Only levels that are folders afterwards are recorded, so a
    // failed creation records nothing.
    fs::create_directories(folder, error);
    for (const fs::path& p : missing)
        if (fs::is_directory(fs::symlink_status(p, error)))
            project.createdFolders.insert(p.string());
}

bool DeleteCreatedFolderTree(SlideshowProject& project, const std::string& folder)
{
    const std::string normal = fs::path(folder).lexically_normal().string();
    // The folder must both be recorded and lie lexically inside baseFolder. A folder named by a
    // loaded project file, or one outside the base folder, is never removed.
    if (!project.createdFolders.count(normal) || !IsInside(normal, project.paths.baseFolder))
        return false;
    const bool removed = DeleteFolderTree(normal);
    // The record is dropped only when the tree is gone, so a partly removed folder can be tried
    // again.
    if (removed)
        project.createdFolders.erase(normal);
    return removed;
}

bool MoveWorkingFolder(SlideshowProject& project, const std::string& folder)
{
    const std::string newTemp = Join(folder, "temp");
    const std::string oldTemp = project.defaults.tempFolder;
    if (newTemp == oldTemp)
        return true;
    CreateProjectFolder(project, newTemp);
    bool allMoved = true;
    std::error_code error;
    std::vector<fs::path> entries;
    const std::string oldNormal = fs::path(oldTemp).lexically_normal().string();
    // All of a temp folder this run created is moved.
    if (project.createdFolders.count(oldNormal)) {
        for (fs::directory_iterator it(oldTemp, error), end; !error && it != end; it.increment(error))
            entries.push_back(it->path());
    } else {
        // A temp folder named by a project file may be any folder: only the files the project itself
        // uses are carried out of it.
        for (const std::string& file : TempFilesOf(project))
            if (fs::path(file).parent_path().lexically_normal() == fs::path(oldNormal)
                && fs::exists(fs::symlink_status(file, error))
                && std::find(entries.begin(), entries.end(), fs::path(file)) == entries.end())
                entries.push_back(file);
    }
    for (const fs::path& entry : entries)
        if (!MoveEntry(entry, fs::path(newTemp) / entry.filename()))
            allMoved = false;
    // The old temp folder is removed only after everything has moved, and only when this run
    // created it.
    if (allMoved)
        DeleteCreatedFolderTree(project, oldTemp);
    // The project switches to the new folder even when some entries stayed behind. Each
    // slideshow's RebaseTempFiles then gets the new temp folder.
    project.paths.projectFolder = folder;
    SetWorkingFolder(project, folder);
    for (auto& show : project.slideshows)
        show->RebaseTempFiles(newTemp);
    return allMoved;
}

void DiscardUnsavedProjectFolder(SlideshowProject& project)
{
    std::error_code error;
    // A project with no file path, or whose file exists on disk, is kept.
    if (project.paths.projectFile.empty() || fs::exists(project.paths.projectFile, error))
        return;
    // Temp goes first, then output, then the project folder, so that folders nested in the project
    // folder are gone before its emptiness is checked.
    DeleteCreatedFolderTree(project, project.defaults.tempFolder);
    for (const std::string& folder : { project.defaults.outputFolder, project.paths.projectFolder }) {
        const std::string normal = fs::path(folder).lexically_normal().string();
        // Only recorded folders that are empty are removed, and only with a plain remove, so
        // nothing placed in them is lost.
        if (!project.createdFolders.count(normal) || !fs::is_empty(normal, error) || error)
            continue;
        if (fs::remove(normal, error))
            project.createdFolders.erase(normal);
    }
}

void StartUpProject(SlideshowProject& project, const std::string& baseFolder)
{
    FolderInputs buildTree;
    buildTree.programFolder = baseFolder;
    StartUpProject(project, DecideProgramFolders(buildTree));
}

void StartUpProject(SlideshowProject& project, const ProgramFolders& folders)
{
    ProjectPaths& paths = project.paths;
    const std::string baseFolder = folders.work.string();
    const fs::path samples = folders.data / "menu_pic";
    paths.videoFolder = folders.videos.string();
    if (folders.perUser) { // the user's data and config folders do not exist before the first run
        std::error_code error;
        fs::create_directories(folders.work, error);
        fs::create_directories(folders.config, error);
    }
    // The project folder is claimed first, and SetWorkingFolder below derives the temp and output
    // folders from it.
    paths.projectFolder = ClaimOrNameProjectFolder(project, baseFolder);
    paths.baseFolder = baseFolder;
    paths.preferenceFile = folders.PreferenceFile().string();
    paths.defaultMusic = (samples / "default.mp3").string();
    paths.silentAudio = (samples / "silent.mp2").string();
    paths.searchFolder = baseFolder;
    paths.defaultImage = (folders.data / "res" / "defaultImage.bmp").string();
    paths.logFile = folders.LogFile().string();
    paths.runTimes = 0;
    SetWorkingFolder(project, paths.projectFolder);
    (void)LoadPreferences(project);
    CreateProjectFolder(project, paths.projectFolder);
    // Unlike StartNewProject, start-up does not create the output folder.
    CreateProjectFolder(project, project.defaults.tempFolder);
    paths.projectFile = NextProjectFile(baseFolder);
    paths.savedProjectFile = paths.projectFile;
    if (project.profile) {
        // Only the frame rates "29.97" and "25" choose a standard; any other value keeps the one
        // the defaults hold.
        if (project.profile->frameRate == "29.97")
            project.defaults.tvStandard = ToInt(TvStandard::Ntsc);
        else if (project.profile->frameRate == "25")
            project.defaults.tvStandard = ToInt(TvStandard::Pal);
    }
    project.ApplyDefaultsToAllPictures();
    // Start-up itself is not an edit, so modified is cleared after the defaults are applied.
    project.modified = false;
}

void StartNewProject(SlideshowProject& project)
{
    ProjectPaths& paths = project.paths;
    paths.projectFolder = ClaimOrNameProjectFolder(project, paths.baseFolder);
    SetWorkingFolder(project, paths.projectFolder);
    CreateProjectFolder(project, paths.projectFolder);
    CreateProjectFolder(project, project.defaults.tempFolder);
    CreateProjectFolder(project, project.defaults.outputFolder);
    paths.projectFile = NextProjectFile(paths.baseFolder);
    paths.savedProjectFile = paths.projectFile;
}

} // namespace slidecaster
