// The project file: a hand-written file in the stored layout, the save-load-save round trip, the
// save rules, skipped pictures and slideshows, and damaged or hostile files.
#include "model/ProjectFile.h"

#include "ProjectFixture.h"
#include "model/MarkupDocument.h"

using namespace slidecaster;
using namespace slidecaster::testing_support;
namespace fs = std::filesystem;

namespace {

// Builds one `<pic>` record with CRLF line ends. `path` fills both strOriginalFile and
// m_strTempFile. `extra` goes after ROZA_SETTING, so edit records follow the settings block.
// `single` and `ntsc` become SINGLE_EFFECT_TIME and IS_NTSC. The transition is always the clock
// kind with finger number 1 and smoothing 0, which the first test reads back as TransitionParams {
// 1, 0 }. Tag spellings such as WOKRING_PATH and TRANSITIO_EFFECT_TIME are kept letter for letter,
// because this text is what the loader is fed.
std::string Pic(const std::string& path, const std::string& extra = {}, const std::string& single = "4",
    const std::string& ntsc = "1")
{
    return "<pic>\r\n<strOriginalFile>" + path + "</strOriginalFile>\r\n<m_strTempFile>" + path
        + "</m_strTempFile>\r\n<ROZA_SETTING>\r\n<IS_NTSC>" + ntsc
        + "</IS_NTSC>\r\n<WOKRING_PATH/>\r\n"
          "<TEMP_PATH>/t/temp</TEMP_PATH>\r\n<OUTPUT_PATH>/t/Output</OUTPUT_PATH>\r\n<ROZA_EFFECT>\r\n"
          "<SINGLE_EFFECT_TIME>"
        + single
        + "</SINGLE_EFFECT_TIME>\r\n<SINGLE_EFFECT_ID>9</SINGLE_EFFECT_ID>\r\n"
          "<SINGLE_EFFECT_INIT_TYPE>0</SINGLE_EFFECT_INIT_TYPE>\r\n<TRANSITIO_EFFECT_TIME>1</"
          "TRANSITIO_EFFECT_TIME>\r\n"
          "<TRANSITION_EFFECT_SETTING "
          "NAME=\"TRANSITION_EFFECT_CLOCK\">\r\n<TRANSITION_EFFECT_CLOCK_PARAM>\r\n"
          "<TRANSITION_EFFECT_CLOCK_FINGER_NUMBER>1</TRANSITION_EFFECT_CLOCK_FINGER_NUMBER>\r\n"
          "<TRANSITION_EFFECT_CLOCK_PARAM_USE_SMOOTH>0</TRANSITION_EFFECT_CLOCK_PARAM_USE_SMOOTH>\r\n"
          "</TRANSITION_EFFECT_CLOCK_PARAM>\r\n</TRANSITION_EFFECT_SETTING>\r\n</ROZA_EFFECT>\r\n</"
          "ROZA_SETTING>\r\n"
        + extra + "</pic>\r\n";
}

// Wraps `content` (audio and pic records, in file order) in a `<slideshow>` with a name and a
// "cover index" element. That element's name holds a space, so the text is not strict XML and only
// the project reader is expected to accept it.
std::string Show(const std::string& name, const std::string& cover, const std::string& content)
{
    return "<slideshow>\r\n<name>" + name + "</name>\r\n<cover index>" + cover + "</cover index>\r\n"
        + content + "</slideshow>\r\n";
}

// Puts the slideshows under the zuzezaderuzizu container inside the rudadir root. Before them come
// the preference file and the /t, /t/temp and /t/Output paths, which the first test expects back
// in the project's folders. The default preference file lies outside the scratch folder, which the
// preferences test relies on.
std::string ProjectFileText(
    const std::string& shows, const std::string& preferenceFile = "/x/referenceFile.xml")
{
    return "<rudadir>\r\n<Preference File>" + preferenceFile
        + "</Preference File>\r\n<Working Path>/t</Working Path>\r\n"
          "<Temp Path>/t/temp</Temp Path>\r\n<OutPut Path>/t/Output</OutPut Path>\r\n<zuzezaderuzizu>\r\n"
        + shows + "</zuzezaderuzizu>\r\n<rozaMenu/>\r\n</rudadir>\r\n";
}

class ProjectFileTest : public ProjectTest {
protected:
    // Creates red and green as 40 x 30 pictures and blue as 30 x 40. It also writes a one-byte
    // song.mp3. The fixture's measurer still reports 65 s for that song, because it only checks
    // the extension and that the file exists.
    ProjectFileTest()
    {
        red = WritePicture(base / "photos/red.png", 40, 30, QColor(255, 0, 0));
        green = WritePicture(base / "photos/green.png", 40, 30, QColor(0, 255, 0));
        blue = WritePicture(base / "other/blue.png", 30, 40, QColor(0, 0, 255));
        WriteText(base / "music/song.mp3", "x");
    }

