// Operations on the project, its slideshows and pictures: limits, return codes, covers, thumbnails,
// sorting, moving, music, size estimate and file names.
#include "ProjectFixture.h"
#include "model/SizeText.h"

using namespace slidecaster;
using namespace slidecaster::testing_support;
namespace fs = std::filesystem;

namespace {

// Collects picture file names in list order, so a test can compare an order in a single
// expectation.
std::vector<std::string> Names(const Slideshow& show)
{
    std::vector<std::string> names;
    for (const auto& picture : show.pictures)
        names.push_back(picture->fileName);
    return names;
}

// Collects slideshow names in list order.
std::vector<std::string> ShowNames(const SlideshowProject& project)
{
    std::vector<std::string> names;
    for (const auto& show : project.slideshows)
        names.push_back(show->name);
    return names;
}

} // namespace

TEST_F(ProjectTest, SlideshowNamesAndLimits)
{
    // A result of 0 means added and 1 means refused; stored is the expected name after truncation
    // and stays null where nothing is added.
    const struct {
        const char* name;
        int result;
        const char* stored;
    } cases[] = {
        { "A name of twenty chars", 0, "A name of twent" },
        { "A name of twenty more", 1, nullptr }, // the same within 15 characters
        { "Slideshow_1", 0, "Slideshow_1" }, { "Slideshow_1", 1, nullptr },
        { "slideshow_1", 0, "slideshow_1" }, // case-sensitive
        { "", 1, nullptr }, { "a/b", 1, nullptr }, { "a\\b", 1, nullptr }, { "..", 1, nullptr },
        { ".", 1, nullptr }, { "..x", 0, "..x" },
        { "Fotos \xC3\xA9t\xC3\xA9 2024 \xC3\xA0 Nice", 0,
            "Fotos \xC3\xA9t\xC3\xA9 2024 " }, // 15 characters, not bytes
    };
    // All cases run on one project, so earlier successes make later duplicates: "A name of twenty
    // more" shortens to the same 15 characters as the first case and is refused, as is the second
    // "Slideshow_1".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = project.slideshows.size();
        // modified is cleared before each call and must be set afterwards even when the call is
        // refused.
        project.modified = false;
        EXPECT_EQ(project.AddSlideshow(c.name), c.result);
        EXPECT_TRUE(project.modified);
        if (c.result == 0) {
            EXPECT_EQ(project.slideshows.back()->name, c.stored);
            // A new slideshow becomes current, and its position equals its index in the list.
            EXPECT_EQ(project.currentSlideshow, static_cast<int>(before));
            EXPECT_EQ(project.slideshows.back()->position, static_cast<int>(before));
        } else {
            EXPECT_EQ(project.slideshows.size(), before);
        }
    }
    // Index 1 holds "Slideshow_1", the second name accepted; its stream and cover files lie under
    // the project's temp folder and are named after it.
    EXPECT_EQ(project.slideshows[1]->videoStreamFile, project.paths.projectFolder + "/temp/Slideshow_1.m2v");
    EXPECT_EQ(project.slideshows[1]->coverFile, project.paths.projectFolder + "/temp/cover_Slideshow_1.bmp");

    // Fills the list to 50 with generated names; the 51st add is then refused with a single
    // message naming the limit.
    while (project.slideshows.size() < 50)
        ASSERT_EQ(project.AddSlideshow(project.NextSlideshowName()), 0);
    notifier.messages.clear();
    EXPECT_EQ(project.AddSlideshow("One too many"), 1);
    EXPECT_EQ(project.slideshows.size(), 50u);
    EXPECT_EQ(notifier.messages, std::vector<std::string> { "get to Max slideshow count 50!" });
}

