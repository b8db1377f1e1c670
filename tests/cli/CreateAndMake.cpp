// The command line end to end: a two-slideshow project created from folders, made into videos that are
// read back, and the exit codes of refused and interrupted runs.
#include "modules/encoder/testing/MediaProbe.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace probe = slidecaster::encoder::testing;

namespace {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun Cli(const QStringList& arguments, int timeoutMs = 300000)
{
    QProcess process;
    process.start(SLIDECASTER_CLI, arguments);
    process.waitForFinished(timeoutMs);
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

void WritePictures(const QString& folder, int count, int hue)
{
    std::filesystem::create_directories(folder.toStdString());
    for (int i = 0; i < count; ++i) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((hue + 40 * i) % 360, 200, 200));
        image.save(folder + QString("/%1.jpg").arg(i));
    }
}

} // namespace

TEST(CommandLine, CreateThenMakeTwoSlideshows)
{
    QTemporaryDir dir;
    WritePictures(dir.filePath("beach"), 3, 0);
    WritePictures(dir.filePath("hills"), 2, 120);
    const QString project = dir.filePath("trip.prg");
    const QString music = QString(SLIDECASTER_PROGRAM_DIR) + "/menu_pic/default.mp3";
    const CliRun created = Cli({ "create", project, dir.filePath("beach"), dir.filePath("hills"), "--seconds",
        "2", "--transition-seconds", "1", "--effect", "21", "--transition", "18", "--music", music, "--seed",
        "4" });
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();

    const QString output = dir.filePath("videos");
    const CliRun made = Cli({ "make", project, "--output", output, "--profile", "VCD PAL" });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QStringList videos = made.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(videos.size(), 2);

    // 1 s fade-in plus 3 s per further picture, at 25 frames a second; both carry the first one's music.
    const int frames[] = { 25 + 2 * 75, 25 + 75 };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(videos[i].toStdString());
        EXPECT_TRUE(videos[i].startsWith(output));
        const probe::MediaInfo info = probe::Probe(videos[i].toStdString());
        ASSERT_TRUE(info.opened) << info.error;
        ASSERT_TRUE(info.video && info.audio);
        EXPECT_EQ(info.video->codec, "mpeg1video");
        EXPECT_EQ(info.video->decodedFrames, frames[i]);
        EXPECT_NEAR(info.audio->seconds, frames[i] / 25.0, 0.1);
        EXPECT_GT(probe::Rms(info.audio->mono, info.audio->sampleRate, 0.5, frames[i] / 25.0 - 1.5), 0.01);
    }
}

TEST(CommandLine, RefusedArgumentsAndFilesExitWithOne)
{
    QTemporaryDir dir;
    const QStringList cases[] = {
        {},
        { "make" },
        { "make", dir.filePath("missing.prg") },
        { "encode", dir.filePath("x.mpg") },
        { "encode", dir.filePath("x.mpg"), dir.filePath("missing.jpg") },
        { "sheet", "--out", dir.filePath("s.png"), "--size", "12" },
        { "profiles", "--bogus" },
        { "encode", dir.filePath("x.mpg"), "--profile", "no such profile", dir.filePath("missing.jpg") },
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliRun run = Cli(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(run.err.isEmpty());
    }
}

TEST(CommandLine, SheetParametersAreTheValuesTheSettingsDialogsOffer)
{
    QTemporaryDir dir;
    const QString sheet = dir.filePath("s.png");
    struct Case {
        QStringList transitionAndParams;
        const char* refusal; // a piece of the message on standard error; null when the sheet is made
    };
    const Case cases[] = {
        { { "--transition", "2", "--param", "1", "--param", "10" }, nullptr },
        { { "--transition", "2", "--param", "1", "--param", "11" }, "Strips of Blinds takes 4 to 10" },
        { { "--transition", "2", "--param", "2" },
            "Direction of Blinds takes 0 Left to right, 1 Right to left" },
        { { "--transition", "0", "--param", "1", "--param", "1" }, "Alpha takes at most 1 --param" },
        { { "--transition", "18", "--param", "0" }, "random takes no --param" },
        { { "--transition", "16", "--param", "3", "--param", "0" }, nullptr },
        { { "--transition", "16", "--param", "3", "--param", "5" }, "Push of Wipe takes 1 Yes, 0 No" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transitionAndParams.join(' ').toStdString());
        QFile::remove(sheet);
        const CliRun run = Cli(QStringList { "sheet", "--out", sheet, "--size", "32x24", "--seconds", "0",
                                   "--transition-seconds", "1" }
            + c.transitionAndParams);
        if (c.refusal) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains(c.refusal)) << run.err.toStdString();
            EXPECT_FALSE(QFile::exists(sheet));
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_TRUE(QFile::exists(sheet));
        }
    }
}

