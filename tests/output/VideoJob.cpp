// The make-video job: progress arithmetic, disk space, the output folder rule, stops, failures and
// a whole two-slideshow job read back from its files.
#include "output/VideoJob.h"

#include "modules/encoder/testing/MediaProbe.h"
#include "output/TestProfiles.h"
#include "platform/BaseFolder.h"
#include "support/SineWav.h"
#include "support/TempFolder.h"

#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

using namespace slidecaster;
using slidecaster::testing::ReadAll;
namespace probe = slidecaster::encoder::testing;

namespace {

// 352x288 MPEG-1 at 25 fps, matching the numbers SetUp writes into project.profile (VCD PAL, mpg,
// 25, 1150).
OutputProfile SmallMpegProfile()
{
    OutputProfile profile
        = slidecaster::testing::MakeProfile("mpeg1video", "352x288", "25", "1150", "mp2", "44100", "mpg");
    profile.shortDescription = "VCD PAL";
    return profile;
}

// Every file below `folder` (relative name) with its bytes.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder)
{
    // Keys are paths relative to folder. An error quietly ends the walk with what was read so far,
    // and a missing folder gives an empty map. Comparing two maps shows any file added, removed or
    // changed.
    std::map<std::string, std::string> contents;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            contents[std::filesystem::relative(it->path(), folder).string()] = ReadAll(it->path());
    return contents;
}

// The job reports to its observer; messages are guarded by the mutex. The last progress position
// and the end result are atomics that start at -1, so a value never reported stays visible.
class Recorder final : public VideoJobObserver {
public:
    void JobMessage(JobNotice, std::string_view text, std::string_view) override
    {
        std::lock_guard lock(mutex);
        messages.emplace_back(text);
    }
    void JobProgress(int position) override { last = position; }
    void JobEnded(int result) override { ended = result; }

    std::mutex mutex;
    std::vector<std::string> messages;
    std::atomic<int> last { -1 };
    std::atomic<int> ended { -1 };
};

class VideoJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder as base lets the job find its encoder module.
        // AMissingEncoderFailsTheJob points it elsewhere, and TearDown clears it for other tests.
        SetBaseFolder(SLIDECASTER_PROGRAM_DIR);
        const std::filesystem::path root = dir.path().toStdString();
        project.paths.projectFolder = (root / "Project_0").string();
        project.paths.silentAudio
            = (std::filesystem::path(SLIDECASTER_PROGRAM_DIR) / "menu_pic" / "silent.mp2").string();
        project.paths.logFile = (root / "log.txt").string();
        project.defaults.tvStandard = 1;
        project.defaults.tempFolder = (root / "Project_0" / "temp").string();
        project.defaults.outputFolder = (root / "Project_0" / "Output").string();
        // Only the temp folder is created here; the output folder is left for the job to create.
        std::filesystem::create_directories(project.defaults.tempFolder);
        project.profile = OutputProfileNumbers { "VCD PAL", "mpg", "25", 1150, 224 };
    }
    void TearDown() override { SetBaseFolder({}); }

    // Each picture is saved as a 160x120 PNG filled with its own hue, (i * 70) % 360 giving 0, 70,
    // 140 and so on. It is shown for displaySeconds with 1-second transitions. RecalcTiming runs
    // after all pictures are in, and zero pictures adds an empty slideshow.
    void AddSlideshow(const std::string& name, int pictures, int displaySeconds = 1)
    {
        auto show = std::make_unique<Slideshow>();
        show->name = name;
        for (int i = 0; i < pictures; ++i) {
            QImage image(160, 120, QImage::Format_RGB32);
            image.fill(QColor::fromHsv((i * 70) % 360, 200, 220));
            const QString file = dir.filePath(QString::fromStdString(name) + QString::number(i) + ".png");
            image.save(file);
            auto picture = std::make_unique<PictureItem>();
            picture->workingFile = file.toStdString();
            picture->settings.tvStandard = 1;
            picture->settings.effect.singleSeconds = displaySeconds;
            picture->settings.effect.transitionSeconds = 1;
            show->pictures.push_back(std::move(picture));
        }
        show->RecalcTiming();
        project.slideshows.push_back(std::move(show));
    }

    QTemporaryDir dir;
    SlideshowProject project { SLIDECASTER_PROGRAM_DIR };
    Recorder recorder;
    OutputProfile profile = SmallMpegProfile();
};

} // namespace

