// The preferences file: first start, run count, version and folder checks, partial files, random
// defaults, and the nation table.
#include "model/Preferences.h"

#include "ProjectFixture.h"
#include "model/MarkupDocument.h"
#include "model/NationTable.h"

#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing_support;

namespace {

// The element's text in the preferences file.
std::string Stored(const std::string& file, const char* name)
{
    // The element is looked up inside the reference root. An absent element yields "<missing>",
    // which the BackgroundFill test compares against.
    MarkupDocument document;
    EXPECT_TRUE(document.LoadFile(file));
    EXPECT_TRUE(document.FindElement("reference"));
    EXPECT_TRUE(document.EnterElement());
    if (!document.FindElement(name))
        return "<missing>";
    return document.ElementText();
}

// A preferences file written by the project, with one element's text replaced (or removed with "").
void RewriteElement(const std::string& file, const std::string& name, const char* value)
{
    // Works on the raw text and replaces only the first element with that tag, from its opening
    // tag to the close that follows. A null value removes the element whole, tags included.
    std::string text = ReadText(file);
    const std::size_t begin = text.find("<" + name + ">");
    const std::string close = "</" + name + ">";
    const std::size_t end = text.find(close, begin);
    // These assertions end only the helper, not the calling test.
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    text.replace(begin, end + close.size() - begin, value ? "<" + name + ">" + value + close : "");
    WriteText(file, text);
}

class PreferencesTest : public ProjectTest {
protected:
    const std::string& file() const { return project.paths.preferenceFile; }
    // A new process started in the same program folder.
    std::unique_ptr<SlideshowProject> Restart()
    {
        // A fresh project on the same folder; StartUpProject reads the preferences file and counts
        // the run.
        auto next = std::make_unique<SlideshowProject>(base.path());
        StartUpProject(*next, base.path().string());
        return next;
    }
};

} // namespace

TEST_F(PreferencesTest, FirstStartWritesTheFileAndEachStartCounts)
{
    EXPECT_EQ(project.paths.preferenceFile, base / "referenceFile.xml");
    EXPECT_EQ(Stored(file(), "VERSION"), "3.0.6");
    // The first start writes the file with a count of 0; each later start raises it by one and
    // writes it back.
    EXPECT_EQ(Stored(file(), "RunTimes"), "0");
    EXPECT_EQ(Stored(file(), "AppPath"), base.path().string());
    EXPECT_EQ(Stored(file(), "RandomTransition"), "1");
    EXPECT_EQ(Restart()->paths.runTimes, 1);
    EXPECT_EQ(Stored(file(), "RunTimes"), "1");
    EXPECT_EQ(Restart()->paths.runTimes, 2);
}

