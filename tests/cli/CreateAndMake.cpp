// The command line end to end: a two-slideshow project created from folders, made into videos that are
// read back, and the exit codes of refused and interrupted runs.
#include "modules/encoder/testing/MediaProbe.h"
#include "support/EmfWriter.h"
#include "support/TempFolder.h"

#include <QDir>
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

// exitCode stays -1 only if Cli never fills it in.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built command line with the given arguments and blocks until it ends or the timeout
// passes (five minutes by default). Whether it finished is not checked: the exit code and both
// captured streams are returned as they stand.
CliRun Cli(const QStringList& arguments, int timeoutMs = 300000)
{
    QProcess process;
    process.start(SLIDECASTER_CLI, arguments);
    process.waitForFinished(timeoutMs);
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

// Writes count 320x240 JPEGs named 0.jpg, 1.jpg and so on, each a flat colour whose hue steps by
// 40 degrees modulo 360. For example, hue 200 and count 3 give hues 200, 240 and 280, so
// neighbouring slides differ.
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
    // Two folders give one project with two slideshows, and --seed 4 makes the random transition
    // choice repeatable.
    const CliRun created = Cli({ "create", project, dir.filePath("beach"), dir.filePath("hills"), "--seconds",
        "2", "--transition-seconds", "1", "--effect", "21", "--transition", "18", "--music", music, "--seed",
        "4" });
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();

    const QString output = dir.filePath("videos");
    const CliRun made = Cli({ "make", project, "--output", output, "--profile", "VCD PAL" });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // make prints each video's path on its own line of standard output, one per slideshow.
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
        // The audio must last as long as the video, to within 0.1 s.
        EXPECT_NEAR(info.audio->seconds, frames[i] / 25.0, 0.1);
        // The window passed is 0.5 to 5.5 for the 7 s video and 0.5 to 2.5 for the 4 s one. An RMS
        // above 0.01 shows the music is really audible, not just a silent track.
        EXPECT_GT(probe::Rms(info.audio->mono, info.audio->sampleRate, 0.5, frames[i] / 25.0 - 1.5), 0.01);
    }
}

TEST(CommandLine, RefusedArgumentsAndFilesExitWithOne)
{
    QTemporaryDir dir;
    // In turn: no command, make without a project, a project that does not exist, encode without
    // pictures, encode with a picture that does not exist, a size not in WxH form, an unknown
    // option, and an unknown profile.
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
    // Each parameter is checked against its own range. Blinds strips accept 10 but not 11, Blinds
    // direction refuses 2, Alpha takes one parameter at most, transition 18 takes none, and Wipe's
    // push accepts 0 but refuses 5.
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
        // The sheet is removed first, so that the existence check reflects only this case's run.
        QFile::remove(sheet);
        // A 32x24 sheet with no display time keeps each run short.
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
    // directory_iterator does not descend into subfolders, and subfolders themselves are dropped
    // by the regular-file check.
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
    // 600 s per picture at DVD size makes the encode long enough to be interrupted while it is
    // writing.
    process.start(SLIDECASTER_CLI,
        { "encode", video, dir.filePath("p/0.jpg"), dir.filePath("p/1.jpg"), dir.filePath("p/2.jpg"),
            "--profile", "DVD PAL", "--seconds", "600" });
    ASSERT_TRUE(process.waitForStarted());
    // Interrupt once the encoder has started writing its file beside the earlier one.
    auto writing = [&] { return Files(dir.path()).size() > 1; };
    // Polls at most 600 times, 50 ms apart: about 30 s.
    for (int i = 0; i < 600 && !writing(); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(writing());
    // The encoder gets a moment more to be well into writing before it is stopped.
    QThread::msleep(300);
    process.terminate(); // SIGTERM
    ASSERT_TRUE(process.waitForFinished(60000));
    // An interrupted run exits with 2, unlike refusals, which exit with 1.
    EXPECT_EQ(process.exitCode(), 2) << process.readAllStandardError().toStdString();
    const std::map<std::string, std::string> expected { { "long.mpg", "the earlier video" } };
    // Only long.mpg may remain, with its old bytes: the half-written file is gone and the earlier
    // video was not replaced.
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
    // The output folder already holds a file of the user's, plus a different-format file with the
    // same base name as the video make writes (pictures.mpg, named after the folder).
    std::ofstream((output + "/holiday.jpg").toStdString()) << "the user's photo";
    std::ofstream((output + "/pictures.avi").toStdString()) << "the same name in another format";

    // Each command runs twice, so the second run must replace its own earlier output while leaving
    // the other files alone.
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
        // More than 10000 bytes shows a real video was written, not an empty or stub file.
        EXPECT_GT(files["pictures.mpg"].size(), 10000u);
        // No name may begin with a dot; any such file counts as a leftover temporary.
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
    // An existing project file makes create fail with exit code 1, and its message points to
    // --overwrite.
    const CliRun refused = Cli({ "create", project, dir.filePath("pictures") });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("--overwrite")) << refused.err.toStdString();
    EXPECT_EQ(slidecaster::testing::ReadAll(project.toStdString()), "an earlier project");
    const CliRun replaced = Cli({ "create", project, dir.filePath("pictures"), "--overwrite" });
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    // The replaced file now holds text the earlier one lacked, which shows it was really
    // rewritten.
    EXPECT_NE(slidecaster::testing::ReadAll(project.toStdString()).find("rudadir"), std::string::npos);
}

