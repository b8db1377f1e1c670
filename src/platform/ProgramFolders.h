// Where the program finds its read-only data and where it writes its state.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace slidecaster {

// Everything the decision depends on, so that it can be checked without touching the real machine.
struct FolderInputs {
    std::filesystem::path programFolder;
    // The program folder can be written by this user.
    bool programWritable = true;
    // `programFolder`/../share/slidecaster exists: an installed copy, never a build tree, even for a user
    // (root, or the owner of a personal prefix) who could write its bin folder.
    bool installedLayout = false;
    // Reads an environment variable; null when it is unset.
    std::function<const char*(const char*)> environment;
    // The home folder from the password database, used when HOME is unset.
    std::filesystem::path passwordHome;
    // The text of the user's user-dirs.dirs, empty when there is none.
    std::string userDirs;
};

struct ProgramFolders {
    // True when the state goes to the user's XDG folders rather than the program folder.
    bool perUser = false;
    std::filesystem::path data; // profiles, samples, covers, decorations, tips, manual, skin
    std::filesystem::path modules; // the encoder and audio modules
    std::filesystem::path config; // preferences and settings
    std::filesystem::path state; // the run log
    std::filesystem::path work; // project folders and project files
    std::filesystem::path scratch; // the encoder's intermediate files
    // Parent of each project's default output folder; empty keeps the output inside the project folder.
    std::filesystem::path videos;

    [[nodiscard]] std::filesystem::path LogFile() const { return state / "log.txt"; }
    [[nodiscard]] std::filesystem::path PreferenceFile() const { return config / "referenceFile.xml"; }
};

ProgramFolders DecideProgramFolders(const FolderInputs& inputs);

// The value of XDG_VIDEOS_DIR in a user-dirs.dirs text, with $HOME expanded; empty when absent or unusable.
std::filesystem::path VideosFromUserDirs(const std::string& text, const std::filesystem::path& home);

// The inputs of this process: BaseFolder(), access(2) on it, the real environment and user-dirs.dirs.
FolderInputs CurrentFolderInputs();

// The decision for this process, made from CurrentFolderInputs() once per base folder, so that
// SetBaseFolder is followed.
ProgramFolders CurrentProgramFolders();

} // namespace slidecaster