    bool Open(const std::string& text)
    {
        // Every call overwrites the same open.prg and loads it into the same project. The per-case
        // size checks therefore rely on each load replacing whatever the previous case left.
        WriteText(base / "open.prg", text);
        return OpenProject(project, base / "open.prg");
    }

    // Every slideshow has pictures and the current index points at one (or none with none).
    void ExpectConsistent() const
    {
        for (const auto& show : project.slideshows)
            EXPECT_FALSE(show->pictures.empty()) << show->name;
        if (project.slideshows.empty())
            EXPECT_EQ(project.currentSlideshow, -1);
        else
            EXPECT_LT(project.currentSlideshow, static_cast<int>(project.slideshows.size()));
        // Position must equal the index, so skipped or dropped slideshows must not leave gaps in
        // the numbering of those after them.
        for (std::size_t i = 0; i < project.slideshows.size(); ++i)
            EXPECT_EQ(project.slideshows[i]->position, static_cast<int>(i));
    }

    // Full paths as returned by WritePicture, pasted verbatim into the records.
    std::string red, green, blue;
};

} // namespace

TEST_F(ProjectFileTest, HandWrittenFileLoadsWithItsSettingsAndEdits)
{
    // The records come in this order: General (contrast and soften count, which set picture fields
    // rather than adding an edit), Text, an Unknown element, Crop, Rotate180, Image,
    // FlipVertically. Only five of them end up in `edits`.
    const std::string edits
        = "<General>\r\n<ContrastPos>5</ContrastPos>\r\n<SoftenTimes>2</SoftenTimes>\r\n</General>\r\n"
          "<Text>\r\n<TextContent>Fish &amp; chips "
          "&lt;3</TextContent>\r\n<x>10</x>\r\n<y>20</y>\r\n<cx>100</cx>\r\n"
          "<cy>40</cy>\r\n<FontName>A font name longer than thirty "
          "characters</FontName>\r\n<FontHeight>-24</FontHeight>\r\n"
          "<FontColor>16711680</FontColor>\r\n<FontItalic>1</FontItalic>\r\n<FontWeight>700</"
          "FontWeight>\r\n</Text>\r\n"
          "<Unknown>skipped</Unknown>\r\n<Crop>\r\n<upleft.x>1</upleft.x>\r\n<upleft.y>2</upleft.y>\r\n"
          "<downright.x>30</downright.x>\r\n<downright.y>25</downright.y>\r\n</Crop>\r\n<Rotate180/>\r\n"
          "<Image>\r\n<ImageName>/deco/star.png</ImageName>\r\n<x>1</x>\r\n<y>2</y>\r\n<cx>3</cx>\r\n<cy>4</"
          "cy>\r\n</Image>\r\n"
          "<FlipVertically/>\r\n";
    // Holiday has one audio track, then red with the edits, then green, and its cover is the
    // second picture. Second has blue with an empty General block, a single time of 6 and IS_NTSC
    // 0.
    const std::string text
        = ProjectFileText(Show("Holiday", "1",
                              "<audio>\r\n<originalFileName>" + (base / "music/song.mp3")
                                  + "</originalFileName>\r\n</audio>\r\n" + Pic(red, edits) + Pic(green))
            + Show("Second", "0", Pic(blue, "<General/>\r\n", "6", "0")));
    ASSERT_TRUE(Open(text));
    // The folders come from the file's Working, Temp and OutPut Path elements, not from the
    // scratch folder the project was started in.
    EXPECT_EQ(project.paths.projectFolder, "/t");
    EXPECT_EQ(project.defaults.tempFolder, "/t/temp");
    EXPECT_EQ(project.defaults.outputFolder, "/t/Output");
    ASSERT_EQ(project.slideshows.size(), 2u);

    const Slideshow& holiday = *project.slideshows[0];
    EXPECT_EQ(holiday.name, "Holiday");
    EXPECT_EQ(holiday.coverIndex, 1);
    // Derived as temp folder, slideshow name and ".m2v": "/t/temp" + "/Holiday" + ".m2v".
    EXPECT_EQ(holiday.videoStreamFile, "/t/temp/Holiday.m2v");
    ASSERT_EQ(holiday.tracks.size(), 1u);
    EXPECT_EQ(holiday.tracks[0]->durationSeconds, 65);
    ASSERT_EQ(holiday.pictures.size(), 2u);
    const PictureItem& first = *holiday.pictures[0];
    EXPECT_EQ(first.settings.tvStandard, 1);
    EXPECT_EQ(first.settings.tempFolder, "/t/temp");
    EXPECT_EQ(first.settings.effect.singleSeconds, 4);
    EXPECT_EQ(first.settings.effect.effectId, 9);
    EXPECT_EQ(first.settings.effect.transitionSeconds, 1);
    EXPECT_EQ(first.settings.effect.transition->kind, int(TransitionKind::Clock));
    EXPECT_EQ(first.settings.effect.transition->Params(), (TransitionParams { 1, 0 }));
    EXPECT_EQ(first.contrast, 5);
    EXPECT_EQ(first.softenTimes, 2);
    EXPECT_EQ(first.brightness, 0);
    // Five edits, because the Unknown element is dropped and General fills fields instead of
    // adding an entry.
    ASSERT_EQ(first.edits.size(), 5u);
    const auto& overlay = std::get<TextOverlay>(first.edits[0]);
    EXPECT_EQ(overlay.text, "Fish & chips <3");
    EXPECT_EQ(overlay.rect.width, 100);
    // "A font name longer than thirty" is exactly 30 characters, so the face name is cut to 30.
    EXPECT_EQ(overlay.faceName, "A font name longer than thirty");
    EXPECT_EQ(overlay.fontHeight, -24);
    // The stored decimal 16711680 is 0xFF0000.
    EXPECT_EQ(overlay.colour, 0xFF0000u);
    EXPECT_EQ(overlay.italic, 1);
    EXPECT_EQ(overlay.fontWeight, 700);
    EXPECT_EQ(overlay.font.height, 0); // the full font record is not stored
    EXPECT_EQ(std::get<CropRect>(first.edits[1]).lowerRightX, 30);
    EXPECT_EQ(KindOf(first.edits[2]), EditOperationKind::Rotate180);
    EXPECT_EQ(std::get<DecorationImage>(first.edits[3]).pictureFile, "/deco/star.png");
    EXPECT_EQ(KindOf(first.edits[4]), EditOperationKind::FlipVertical);
    // Timing at PAL: (4 + 1) s twice, + 1 s, - (1 + 4) s.
    EXPECT_EQ(holiday.frameCount, 150);
    EXPECT_EQ(project.slideshows[1]->pictures[0]->settings.effect.singleSeconds, 6);
    EXPECT_EQ(project.totalFrames, holiday.frameCount + project.slideshows[1]->frameCount);
}