TEST(VideoJobProgress, SlideshowsShareTheRangeByTheirFrames)
{
    // The second slideshow's 750 frames start at frame 250 of 1000. Its base is 65535 * 250 / 1000
    // = 16383.75, kept as 16383, and its scale is 750 / 1000 = 0.75.
    const JobProgressScale first = ProgressScaleFor(0, 250, 1000);
    const JobProgressScale second = ProgressScaleFor(250, 750, 1000);
    EXPECT_EQ(first.base, 0);
    EXPECT_EQ(second.base, 16383);
    EXPECT_FLOAT_EQ(second.scale, 0.75f);
    // 16383 + 0.75 * 65535 = 65534.25, truncated to 65534, so the second slideshow's own full
    // position stays within the job's range.
    EXPECT_EQ(JobProgressPosition(second, 65535), 65534);
    EXPECT_EQ(JobProgressPosition(second, 1 << 20), 65534); // larger values count as 65535
    EXPECT_EQ(JobProgressPosition(ProgressScaleFor(0, 0, 0), 40000), 0); // never divides by zero
}

TEST_F(VideoJobTest, DiskSpaceNeedsTwiceTheEstimateOnOneDrive)
{
    AddSlideshow("show", 2);
    project.estimatedSizeMB = 0;
    struct Case {
        unsigned long long outputDevice, tempDevice;
        double outputFree, tempFree;
        bool passes;
        const char* message;
    };
    project.totalFrames = 0;
    // The estimate comes from CheckOutputSize after the frame total and size are reset to zero. It
    // must be positive for the one-megabyte margins below to fall on either side of it.
    const double need = [&] {
        project.CheckOutputSize();
        return static_cast<double>(project.estimatedSizeMB);
    }();
    ASSERT_GT(need, 0.0);
    // Equal device numbers mean one drive, which must hold twice the estimate. On separate drives
    // the output needs the estimate: a short output drive fails, while a short temp drive still
    // passes with a warning message.
    const Case cases[] = {
        { 1, 1, 2 * need - 1, 2 * need - 1, false, " No enough space, please change a driver, you need" },
        { 1, 1, 2 * need + 1, 2 * need + 1, true, nullptr },
        { 1, 2, need - 1, 1e9, false, " No enough space, please change a driver, you need" },
        { 1, 2, need + 1, need - 1, true, "driver need more then" },
        { 1, 2, need + 1, need + 1, true, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputFree);
        VideoJobOptions options;
        // Only a folder equal to the output folder gets the output drive; any other folder, the
        // temp folder included, gets the temp drive.
        options.lookUpDrive = [&](const std::filesystem::path& folder) -> std::optional<DriveInfo> {
            const bool output = folder == project.defaults.outputFolder;
            return DriveInfo { output ? "/out" : "/tmp", output ? c.outputDevice : c.tempDevice,
                output ? c.outputFree : c.tempFree };
        };
        Recorder messages;
        VideoJob job(project, profile, messages, options);
        EXPECT_EQ(job.CheckDiskSpace(), c.passes);
        if (c.message) {
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_NE(messages.messages[0].find(c.message), std::string::npos) << messages.messages[0];
        } else {
            EXPECT_TRUE(messages.messages.empty());
        }
    }
}

