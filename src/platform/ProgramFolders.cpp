// The one place that decides the program's folders.
#include "platform/ProgramFolders.h"

#include "platform/BaseFolder.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace slidecaster {
namespace fs = std::filesystem;
namespace {

// Names the subfolder under each XDG base folder and under the prefix's share and lib folders, and
// is the marker CurrentFolderInputs looks for.
constexpr const char* kName = "slidecaster";

// An XDG base folder: the variable when it holds an absolute path (relative ones must be ignored),
// otherwise the default under the home folder.
fs::path BaseDirectory(
    const FolderInputs& inputs, const char* variable, const fs::path& home, const fs::path& fallback)
{
    // Without an environment function every variable counts as unset.
    const char* value = inputs.environment ? inputs.environment(variable) : nullptr;
    if (value && *value && fs::path(value).is_absolute())
        return fs::path(value);
    // For example, with XDG_STATE_HOME unset and home /home/u, the fallback .local/state gives
    // /home/u/.local/state.
    return home / fallback;
}

fs::path Home(const FolderInputs& inputs)
{
    const char* home = inputs.environment ? inputs.environment("HOME") : nullptr;
    if (home && *home && fs::path(home).is_absolute())
        return fs::path(home);
    // Only reached when HOME is unset, empty or relative; /tmp is the last resort when the
    // password database gave nothing.
    if (!inputs.passwordHome.empty())
        return inputs.passwordHome;
    return fs::path("/tmp");
}

std::string ReadSmallFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    // user-dirs.dirs is a few hundred bytes; a larger file is not one.
    std::string text(64 * 1024, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount is the number of bytes actually read, so a short file shrinks the buffer to its
    // length and a longer one is cut at 64 KiB.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

fs::path WithoutTrailingSeparator(const fs::path& path)
{
    fs::path normal = path.lexically_normal();
    // Drops a trailing separator so that /home/u/ and /home/u compare equal; the root / and an
    // empty path have no relative part and stay as they are.
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

} // namespace

fs::path VideosFromUserDirs(const std::string& text, const fs::path& home)
{
    static constexpr std::string_view kKey = "XDG_VIDEOS_DIR=";
    std::istringstream lines(text);
    std::string line;
    fs::path found;
    // Every matching line overwrites found, so the last valid XDG_VIDEOS_DIR line wins.
    while (std::getline(lines, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0)
            continue;
        std::string value = line.substr(start + kKey.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        // The value must be wrapped in double quotes, which are then stripped.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            continue;
        value = value.substr(1, value.size() - 2);
        // Only "$HOME/..." and absolute paths are allowed in this file.
        if (value.rfind("$HOME", 0) == 0) {
            const std::string rest = value.substr(5);
            // "$HOMEx" is skipped, since the part after $HOME must be empty or start with a slash;
            // "$HOME/Videos" gives home / "Videos".
            if (!rest.empty() && rest.front() != '/')
                continue;
            found = rest.empty() ? home : home / rest.substr(1);
        } else if (fs::path(value).is_absolute()) {
            found = value;
        }
    }
    found = WithoutTrailingSeparator(found);
    // A videos folder equal to home means the user turned it off; home itself is no place for output.
    if (found == WithoutTrailingSeparator(home))
        return {};
    return found;
}

ProgramFolders DecideProgramFolders(const FolderInputs& inputs)
{
    ProgramFolders folders;
    const fs::path& program = inputs.programFolder;
    // A writable folder that is not an installed copy, such as a build tree, keeps everything
    // beside the executable and leaves videos empty.
    if (inputs.programWritable && !inputs.installedLayout) {
        folders.data = folders.modules = folders.config = folders.state = folders.work = program;
        folders.scratch = program / "menu_pic";
        return folders;
    }
    folders.perUser = true;
    // For a program in /usr/bin the prefix is /usr, giving /usr/share/slidecaster and
    // /usr/lib/slidecaster.
    const fs::path prefix = WithoutTrailingSeparator(program).parent_path();
    folders.data = prefix / "share" / kName;
    folders.modules = prefix / "lib" / kName;
    const fs::path home = Home(inputs);
    folders.config = BaseDirectory(inputs, "XDG_CONFIG_HOME", home, ".config") / kName;
    folders.state = BaseDirectory(inputs, "XDG_STATE_HOME", home, ".local/state") / kName;
    folders.work = BaseDirectory(inputs, "XDG_DATA_HOME", home, ".local/share") / kName;
    folders.scratch = folders.work / "temp";
    fs::path videos = VideosFromUserDirs(inputs.userDirs, home);
    if (videos.empty())
        videos = home / "Videos";
    folders.videos = videos / "Slidecaster";
    return folders;
}

FolderInputs CurrentFolderInputs()
{
    FolderInputs inputs;
    inputs.programFolder = BaseFolder();
    std::error_code error;
    // The error_code form reports a missing or unreadable folder as false instead of throwing.
    inputs.installedLayout = fs::is_directory(
        WithoutTrailingSeparator(inputs.programFolder).parent_path() / "share" / kName, error);
    inputs.programWritable = ::access(inputs.programFolder.c_str(), W_OK) == 0;
    inputs.environment = [](const char* name) -> const char* { return std::getenv(name); };
    const char* home = std::getenv("HOME");
    // The password database is read only when HOME is unset or empty; the reentrant call fills
    // this caller's buffer, so lookups on other threads cannot overwrite the entry.
    if (!home || !*home) {
        // getpwuid_r: log lines are written from several threads.
        passwd entry {};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found
            && found->pw_dir)
            inputs.passwordHome = found->pw_dir;
    }
    // user-dirs.dirs is needed only when DecideProgramFolders takes the per-user branch, which
    // these conditions select; its folder follows XDG_CONFIG_HOME, then HOME, then the password
    // home.
    if (inputs.installedLayout || !inputs.programWritable) {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        fs::path configHome;
        if (config && *config && fs::path(config).is_absolute())
            configHome = config;
        else if (home && *home)
            configHome = fs::path(home) / ".config";
        else if (!inputs.passwordHome.empty())
            configHome = inputs.passwordHome / ".config";
        if (!configHome.empty())
            inputs.userDirs = ReadSmallFile(configHome / "user-dirs.dirs");
    }
    return inputs;
}

ProgramFolders CurrentProgramFolders()
{
    // The decision is remade when the base folder changes (tests point it elsewhere), not on every log line.
    static std::mutex mutex;
    static fs::path decidedFor;
    static ProgramFolders decided;
    // BaseFolder takes its own lock, so it is called before this mutex is taken and the two are
    // never held together.
    const fs::path base = BaseFolder();
    std::lock_guard lock(mutex);
    // decidedFor starts empty, so the first call always decides.
    if (decidedFor.empty() || decidedFor != base) {
        decided = DecideProgramFolders(CurrentFolderInputs());
        decidedFor = base;
    }
    // Returns a copy, so a caller keeps a consistent set even if a later call decides again.
    return decided;
}

} // namespace slidecaster