TEST(CommandLine, CreateForPalThenMakeGivesPal)
{
    QTemporaryDir dir;
    WritePictures(dir.filePath("pictures"), 2, 160);
    const QString project = dir.filePath("pal.prg");
    const CliRun created = Cli({ "create", project, dir.filePath("pictures"), "--tv", "pal", "--seconds", "1",
        "--transition-seconds", "1" });
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();

    // info shows the profile make uses: the current profile's PAL sibling.
    const CliRun info = Cli({ "info", project, "--json" });
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("\"desc_s\": \"DVD PAL\"")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("\"frame_rate\": \"25\"")) << info.out.toStdString();

    // With no --profile, make uses the profile info reported.
    const CliRun made = Cli({ "make", project, "--output", dir.filePath("out") });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const probe::MediaInfo video = probe::Probe(dir.filePath("out/pictures.mpg").toStdString());
    ASSERT_TRUE(video.opened && video.video) << video.error;
    // Comparing numerator against 25 times the denominator accepts any way of writing 25 fps, such
    // as 25/1 or 50/2.
    EXPECT_EQ(video.video->rateNum, 25 * video.video->rateDen);
    EXPECT_EQ(video.video->height, 576);
    // 576 lines is PAL height. Two pictures at 1 s each after the fade-in give 75 frames.
    EXPECT_EQ(video.video->decodedFrames, 25 + 2 * 25); // the fade-in, then 1 s + 1 s per picture
}