// Only the first slideshow has music, yet both made videos must carry audible audio. The empty
// slideshow makes no file, and the job still counts two videos.
TEST_F(VideoJobTest, MakesEveryVideoWithTheFirstSlideshowsMusic)
{
    AddSlideshow("first", 2);
    AddSlideshow("empty", 0); // skipped, left out of the frame total
    AddSlideshow("second", 1);
    auto track = std::make_unique<AudioTrack>();
    track->sourceFile
        = (std::filesystem::path(SLIDECASTER_PROGRAM_DIR) / "menu_pic" / "default.mp3").string();
    track->title = "default";
    track->durationSeconds = 31;
    project.slideshows[0]->tracks.push_back(std::move(track));

    VideoJobOptions options;
    std::string joined;
    // Instead of joining tracks, the single source file is copied to the job's joined-music path;
    // the path is kept to check its removal afterwards.
    options.prepareAudio = [&](const JobAudio& audio, Event&) {
        joined = audio.outputFile;
        std::filesystem::copy_file(
            audio.tracks.front().sourceFile, audio.outputFile); // any MPEG audio will do
        return 0;
    };
    VideoJob job(project, profile, recorder, options);
    ASSERT_EQ(job.Start(), VideoJob::StartStatus::Started);
    EXPECT_EQ(job.Wait(), 0);
    EXPECT_EQ(recorder.ended, 0);
    // Progress must end exactly at 65535 once every slideshow is made.
    EXPECT_EQ(recorder.last, 65535);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "Make video files successful!");
    EXPECT_FALSE(std::filesystem::exists(joined)); // the joined music goes when all videos are made

    const struct {
        const char* name;
        double seconds;
    } videos[] = { { "first", 1 + 2 }, { "second", 1 } };
    for (const auto& video : videos) {
        SCOPED_TRACE(video.name);
        const probe::MediaInfo info = probe::Probe(project.defaults.outputFolder + "/" + video.name + ".mpg");
        ASSERT_TRUE(info.opened) << info.error;
        ASSERT_TRUE(info.video && info.audio);
        EXPECT_EQ(info.video->decodedFrames, static_cast<int>(video.seconds * 25));
        EXPECT_NEAR(info.audio->seconds, video.seconds, 0.1);
        // The RMS window leaves out 0.2 s at each end. Above 0.01 means music was mixed in, not
        // silence.
        EXPECT_GT(probe::Rms(info.audio->mono, info.audio->sampleRate, 0.2, video.seconds - 0.2), 0.01);
    }
    EXPECT_FALSE(std::filesystem::exists(project.defaults.outputFolder + "/empty.mpg"));
    // RecordedVideos lists the videos the project folder records as its own: first and second
    // here.
    EXPECT_EQ(VideoJob::RecordedVideos(project.paths.projectFolder).size(), 2u);
}

TEST_F(VideoJobTest, ReplacesItsOwnEarlierVideoButNoOtherFile)
{
    // Zero display seconds keeps the encode short.
    AddSlideshow("show", 1, 0);
    for (int run = 0; run < 2; ++run) {
        VideoJob job(project, profile, recorder, {});
        ASSERT_EQ(job.Start(), VideoJob::StartStatus::Started);
        ASSERT_EQ(job.Wait(), 0);
    }
    // Making the same video twice replaces it and still records one entry.
    EXPECT_EQ(VideoJob::RecordedVideos(project.paths.projectFolder).size(), 1u);

    // Another project with a slideshow of the same name, into the same folder: the video is not its own.
    const std::string video = project.defaults.outputFolder + "/show.mpg";
    const std::string before = ReadAll(video);
    // A different project folder has no record of show.mpg. Start therefore refuses before
    // encoding, leaves the bytes untouched and names the path in its one message.
    project.paths.projectFolder = dir.filePath("Project_9").toStdString();
    Recorder refused;
    VideoJob other(project, profile, refused, {});
    EXPECT_EQ(other.Start(), VideoJob::StartStatus::OutputFileTaken);
    EXPECT_EQ(ReadAll(video), before);
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_NE(refused.messages[0].find(video), std::string::npos) << refused.messages[0];
}

