// Encoding slideshows end to end: frames, durations, streams and colour tags read back from the files,
// and the runs that must not start.
#include "output/EncodeSlideshow.h"

#include "modules/encoder/testing/MediaProbe.h"
#include "output/TestProfiles.h"
#include "platform/BaseFolder.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace slidecaster;
namespace probe = slidecaster::encoder::testing;

namespace {

// Every test profile shares a video bitrate of "6000" and a sample rate of "48000". Only codec,
// size, rate and container vary.
OutputProfile Profile(const std::string& videoCodec, const std::string& size, const std::string& rate,
    const std::string& audioCodec, const std::string& ext)
{
    return slidecaster::testing::MakeProfile(videoCodec, size, rate, "6000", audioCodec, "48000", ext);
}

// Only the slideshow pointer is set and everything else keeps its default. The show must outlive
// the request, as each caller's local does.
EncodeRequest RequestFor(const Slideshow& show)
{
    EncodeRequest request;
    request.slideshow = &show;
    return request;
}

class EncodeSlideshowTest : public ::testing::Test {
protected:
    // Each test starts with the base folder set to the program directory.
    void SetUp() override { SetBaseFolder(SLIDECASTER_PROGRAM_DIR); }
    // Clearing the folder after each test keeps a test that repoints it, such as the one that uses
    // an empty folder, from affecting the next.
    void TearDown() override { SetBaseFolder({}); }

    // Pictures cycle red, green and blue. Each is shown 3 s with a 2 s Alpha transition and saved
    // into the fixture's temporary folder. The audio is the silent mp2 from the program folder's
    // menu_pic, so the encode has a sound stream without any audio preparation.
    Slideshow Show(int pictures, const std::string& output)
    {
        Slideshow show;
        const QColor colours[] = { QColor(200, 30, 30), QColor(30, 160, 40), QColor(20, 40, 200) };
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
        show.joinedAudioFile
            = (std::filesystem::path(SLIDECASTER_PROGRAM_DIR) / "menu_pic" / "silent.mp2").string();
        return show;
    }

    // One still picture of 960 x 720: a light disc 600 across on a mid-grey ground.
    Slideshow CircleShow(const std::string& output)
    {
        // The ground and disc greys are the 90 and 230 whose studio-range luma the disc test
        // checks.
        QImage image(960, 720, QImage::Format_RGB32);
        image.fill(QColor(90, 90, 90));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(230, 230, 230));
        painter.drawEllipse(QPointF(480, 360), 300, 300);
        painter.end();
        const QString file = dir.filePath("circle.png");
        image.save(file);
        Slideshow show = Show(1, output);
        show.pictures.front()->workingFile = file.toStdString();
        return show;
    }

    // Holds the pictures and outputs of one test. It is removed with the fixture.
    QTemporaryDir dir;
};

// The disc's size in an I420 frame, in stored pixels: each pixel counts as much as its luma lies
// between the ground's and the disc's, so the soft edges count by halves; the widest row and the
// tallest column give the two diameters.
struct DiscSize {
    double across = 0, down = 0;
};
// Expects the luma plane first in `frame`, width × height bytes row by row. Needs width > 0, since
// the column maximum is read from a non-empty vector, and ground different from disc, since their
// difference is the divisor.
DiscSize MeasureDisc(
    const std::vector<std::uint8_t>& frame, int width, int height, double ground, double disc)
{
    // Column sums build up over every row, so the tallest column is known only after the last row.
    std::vector<double> columns(static_cast<std::size_t>(width));
    DiscSize size;
    for (int y = 0; y < height; ++y) {
        double row = 0;
        for (int x = 0; x < width; ++x) {
            // Clamping stops noise below the ground or above the disc from counting less than 0 or
            // more than 1. Example: with ground 93 and disc 214, a luma of 153.5 counts (153.5 −
            // 93) / 121 = 0.5.
            const double part = std::clamp(
                (frame[static_cast<std::size_t>(y) * width + x] - ground) / (disc - ground), 0.0, 1.0);
            row += part;
            columns[static_cast<std::size_t>(x)] += part;
        }
        // Each row's sum is its width through the disc. The widest row is the horizontal diameter.
        size.across = std::max(size.across, row);
    }
    size.down = *std::max_element(columns.begin(), columns.end());
    return size;
}

} // namespace

