// Slideshows made from chosen pictures and from folders: names, music, skipped files and the size limit.
#include "model/PictureImport.h"

#include "ProjectFixture.h"

using namespace slidecaster;
using namespace slidecaster::testing_support;

TEST_F(ProjectTest, ClashingFolderNamesGetPlusSignsWithinFifteenCharacters)
{
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        { "Holiday", "Holiday" },
        { "Holiday", "Holiday+" },
        { "Holiday", "Holiday++" },
        { "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNO" },
        { "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMN+" },
        { "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLM++" },
        // Blanks the cut leaves at the end are dropped, also before the "+" signs.
        { "Summer holiday in Greece", "Summer holiday" },
        { "Summer holiday in Greece", "Summer holiday+" },
        { "ABCDEFGHIJKLM O", "ABCDEFGHIJKLM O" },
        { "ABCDEFGHIJKLM O", "ABCDEFGHIJKLM+" },
        { "   ", "Slideshow_10" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = AddSlideshowNamedAfter(project, c.name);
        ASSERT_GE(index, 0);
        EXPECT_EQ(project.slideshows[static_cast<std::size_t>(index)]->name, c.expected);
    }
    EXPECT_EQ(AddSlideshowNamedAfter(project, "a/b"), -1);

    // Every variant taken, or the project full: the import gives up instead of trying forever.
    project.RemoveAllSlideshows();
    for (int signs = 0; signs <= 15; ++signs)
        ASSERT_GE(AddSlideshowNamedAfter(project, "X"), 0);
    EXPECT_EQ(project.slideshows.back()->name, "+++++++++++++++");
    EXPECT_EQ(AddSlideshowNamedAfter(project, "X"), -1);
    while (project.slideshows.size() < 50)
        ASSERT_EQ(project.AddSlideshow(project.NextSlideshowName()), 0);
    EXPECT_EQ(AddSlideshowNamedAfter(project, "New"), -1);
}

TEST_F(ProjectTest, FoldersBecomeSlideshowsNamedAfterThem)
{
    std::vector<std::string> log;
    project.services.log = [&](std::string_view line) { log.emplace_back(line); };
    WritePicture(base / "import/Beach/b.PNG");
    WritePicture(base / "import/Beach/a.png");
    WriteText(base / "import/Beach/notes.txt", "x");
    WriteText(base / "import/Beach/broken.jpg", "not a picture");
    WritePicture(base / "import/Beach/inner/c.png"); // sub-folders are not read
    std::filesystem::create_directories(base / "import/Empty");
    WritePicture(base / "import/Hills/x.bmp");

    const std::vector<ImportResult> results = ImportPictureFolders(
        project, { base / "import/Beach", base / "import/Empty", base / "import/Hills/" });
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].status, ImportStatus::Added);
    EXPECT_EQ(results[1].status, ImportStatus::Empty);
    EXPECT_EQ(results[2].status, ImportStatus::Added);
    ASSERT_EQ(project.slideshows.size(), 2u);
    const Slideshow& beach = *project.slideshows[0];
    EXPECT_EQ(beach.name, "Beach");
    ASSERT_EQ(beach.pictures.size(), 2u);
    EXPECT_EQ(beach.pictures[0]->fileName, "a.png");
    EXPECT_EQ(beach.pictures[1]->fileName, "b.PNG");
    ASSERT_EQ(beach.tracks.size(), 1u);
    EXPECT_EQ(beach.tracks[0]->sourceFile, project.paths.defaultMusic);
    EXPECT_EQ(project.slideshows[1]->name, "Hills");
    EXPECT_EQ(log, (std::vector<std::string> { "Add Slideshow named Beach", "Add Slideshow named Hills" }));

    // Chosen files: the next free default name, one slideshow; nothing readable leaves nothing behind.
    const ImportResult chosen
        = AddSlideshowWithPictures(project, { base / "import/Hills/x.bmp", base / "missing.png" });
    EXPECT_EQ(chosen.status, ImportStatus::Added);
    EXPECT_EQ(project.slideshows[static_cast<std::size_t>(chosen.slideshow)]->name, "Slideshow_2");
    EXPECT_EQ(AddSlideshowWithPictures(project, { base / "missing.png" }).status, ImportStatus::Empty);
    EXPECT_EQ(project.slideshows.size(), 3u);
}

TEST_F(ProjectTest, ImportStopsWhenTheOutputWouldGrowTooLarge)
{
    for (const char* name : { "a", "b", "c" })
        WritePicture(base / (std::string("big/") + name + ".png"));
    WritePicture(base / "later/d.png");
    project.defaults.effect.singleSeconds = 60;
    project.profile = OutputProfileNumbers { "huge", "mpg", "29.97", 600000, 0 };

    const std::vector<ImportResult> results = ImportPictureFolders(project, { base / "big", base / "later" });
    ASSERT_EQ(results.size(), 1u); // the second folder is not tried
    EXPECT_EQ(results[0].status, ImportStatus::TooMany);
    ASSERT_EQ(project.slideshows.size(), 1u);
    EXPECT_EQ(project.slideshows[0]->pictures.size(), 1u);
    EXPECT_FALSE(project.IsOutputTooLarge());
    ASSERT_FALSE(notifier.messages.empty());
    EXPECT_EQ(notifier.messages.back(), "Add too many images then output disk can contain!");
}