// Files in `folder` (not below it) with their bytes.
std::map<std::string, std::string> Files(const QString& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString()))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = slidecaster::testing::ReadAll(entry.path());
    return files;
}

TEST(CommandLine, AStoppedEncodeLeavesTheEarlierVideoIntact)
{
    QTemporaryDir dir;
    WritePictures(dir.filePath("p"), 3, 200);
    const QString video = dir.filePath("long.mpg");
    std::ofstream(video.toStdString()) << "the earlier video";
    QProcess process;
    process.start(SLIDECASTER_CLI,
        { "encode", video, dir.filePath("p/0.jpg"), dir.filePath("p/1.jpg"), dir.filePath("p/2.jpg"),
            "--profile", "DVD PAL", "--seconds", "600" });
    ASSERT_TRUE(process.waitForStarted());
    // Interrupt once the encoder has started writing its file beside the earlier one.
    auto writing = [&] { return Files(dir.path()).size() > 1; };
    for (int i = 0; i < 600 && !writing(); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(writing());
    QThread::msleep(300);
    process.terminate(); // SIGTERM
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 2) << process.readAllStandardError().toStdString();
    const std::map<std::string, std::string> expected { { "long.mpg", "the earlier video" } };
    EXPECT_EQ(Files(dir.path()), expected);
}

TEST(CommandLine, MakeAndDemoWorkInAFolderWithOtherFilesAgainAndAgain)
{
    QTemporaryDir dir;
    WritePictures(dir.filePath("pictures"), 2, 30);
    const QString project = dir.filePath("trip.prg");
    const CliRun created = Cli({ "create", project, dir.filePath("pictures"), "--seconds", "1",
        "--transition-seconds", "1", "--seed", "2" });
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    const QString output = dir.filePath("Videos");
    std::filesystem::create_directories(output.toStdString());
    std::ofstream((output + "/holiday.jpg").toStdString()) << "the user's photo";
    std::ofstream((output + "/pictures.avi").toStdString()) << "the same name in another format";

    const QStringList runs[] = {
        { "make", project, "--output", output, "--profile", "VCD PAL" },
        { "make", project, "--output", output, "--profile", "VCD PAL" },
        { "demo", "--output", output, "--profile", "VCD PAL", "--seed", "1" },
        { "demo", "--output", output, "--profile", "VCD PAL", "--seed", "1" },
    };
    for (const QStringList& arguments : runs) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliRun made = Cli(arguments);
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        auto files = Files(output);
        EXPECT_EQ(files["holiday.jpg"], "the user's photo");
        EXPECT_EQ(files["pictures.avi"], "the same name in another format");
        EXPECT_GT(files["pictures.mpg"].size(), 10000u);
        for (const auto& [name, bytes] : files)
            EXPECT_NE(name.front(), '.') << "a temporary file stayed: " << name;
    }
    EXPECT_EQ(Files(output).size(), 2u + 1u + 2u + 1u); // theirs, ours, the demo's two videos and demo.prg
}

TEST(CommandLine, CreateReplacesAProjectFileOnlyWhenTold)
{
    QTemporaryDir dir;
    WritePictures(dir.filePath("pictures"), 1, 90);
    const QString project = dir.filePath("trip.prg");
    std::ofstream(project.toStdString()) << "an earlier project";
    const CliRun refused = Cli({ "create", project, dir.filePath("pictures") });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("--overwrite")) << refused.err.toStdString();
    EXPECT_EQ(slidecaster::testing::ReadAll(project.toStdString()), "an earlier project");
    const CliRun replaced = Cli({ "create", project, dir.filePath("pictures"), "--overwrite" });
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_NE(slidecaster::testing::ReadAll(project.toStdString()).find("rudadir"), std::string::npos);
}