TEST_F(ProjectFileTest, SaveLoadSaveGivesTheSameBytes)
{
    // The name contains & and <, so saving must escape it and loading must decode it back, as
    // checked after the reload.
    ASSERT_EQ(project.AddSlideshow("Trip & <more>"), 0);
    Slideshow& show = *project.slideshows[0];
    ASSERT_EQ(show.AddDefaultAudio(), 0);
    ASSERT_EQ(show.AddPicture(red, project.defaults), 0);
    ASSERT_EQ(show.AddPicture(green, project.defaults), 0);
    show.pictures[0]->brightness = 3;
    show.pictures[0]->edits.push_back(
        TextOverlay { "a & b < c", { 1, 2, 3, 4 }, {}, "Liberation Sans", 20, 400, 0, 0x123456 });
    show.pictures[0]->edits.push_back(SimpleEdit { EditOperationKind::RotateLeft });
    show.pictures[1]->edits.push_back(CropRect { 1, 2, 3, 4 });
    TextOverlay lined { "lined", { 5, 6, 7, 8 }, {}, "Liberation Serif", 12, 700, 1, 0xFF };
    // The first test shows the font record's height is not stored, but these two flags must
    // survive a save and reload.
    lined.font.underline = 1;
    lined.font.strikeOut = 1;
    show.pictures[1]->edits.push_back(lined);
    // The index list { 1 } changes only the second picture's transition.
    show.SetPicturesTransition({ 1 }, *NewTransition(TransitionKind::Polygon));
    ASSERT_EQ(project.AddSlideshow("Second"), 0);
    ASSERT_EQ(project.slideshows[1]->AddPicture(blue, project.defaults), 0);
    // The silent save posts no notice; SaveProject posts "Save to '...' Success!", as SaveRules
    // checks.
    ASSERT_TRUE(SaveProjectSilently(project));
    const std::string firstBytes = ReadText(project.paths.projectFile);
    EXPECT_NE(firstBytes.find("<Preference File>"), std::string::npos);
    EXPECT_NE(firstBytes.find("</cover index>"), std::string::npos);
    // The brightness goes into a General block, one element per CRLF-separated line.
    EXPECT_NE(
        firstBytes.find("<General>\r\n<BrightnessPos>3</BrightnessPos>\r\n</General>"), std::string::npos)
        << firstBytes;

    // Copied first, so the path argument does not refer into the project that OpenProject is
    // loading into.
    const std::string saved = project.paths.projectFile;
    ASSERT_TRUE(OpenProject(project, saved));
    EXPECT_EQ(project.slideshows[0]->name, "Trip & <more>");
    const auto& reread = std::get<TextOverlay>(project.slideshows[0]->pictures[1]->edits.back());
    EXPECT_EQ(reread.font.underline, 1);
    EXPECT_EQ(reread.font.strikeOut, 1);
    EXPECT_EQ(std::get<TextOverlay>(project.slideshows[0]->pictures[0]->edits[0]).font.underline, 0);
    // A new path makes even an unmodified project be written, as SaveRules shows for "Save As".
    project.paths.projectFile = base / "again.prg";
    ASSERT_TRUE(SaveProjectSilently(project));
    // Identical bytes show that loading keeps every field that saving writes, in the same order.
    EXPECT_EQ(ReadText(base / "again.prg"), firstBytes);
}

