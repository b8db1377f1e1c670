// The folder decision: build tree versus installed copy, with and without the XDG variables.
#include "platform/ProgramFolders.h"

#include <gtest/gtest.h>
#include <map>

using namespace slidecaster;
namespace fs = std::filesystem;

namespace {

// One row of the decision table: the inputs come first, then every expected folder, then the
// program folder. The program folder is last so that it can default and only one row has to
// override it.
struct Case {
    const char* name;
    bool writable;
    bool installedLayout;
    std::map<std::string, std::string> environment;
    std::string userDirs;
    // Expected folders; "" for videos means output stays inside the project folder.
    bool perUser;
    const char* data;
    const char* modules;
    const char* config;
    const char* state;
    const char* work;
    const char* scratch;
    const char* videos;
    // Only the last row overrides this default, with "/opt/sc/./bin/". That row expects the same
    // folders as the plain path, so the dot and the trailing separator must not change the share
    // and lib folders derived from it.
    const char* program = "/opt/sc/bin";
};

// Every row shares the same password-database home, "/home/pw", so only the row with an empty
// environment can show the fallback from a missing HOME.
FolderInputs InputsOf(const Case& c, const std::map<std::string, std::string>& environment)
{
    FolderInputs inputs;
    inputs.programFolder = c.program;
    inputs.programWritable = c.writable;
    inputs.installedLayout = c.installedLayout;
    // The lookup returns nullptr for an absent name but a pointer into the map's string for a
    // present one, so an empty value still counts as set. The lambda holds the map by reference,
    // so the map must outlive every call made through inputs.
    inputs.environment = [&environment](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    };
    inputs.passwordHome = "/home/pw";
    inputs.userDirs = c.userDirs;
    return inputs;
}

} // namespace