TEST(CommandLine, EncodeWritesWhatItsFileNameSays)
{
    QTemporaryDir dir;
    WritePictures(dir.filePath("p"), 1, 10);
    const QString picture = dir.filePath("p/0.jpg");
    struct Case {
        QStringList arguments; // after OUT and the picture
        QString out; // as named
        const char* written; // the file made, null when refused
        const char* codec;
        const char* message; // a piece of standard error
    };
    const Case cases[] = {
        { {}, "holiday.mp4", "holiday.mp4", "h264", "profile \"H.264 MP4 640x480\" for a .mp4 file" },
        { { "--profile", "VCD PAL" }, "party", "party.mpg", "mpeg1video", "written as" },
        { { "--profile", "DVD PAL" }, "clip.mp4", nullptr, nullptr,
            "clip.mp4 ends in .mp4, but the profile \"DVD PAL\" writes .mpg files" },
        { {}, "clip.xyz", nullptr, nullptr, "no profile writes .xyz files" },
        { { "--profile", "VCD PAL" }, "no-such-folder/x.mpg", nullptr, nullptr,
            "no-such-folder: No such file or directory" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out.toStdString() + " " + c.arguments.join(' ').toStdString());
        const CliRun run
            = Cli(QStringList { "encode", dir.filePath(c.out), picture, "--seconds", "1" } + c.arguments);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        if (!c.written) {
            EXPECT_EQ(run.exitCode, 1);
            // A refusal must be exactly one line on standard error.
            EXPECT_EQ(run.err.count('\n'), 1) << "the reason in one line";
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // On success, standard output holds just the path written, with any added extension.
        EXPECT_EQ(run.out.trimmed(), dir.filePath(c.written));
        const probe::MediaInfo video = probe::Probe(dir.filePath(c.written).toStdString());
        ASSERT_TRUE(video.opened && video.video) << video.error;
        EXPECT_EQ(video.video->codec, c.codec);
    }
}

TEST(CommandLine, LibraryChatterGoesToTheRunLog)
{
    QTemporaryDir dir;
    WritePictures(dir.filePath("p"), 1, 300);
    // Music with a stretch of noise in the middle: FFmpeg's decoder complains about it.
    const std::string music
        = slidecaster::testing::ReadAll(std::string(SLIDECASTER_PROGRAM_DIR) + "/menu_pic/default.mp3");
    // 5000 bytes of noise are spliced into the middle of the MP3. The values (i * 7919 + 13) % 251
    // fall between 0 and 250; i = 0 gives 13 and i = 1 gives 151.
    std::string broken = music.substr(0, music.size() / 2);
    for (int i = 0; i < 5000; ++i)
        broken += static_cast<char>((i * 7919 + 13) % 251);
    broken += music.substr(music.size() / 2);
    // Binary mode writes the bytes without changes.
    std::ofstream(dir.filePath("broken.mp3").toStdString(), std::ios::binary) << broken;

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("XDG_RUNTIME_DIR"); // Qt warns about that
    process.setProcessEnvironment(environment);
    process.start(SLIDECASTER_CLI,
        { "encode", dir.filePath("x.mpg"), dir.filePath("p/0.jpg"), "--profile", "VCD PAL", "--seconds", "2",
            "--music", dir.filePath("broken.mp3") });
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    // FFmpeg's own log lines carry the context address as "@ 0x", so its absence shows the
    // decoder's complaints did not reach standard error.
    EXPECT_FALSE(err.contains("@ 0x")) << err.toStdString();
    EXPECT_FALSE(err.contains("QStandardPaths")) << err.toStdString();
    // The run log is log.txt in the shared program folder, where the FFmpeg messages must appear
    // instead.
    const std::string log = slidecaster::testing::ReadAll(std::string(SLIDECASTER_PROGRAM_DIR) + "/log.txt");
    EXPECT_NE(log.find("FFmpeg: [mp3"), std::string::npos);
}

// A copy of the program folder of its own, so that its project folders can be counted.
class PrivateProgramFolder {
public:
    // Copies the command line, its two libraries and the profile and menu_pic folders into a
    // temporary folder. Runs from there create their Project_* folders there rather than in the
    // shared program folder.
    PrivateProgramFolder()
    {
        namespace fs = std::filesystem;
        const fs::path from = SLIDECASTER_PROGRAM_DIR;
        const fs::path to = dir_.path().toStdString();
        for (const char* name : { "slidecaster-cli", "libFenwixEncoder.so", "libxToMp2.so" })
            fs::copy_file(from / name, to / name);
        for (const char* name : { "profile", "menu_pic" })
            fs::copy(from / name, to / name, fs::copy_options::recursive);
    }
    QString Cli() const { return dir_.filePath("slidecaster-cli"); }
    QStringList ProjectFolders() const
    {
        // AllEntries matches both files and folders named Project_*.
        return QDir(dir_.path()).entryList({ "Project_*" }, QDir::AllEntries | QDir::NoDotAndDotDot);
    }

private:
    // QTemporaryDir removes the copy and everything made in it when the object is destroyed.
    QTemporaryDir dir_;
};

TEST(CommandLine, CommandsThatMakeNoProjectLeaveNoProjectFolder)
{
    PrivateProgramFolder program;
    QTemporaryDir dir;
    WritePictures(dir.filePath("pictures"), 2, 60);
    // Like Cli, but it starts this private copy, waits at most two minutes, and returns the exit
    // code with standard error.
    auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.start(program.Cli(), arguments);
        process.waitForFinished(120000);
        return std::make_pair(process.exitCode(), QString::fromUtf8(process.readAllStandardError()));
    };
    const QString project = dir.filePath("trip.prg");
    const auto created = run({ "create", project, dir.filePath("pictures"), "--seconds", "1" });
    ASSERT_EQ(created.first, 0) << created.second.toStdString();
    const QStringList folders = program.ProjectFolders();
    EXPECT_EQ(folders.size(), 1); // the project's own, which lasts

    const QStringList commands[] = {
        { "profiles" },
        { "info", project },
        { "sheet", "--out", dir.filePath("s.png"), "--size", "32x24", "--seconds", "0",
            "--transition-seconds", "1" },
        { "make", project, "--output", dir.filePath("out"), "--profile", "VCD PAL" },
        { "encode", dir.filePath("x.mpg"), dir.filePath("pictures/0.jpg"), "--profile", "VCD PAL",
            "--seconds", "1" },
    };
    for (const QStringList& arguments : commands) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const auto result = run(arguments);
        EXPECT_EQ(result.first, 0) << result.second.toStdString();
        // The list must equal the one after create: no new folder, and the project's own folder
        // still there.
        EXPECT_EQ(program.ProjectFolders(), folders);
    }
}