TEST_F(ProjectFileTest, SaveRules)
{
    // With no changes and no earlier file, nothing is written.
    project.modified = false;
    EXPECT_EQ(SaveProject(project).status, ProjectSaveStatus::Unchanged);
    EXPECT_FALSE(fs::exists(project.paths.projectFile));

    ASSERT_EQ(project.AddSlideshow("S"), 0);
    ASSERT_EQ(project.slideshows[0]->AddPicture(red, project.defaults), 0);
    notifier.messages.clear();
    // A save that writes posts exactly one success notice and clears `modified`.
    EXPECT_TRUE(SaveProject(project));
    EXPECT_FALSE(project.modified);
    EXPECT_EQ(notifier.messages,
        std::vector<std::string> { "Save to '" + project.paths.projectFile + "' Success!" });
    EXPECT_EQ(SaveProjectSilently(project).status, ProjectSaveStatus::Unchanged); // same file

    // "Save As" an unmodified project to a new path writes it.
    const std::string original = ReadText(project.paths.projectFile);
    project.paths.projectFile = base / "copy.prg";
    EXPECT_TRUE(SaveProjectSilently(project));
    EXPECT_EQ(ReadText(base / "copy.prg"), original);

    // A folder that does not exist makes the write fail with a non-empty reason, and `modified`
    // stays set because the changes are still unsaved.
    project.modified = true;
    project.paths.projectFile = base / "no/such/folder/x.prg";
    const ProjectSaveResult failed = SaveProjectSilently(project);
    EXPECT_EQ(failed.status, ProjectSaveStatus::Failed);
    EXPECT_FALSE(failed.reason.empty());
    EXPECT_TRUE(project.modified);

    // An empty path fails instead of being treated as unchanged.
    project.paths.projectFile.clear();
    EXPECT_EQ(SaveProjectSilently(project).status, ProjectSaveStatus::Failed);
}