TEST(ProgramFolders, DecisionTable)
{
    const std::map<std::string, std::string> home = { { "HOME", "/home/u" } };
    const std::map<std::string, std::string> xdg
        = { { "HOME", "/home/u" }, { "XDG_CONFIG_HOME", "/x/config" }, { "XDG_STATE_HOME", "/x/state" },
              { "XDG_DATA_HOME", "/x/data" } };
    // A relative value, an empty value and a "./" value are all expected to fall back to the
    // defaults under HOME, as if unset.
    const std::map<std::string, std::string> relative = { { "HOME", "/home/u" },
        { "XDG_CONFIG_HOME", "x/config" }, { "XDG_STATE_HOME", "" }, { "XDG_DATA_HOME", "./data" } };
    // Build-tree rows put every folder in the program folder, with scratch in its menu_pic
    // subfolder and no videos folder. Per-user rows take data and modules from share/slidecaster
    // and lib/slidecaster beside bin, config, state and data from the XDG variables or HOME,
    // scratch from data/temp, and videos from a videos folder plus "Slidecaster". For example,
    // "$HOME/Filme" becomes "/home/u/Filme/Slidecaster", while "$HOME/" names home itself and
    // falls back to ~/Videos.
    const Case cases[] = {
        { "writable build tree keeps everything", true, false, home, "", false, "/opt/sc/bin", "/opt/sc/bin",
            "/opt/sc/bin", "/opt/sc/bin", "/opt/sc/bin", "/opt/sc/bin/menu_pic", "" },
        { "build tree ignores XDG variables", true, false, xdg, "", false, "/opt/sc/bin", "/opt/sc/bin",
            "/opt/sc/bin", "/opt/sc/bin", "/opt/sc/bin", "/opt/sc/bin/menu_pic", "" },
        { "read-only program folder, XDG unset", false, false, home, "", true, "/opt/sc/share/slidecaster",
            "/opt/sc/lib/slidecaster", "/home/u/.config/slidecaster", "/home/u/.local/state/slidecaster",
            "/home/u/.local/share/slidecaster", "/home/u/.local/share/slidecaster/temp",
            "/home/u/Videos/Slidecaster" },
        { "read-only program folder, XDG set", false, false, xdg, "", true, "/opt/sc/share/slidecaster",
            "/opt/sc/lib/slidecaster", "/x/config/slidecaster", "/x/state/slidecaster", "/x/data/slidecaster",
            "/x/data/slidecaster/temp", "/home/u/Videos/Slidecaster" },
        { "relative or empty XDG values are ignored", false, false, relative, "", true,
            "/opt/sc/share/slidecaster", "/opt/sc/lib/slidecaster", "/home/u/.config/slidecaster",
            "/home/u/.local/state/slidecaster", "/home/u/.local/share/slidecaster",
            "/home/u/.local/share/slidecaster/temp", "/home/u/Videos/Slidecaster" },
        { "installed layout writable by root is still per user", true, true, home, "", true,
            "/opt/sc/share/slidecaster", "/opt/sc/lib/slidecaster", "/home/u/.config/slidecaster",
            "/home/u/.local/state/slidecaster", "/home/u/.local/share/slidecaster",
            "/home/u/.local/share/slidecaster/temp", "/home/u/Videos/Slidecaster" },
        { "HOME unset falls back to the password database", false, false, {}, "", true,
            "/opt/sc/share/slidecaster", "/opt/sc/lib/slidecaster", "/home/pw/.config/slidecaster",
            "/home/pw/.local/state/slidecaster", "/home/pw/.local/share/slidecaster",
            "/home/pw/.local/share/slidecaster/temp", "/home/pw/Videos/Slidecaster" },
        { "videos folder from user-dirs.dirs", false, false, home,
            "# comment\nXDG_MUSIC_DIR=\"$HOME/Musik\"\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n", true,
            "/opt/sc/share/slidecaster", "/opt/sc/lib/slidecaster", "/home/u/.config/slidecaster",
            "/home/u/.local/state/slidecaster", "/home/u/.local/share/slidecaster",
            "/home/u/.local/share/slidecaster/temp", "/home/u/Filme/Slidecaster" },
        { "videos folder set to home falls back to ~/Videos", false, false, home,
            "XDG_VIDEOS_DIR=\"$HOME/\"\n", true, "/opt/sc/share/slidecaster", "/opt/sc/lib/slidecaster",
            "/home/u/.config/slidecaster", "/home/u/.local/state/slidecaster",
            "/home/u/.local/share/slidecaster", "/home/u/.local/share/slidecaster/temp",
            "/home/u/Videos/Slidecaster" },
        { "trailing separator on a read-only program folder", false, false, home, "", true,
            "/opt/sc/share/slidecaster", "/opt/sc/lib/slidecaster", "/home/u/.config/slidecaster",
            "/home/u/.local/state/slidecaster", "/home/u/.local/share/slidecaster",
            "/home/u/.local/share/slidecaster/temp", "/home/u/Videos/Slidecaster", "/opt/sc/./bin/" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramFolders folders = DecideProgramFolders(InputsOf(c, c.environment));
        EXPECT_EQ(folders.perUser, c.perUser);
        EXPECT_EQ(folders.data, fs::path(c.data));
        EXPECT_EQ(folders.modules, fs::path(c.modules));
        EXPECT_EQ(folders.config, fs::path(c.config));
        EXPECT_EQ(folders.state, fs::path(c.state));
        EXPECT_EQ(folders.work, fs::path(c.work));
        EXPECT_EQ(folders.scratch, fs::path(c.scratch));
        EXPECT_EQ(folders.videos, fs::path(c.videos));
        // The log and preference files are checked against each row's state and config folders, so
        // they follow any change in how those folders are chosen.
        EXPECT_EQ(folders.LogFile(), fs::path(c.state) / "log.txt");
        EXPECT_EQ(folders.PreferenceFile(), fs::path(c.config) / "referenceFile.xml");
    }
}

// Only a double-quoted value that is absolute or starts with "$HOME/" is accepted, and leading
// spaces and a CRLF ending are tolerated. An unquoted value, "$HOME" without a slash, a commented
// line, an unterminated quote or empty text each yield an empty path.
TEST(ProgramFolders, VideosFromUserDirsReadsOnlyWellFormedEntries)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        { "XDG_VIDEOS_DIR=\"$HOME/Videos\"", "/home/u/Videos" },
        { "  XDG_VIDEOS_DIR=\"/media/films\"\r\n", "/media/films" },
        { "XDG_VIDEOS_DIR=\"relative/path\"", "" },
        { "XDG_VIDEOS_DIR=$HOME/Videos", "" },
        { "XDG_VIDEOS_DIR=\"$HOMEVideos\"", "" },
        { "#XDG_VIDEOS_DIR=\"/media/films\"", "" },
        { "XDG_VIDEOS_DIR=\"", "" },
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VideosFromUserDirs(c.text, "/home/u"), fs::path(c.expected));
    }
}