TEST_F(ProjectTest, RenamingAppliesTheNameChecks)
{
    ASSERT_EQ(project.AddSlideshow("First"), 0);
    ASSERT_EQ(project.AddSlideshow("Second"), 0);
    project.modified = false;
    // Renames return -1 for a name already taken, an unknown source, an empty name or a name
    // containing a slash, and 0 on success.
    const struct {
        const char* from;
        const char* to;
        int result;
    } cases[] = {
        { "First", "Second", -1 },
        { "Missing", "Other", -1 },
        { "First", "", -1 },
        { "First", "../up", -1 },
        { "First", "A very long new name", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(project.RenameSlideshow(c.from, c.to), c.result);
    }
    // The new name is cut to 15 characters, as AddSlideshow does, and the list order is unchanged.
    EXPECT_EQ(ShowNames(project), (std::vector<std::string> { "A very long new", "Second" }));
    EXPECT_TRUE(project.modified); // a rename must be saved like any change
}

TEST_F(ProjectTest, RemovingAndMovingSlideshowsKeepsTheCurrentIndex)
{
    ASSERT_EQ(project.AddSlideshow("Only"), 0);
    // Removing the only slideshow leaves no current one (-1), and removing from the empty list
    // returns 1.
    EXPECT_EQ(project.RemoveSlideshow(0), 0);
    EXPECT_EQ(project.currentSlideshow, -1);
    EXPECT_EQ(project.RemoveSlideshow(0), 1);

    for (const char* name : { "A", "B", "C" })
        ASSERT_EQ(project.AddSlideshow(name), 0);
    ASSERT_EQ(project.SetCurrentSlideshow(0), 0);
    EXPECT_EQ(project.RemoveSlideshow(0), 0);
    // With A removed, B moves into index 0 and stays current.
    EXPECT_EQ(project.currentSlideshow, 0);
    // An index past the end is refused with 1.
    EXPECT_EQ(project.SetCurrentSlideshow(5), 1);

    ASSERT_EQ(project.AddSlideshow("D"), 0); // B C D, current D
    // Moving D up swaps it with C, and the current index follows it from 2 to 1; moving it down
    // takes it back to 2.
    project.MoveSlideshowUp(2);
    EXPECT_EQ(ShowNames(project), (std::vector<std::string> { "B", "D", "C" }));
    EXPECT_EQ(project.currentSlideshow, 1);
    project.MoveSlideshowDown(1);
    EXPECT_EQ(project.currentSlideshow, 2);
    project.MoveSlideshowDown(2); // the last does nothing
    // The first slideshow cannot move up, so the order settles back to B C D.
    project.MoveSlideshowUp(0);
    EXPECT_EQ(ShowNames(project), (std::vector<std::string> { "B", "C", "D" }));
    // Each position is renumbered to match its index after the moves.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(project.slideshows[static_cast<std::size_t>(i)]->position, i);

    // Names from the count upwards, skipping taken ones.
    project.RemoveAllSlideshows();
    ASSERT_EQ(project.AddSlideshow("Slideshow_2"), 0);
    ASSERT_EQ(project.AddSlideshow("Slideshow_3"), 0);
    // The count is 2 and both "Slideshow_2" and "Slideshow_3" are taken, so the first free name is
    // "Slideshow_4".
    EXPECT_EQ(project.NextSlideshowName(), "Slideshow_4");
}

TEST_F(ProjectTest, AddingPicturesAndTheCover)
{
    // Two files share the name red.png in different folders: a 200x100 red one and a 30x60 blue
    // one.
    const std::string red = WritePicture(base / "a/red.png", 200, 100, QColor(255, 0, 0));
    const std::string other = WritePicture(base / "b/red.png", 30, 60, QColor(0, 0, 255));
    WriteText(base / "a/broken.jpg", "not a picture at all");
    ASSERT_EQ(project.AddSlideshow("One"), 0);
    ASSERT_EQ(project.AddSlideshow("Two"), 0);
    Slideshow& one = *project.slideshows[0];
    Slideshow& two = *project.slideshows[1];

    // The same path is refused a second time, and so are an empty path, a missing file and an
    // undecodable file; a same-named file from another folder is accepted, and so is a picture
    // already used by another slideshow.
    const struct {
        Slideshow* show;
        std::string path;
        int result;
    } adds[] = {
        { &one, red, 0 },
        { &one, red, 1 },
        { &one, "", 1 },
        { &one, base / "a/missing.png", 1 },
        { &one, base / "a/broken.jpg", 1 },
        { &one, other, 0 },
        { &two, red, 0 },
    };
    for (const auto& add : adds) {
        SCOPED_TRACE(add.path);
        EXPECT_EQ(add.show->AddPicture(add.path, project.defaults), add.result);
    }
    ASSERT_EQ(one.pictures.size(), 2u);
    EXPECT_EQ(one.pictures[0]->fileName, "red.png");
    // sizeText is SizeText applied to the file's size on disk.
    EXPECT_EQ(one.pictures[0]->sizeText, SizeText(fs::file_size(red)));
    EXPECT_FALSE(one.pictures[0]->typeName.empty());
    EXPECT_EQ(one.pictures[0]->startText, "00:00:00");
    EXPECT_EQ(one.pictures[1]->startSeconds, 4); // 149 frames at 29.97 truncate to 4 s

    // The first picture drew the 80x60 cover: 200x100 fits as 80x40, 10 rows of white above and below.
    const QImage cover(QString::fromStdString(one.coverFile));
    ASSERT_EQ(cover.size(), QSize(80, 60));
    // The 200x100 picture scales to 80x40 and leaves white rows 0 to 9 and 50 to 59, so row 4 is
    // white, row 30 is red and row 55 is white.
    EXPECT_EQ(QColor(cover.pixel(40, 4)), QColor(Qt::white));
    EXPECT_EQ(QColor(cover.pixel(40, 30)).red(), 255);
    EXPECT_EQ(QColor(cover.pixel(40, 55)), QColor(Qt::white));
    // Drawing the cover left the first picture's thumbnail at size index 1, the 80x60 size.
    EXPECT_EQ(one.pictures[0]->thumbnailSize, 1);

    // Beyond the last picture: stored, answered with the last index, nothing drawn.
    fs::remove(one.coverFile);
    EXPECT_EQ(one.SetCover(7), 1);
    EXPECT_EQ(one.coverIndex, 7);
    EXPECT_FALSE(fs::exists(one.coverFile));
    // A negative index clamps to 0; the call returns 0 and redraws the cover file.
    EXPECT_EQ(one.SetCover(-3), 0);
    EXPECT_EQ(one.coverIndex, 0);
    EXPECT_TRUE(fs::exists(one.coverFile));
}

TEST_F(ProjectTest, ThumbnailsAreFittedAndCentred)
{
    const std::string tall = WritePicture(base / "tall.png", 50, 200, QColor(0, 255, 0));
    auto picture = PictureItem::FromFile(tall);
    // A newly read picture has no thumbnail yet.
    EXPECT_EQ(picture->thumbnailSize, PictureItem::kNoThumbnail);
    // A 50x200 picture is fitted by height: 45/200 gives 11.25, so 11 columns are drawn at 60x45;
    // 60/200 gives 15, 120/200 gives 30 and 240/200 gives 60.
    const struct {
        int index;
        QSize size;
        int drawnWidth; // centred horizontally
    } cases[]
        = { { 0, { 60, 45 }, 11 }, { 1, { 80, 60 }, 15 }, { 2, { 160, 120 }, 30 }, { 3, { 320, 240 }, 60 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        picture->MakeThumbnail(c.index, true);
        ASSERT_EQ(picture->thumbnail.size(), c.size);
        EXPECT_EQ(picture->thumbnailSize, c.index);
        // For 60x45 the drawing starts at (60-11)/2 = 24, so column 22 must be white.
        const int left = (c.size.width() - c.drawnWidth) / 2;
        EXPECT_EQ(QColor(picture->thumbnail.pixel(left - 2, c.size.height() / 2)), QColor(Qt::white));
        EXPECT_EQ(QColor(picture->thumbnail.pixel(c.size.width() / 2, c.size.height() / 2)).green(), 255);
    }
    picture->MakeThumbnail(0, false); // one exists: kept
    // The earlier request for index 3 remains in place.
    EXPECT_EQ(picture->thumbnailSize, 3);

    // A large photo is decoded at a reduced size, with the same geometry: 1000x250 fits as 80x20, 20 rows
    // down.
    auto wide = PictureItem::FromFile(WritePicture(base / "wide.jpg", 1000, 250, QColor(0, 0, 255)));
    wide->MakeThumbnail(1, false);
    ASSERT_EQ(wide->thumbnail.size(), QSize(80, 60));
    // 1000x250 fits as 80x20 with its top at row 20, so rows 19 and 40 are white; rows 21 and 38
    // lie inside the band, where a blue above 200 allows for JPEG loss.
    for (int y : { 19, 40 })
        EXPECT_EQ(QColor(wide->thumbnail.pixel(40, y)), QColor(Qt::white)) << y;
    for (int y : { 21, 38 })
        EXPECT_GT(QColor(wide->thumbnail.pixel(40, y)).blue(), 200) << y;
}

TEST_F(ProjectTest, SortingIsStableAndMovingFollowsTheTarget)
{
    ASSERT_EQ(project.AddSlideshow("Sort"), 0);
    Slideshow& show = *project.slideshows[0];
    // Two files named b.png from different folders keep their order under either direction.
    for (const char* path : { "x/c.png", "x/b.png", "y/b.png", "x/a.png" })
        ASSERT_EQ(show.AddPicture(WritePicture(base / path), project.defaults), 0);
    show.pictures[2]->sourceFile += "#second"; // tell the two b.png apart
    // Ascending by name, the two b.png files keep their order, x/b.png then y/b.png, and the
    // descending sort likewise leaves y/b.png ("#second") at index 2.
    show.SortPictures(PictureSortKey::FileName, true);
    EXPECT_EQ(Names(show), (std::vector<std::string> { "a.png", "b.png", "b.png", "c.png" }));
    EXPECT_NE(show.pictures[2]->sourceFile.find("#second"), std::string::npos);
    show.SortPictures(PictureSortKey::FileName, false);
    EXPECT_EQ(Names(show), (std::vector<std::string> { "c.png", "b.png", "b.png", "a.png" }));
    EXPECT_NE(show.pictures[2]->sourceFile.find("#second"), std::string::npos);

    project.modified = false;
    show.SortPictures(PictureSortKey::FileName, false); // already in order: no change, no flag
    EXPECT_FALSE(project.modified);

    // Creation times give b=10, a=10, b#second=20 and c=30, and the tie keeps b before a in the
    // ascending result.
    show.pictures[0]->created = 30;
    show.pictures[1]->created = 10;
    show.pictures[2]->created = 20;
    show.pictures[3]->created = 10;
    show.SortPictures(PictureSortKey::CreationTime, true);
    EXPECT_EQ(Names(show), (std::vector<std::string> { "b.png", "a.png", "b.png", "c.png" }));
    EXPECT_NE(show.pictures[2]->sourceFile.find("#second"), std::string::npos);

    // Moves of the selection, in the order given, next to the target picture.
    const struct {
        std::vector<int> selected;
        int target;
        bool before;
        std::vector<std::string> order;
        int result;
    } moves[] = {
        { { 0, 1 }, 3, true, { "b.png", "b.png", "a.png", "c.png" }, 3 },
        { { 3 }, 0, true, { "c.png", "b.png", "b.png", "a.png" }, 1 },
        { { 0 }, 2, false, { "b.png", "b.png", "c.png", "a.png" }, 1 },
        { { 0, 9 }, 2, false, { "b.png", "c.png", "b.png", "a.png" }, -1 }, // the first move stays
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.target);
        EXPECT_EQ(show.MovePictures(m.selected, m.target, m.before), m.result);
        EXPECT_EQ(Names(show), m.order);
    }
    // An index past the end returns 1, while moving the first up or the last down does nothing and
    // returns 0; only MovePictureDown(0) changes anything, turning b, c, b, a into c, b, b, a.
    EXPECT_EQ(show.MovePictureUp(4), 1);
    EXPECT_EQ(show.MovePictureUp(0), 0);
    EXPECT_EQ(show.MovePictureDown(3), 0);
    EXPECT_EQ(show.MovePictureDown(0), 0);
    EXPECT_EQ(Names(show), (std::vector<std::string> { "c.png", "b.png", "b.png", "a.png" }));
}

// Several pictures moved before or after a target keep the order they were given in.
TEST_F(ProjectTest, MovedSelectionsKeepTheirOrderOnEitherSide)
{
    // The result is again the target's new index: in the first case moving a and b after d gives
    // c, d, a, b, e with d at 1.
    const struct {
        std::vector<int> selected;
        int target;
        bool before;
        std::vector<std::string> order;
        int result;
    } moves[] = {
        { { 0, 1 }, 3, false, { "c.png", "d.png", "a.png", "b.png", "e.png" }, 1 },
        { { 0, 1 }, 3, true, { "c.png", "a.png", "b.png", "d.png", "e.png" }, 3 },
        { { 3, 4 }, 0, false, { "a.png", "d.png", "e.png", "b.png", "c.png" }, 0 },
        { { 3, 4 }, 1, true, { "a.png", "d.png", "e.png", "b.png", "c.png" }, 3 },
        { { 4, 0 }, 2, false, { "b.png", "c.png", "e.png", "a.png", "d.png" }, 1 },
        { { 1, 2, 4 }, 2, false, { "a.png", "c.png", "b.png", "e.png", "d.png" },
            1 }, // the target itself stays
    };
    // Each case gets its own slideshow of a to e, in a folder named after it, so paths never
    // repeat and the cases do not affect each other.
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        SCOPED_TRACE(i);
        const std::string name = "Moves" + std::to_string(i);
        ASSERT_EQ(project.AddSlideshow(name), 0);
        Slideshow& show = *project.slideshows.back();
        for (const char* file : { "a.png", "b.png", "c.png", "d.png", "e.png" })
            ASSERT_EQ(show.AddPicture(WritePicture(base.path() / name / file), project.defaults), 0);
        EXPECT_EQ(show.MovePictures(moves[i].selected, moves[i].target, moves[i].before), moves[i].result);
        EXPECT_EQ(Names(show), moves[i].order);
    }
}