TEST_F(ProjectFileTest, MissingPicturesAndRefusedSlideshowsAreSkipped)
{
    // This file is never created, so every record that names it refers to a missing picture.
    const std::string gone = base / "photos/deleted.png";
    const struct {
        const char* what;
        std::string shows;
        bool ok;
        std::vector<std::pair<std::string, std::size_t>> expected; // name, picture count
    } cases[] = {
        { "a deleted photo is skipped", Show("A", "0", Pic(red) + Pic(gone) + Pic(green)), true,
            { { "A", 2 } } },
        { "a slideshow of only missing photos is dropped",
            Show("A", "0", Pic(gone)) + Show("B", "0", Pic(red)), true, { { "B", 1 } } },
        { "a duplicate name is skipped whole", Show("A", "0", Pic(red)) + Show("A", "0", Pic(green)), true,
            { { "A", 1 } } },
        { "an unsafe name is skipped whole", Show("../../etc", "0", Pic(red)) + Show("B", "0", Pic(green)),
            true, { { "B", 1 } } },
        { "an empty name is skipped whole", Show("", "0", Pic(red)), true, {} },
        { "a picture twice in one slideshow", Show("A", "0", Pic(red) + Pic(red)), true, { { "A", 1 } } },
        { "a Text edit without FontWeight fails the load",
            Show("A", "0",
                Pic(red)
                    + Pic(green,
                        "<Text><TextContent>t</TextContent><x>1</x><y>1</y><cx>1</cx><cy>1</cy>"
                        "<FontName>f</FontName><FontHeight>1</FontHeight><FontColor>1</FontColor>"
                        "<FontItalic>0</FontItalic></Text>")),
            false, { { "A", 2 } } },
        { "a missing ROZA_SETTING fails",
            Show("A", "0", "<pic><strOriginalFile>" + red + "</strOriginalFile></pic>"), false,
            { { "A", 1 } } },
        { "a missing transition fails and leaves no empty slideshow",
            Show("A", "0",
                "<pic><strOriginalFile>" + red
                    + "</strOriginalFile><ROZA_SETTING><IS_NTSC>0</IS_NTSC>"
                      "<WOKRING_PATH/><TEMP_PATH/><OUTPUT_PATH/><ROZA_EFFECT><SINGLE_EFFECT_TIME>3</"
                      "SINGLE_EFFECT_TIME>"
                      "<SINGLE_EFFECT_ID>1</SINGLE_EFFECT_ID><SINGLE_EFFECT_INIT_TYPE>0</"
                      "SINGLE_EFFECT_INIT_TYPE>"
                      "<TRANSITIO_EFFECT_TIME>2</TRANSITIO_EFFECT_TIME></ROZA_EFFECT></ROZA_SETTING></pic>"),
            false, { { "A", 1 } } },
        { "a missing cover index fails", "<slideshow><name>A</name>" + Pic(red) + "</slideshow>", false, {} },
    };
    // All cases share one project and one file, so consistency is checked after each load.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Open(ProjectFileText(c.shows)), c.ok);
        ASSERT_EQ(project.slideshows.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(project.slideshows[i]->name, c.expected[i].first);
            EXPECT_EQ(project.slideshows[i]->pictures.size(), c.expected[i].second);
        }
        ExpectConsistent();
    }
}