TEST_F(VideoJobTest, MakesIntoAFolderWithOtherFilesAndLeavesThemAlone)
{
    AddSlideshow("show", 1, 0);
    const std::filesystem::path output = project.defaults.outputFolder;
    std::filesystem::create_directories(output / "keep");
    std::ofstream(output / "holiday.jpg") << "a photo";
    std::ofstream(output / "keep" / "notes.txt") << "notes";
    std::ofstream(output / "show.txt") << "same name, other extension";
    // Includes show.txt, which shares the video's stem, so only the exact file name with the
    // profile's extension may be touched.
    const auto others = FolderContents(output);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        VideoJob job(project, profile, recorder, {});
        ASSERT_EQ(job.Start(), VideoJob::StartStatus::Started);
        ASSERT_EQ(job.Wait(), 0);
        auto after = FolderContents(output);
        ASSERT_EQ(after.count("show.mpg"), 1u);
        EXPECT_GT(after["show.mpg"].size(), 1000u);
        after.erase("show.mpg");
        // Comparing whole contents also catches a temporary file left beside the video.
        EXPECT_EQ(after, others); // nothing else added, changed or removed: no temporary file either
    }
}

// A re-make that does not finish leaves every earlier video as it was, and no temporary file.
TEST_F(VideoJobTest, ARemakeThatDoesNotFinishLeavesTheFolderAsItWas)
{
    // The first make succeeds with music for both slideshows. Its files are then overwritten with
    // marker text, since a fresh encode would reproduce the same bytes and hide a rewrite.
    AddSlideshow("first", 1, 0);
    AddSlideshow("second", 1, 0);
    auto track = std::make_unique<AudioTrack>();
    track->sourceFile
        = (std::filesystem::path(SLIDECASTER_PROGRAM_DIR) / "menu_pic" / "default.mp3").string();
    track->title = "default";
    track->durationSeconds = 31;
    project.slideshows[0]->tracks.push_back(std::move(track));
    std::string joined;
    VideoJobOptions options;
    options.prepareAudio = [&](const JobAudio& audio, Event&) {
        joined = audio.outputFile;
        // overwrite_existing lets the copy succeed even if a file already sits at the joined path,
        // where copy_file would otherwise throw.
        std::filesystem::copy_file(audio.tracks.front().sourceFile, audio.outputFile,
            std::filesystem::copy_options::overwrite_existing);
        return 0;
    };
    {
        VideoJob job(project, profile, recorder, options);
        ASSERT_EQ(job.Start(), VideoJob::StartStatus::Started);
        ASSERT_EQ(job.Wait(), 0);
    }
    // Marked, so that any rewrite shows (a new encode would give the same bytes as the first).
    const std::filesystem::path output = project.defaults.outputFolder;
    std::ofstream(output / "first.mpg", std::ios::trunc) << "earlier first";
    std::ofstream(output / "second.mpg", std::ios::trunc) << "earlier second";
    std::ofstream(output / "notes.txt") << "the user's";

    enum class End { Refused, Failed, Stopped };
    const struct {
        const char* name;
        End end;
    } cases[] = { { "failed", End::Failed }, { "stopped", End::Stopped },
        { "refused", End::Refused } }; // refused last: it adds a slideshow
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.end == End::Refused) {
            AddSlideshow("third", 1, 0);
            std::ofstream(output / "third.mpg") << "someone else's";
        }
        const auto before = FolderContents(output);
        // The first slideshow is really made; the second fails or is stopped.
        int calls = 0;
        // Copied so the prepareAudio replacement from the first make still applies.
        VideoJobOptions failing = options;
        failing.encodeSlideshow
            = [&](const EncodeRequest& request, const OutputProfile& p, std::string& reason) {
                  // The first call is a real encode, so the test proves a finished video is still
                  // not put in place while a later slideshow does not finish. The second call
                  // either sets the stop event before encoding or fails with -4 and a reason.
                  if (++calls == 1)
                      return EncodeSlideshow(request, &p, &reason);
                  if (c.end == End::Stopped) {
                      request.stopEvent->Set();
                      return EncodeSlideshow(request, &p, &reason);
                  }
                  reason = "the disk is full (test)";
                  return -4;
              };
        Recorder observer;
        VideoJob job(project, profile, observer, failing);
        const VideoJob::StartStatus started = job.Start();
        if (c.end == End::Refused) {
            EXPECT_EQ(started, VideoJob::StartStatus::OutputFileTaken);
            ASSERT_EQ(observer.messages.size(), 1u);
            EXPECT_NE(observer.messages[0].find((output / "third.mpg").string()), std::string::npos);
        } else {
            ASSERT_EQ(started, VideoJob::StartStatus::Started);
            // A stop ends the job with 2; a failure passes -4 through unchanged.
            EXPECT_EQ(job.Wait(), c.end == End::Stopped ? 2 : -4);
            EXPECT_EQ(calls, 2);
        }
        if (c.end == End::Failed) {
            ASSERT_EQ(observer.messages.size(), 1u);
            EXPECT_EQ(observer.messages[0], "Make video files failed!\nthe disk is full (test)");
        }
        // Every case, refused, failed or stopped, leaves the output folder byte for byte as before
        // the job.
        EXPECT_EQ(FolderContents(output), before);
        EXPECT_FALSE(joined.empty());
        EXPECT_FALSE(std::filesystem::exists(joined)) << "the joined music is temporary";
    }
}

