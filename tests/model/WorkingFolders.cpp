// Project folders: numbering, start-up, discarding unsaved work, deleting safely and moving the
// working folder.
#include "ProjectFixture.h"
#include "model/ProjectFile.h"

#include <set>
#include <sys/stat.h>
#include <thread>

using namespace slidecaster;
using namespace slidecaster::testing_support;
namespace fs = std::filesystem;

// An empty base gives Project_1 and project0.prg, so folders are numbered from 1 and files from 0.
// With Project_1, Project_3.txt and Project_7 present the next folder is one above the highest,
// Project_8. Project_x and project_9 are ignored. With project0.prg and project1.prg present the
// next file is project2.prg.
TEST(WorkingFolders, NumberingOfProjectFoldersAndFiles)
{
    ScratchFolder base;
    EXPECT_EQ(NextProjectFolder(base.path().string()), base / "Project_1");
    EXPECT_EQ(NextProjectFile(base.path().string()), base / "project0.prg");

    fs::create_directories(base / "Project_1");
    fs::create_directories(base / "Project_7");
    WriteText(base / "Project_3.txt", "a file counts too");
    fs::create_directories(base / "Project_x");
    fs::create_directories(base / "project_9"); // names compare case-sensitively
    WriteText(base / "project0.prg", "");
    WriteText(base / "project1.prg", "");
    EXPECT_EQ(NextProjectFolder(base.path().string()), base / "Project_8");
    EXPECT_EQ(NextProjectFile(base.path().string()), base / "project2.prg");
}

// Programs started side by side (the GUI and the command line) never share a project folder.
TEST(WorkingFolders, ClaimingAProjectFolderIsExclusive)
{
    ScratchFolder base;
    // Project_3.txt counts as number 3, so claiming starts at Project_4 and never hands out
    // Project_3.
    WriteText(base / "Project_3.txt", "a file counts too");
    constexpr int kThreads = 6;
    constexpr int kClaims = 20;
    std::vector<std::vector<std::string>> claimed(kThreads);
    std::vector<std::thread> threads;
    // Six threads claim 20 folders each at the same time. All 120 results must be distinct,
    // existing directories, so no two claims return the same folder.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kClaims; ++i)
                claimed[t].push_back(ClaimProjectFolder(base.path().string()));
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::string> distinct;
    for (const auto& folders : claimed)
        for (const std::string& folder : folders) {
            EXPECT_TRUE(fs::is_directory(folder)) << folder;
            distinct.insert(folder);
        }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kClaims));
    EXPECT_EQ(distinct.count(base / "Project_3"), 0u);
    EXPECT_EQ(distinct.count(base / "Project_4"), 1u);

    // Numbered as NextProjectFolder; a base folder that cannot hold one gives nothing.
    ScratchFolder other;
    fs::create_directories(other / "Project_1");
    // Only Project_1 exists in the other base, so its first claim is Project_2.
    EXPECT_EQ(ClaimProjectFolder(other.path().string()), other / "Project_2");
    EXPECT_EQ(ClaimProjectFolder(other / "missing"), "");
}

TEST_F(ProjectTest, StartUpSetsPathsAndCreatesOnlyTheProjectAndTempFolders)
{
    // The fixture's project sits in the base's first folder, Project_1, with temp and Output
    // inside it. The music, silent audio, default image, log and project file paths all come from
    // the base. Only temp is created; Output is not, and the project starts unmodified.
    EXPECT_EQ(project.paths.projectFolder, base / "Project_1");
    EXPECT_EQ(project.defaults.tempFolder, base / "Project_1/temp");
    EXPECT_EQ(project.defaults.outputFolder, base / "Project_1/Output");
    EXPECT_EQ(project.paths.defaultMusic, base / "menu_pic/default.mp3");
    EXPECT_EQ(project.paths.silentAudio, base / "menu_pic/silent.mp2");
    EXPECT_EQ(project.paths.defaultImage, base / "res/defaultImage.bmp");
    EXPECT_EQ(project.paths.logFile, base / "log.txt");
    EXPECT_EQ(project.paths.projectFile, base / "project0.prg");
    EXPECT_TRUE(fs::is_directory(project.defaults.tempFolder));
    EXPECT_FALSE(fs::exists(project.defaults.outputFolder));
    EXPECT_FALSE(project.modified);

    // The profile's frame rate decides the TV standard at start-up.
    const struct {
        const char* rate;
        int standard;
    } rates[] = { { "25", 1 }, { "29.97", 0 }, { "15", 0 } }; // "15": the preferences' NTSC stays
    SlideshowProject next(base.path());
    for (const auto& r : rates) {
        SCOPED_TRACE(r.rate);
        next.profile = OutputProfileNumbers { "", "mpg", r.rate, 6000, 224 };
        StartUpProject(next, base.path().string());
        EXPECT_EQ(next.defaults.tvStandard, r.standard);
        // &r - rates is the row's index. Each StartUpProject claims the next folder, Project_2
        // then 3 then 4, because the fixture's project already holds Project_1.
        EXPECT_EQ(next.paths.projectFolder, base / ("Project_" + std::to_string(2 + (&r - rates))));
    }
}