TEST_F(ProjectFileTest, NumbersAreCheckedOnReading)
{
    // Observed rules: a cover index that is negative, unparsable or past the last picture reads as
    // 0. Single times below 1 become 1 and those above 60 become 60. Any IS_NTSC other than 0
    // reads as 1.
    const struct {
        const char* cover;
        const char* single;
        const char* ntsc;
        int coverIndex;
        int singleSeconds;
        int tvStandard;
    } cases[] = {
        { "-5", "4", "1", 0, 4, 1 },
        { "2147483647", "0", "0", 0, 1, 0 },
        { "1", "999", "5", 1, 60, 1 },
        { "junk", "-3", "-1", 0, 1, 1 },
        { "99999999999999", "60", "0", 0, 60, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cover);
        ASSERT_TRUE(Open(ProjectFileText(Show("A", c.cover, Pic(red, {}, c.single, c.ntsc) + Pic(green)))));
        ASSERT_EQ(project.slideshows.size(), 1u);
        const Slideshow& show = *project.slideshows[0];
        EXPECT_EQ(show.coverIndex, c.coverIndex);
        EXPECT_EQ(show.pictures[0]->settings.effect.singleSeconds, c.singleSeconds);
        EXPECT_EQ(show.pictures[0]->settings.tvStandard, c.tvStandard);
        // The cover file is expected only when the file's temp folder /t/temp exists on this
        // machine.
        EXPECT_TRUE(fs::exists(show.coverFile) || !fs::exists("/t/temp"));
    }
}

TEST_F(ProjectFileTest, TheNamedPreferencesFileIsNeverTouched)
{
    // This file has RunTimes 100, so reading it would show as a count far from 1.
    WriteText(base / "foreign/referenceFile.xml",
        "<reference><VERSION>3.0.6</VERSION><RunTimes>100</RunTimes>"
        "<AppPath>/elsewhere</AppPath></reference>");
    const std::string foreign = ReadText(base / "foreign/referenceFile.xml");
    // Reset, so the value after loading shows which preferences file was read.
    project.paths.runTimes = 0;
    ASSERT_TRUE(Open(ProjectFileText(Show("A", "0", Pic(red)), base / "foreign/referenceFile.xml")));
    EXPECT_EQ(ReadText(base / "foreign/referenceFile.xml"), foreign);
    // The path named in the project file is ignored; the project keeps the base folder's own
    // preferences file.
    EXPECT_EQ(project.paths.preferenceFile, base / "referenceFile.xml");
    EXPECT_EQ(project.paths.runTimes, 1); // the base folder's own file was read again
}