// The file is written after the encode finishes but before the job would place its video. The job
// must then fail, keep the other file, name it in the message, leave no temporary file and record
// nothing.
TEST_F(VideoJobTest, AFileThatAppearsMeanwhileIsNeverReplaced)
{
    AddSlideshow("show", 1, 0);
    const std::string video = project.defaults.outputFolder + "/show.mpg";
    VideoJobOptions options;
    options.encodeSlideshow = [&](const EncodeRequest& request, const OutputProfile& p, std::string& reason) {
        const RenderResult result = EncodeSlideshow(request, &p, &reason);
        std::ofstream(video) << "saved meanwhile";
        return result;
    };
    VideoJob job(project, profile, recorder, options);
    ASSERT_EQ(job.Start(), VideoJob::StartStatus::Started);
    EXPECT_NE(job.Wait(), 0);
    EXPECT_EQ(ReadAll(video), "saved meanwhile");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_NE(recorder.messages[0].find(video), std::string::npos) << recorder.messages[0];
    EXPECT_EQ(FolderContents(project.defaults.outputFolder).size(), 1u); // no temporary file left
    EXPECT_TRUE(VideoJob::RecordedVideos(project.paths.projectFolder).empty());
}

TEST_F(VideoJobTest, AnOutputFolderThatCannotBeCreatedIsNamedWithTheReason)
{
    AddSlideshow("show", 1, 0);
    const std::string file = dir.filePath("plain.txt").toStdString();
    std::ofstream(file) << "a file, not a folder";
    // A path under a regular file cannot become a folder. The message must start with the fixed
    // prefix and the path, then carry the system's reason ("Not a directory").
    project.defaults.outputFolder = file + "/videos";
    VideoJob job(project, profile, recorder, {});
    EXPECT_EQ(job.Start(), VideoJob::StartStatus::OutputFolderUnusable);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].rfind(
                  "Cannot create the output folder " + project.defaults.outputFolder + ": ", 0),
        0u)
        << recorder.messages[0];
    EXPECT_NE(recorder.messages[0].find("Not a directory"), std::string::npos) << recorder.messages[0];
}