TEST_F(ProjectTest, DiscardingAnUnsavedProject)
{
    const std::string projectFolder = project.paths.projectFolder;
    // An unsaved project's folder is removed as a whole.
    DiscardUnsavedProjectFolder(project);
    EXPECT_FALSE(fs::exists(projectFolder));

    // A video in the output folder keeps that folder and the project folder.
    StartNewProject(project);
    const std::string second = project.paths.projectFolder;
    // StartNewProject creates the Output folder, which start-up leaves uncreated.
    EXPECT_TRUE(fs::is_directory(project.defaults.outputFolder));
    WriteText(project.defaults.outputFolder + "/Slideshow_0.mpg", "video");
    WriteText(project.defaults.tempFolder + "/Slideshow_0.m2v", "stream");
    DiscardUnsavedProjectFolder(project);
    // The temp folder goes with the stream inside it, but the video in Output stays, and so does
    // its folder.
    EXPECT_FALSE(fs::exists(project.defaults.tempFolder));
    EXPECT_TRUE(fs::exists(project.defaults.outputFolder + "/Slideshow_0.mpg"));

    // A saved project keeps everything.
    StartNewProject(project);
    project.modified = true;
    ASSERT_TRUE(SaveProjectSilently(project));
    DiscardUnsavedProjectFolder(project);
    // After SaveProjectSilently the project counts as saved, so discarding removes nothing.
    EXPECT_TRUE(fs::is_directory(project.defaults.tempFolder));
}

TEST_F(ProjectTest, OnlyFoldersThisRunCreatedAreDeleted)
{
    // A project whose folders were not made by this run (as after opening a file naming them).
    ScratchFolder elsewhere;
    WriteText(elsewhere / "work/temp/keep.bmp", "x");
    project.paths.projectFolder = elsewhere / "work";
    // The folders here were set with SetWorkingFolder rather than created by this run. Discarding
    // therefore keeps keep.bmp, and DeleteCreatedFolderTree refuses both the foreign temp folder
    // and the base.
    SetWorkingFolder(project, project.paths.projectFolder);
    project.paths.projectFile = base / "never-saved.prg";
    DiscardUnsavedProjectFolder(project);
    EXPECT_TRUE(fs::exists(elsewhere / "work/temp/keep.bmp"));
    EXPECT_FALSE(DeleteCreatedFolderTree(project, elsewhere / "work/temp"));
    EXPECT_FALSE(DeleteCreatedFolderTree(project, base.path().string()));
}

TEST(WorkingFolders, DeleteFolderTreeNeverFollowsLinks)
{
    ScratchFolder base;
    WriteText(base / "outside/precious.txt", "keep me");
    WriteText(base / "tree/a/b/file.txt", "x");
    // The links point outside the tree, so deleting the tree must remove the links themselves and
    // leave their targets alone.
    fs::create_directory_symlink(base / "outside", base / "tree/a/link");
    fs::create_symlink(base / "outside/precious.txt", base / "tree/file-link");
    fs::create_directory_symlink(base / "outside", base / "linked-tree");

    EXPECT_FALSE(DeleteFolderTree(base / "linked-tree")); // a link to a folder is not a folder to empty
    // The directory link inside the tree and the file link go with the tree, while
    // outside/precious.txt keeps its text.
    EXPECT_TRUE(DeleteFolderTree(base / "tree"));
    EXPECT_FALSE(fs::exists(base / "tree"));
    EXPECT_EQ(ReadText(base / "outside/precious.txt"), "keep me");
    // A missing path returns false.
    EXPECT_FALSE(DeleteFolderTree(base / "missing"));
}