TEST_F(ProjectFileTest, DamagedAndHostileFilesNeverBreakTheProject)
{
    const std::string valid = ProjectFileText(
        Show("A", "1",
            "<audio><originalFileName>" + (base / "music/song.mp3") + "</originalFileName></audio>"
                + Pic(red, "<General><BrightnessPos>1</BrightnessPos></General><RotateLeft90/>") + Pic(green))
        + Show("B", "0", Pic(blue)));
    // Truncated at many points: every prefix loads or fails, and leaves a consistent project.
    for (std::size_t length = 0; length < valid.size(); length += 37) {
        SCOPED_TRACE(length);
        (void)Open(valid.substr(0, length));
        ExpectConsistent();
    }

    std::string many;
    // 100 000 records of a missing picture, so slideshow A loses every picture and is dropped,
    // leaving only B.
    for (int i = 0; i < 100000; ++i)
        many += "<pic><strOriginalFile>" + (base / "photos/missing.png") + "</strOriginalFile></pic>";
    std::string deep;
    // 20 000 opening tags with no closing tags; the load must fail with no slideshows.
    for (int i = 0; i < 20000; ++i)
        deep += "<slideshow>";
    // Starts with the bytes FF FE, then each byte of an ordinary project text followed by a zero
    // byte, which is UTF-16 little-endian for that ASCII text.
    std::string utf16 = "\xFF\xFE";
    for (char c : ProjectFileText(Show("Wide", "0", Pic(red))))
        utf16 += std::string { c, '\0' };
    // The "wrong types" case loads but keeps no slideshow, because its name and cover index hold
    // elements instead of text.
    const struct {
        const char* what;
        std::string text;
        bool ok;
        std::size_t slideshows;
    } cases[] = {
        { "100 000 missing pictures", ProjectFileText(Show("A", "0", many) + Show("B", "0", Pic(red))), true,
            1 },
        { "deep nesting", ProjectFileText(deep), false, 0 },
        { "names with markup characters", ProjectFileText(Show("a&amp;b&lt;c", "0", Pic(red))), true, 1 },
        { "paths with ..", ProjectFileText(Show("A", "0", Pic(base / "photos/../photos/red.png"))), true, 1 },
        { "a UTF-16 file", utf16, true, 1 },
        { "wrong types",
            ProjectFileText("<slideshow><name><x/></name><cover index><y/></cover index></slideshow>"), true,
            0 },
        { "no root", "<other/>", false, 0 },
        { "empty", "", false, 0 },
        { "binary", std::string("\x01\x02<\x00\xff", 5), false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Open(c.text), c.ok);
        EXPECT_EQ(project.slideshows.size(), c.slideshows);
        ExpectConsistent();
    }
    // A file that does not exist fails the open.
    EXPECT_FALSE(OpenProject(project, base / "no-such-file.prg"));
}

TEST_F(ProjectFileTest, RepetitionInAHostileFileIsBounded)
{
    int measured = 0;
    // The comma expression counts the call and then returns 30.
    project.services.measureAudioLength = [&](const std::string&) { return ++measured, 30; };
    // Missing music files all play the default music: measured once, and far fewer than 100 000 kept.
    std::string tracks;
    // Each track names a different missing file. If every missing file were measured, the count
    // would be 100 000 instead of 1.
    for (int i = 0; i < 100000; ++i)
        tracks += "<audio><originalFileName>/gone/" + std::to_string(i) + ".mp3</originalFileName></audio>";
    std::string shows = Show("Music", "0", tracks + Pic(red));
    // Sixty more slideshows bring the total to 61, above the limit of 50. The notice must still
    // appear only once.
    for (int i = 0; i < 60; ++i)
        shows += Show(std::string("S").append(std::to_string(i)), "0", Pic(red));
    notifier.messages.clear();
    ASSERT_TRUE(Open(ProjectFileText(shows)));
    EXPECT_EQ(measured, 1);
    // Tracks are capped at 1000 per slideshow.
    EXPECT_EQ(project.slideshows[0]->tracks.size(), 1000u);
    EXPECT_EQ(project.slideshows.size(), 50u);
    EXPECT_EQ(
        std::count(notifier.messages.begin(), notifier.messages.end(), "get to Max slideshow count 50!"), 1);
    // The measurer the project had is back in place.
    EXPECT_EQ(project.services.measureAudioLength("x"), 30);
    // The count rising to 2 shows the call reached this test's lambda.
    EXPECT_EQ(measured, 2);
}
