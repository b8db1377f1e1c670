// Encoding slideshows end to end: frames, durations, streams and colour tags read back from the files,
// and the runs that must not start.
#include "modules/encoder/testing/MediaProbe.h"
#include "output/EncodeSlideshow.h"
#include "output/TestProfiles.h"
#include "platform/BaseFolder.h"

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

using namespace slidecaster;
namespace probe = slidecaster::encoder::testing;

namespace {

OutputProfile Profile(const std::string& videoCodec, const std::string& size, const std::string& rate,
                      const std::string& audioCodec, const std::string& ext)
{
    return slidecaster::testing::MakeProfile(videoCodec, size, rate, "6000", audioCodec, "48000", ext);
}

EncodeRequest RequestFor(const Slideshow& show)
{
    EncodeRequest request;
    request.slideshow = &show;
    return request;
}

class EncodeSlideshowTest : public ::testing::Test {
protected:
    void SetUp() override { SetBaseFolder(SLIDECASTER_PROGRAM_DIR); }
    void TearDown() override { SetBaseFolder({}); }

    Slideshow Show(int pictures, const std::string& output)
    {
        Slideshow show;
        const QColor colours[] = {QColor(200, 30, 30), QColor(30, 160, 40), QColor(20, 40, 200)};
        for (int i = 0; i < pictures; ++i) {
            QImage image(320, 240, QImage::Format_RGB32);
            image.fill(colours[i % 3]);
            const QString file = dir.filePath(QString("p%1.png").arg(i));
            image.save(file);
            auto picture = std::make_unique<PictureItem>();
            picture->workingFile = file.toStdString();
            picture->settings.effect.singleSeconds = 3;
            picture->settings.effect.transitionSeconds = 2;
            picture->settings.effect.transition = NewTransition(TransitionKind::Alpha);
            show.pictures.push_back(std::move(picture));
        }
        show.outputFile = output;
        show.joinedAudioFile = (std::filesystem::path(SLIDECASTER_PROGRAM_DIR) / "menu_pic" / "silent.mp2").string();
        return show;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(EncodeSlideshowTest, DvdPalAndNtscLastAsLongAsTheSlideshow)
{
    struct Case {
        std::string size, rate;
        std::int64_t frames;
        int rateNum, rateDen;
    };
    const Case cases[] = {{"720x576", "25", 275, 25, 1}, {"720x480", "29.97", 330, 30000, 1001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::string output = dir.filePath(QString::fromStdString("dvd" + c.rate + ".mpg")).toStdString();
        const Slideshow show = Show(3, output);
        const OutputProfile profile = Profile("mpeg2video", c.size, c.rate, "mp2", "mpg");
        EXPECT_EQ(EncodedFrameCount(show, profile), c.frames);
        int lastProgress = 0;
        EncodeRequest request;
        request.slideshow = &show;
        request.progress = [&](int progress, void*) { lastProgress = progress; };
        ASSERT_EQ(EncodeSlideshow(request, &profile), kRenderOk);
        EXPECT_GE(lastProgress, 65534);

        const probe::MediaInfo info = probe::Probe(output);
        ASSERT_TRUE(info.opened) << info.error;
        ASSERT_TRUE(info.video);
        EXPECT_EQ(info.video->codec, "mpeg2video");
        EXPECT_EQ(info.video->decodedFrames, c.frames);
        EXPECT_EQ(info.video->rateNum * c.rateDen, c.rateNum * info.video->rateDen);
        EXPECT_NEAR(info.video->seconds, 11.0, 0.05);
        ASSERT_TRUE(info.audio);
        EXPECT_EQ(info.audio->codec, "mp2");
    }
}

TEST_F(EncodeSlideshowTest, HdMp4IsH264WithBt709Tags)
{
    const std::string output = dir.filePath("hd.mp4").toStdString();
    const Slideshow show = Show(1, output);
    const OutputProfile profile = Profile("libx264", "1280x720", "25", "aac", "mp4");
    ASSERT_EQ(EncodeSlideshow(RequestFor(show), &profile), kRenderOk);
    const probe::MediaInfo info = probe::Probe(output, true);
    ASSERT_TRUE(info.video);
    EXPECT_EQ(info.video->codec, "h264");
    EXPECT_EQ(info.video->profile, "High");
    EXPECT_EQ(info.video->width, 1280);
    EXPECT_EQ(info.video->decodedFrames, 25);
    EXPECT_EQ(info.video->colorSpace, "bt709");
    EXPECT_EQ(info.video->colorRange, "tv");
    // The last fade-in frame is the red picture: BT.709 limited-range red is about (62, 102, 239)
    // for the pure colour; this one is (200, 30, 30).
    const probe::YuvMean mean = probe::RegionMean(info.video->frames.back(), 1280, 720, 600, 320, 80, 80);
    EXPECT_NEAR(mean.y, 16 + (47 * 200 + 157 * 30 + 16 * 30) / 256.0, 4);
    EXPECT_GT(mean.v, 190);
}

TEST_F(EncodeSlideshowTest, RunsThatCannotStartGiveResultOne)
{
    const Slideshow show = Show(1, dir.filePath("x.mpg").toStdString());
    const OutputProfile unknownSize = Profile("mpeg2video", "1000x1000", "25", "mp2", "mpg");
    EXPECT_EQ(EncodeSlideshow(RequestFor(show), &unknownSize), kRenderDidNotStart);
    EXPECT_EQ(EncodeSlideshow(RequestFor(show), nullptr), kRenderDidNotStart);

    const OutputProfile dvd = Profile("mpeg2video", "720x576", "25", "mp2", "mpg");
    const Slideshow nowhere = Show(1, dir.filePath("no/such/folder/x.mpg").toStdString());
    EXPECT_EQ(EncodeSlideshow(RequestFor(nowhere), &dvd), kRenderDidNotStart);
    EXPECT_FALSE(std::filesystem::exists(dir.filePath("no/such/folder/x.mpg").toStdString()));

    QTemporaryDir empty; // a program folder without the module
    SetBaseFolder(empty.path().toStdString());
    EXPECT_EQ(EncodeSlideshow(RequestFor(show), &dvd), kRenderDidNotStart);
}

TEST_F(EncodeSlideshowTest, AStopEndsTheRunWithResultTwo)
{
    const Slideshow show = Show(3, dir.filePath("stopped.mpg").toStdString());
    const OutputProfile dvd = Profile("mpeg2video", "720x576", "25", "mp2", "mpg");
    Event stop(Event::Reset::Manual);
    EncodeRequest request = RequestFor(show);
    request.stopEvent = &stop;
    request.progress = [&](int progress, void*) {
        if (progress > 20000)
            stop.Set();
    };
    EXPECT_EQ(EncodeSlideshow(request, &dvd), kRenderStopped);
}