TEST_F(ProjectTest, MovingTheWorkingFolderCarriesTempFilesAlong)
{
    // Same folder: nothing happens.
    const std::string oldTemp = project.defaults.tempFolder;
    // Moving to the folder already in use returns true and leaves the paths as they were.
    EXPECT_TRUE(MoveWorkingFolder(project, project.paths.projectFolder));
    EXPECT_EQ(project.defaults.tempFolder, oldTemp);

    const std::string picture = WritePicture(base / "photos/IMG_0001.png", 40, 20);
    ASSERT_EQ(project.AddSlideshow("Trip"), 0);
    Slideshow& show = *project.slideshows[0];
    ASSERT_EQ(show.AddPicture(picture, project.defaults), 0);
    // The working copy is made in temp with its width and height swapped, which the size check
    // after each move confirms against the source's 40 by 20.
    ASSERT_EQ(show.pictures[0]->RotateWorkingFile(project.paths.projectFolder, true), 0);
    WriteText(oldTemp + "/song.mp2", "converted");
    WriteText(oldTemp + "/sub/nested.bin", "nested");

    // Another filesystem when one is at hand, so the copy-and-verify path runs too.
    std::vector<fs::path> targets = { base.path() / "moved" };
    struct stat a {
    }, b {};
    // /dev/shm is added as a target only when both stat calls succeed, it is writable and its
    // st_dev differs from the base's, that is, when it lies on another filesystem.
    if (::stat("/dev/shm", &a) == 0 && ::stat(base.path().c_str(), &b) == 0 && a.st_dev != b.st_dev
        && ::access("/dev/shm", W_OK) == 0)
        targets.push_back(fs::path("/dev/shm") / ("slidecaster-move-" + base.path().filename().string()));
    // The targets are used in turn, so the second move starts from the first target. That is why
    // fromTemp is read again on each pass.
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        const std::string fromTemp = project.defaults.tempFolder;
        EXPECT_TRUE(MoveWorkingFolder(project, target.string()));
        const std::string newTemp = (target / "temp").string();
        EXPECT_EQ(project.defaults.tempFolder, newTemp);
        EXPECT_EQ(project.defaults.outputFolder, (target / "Output").string());
        EXPECT_EQ(ReadText(newTemp + "/song.mp2"), "converted");
        EXPECT_EQ(ReadText(newTemp + "/sub/nested.bin"), "nested");
        // After each move the picture's working file, the show's stream file and the show's cover
        // all point into the new temp folder. The last two are named from the show's title,
        // "Trip".
        EXPECT_EQ(fs::path(show.pictures[0]->workingFile).parent_path(), fs::path(newTemp));
        EXPECT_EQ(QImage(QString::fromStdString(show.pictures[0]->workingFile)).size(), QSize(20, 40));
        EXPECT_EQ(show.videoStreamFile, newTemp + "/Trip.m2v");
        EXPECT_EQ(show.coverFile, newTemp + "/cover_Trip.bmp");
        // The old copy is gone, so the temp files were moved, not only copied.
        EXPECT_FALSE(fs::exists(fromTemp + "/song.mp2"));
    }
    // Only the /dev/shm target lies outside the scratch folder, so it alone is removed by hand.
    for (std::size_t i = 1; i < targets.size(); ++i)
        fs::remove_all(targets[i]);
}

TEST_F(ProjectTest, MovingOutOfAForeignTempFolderTakesOnlyTheProjectsFiles)
{
    // The temp folder a project file named: a folder of the user's with files of its own.
    ScratchFolder elsewhere;
    const std::string foreignTemp = elsewhere / "docs";
    WriteText(foreignTemp + "/letter.txt", "mine");
    project.defaults.tempFolder = foreignTemp;
    ASSERT_EQ(project.AddSlideshow("Show"), 0);
    Slideshow& show = *project.slideshows[0];
    ASSERT_EQ(show.AddPicture(WritePicture(base / "p/a.png"), project.defaults), 0);
    // Placing the working file in the foreign temp folder gives the move one file of the project's
    // own to carry out of it.
    show.pictures[0]->workingFile = WritePicture(foreignTemp + "/1_a.png");

    // Only files the project refers to leave the foreign temp folder. The working picture moves
    // into the new temp folder, and the user's letter stays where it is and is not copied.
    EXPECT_TRUE(MoveWorkingFolder(project, base / "new"));
    EXPECT_EQ(ReadText(foreignTemp + "/letter.txt"), "mine");
    EXPECT_FALSE(fs::exists(foreignTemp + "/1_a.png"));
    EXPECT_EQ(show.pictures[0]->workingFile, base / "new/temp/1_a.png");
    EXPECT_TRUE(fs::exists(show.pictures[0]->workingFile));
    EXPECT_FALSE(fs::exists(base / "new/temp/letter.txt"));
}
