// Tests of the run log: the line format, appending, silence on failure, the month name under any locale.
#include "output/RunLog.h"

#include "platform/BaseFolder.h"
#include "support/TempFolder.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace slidecaster;
namespace fs = std::filesystem;
using slidecaster::testing::ReadAll;
using slidecaster::testing::TempFolder;

namespace {

// tm_mon counts from 0, so 2 is March, and tm_year counts from 1900. Every other field stays zero
// from the value-initialisation.
std::tm March7th2011()
{
    std::tm t {};
    t.tm_year = 2011 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    return t;
}

// Switches to a German locale (installed, or generated into `folder`); false when neither works.
bool UseGermanLocale(const fs::path& folder)
{
    // Tries both usual spellings of the installed UTF-8 German locale before generating one.
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8" }) {
        if (std::setlocale(LC_ALL, name))
            return true;
    }
    // Generating needs both the localedef tool and the de_DE source; without either the caller
    // skips its test.
    if (::access("/usr/bin/localedef", X_OK) != 0 || !fs::exists("/usr/share/i18n/locales/de_DE"))
        return false;
    const std::string command
        = "/usr/bin/localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

} // namespace

TEST(RunLog, EntryFormat)
{
    // Hour, minute, second and day are two digits and the month is the English abbreviation.
    // Exactly one newline is added, so a message already ending in a newline produces an empty
    // line after it.
    EXPECT_EQ(FormatLogEntry(March7th2011(), "Software start!"), "09:05:03, Mar 07, 2011: Software start!\n");
    EXPECT_EQ(
        FormatLogEntry(March7th2011(), "Quit software!\n"), "09:05:03, Mar 07, 2011: Quit software!\n\n");
}

TEST(RunLog, AppendsOneLinePerEntryAndCreatesTheFile)
{
    TempFolder folder;
    SetBaseFolder(folder.path());
    const fs::path log = folder.path() / "log.txt";
    ASSERT_FALSE(fs::exists(log));
    WriteLog("Software start!");
    WriteLogFormat("End make Slideshow return value:%d", 0);
    AppendLogEntry(log, "Quit software!\n");

    std::istringstream lines(ReadAll(log));
    const std::regex format(
        R"(\d\d:\d\d:\d\d, (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d\d, \d{4}: (.*))");
    std::vector<std::string> messages;
    // Lines that fail the format are kept with an <unmatched> prefix rather than dropped. The
    // empty line left by the last message's own newline therefore shows up as the final
    // "<unmatched>".
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, format))
            messages.push_back(m[2]);
        else
            messages.push_back("<unmatched>" + line);
    }
    EXPECT_EQ(messages,
        (std::vector<std::string> {
            "Software start!", "End make Slideshow return value:0", "Quit software!", "<unmatched>" }));
}

// Neither a folder given as the file nor a path inside a missing folder may throw, and the missing
// folder must not be created.
TEST(RunLog, UnopenableFileIsSilent)
{
    TempFolder folder;
    AppendLogEntry(folder.path(), "a folder is not a file");
    AppendLogEntry(folder.path() / "missing" / "log.txt", "no such folder");
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

// Two threads each append 200 lines of 100 copies of one letter. Exactly 400 lines, each ending in
// 100 of a single letter, means no entry was split or mixed with the other thread's.
TEST(RunLog, ConcurrentWritersNeverInterleave)
{
    TempFolder folder;
    const fs::path log = folder.path() / "log.txt";
    auto writer = [&](char c) {
        for (int i = 0; i < 200; ++i)
            AppendLogEntry(log, std::string(100, c));
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();
    std::istringstream lines(ReadAll(log));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        const std::string message = line.substr(line.size() - 100);
        EXPECT_TRUE(message == std::string(100, 'a') || message == std::string(100, 'b')) << line;
    }
    EXPECT_EQ(count, 400);
}

TEST(RunLog, MonthNameIgnoresTheUserLocale)
{
    TempFolder folder;
    if (!UseGermanLocale(folder.path()))
        GTEST_SKIP() << "no German locale is installed or can be generated";
    std::tm t = March7th2011();
    char localised[32];
    // strftime's %b uses the active locale, so this check proves the German locale is really in
    // effect before the log format is compared.
    std::strftime(localised, sizeof localised, "%b", &t);
    EXPECT_STREQ(localised, "M\xC3\xA4r"); // the locale really is active
    EXPECT_EQ(FormatLogEntry(t, "x"), "09:05:03, Mar 07, 2011: x\n");
    // Restores the C locale so later tests in the same process run under it again.
    std::setlocale(LC_ALL, "C");
}