TEST(CommandLine, CreateOptionsHoldForThatProjectOnly)
{
    QTemporaryDir dir;
    WritePictures(dir.filePath("pictures"), 2, 200);
    const QString first = dir.filePath("first.prg");
    const QString second = dir.filePath("second.prg");
    // Seven seconds, PAL, transition 4 and looping music apply to the first project only.
    const CliRun created = Cli({ "create", first, dir.filePath("pictures"), "--seconds", "7", "--tv", "pal",
        "--transition", "4", "--loop-music" });
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    const CliRun plain = Cli({ "create", second, dir.filePath("pictures") });
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();

    const CliRun firstInfo = Cli({ "info", first, "--json" });
    EXPECT_EQ(firstInfo.out.count("\"transition\": 4,"), 2)
        << firstInfo.out.toStdString(); // --loop-music kept it
    // Seven seconds appears once per picture, so it must occur twice.
    EXPECT_EQ(firstInfo.out.count("\"display_seconds\": 7,"), 2);
    const CliRun secondInfo = Cli({ "info", second, "--json" });
    // The second project was created without options, so it must not inherit the first one's seven
    // seconds or PAL.
    EXPECT_EQ(secondInfo.out.count("\"display_seconds\": 7,"), 0) << secondInfo.out.toStdString();
    EXPECT_TRUE(secondInfo.out.contains("\"tv_standard\": \"ntsc\"")) << secondInfo.out.toStdString();
}