TEST_F(ProjectTest, MusicTracks)
{
    ASSERT_EQ(project.AddSlideshow("Music"), 0);
    Slideshow& show = *project.slideshows[0];
    WriteText(base / "music/song.mp3", "x");
    WriteText(base / "music/noise.wav", "x");
    EXPECT_EQ(show.AddDefaultAudio(), 0);
    EXPECT_EQ(show.AddAudio(base / "music/song.mp3", project.paths.projectFolder), 0);
    // Adding the same file again and adding an empty path are both refused with 1.
    EXPECT_EQ(show.AddAudio(base / "music/song.mp3", project.paths.projectFolder), 1);
    EXPECT_EQ(show.AddAudio("", project.paths.projectFolder), 1);
    notifier.messages.clear();
    EXPECT_EQ(show.AddAudio(base / "music/noise.wav", project.paths.projectFolder), 0); // measures 0 s
    // The warning is the only notice given, since the call still returns 0.
    EXPECT_EQ(notifier.messages,
        std::vector<std::string> {
            "file:'" + (base / "music/noise.wav") + "' is not a legal mp3 file, so it will not be added!" });
    // A missing file plays the default music under its own title.
    EXPECT_EQ(show.AddAudio(base / "music/gone.mp3", project.paths.projectFolder), 0);
    // The missing file's track points to the default music, but it keeps its own title and gets a
    // converted file named after that title.
    ASSERT_EQ(show.tracks.size(), 3u);
    EXPECT_EQ(show.tracks[2]->sourceFile, project.paths.defaultMusic);
    EXPECT_EQ(show.tracks[2]->title, "gone");
    EXPECT_EQ(show.tracks[2]->convertedFile, project.paths.projectFolder + "/temp/gone.mp2");
    EXPECT_EQ(show.tracks[1]->startText, "00:01:05");
    EXPECT_EQ(show.tracks[2]->startText, "00:02:10");

    // Moving the last track up puts gone at index 1; moving index 2 down as the last track changes
    // nothing.
    show.MoveAudioUp(2);
    EXPECT_EQ(show.tracks[1]->title, "gone");
    show.MoveAudioDown(2);
    // An index past the end returns 1; removing the first track recomputes the starts, so the new
    // first begins at 00:00:00.
    EXPECT_EQ(show.RemoveAudio(3), 1);
    EXPECT_EQ(show.RemoveAudio(0), 0);
    EXPECT_EQ(show.tracks[0]->startText, "00:00:00");

    // The project's audio is the slideshow's joined file while it has tracks, and the silent file
    // once none remain.
    EXPECT_EQ(show.JoinedAudioPath(), show.joinedAudioFile);
    EXPECT_EQ(project.ProjectAudioFile(), show.joinedAudioFile);
    show.tracks.clear();
    EXPECT_EQ(project.ProjectAudioFile(), project.paths.silentAudio);
}