TEST_F(PreferencesTest, RunCountWrapsToThree)
{
    // Stored counts below zero and the largest int both come back as 3, so raising the count
    // cannot overflow. 41 simply becomes 42, and text that is no number gives 1.
    const struct {
        const char* stored;
        int runTimes;
    } cases[] = { { "-5", 3 }, { "2147483647", 3 }, { "41", 42 }, { "junk", 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        RewriteElement(file(), "RunTimes", c.stored);
        EXPECT_EQ(Restart()->paths.runTimes, c.runTimes);
    }
}

TEST_F(PreferencesTest, ValuesSurviveASaveAndAreClampedWhenRead)
{
    project.paths.aspectRatio = 1;
    // Angle brackets and an ampersand check that markup characters survive the save and the read.
    project.paths.searchFolder = "/photos/<2024> & more";
    project.paths.nationName = "Japan";
    project.paths.loopAudio = false;
    project.paths.randomImageEffect = true;
    project.paths.randomTransition = false;
    project.defaults.tvStandard = 1;
    project.defaults.effect.singleSeconds = 7;
    project.defaults.effect.transitionSeconds = 4;
    project.effectSet.Template(4)->SetParams(1, 12);
    ASSERT_EQ(SavePreferences(project), 0);

    auto next = Restart();
    EXPECT_EQ(next->paths.aspectRatio, 1);
    EXPECT_EQ(next->paths.searchFolder, "/photos/<2024> & more");
    EXPECT_EQ(next->paths.nationName, "Japan");
    EXPECT_FALSE(next->paths.loopAudio);
    EXPECT_EQ(next->defaults.tvStandard, 1);
    EXPECT_EQ(next->defaults.effect.singleSeconds, 7);
    EXPECT_EQ(next->defaults.effect.transitionSeconds, 4);
    EXPECT_EQ(next->defaults.effect.initType, 3);
    EXPECT_EQ(next->defaults.effect.transition->kind, int(TransitionKind::Alpha));
    EXPECT_LE(next->defaults.effect.transition->param, 2);
    EXPECT_EQ(next->effectSet.Template(4)->Params(), (TransitionParams { 1, 12 }));

    const struct {
        const char* element;
        const char* value;
    } clamps[] = { { "singleTime", "0" }, { "singleTime", "99999" }, { "transmitTime", "-4" },
        { "transmitTime", "11" }, { "isNtsc", "7" } };
    // Each row gives the display time, transition time and TV standard after one element was
    // changed. For example, singleTime 0 rises to 1 and 99999 falls to 60, while transmitTime -4
    // rises to 0 and 11 falls to 10; the untouched values stay 7, 4 and 1.
    const int expected[][3] = { { 1, 4, 1 }, { 60, 4, 1 }, { 7, 0, 1 }, { 7, 10, 1 }, { 7, 4, 1 } };
    for (std::size_t i = 0; i < std::size(clamps); ++i) {
        SCOPED_TRACE(std::string(clamps[i].element) + " " + clamps[i].value);
        // Saved again first, so each round changes just one element of otherwise current values.
        ASSERT_EQ(SavePreferences(project), 0);
        RewriteElement(file(), clamps[i].element, clamps[i].value);
        auto clamped = Restart();
        EXPECT_EQ(clamped->defaults.effect.singleSeconds, expected[i][0]);
        EXPECT_EQ(clamped->defaults.effect.transitionSeconds, expected[i][1]);
        EXPECT_EQ(clamped->defaults.tvStandard, expected[i][2]);
    }
}

TEST_F(PreferencesTest, ForeignVersionFolderAndPartialFiles)
{
    project.paths.nationName = "Japan";
    project.defaults.tvStandard = 1;
    project.paths.loopAudio = false;
    project.paths.runTimes = 40;

    // Another version: nothing read, the file rewritten with the current version and values.
    ASSERT_EQ(SavePreferences(project), 0);
    RewriteElement(file(), "VERSION", "2.0");
    auto next = Restart();
    // A foreign version counts as a first start: the count is 0, not 41, and Japan falls back to
    // "U.S.A".
    EXPECT_EQ(next->paths.runTimes, 0);
    EXPECT_EQ(next->paths.nationName, "U.S.A");
    EXPECT_EQ(Stored(file(), "VERSION"), "3.0.6");
    EXPECT_EQ(Stored(file(), "RunTimes"), "0");

    // Another installation folder: only the run count kept.
    ASSERT_EQ(SavePreferences(project), 0);
    RewriteElement(file(), "AppPath", "/opt/elsewhere");
    next = Restart();
    // The count goes on from 40 to 41, but other values, such as the nation, are not taken.
    EXPECT_EQ(next->paths.runTimes, 41);
    EXPECT_EQ(next->paths.nationName, "U.S.A");
    EXPECT_EQ(Stored(file(), "AppPath"), base.path().string());

    // Missing "TVFormat": what comes before it is read, the rest keeps its defaults.
    ASSERT_EQ(SavePreferences(project), 0);
    RewriteElement(file(), "TVFormat", nullptr);
    next = Restart();
    // The nation and the TV standard are still read. loopAudio, among the rest, keeps its default
    // true, and the file is written back with TVFormat 0.
    EXPECT_EQ(next->paths.nationName, "Japan");
    EXPECT_EQ(next->defaults.tvStandard, 1);
    EXPECT_TRUE(next->paths.loopAudio);
    EXPECT_EQ(Stored(file(), "TVFormat"), "0");
}

TEST_F(PreferencesTest, UnreadableFileIsLeftAlone)
{
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        { "not markup", "<reference><VERSION>3.0.6</VERS" },
        { "wide text without its mark", std::string("<\0r\0e\0f\0", 8) + std::string(200, 'x') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(file(), c.text);
        // Sharing the project's paths makes next read the same file. The count is set to 9 to show
        // that a failed read changes no value.
        SlideshowProject next(base.path());
        next.paths = project.paths;
        next.paths.runTimes = 9;
        EXPECT_EQ(LoadPreferences(next), PreferencesReadStatus::Unreadable);
        EXPECT_EQ(next.paths.runTimes, 9);
        // The file must stay exactly as written: an unreadable file is not rewritten.
        EXPECT_EQ(ReadText(file()), c.text);
    }
}

TEST_F(PreferencesTest, RandomTransitionFlagDecidesNewPictures)
{
    for (bool random : { false, true }) {
        SCOPED_TRACE(random);
        project.paths.randomTransition = random;
        // Saving applies the flag to the defaults' transition kind: Random when set, Alpha
        // otherwise.
        ASSERT_EQ(SavePreferences(project), 0);
        const int kind = project.defaults.effect.transition->kind;
        EXPECT_EQ(kind, random ? int(TransitionKind::Random) : int(TransitionKind::Alpha));
        // The copy a picture gets is always a kind the renderers know.
        PictureSettings copy;
        copy = project.defaults;
        EXPECT_TRUE(IsConcreteTransitionKind(copy.effect.transition->kind));
    }
}

TEST(NationTable, RowsAndStandards)
{
    const auto& table = NationTable();
    int ntsc = 0;
    for (const NationEntry& entry : table)
        ntsc += entry.tvStandard == TvStandard::Ntsc;
    EXPECT_EQ(ntsc, 18);
    EXPECT_EQ(table.front().name, "Algeria");
    EXPECT_EQ(table.back().name, "Zran");
    ASSERT_NE(FindNation(kDefaultNation), nullptr);
    EXPECT_EQ(FindNation(kDefaultNation)->tvStandard, TvStandard::Ntsc);
    // Names are matched as the table stores them, comma included; an unknown name gives null.
    EXPECT_EQ(FindNation("TaiWan,")->tvStandard, TvStandard::Ntsc);
    EXPECT_EQ(FindNation("Germany")->tvStandard, TvStandard::Pal);
    EXPECT_EQ(FindNation("Atlantis"), nullptr);
}

TEST_F(PreferencesTest, BackgroundFillIsAnExtraElementAfterTheCatalogue)
{
    // The colour writes nothing: files stay as they were.
    EXPECT_EQ(Stored(file(), "BackgroundFill"), "<missing>");
    project.paths.backgroundFill = BackgroundFill::Blur;
    ASSERT_EQ(SavePreferences(project), 0);
    const std::string text = ReadText(file());
    // The element goes after the catalogue's closing tag, so a reader that stops at the catalogue
    // meets everything it knows before it.
    EXPECT_GT(text.find("<BackgroundFill>1</BackgroundFill>"), text.find("</EFFECT_SETS>"));
    EXPECT_EQ(Restart()->paths.backgroundFill, BackgroundFill::Blur);

    // A reader that stops at the catalogue reads everything it knows; values other than 1 are the colour.
    RewriteElement(file(), "BackgroundFill", "7");
    EXPECT_EQ(Restart()->paths.backgroundFill, BackgroundFill::Colour);
}