TEST_F(VideoJobTest, CancelDuringTheMusicMakesNoVideo)
{
    AddSlideshow("show", 2);
    auto track = std::make_unique<AudioTrack>();
    track->sourceFile = "music.mp3";
    project.slideshows[0]->tracks.push_back(std::move(track));
    std::atomic<bool> inAudio { false };
    VideoJobOptions options;
    // Blocks until the stop event is set, then returns 2, which Wait passes on. The test waits for
    // inAudio so Stop lands during the music step.
    options.prepareAudio = [&](const JobAudio&, Event& stop) {
        inAudio = true;
        while (!stop.IsSet())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 2;
    };
    VideoJob job(project, profile, recorder, options);
    ASSERT_EQ(job.Start(), VideoJob::StartStatus::Started);
    while (!inAudio)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    job.Stop();
    EXPECT_EQ(job.Wait(), 2);
    EXPECT_FALSE(std::filesystem::exists(project.defaults.outputFolder + "/show.mpg"));
    // A stop produces no message at all, unlike a failure.
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(VideoJobTest, MusicThatFailsHalfwayLeavesNothingInTheTempFolder)
{
    AddSlideshow("show", 1, 0);
    const std::filesystem::path music = dir.filePath("music").toStdString();
    std::filesystem::create_directories(music);
    slidecaster::testing::WriteSineWav(music / "one.wav", 1.0);
    for (const char* name : { "one.wav", "missing.wav" }) {
        auto track = std::make_unique<AudioTrack>();
        track->sourceFile = (music / name).string();
        track->title = std::filesystem::path(name).stem().string();
        track->durationSeconds = 1;
        project.slideshows[0]->tracks.push_back(std::move(track));
    }
    // Called directly, outside a job: the first track converts and the second does not exist.
    // After the failure no converted file may remain in the temp folder, and the source wav must
    // be untouched.
    const JobAudio audio = PlanJobAudio(*project.slideshows[0], project.defaults.tempFolder, true, 10);
    Event stop(Event::Reset::Manual);
    EXPECT_NE(PrepareJobAudio(audio, stop), 0);
    EXPECT_TRUE(FolderContents(project.defaults.tempFolder).empty())
        << "the first track's converted file stays";
    EXPECT_TRUE(std::filesystem::exists(music / "one.wav"));
}

TEST_F(VideoJobTest, AMissingEncoderFailsTheJob)
{
    AddSlideshow("show", 1);
    QTemporaryDir empty;
    // An empty base folder holds no encoder module, so the job starts and then fails with 1. The
    // message appears whether or not a shut-down was to follow, and the output folder stays empty.
    SetBaseFolder(empty.path().toStdString());
    // Told also when a power-off was to follow success: none follows a failure.
    for (const bool shutDown : { false, true }) {
        SCOPED_TRACE(shutDown);
        recorder.messages.clear();
        VideoJobOptions options;
        options.shutDownWhenDone = shutDown;
        VideoJob job(project, profile, recorder, options);
        ASSERT_EQ(job.Start(), VideoJob::StartStatus::Started);
        EXPECT_EQ(job.Wait(), 1);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(
            recorder.messages[0].rfind("Make video files failed!\ncannot load the encoder module", 0), 0u)
            << recorder.messages[0];
        EXPECT_TRUE(FolderContents(project.defaults.outputFolder).empty());
    }
}

TEST_F(VideoJobTest, AStopRacingTheEndNeverHangs)
{
    // One picture with zero display seconds gives 25 frames.
    AddSlideshow("show", 1, 0); // the fade-in only: 25 frames
    for (int round = 0; round < 40; ++round) {
        VideoJob job(project, profile, recorder, {});
        ASSERT_EQ(job.Start(), VideoJob::StartStatus::Started);
        // Stop delays grow by 3 ms per round, from 0 to 117 ms, so the stop lands before, during
        // and after the end of encoding. Wait must return 0 or 2 and the job must no longer run.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 3));
        job.Stop();
        const int result = job.Wait();
        EXPECT_TRUE(result == 0 || result == 2) << result;
        EXPECT_FALSE(job.IsRunning());
    }
}

TEST_F(VideoJobTest, TheSixteenByNinePreferenceMakesAWidescreenDvd)
{
    AddSlideshow("wide", 1);
    // With the 16:9 preference and 720x576 frames, the sample aspect must be 64:45: 720 * 64 / 45
    // = 1024, and 1024:576 is 16:9. Cross-multiplying accepts any equal ratio, reduced or not.
    project.paths.aspectRatio = 1;
    const OutputProfile dvd
        = slidecaster::testing::MakeProfile("mpeg2video", "720x576", "25", "6000", "mp2", "48000", "mpg");
    VideoJob job(project, dvd, recorder, {});
    ASSERT_EQ(job.Start(), VideoJob::StartStatus::Started);
    ASSERT_EQ(job.Wait(), 0);
    const probe::MediaInfo info = probe::Probe(project.defaults.outputFolder + "/wide.mpg");
    ASSERT_TRUE(info.video);
    EXPECT_EQ(info.video->sarNum * 45, info.video->sarDen * 64) << "16:9 on screen";
}