TEST_F(ProjectTest, SizeEstimateTvStandardAndOutputNames)
{
    ASSERT_EQ(project.AddSlideshow("Big"), 0);
    Slideshow& show = *project.slideshows[0];
    ASSERT_EQ(show.AddPicture(WritePicture(base / "p.png"), project.defaults), 0);
    // The profile sets the extension "mpg" and the rates 8000 and 224, which together make the
    // 8224 kbit/s used below.
    project.profile = OutputProfileNumbers { "DVD", "mpg", "25", 8000, 224 };

    // 1 picture, 60 s + 2 s at NTSC: frameCount from the model's rule; estimate = seconds * kbps * 1.05 /
    // 8192.
    show.SetPicturesSingleTime({ 0 }, 3);
    // With one slideshow the total frames equal its frame count, and the short show raises no
    // warning.
    project.CheckOutputSize();
    EXPECT_EQ(project.totalFrames, show.frameCount);
    EXPECT_FALSE(project.IsOutputTooLarge());
    EXPECT_TRUE(notifier.messages.empty());

    // 8224 kbit/s (video and audio) over 2000 s, 4000 s and 4500 s, with 5 % for the container.
    const struct {
        int seconds;
        float megabytes;
        bool warned;
        bool tooLarge;
    } sizes[]
        = { { 2000, 2108.2f, false, false }, { 4000, 4216.4f, true, false }, { 4500, 4743.5f, true, true } };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.seconds);
        notifier.messages.clear();
        // Adding 1 frame to seconds times 29.97 makes the duration read back as exactly the given
        // seconds.
        show.frameCount = static_cast<int>(static_cast<float>(s.seconds) * 29.97f) + 1;
        project.CheckOutputSize();
        EXPECT_EQ(project.DurationSeconds(), s.seconds);
        EXPECT_NEAR(project.estimatedSizeMB, s.megabytes, 0.5f);
        EXPECT_EQ(!notifier.messages.empty(), s.warned);
        EXPECT_EQ(project.IsOutputTooLarge(), s.tooLarge);
    }

    const struct {
        const char* rate;
        int standard;
    } rates[] = { { "29.97", 0 }, { "25", 1 }, { "15", 1 }, { "30", 1 } };
    for (const auto& r : rates) {
        SCOPED_TRACE(r.rate);
        // Only "29.97" selects standard 0, and every other rate gives 1, in the defaults and in
        // each picture's settings alike.
        project.ApplyAdvancedSettings(r.rate);
        EXPECT_EQ(project.defaults.tvStandard, r.standard);
        EXPECT_EQ(show.pictures[0]->settings.tvStandard, r.standard);
    }

    project.SetOutputFileNames();
    // The output file is the output folder, the slideshow name and the profile's extension.
    EXPECT_EQ(show.outputFile, project.defaults.outputFolder + "/Big.mpg");
    show.SetJoinedAudioPath("/j", "mp2");
    // The joined audio path is the given folder, the slideshow name and the given extension.
    EXPECT_EQ(show.joinedAudioFile, "/j/Big.mp2");
}

