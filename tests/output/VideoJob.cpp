// The make-video job: progress arithmetic, disk space, the output folder rule, stops, failures and
// a whole two-slideshow job read back from its files.
#include "output/VideoJob.h"

#include "modules/encoder/testing/MediaProbe.h"
#include "output/TestProfiles.h"
#include "platform/BaseFolder.h"

#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

using namespace slidecaster;
namespace probe = slidecaster::encoder::testing;

namespace {

OutputProfile SmallMpegProfile()
{
    OutputProfile profile
        = slidecaster::testing::MakeProfile("mpeg1video", "352x288", "25", "1150", "mp2", "44100", "mpg");
    profile.shortDescription = "VCD PAL";
    return profile;
}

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
        SetBaseFolder(SLIDECASTER_PROGRAM_DIR);
        const std::filesystem::path root = dir.path().toStdString();
        project.paths.projectFolder = (root / "Project_0").string();
        project.paths.silentAudio
            = (std::filesystem::path(SLIDECASTER_PROGRAM_DIR) / "menu_pic" / "silent.mp2").string();
        project.paths.logFile = (root / "log.txt").string();
        project.defaults.tvStandard = 1;
        project.defaults.tempFolder = (root / "Project_0" / "temp").string();
        project.defaults.outputFolder = (root / "Project_0" / "Output").string();
        std::filesystem::create_directories(project.defaults.tempFolder);
        project.profile = OutputProfileNumbers { "VCD PAL", "mpg", "25", 1150, 224 };
    }
    void TearDown() override { SetBaseFolder({}); }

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
    const JobProgressScale first = ProgressScaleFor(0, 250, 1000);
    const JobProgressScale second = ProgressScaleFor(250, 750, 1000);
    EXPECT_EQ(first.base, 0);
    EXPECT_EQ(second.base, 16383);
    EXPECT_FLOAT_EQ(second.scale, 0.75f);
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
    const double need = [&] {
        project.CheckOutputSize();
        return static_cast<double>(project.estimatedSizeMB);
    }();
    ASSERT_GT(need, 0.0);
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
        EXPECT_GT(probe::Rms(info.audio->mono, info.audio->sampleRate, 0.2, video.seconds - 0.2), 0.01);
    }
    EXPECT_FALSE(std::filesystem::exists(project.defaults.outputFolder + "/empty.mpg"));
    EXPECT_EQ(VideoJob::RecordedVideos(project.paths.projectFolder).size(), 2u);
}

TEST_F(VideoJobTest, RemovesOnlyItsOwnEarlierVideos)
{
    AddSlideshow("show", 1);
    VideoJob first(project, profile, recorder, {});
    ASSERT_EQ(first.Start(), VideoJob::StartStatus::Started);
    ASSERT_EQ(first.Wait(), 0);

    // Our own earlier video is replaced; a file of someone else's stops the next job.
    VideoJob again(project, profile, recorder, {});
    ASSERT_EQ(again.Start(), VideoJob::StartStatus::Started);
    ASSERT_EQ(again.Wait(), 0);
    const std::string foreign = project.defaults.outputFolder + "/holiday.mpg";
    std::ofstream(foreign) << "not ours";
    Recorder refused;
    VideoJob third(project, profile, refused, {});
    EXPECT_EQ(third.Start(), VideoJob::StartStatus::OutputFolderNotEmpty);
    EXPECT_TRUE(std::filesystem::exists(foreign));
    ASSERT_FALSE(refused.messages.empty());
    EXPECT_EQ(refused.messages.back(),
        "Output directory can not be delete. It maybe used by some program.\nPlease check and try again.");
}

TEST_F(VideoJobTest, CancelDuringTheMusicMakesNoVideo)
{
    AddSlideshow("show", 2);
    auto track = std::make_unique<AudioTrack>();
    track->sourceFile = "music.mp3";
    project.slideshows[0]->tracks.push_back(std::move(track));
    std::atomic<bool> inAudio { false };
    VideoJobOptions options;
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
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(VideoJobTest, AMissingEncoderFailsTheJob)
{
    AddSlideshow("show", 1);
    QTemporaryDir empty;
    SetBaseFolder(empty.path().toStdString());
    VideoJob job(project, profile, recorder, {});
    ASSERT_EQ(job.Start(), VideoJob::StartStatus::Started);
    EXPECT_EQ(job.Wait(), 1);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "Make video files failed!");
    EXPECT_FALSE(std::filesystem::exists(project.defaults.outputFolder + "/show.mpg"));
}

TEST_F(VideoJobTest, AStopRacingTheEndNeverHangs)
{
    AddSlideshow("show", 1, 0); // the fade-in only: 25 frames
    for (int round = 0; round < 40; ++round) {
        VideoJob job(project, profile, recorder, {});
        ASSERT_EQ(job.Start(), VideoJob::StartStatus::Started);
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