TEST(CommandLine, AnEnhancedMetafileShowsInTheVideo)
{
    QTemporaryDir dir;
    // 640 x 480: the left half red, the right half blue.
    slidecaster::testing::EmfWriter w(640, 480);
    using Emf = slidecaster::testing::EmfWriter;
    w.FillWith(1, Emf::Rgb(220, 0, 0));
    w.Rect(0, 0, 320, 480);
    w.FillWith(2, Emf::Rgb(0, 0, 220));
    w.Rect(320, 0, 640, 480);
    const std::vector<uint8_t> bytes = w.Finish();
    const QString picture = dir.filePath("drawing.emf");
    std::ofstream(picture.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const QString video = dir.filePath("drawing.mp4");
    const CliRun run
        = Cli({ "encode", video, picture, "--seconds", "2", "--effect", "20", "--transition", "0" });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The second argument, true, is passed wherever the test then reads the decoded frames.
    const probe::MediaInfo info = probe::Probe(video.toStdString(), true);
    ASSERT_TRUE(info.opened && info.video) << info.error;
    ASSERT_FALSE(info.video->frames.empty());
    const int w2 = info.video->width, h2 = info.video->height;
    const std::vector<uint8_t>& last = info.video->frames.back();
    // Red is high in V, blue high in U.
    const probe::YuvMean left = probe::RegionMean(last, w2, h2, w2 / 8, h2 / 4, w2 / 4, h2 / 2);
    const probe::YuvMean right = probe::RegionMean(last, w2, h2, w2 * 5 / 8, h2 / 4, w2 / 4, h2 / 2);
    // The thresholds leave room for encoding loss: red gives V above 200 and low U, and blue gives
    // U above 200 and lower V.
    EXPECT_GT(left.v, 200);
    EXPECT_LT(left.u, 110);
    EXPECT_GT(right.u, 200);
    EXPECT_LT(right.v, 140);
}

TEST(CommandLine, CreateFitsTheDisplayTimesToTheMusic)
{
    QTemporaryDir dir;
    WritePictures(dir.filePath("few"), 4, 30);
    WritePictures(dir.filePath("many"), 20, 200);
    // The bundled melody measures 31 s: 1 s fade-in, three 1 s transitions, 27 s over three pictures.
    const QString project = dir.filePath("fitted.prg");
    const CliRun created
        = Cli({ "create", project, dir.filePath("few"), "--transition-seconds", "1", "--fit-music" });
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    // 27 s shared by three pictures gives 9 s each.
    EXPECT_TRUE(created.err.contains("few: fitted to the music (00:00:31), 9 s a picture"))
        << created.err.toStdString();
    const CliRun made = Cli({ "make", project, "--output", dir.filePath("out"), "--profile", "VCD PAL" });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const probe::MediaInfo video = probe::Probe(dir.filePath("out/few.mpg").toStdString());
    ASSERT_TRUE(video.opened && video.video && video.audio) << video.error;
    // 31 s at 25 frames a second is 775 frames.
    EXPECT_EQ(video.video->decodedFrames, 31 * 25);
    EXPECT_NEAR(video.audio->seconds, 31.0, 0.1);

    // Twenty pictures need at least 1 + 19 x (1 + 1) = 39 s: nothing is written.
    const QString refused = dir.filePath("refused.prg");
    const CliRun tooShort
        = Cli({ "create", refused, dir.filePath("many"), "--transition-seconds", "1", "--fit-music" });
    EXPECT_EQ(tooShort.exitCode, 1);
    EXPECT_TRUE(tooShort.err.contains("many: the music (00:00:31) is too short"))
        << tooShort.err.toStdString();
    // A refused create writes no project file.
    EXPECT_FALSE(QFile::exists(refused));
}

TEST(CommandLine, MakeAndEncodeTakeTheFill)
{
    QTemporaryDir dir;
    std::filesystem::create_directories(dir.filePath("tall").toStdString());
    QImage portrait(300, 600, QImage::Format_RGB32);
    portrait.fill(QColor(230, 200, 40));
    portrait.save(dir.filePath("tall/0.png"));
    // Mean Y of the left bar of the fade-in's last frame (352x288: the picture spans 144 columns).
    const auto leftBar = [](const QString& video) {
        const probe::MediaInfo info = probe::Probe(video.toStdString(), true);
        EXPECT_TRUE(info.video && info.video->frames.size() == 25u) << info.error;
        if (!info.video || info.video->frames.size() != 25u)
            return -1.0;
        return probe::RegionMean(info.video->frames[24], 352, 288, 8, 40, 80, 200).y;
    };

    // create --fill would change the shared preferences file other tests read: make's own choice instead.
    const QString project = dir.filePath("tall.prg");
    ASSERT_EQ(Cli({ "create", project, dir.filePath("tall") }).exitCode, 0);
    const CliRun blurred = Cli(
        { "make", project, "--output", dir.filePath("blur"), "--profile", "VCD PAL", "--fill", "blur" });
    ASSERT_EQ(blurred.exitCode, 0) << blurred.err.toStdString();
    // Above 60 shows the left bar carries the picture's yellow rather than black.
    EXPECT_GT(leftBar(dir.filePath("blur/tall.mpg")), 60); // the yellow, blurred and darkened
    const CliRun coloured
        = Cli({ "make", project, "--output", dir.filePath("colour"), "--profile", "VCD PAL" });
    ASSERT_EQ(coloured.exitCode, 0) << coloured.err.toStdString();
    EXPECT_LT(leftBar(dir.filePath("colour/tall.mpg")), 20); // black, the default

    const CliRun encoded = Cli({ "encode", dir.filePath("e.mpg"), dir.filePath("tall/0.png"), "--profile",
        "VCD PAL", "--fill", "blur" });
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err.toStdString();
    EXPECT_GT(leftBar(dir.filePath("e.mpg")), 60);
    // make with no --output and --fill grey must be refused with exit code 1.
    EXPECT_EQ(Cli({ "make", project, "--fill", "grey" }).exitCode, 1);
}