TEST(SizeText, Units)
{
    // The unit switches only above an exact power: 1048576 bytes still show as 1024KB and one byte
    // more as 1MB, while a single byte shows as 1KB and zero as 0KB.
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        { 0, "0KB" },
        { 1, "1KB" },
        { 1024, "1KB" },
        { 1025, "1KB" },
        { 2048, "2KB" },
        { 1048576, "1024KB" },
        { 1048577, "1MB" },
        { 5u << 20, "5MB" },
        { 1ull << 30, "1024MB" },
        { (1ull << 30) + 1, "1GB" },
        { 5ull << 30, "5GB" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(SizeText(c.bytes), c.text);
    }
}

TEST_F(ProjectTest, TurnedCopiesNeverOverwriteEachOther)
{
    ASSERT_EQ(project.AddSlideshow("Turns"), 0);
    Slideshow& show = *project.slideshows[0];
    // Both files are named IMG_0001.png and have different sizes, so if the copies shared a name
    // in the temp folder the sizes would show it.
    const std::string first = WritePicture(base / "cam1/IMG_0001.png", 40, 20, QColor(255, 0, 0));
    const std::string second = WritePicture(base / "cam2/IMG_0001.png", 60, 10, QColor(0, 0, 255));
    ASSERT_EQ(show.AddPicture(first, project.defaults), 0);
    ASSERT_EQ(show.AddPicture(second, project.defaults), 0);
    // Both turn directions swap width and height, and each picture gets its own copy in the temp
    // folder.
    EXPECT_EQ(show.pictures[0]->RotateWorkingFile(project.paths.projectFolder, true), 0);
    EXPECT_EQ(show.pictures[1]->RotateWorkingFile(project.paths.projectFolder, false), 0);
    const std::string a = show.pictures[0]->workingFile;
    const std::string b = show.pictures[1]->workingFile;
    EXPECT_NE(a, b);
    EXPECT_EQ(fs::path(a).parent_path(), fs::path(project.defaults.tempFolder));
    EXPECT_EQ(QImage(QString::fromStdString(a)).size(), QSize(20, 40));
    EXPECT_EQ(QImage(QString::fromStdString(b)).size(), QSize(10, 60));
    // A second turn rewrites the copy, never the original.
    EXPECT_EQ(show.pictures[0]->RotateWorkingFile(project.paths.projectFolder, true), 0);
    EXPECT_EQ(show.pictures[0]->workingFile, a);
    // A second quarter turn brings the copy back to 40x20 while the original file keeps its 40x20.
    EXPECT_EQ(QImage(QString::fromStdString(a)).size(), QSize(40, 20));
    EXPECT_EQ(QImage(QString::fromStdString(first)).size(), QSize(40, 20));

    WriteText(base / "x.unknown", "x");
    PictureItem odd;
    odd.workingFile = base / "x.unknown";
    odd.fileName = "x.unknown";
    // An unknown extension returns -1 and leaves workingFile as it was.
    EXPECT_EQ(odd.RotateWorkingFile(project.paths.projectFolder, true), -1);
    EXPECT_EQ(odd.workingFile, base / "x.unknown");
}