TEST_F(EncodeSlideshowTest, DvdPalAndNtscLastAsLongAsTheSlideshow)
{
    struct Case {
        std::string size, rate;
        std::int64_t frames;
        int rateNum, rateDen;
    };
    // Both cases expect 11 s from three pictures. At 25/1, 275 frames are 11.0 s. At 30000/1001,
    // 330 frames are 330·1001/30000 ≈ 11.01 s, inside the 0.05 tolerance checked below.
    const Case cases[] = { { "720x576", "25", 275, 25, 1 }, { "720x480", "29.97", 330, 30000, 1001 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::string output
            = dir.filePath(QString::fromStdString("dvd" + c.rate + ".mpg")).toStdString();
        const Slideshow show = Show(3, output);
        const OutputProfile profile = Profile("mpeg2video", c.size, c.rate, "mp2", "mpg");
        // The count known before encoding must equal the count decoded from the file.
        EXPECT_EQ(EncodedFrameCount(show, profile), c.frames);
        int lastProgress = 0;
        EncodeRequest request;
        request.slideshow = &show;
        request.progress = [&](int progress) { lastProgress = progress; };
        ASSERT_EQ(EncodeSlideshow(request, &profile), kRenderOk);
        // Only the last value the callback received is kept. It must be at least 65534, so
        // progress was reported up to the end of the run.
        EXPECT_GE(lastProgress, 65534);

        const probe::MediaInfo info = probe::Probe(output);
        ASSERT_TRUE(info.opened) << info.error;
        ASSERT_TRUE(info.video);
        EXPECT_EQ(info.video->codec, "mpeg2video");
        EXPECT_EQ(info.video->decodedFrames, c.frames);
        // Cross-multiplying compares the rates as fractions, so 30000/1001 read back matches
        // however the stream writes it, with no floating-point division.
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
    // Passes true, as every test that reads info.video->frames does.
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
    // Region (600, 320) 80 × 80 is centred in the 1280 × 720 frame. The expected luma is 16 +
    // (47·200 + 157·30 + 16·30) / 256 = 16 + 14590/256 ≈ 73.0.
    EXPECT_NEAR(mean.y, 16 + (47 * 200 + 157 * 30 + 16 * 30) / 256.0, 4);
    // A strong red pushes V well above the neutral 128.
    EXPECT_GT(mean.v, 190);
}

// Four ways a run is refused before it starts: a frame size FindFrameSize does not know, no
// profile at all, an output folder that does not exist, and a program folder without the module.
TEST_F(EncodeSlideshowTest, RunsThatCannotStartGiveResultOne)
{
    const Slideshow show = Show(1, dir.filePath("x.mpg").toStdString());
    const OutputProfile unknownSize = Profile("mpeg2video", "1000x1000", "25", "mp2", "mpg");
    EXPECT_EQ(EncodeSlideshow(RequestFor(show), &unknownSize), kRenderDidNotStart);
    EXPECT_EQ(EncodeSlideshow(RequestFor(show), nullptr), kRenderDidNotStart);

    const OutputProfile dvd = Profile("mpeg2video", "720x576", "25", "mp2", "mpg");
    const Slideshow nowhere = Show(1, dir.filePath("no/such/folder/x.mpg").toStdString());
    EXPECT_EQ(EncodeSlideshow(RequestFor(nowhere), &dvd), kRenderDidNotStart);
    // A refused run must not leave a partial output behind.
    EXPECT_FALSE(std::filesystem::exists(dir.filePath("no/such/folder/x.mpg").toStdString()));

    QTemporaryDir empty; // a program folder without the module
    // Repointing the base folder is enough to lose the module. TearDown restores the folder
    // afterwards.
    SetBaseFolder(empty.path().toStdString());
    EXPECT_EQ(EncodeSlideshow(RequestFor(show), &dvd), kRenderDidNotStart);
}

TEST_F(EncodeSlideshowTest, AStopEndsTheRunWithResultTwo)
{
    const Slideshow show = Show(3, dir.filePath("stopped.mpg").toStdString());
    const OutputProfile dvd = Profile("mpeg2video", "720x576", "25", "mp2", "mpg");
    // A manual-reset event stays set once Set is called, so every later check during the run still
    // sees the stop.
    Event stop(Event::Reset::Manual);
    EncodeRequest request = RequestFor(show);
    request.stopEvent = &stop;
    // Once progress passes 20000 the run is past its start, so the stop lands mid-encode.
    request.progress = [&](int progress) {
        if (progress > 20000)
            stop.Set();
    };
    EXPECT_EQ(EncodeSlideshow(request, &dvd), kRenderStopped);
}

TEST_F(EncodeSlideshowTest, DiscVideosShowACircleRound)
{
    struct Case {
        const char* name;
        std::string size, rate;
        AspectRatio aspect;
        int pixelNum, pixelDen; // the stream's sample aspect
        double diameter; // rows the disc spans: the picture fills the frame's height
    };
    // Sample aspects follow from the display shape. Example: 480 × 4/3 = 640 wide shown over 720
    // stored gives 640/720 = 8/9. Likewise PAL 4:3 gives 768/720 = 16/15, NTSC 16:9 gives 853⅓/720
    // = 32/27, and PAL 16:9 gives 1024/720 = 64/45. The 720-tall picture scaled to 480 rows makes
    // the 600 disc 400 tall, and scaled to 576 rows makes it 480.
    const Case cases[] = {
        { "DVD NTSC 4:3", "720x480", "29.97", AspectRatio::FourByThree, 8, 9, 400 },
        { "DVD NTSC 16:9", "720x480", "29.97", AspectRatio::SixteenByNine, 32, 27, 400 },
        { "DVD PAL 4:3", "720x576", "25", AspectRatio::FourByThree, 16, 15, 480 },
        { "DVD PAL 16:9", "720x576", "25", AspectRatio::SixteenByNine, 64, 45, 480 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = dir.filePath(QString("%1.mpg").arg(c.name)).toStdString();
        const Slideshow show = CircleShow(output);
        const OutputProfile profile = Profile("mpeg2video", c.size, c.rate, "mp2", "mpg");
        EncodeRequest request = RequestFor(show);
        request.aspectRatio = c.aspect;
        ASSERT_EQ(EncodeSlideshow(request, &profile), kRenderOk);

        const probe::MediaInfo info = probe::Probe(output, true);
        ASSERT_TRUE(info.video);
        const probe::VideoTrackInfo& video = *info.video;
        // The aspect setting must not change how many frames are made.
        EXPECT_EQ(video.decodedFrames, EncodedFrameCount(show, profile)) << "as many frames as before";
        EXPECT_EQ(video.sarNum * c.pixelDen, video.sarDen * c.pixelNum)
            << video.sarNum << ":" << video.sarDen;
        // Guards the division by sarDen below.
        ASSERT_GT(video.sarDen, 0);
        const int width = video.width, height = video.height;
        const std::vector<std::uint8_t>& last = video.frames.back();
        // BT.601 studio range of the grey ground (90) and the disc (230), as drawn.
        const double ground = probe::RegionMean(last, width, height, 100, 10, 30, 30).y;
        const double disc = probe::RegionMean(last, width, height, width / 2 - 15, height / 2 - 15, 30, 30).y;
        // Studio range maps 0 to 255 onto 16 to 235. The ground should read 16 + 220·90/256 ≈ 93.3
        // and the disc 16 + 220·230/256 ≈ 213.7.
        EXPECT_NEAR(ground, 16 + 220 * 90 / 256.0, 2) << "colours unchanged";
        EXPECT_NEAR(disc, 16 + 220 * 230 / 256.0, 2);

        const DiscSize stored = MeasureDisc(last, width, height, ground, disc);
        // On screen each stored column is sar wide: the disc is as wide as it is tall.
        const double across = stored.across * video.sarNum / video.sarDen;
        EXPECT_NEAR(across / stored.down, 1.0, 0.01) << across << " wide, " << stored.down << " tall";
        // One percent of the expected diameter allows for the soft edge.
        EXPECT_NEAR(stored.down, c.diameter, c.diameter * 0.01);
    }
}

TEST_F(EncodeSlideshowTest, SquarePixelVideosIgnoreThePictureShape)
{
    // An mpeg4 AVI at 720 × 480 stores square pixels. The aspect setting must neither tag nor
    // reshape the picture.
    const OutputProfile profile = Profile("mpeg4", "720x480", "25", "mp2", "avi");
    std::string files[2];
    for (const AspectRatio aspect : { AspectRatio::FourByThree, AspectRatio::SixteenByNine }) {
        const int i = aspect == AspectRatio::FourByThree ? 0 : 1;
        files[i] = dir.filePath(QString("square%1.avi").arg(i)).toStdString();
        const Slideshow show = CircleShow(files[i]);
        EncodeRequest request = RequestFor(show);
        request.aspectRatio = aspect;
        ASSERT_EQ(EncodeSlideshow(request, &profile), kRenderOk);
    }
    const probe::MediaInfo info = probe::Probe(files[0], true);
    ASSERT_TRUE(info.video);
    EXPECT_EQ(info.video->width, 720);
    EXPECT_EQ(info.video->sarNum, info.video->sarDen) << "square pixels";
    // Uses the drawn greys' studio-range luma directly instead of measuring them in the frame.
    const DiscSize disc
        = MeasureDisc(info.video->frames.back(), 720, 480, 16 + 220 * 90 / 256.0, 16 + 220 * 230 / 256.0);
    EXPECT_NEAR(disc.across / disc.down, 1.0, 0.01) << "drawn as it is stored";
    // Reads a whole file as bytes for the comparison below.
    const auto bytes = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    // Equal bytes also require that encoding the same show twice is deterministic.
    EXPECT_EQ(bytes(files[0]), bytes(files[1])) << "the same file whatever the picture shape";
}
