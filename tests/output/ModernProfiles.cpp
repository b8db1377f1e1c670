// The Full HD 50/60, Ultra HD, vertical and square profiles as shipped: each video read back for its size,
// rate, frame count and H.264 level; pictures fitted to the tall frame as they are to the wide ones.
#include "modules/encoder/testing/MediaProbe.h"
#include "output/EncodeSlideshow.h"
#include "output/ProfileChoice.h"
#include "platform/BaseFolder.h"

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

using namespace slidecaster;
namespace probe = slidecaster::encoder::testing;

namespace {

class ModernProfiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetBaseFolder(SLIDECASTER_PROGRAM_DIR);
        ASSERT_TRUE(profiles.LoadProfileGroups(SLIDECASTER_PROGRAM_DIR));
    }
    void TearDown() override { SetBaseFolder({}); }

    const OutputProfile* Shipped(const std::string& name)
    {
        std::string error;
        const OutputProfile* profile = ChooseProfile(profiles, name, error);
        EXPECT_NE(profile, nullptr) << error;
        return profile;
    }

    // Pictures of `size`, one second each with a one-second Alpha transition, shown still.
    Slideshow Show(int pictures, QSize size, const std::string& output)
    {
        Slideshow show;
        for (int i = 0; i < pictures; ++i) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(i % 2 ? QColor(30, 160, 40) : QColor(200, 30, 30));
            const QString file
                = dir.filePath(QString("p%1-%2x%3.png").arg(i).arg(size.width()).arg(size.height()));
            image.save(file);
            auto picture = std::make_unique<PictureItem>();
            picture->workingFile = file.toStdString();
            picture->settings.effect.singleSeconds = 1;
            picture->settings.effect.transitionSeconds = 1;
            picture->settings.effect.transition = NewTransition(TransitionKind::Alpha);
            show.pictures.push_back(std::move(picture));
        }
        show.outputFile = output;
        show.joinedAudioFile
            = (std::filesystem::path(SLIDECASTER_PROGRAM_DIR) / "menu_pic" / "silent.mp2").string();
        return show;
    }

    QTemporaryDir dir;
    ProfileGroupSet profiles;
};

} // namespace

TEST_F(ModernProfiles, VideosReadBackAtTheirSizeRateAndLevel)
{
    struct Case {
        const char* profile;
        int width, height, rate, level;
        int pictures; // Ultra HD keeps to the fade-in: x264 is slow at that size
    };
    const Case cases[] = {
        { "H.264 MP4 1080p 50", 1920, 1080, 50, 42, 2 },
        { "H.264 MP4 1080p 60", 1920, 1080, 60, 42, 2 },
        { "H.264 MP4 4K 25", 3840, 2160, 25, 51, 1 },
        { "H.264 MP4 4K 30", 3840, 2160, 30, 51, 1 },
        { "H.264 MP4 vertical 1080x1920", 1080, 1920, 30, 40, 2 },
        { "H.264 MP4 vertical 720x1280", 720, 1280, 30, 31, 2 },
        { "H.264 MP4 square 1080x1080", 1080, 1080, 30, 32, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        const OutputProfile* profile = Shipped(c.profile);
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->ext, "mp4");
        const std::string output
            = dir.filePath(QString("%1.mp4").arg(c.width * 10000 + c.rate)).toStdString();
        const Slideshow show = Show(c.pictures, QSize(640, 480), output);
        EncodeRequest request;
        request.slideshow = &show;
        ASSERT_EQ(EncodeSlideshow(request, profile), kRenderOk);

        const probe::MediaInfo info = probe::Probe(output);
        ASSERT_TRUE(info.opened && info.video) << info.error;
        EXPECT_EQ(info.video->codec, "h264");
        EXPECT_EQ(info.video->profile, "High");
        EXPECT_EQ(info.video->level, c.level);
        EXPECT_EQ(info.video->width, c.width);
        EXPECT_EQ(info.video->height, c.height);
        EXPECT_EQ(info.video->rateNum, c.rate * info.video->rateDen);
        EXPECT_EQ(info.video->sarNum, info.video->sarDen); // square pixels
        EXPECT_EQ(info.video->colorSpace, "bt709");
        // The fade-in, then one step of a one-second transition and one second of display.
        EXPECT_EQ(info.video->decodedFrames, c.rate + (c.pictures - 1) * 2 * c.rate);
    }
}

TEST_F(ModernProfiles, PicturesFitTheTallFrameAsTheyFitTheWideOnes)
{
    const OutputProfile* profile = Shipped("H.264 MP4 vertical 720x1280");
    ASSERT_NE(profile, nullptr);
    struct Case {
        const char* what;
        QSize picture;
        bool bars; // black above and below (pictures are never enlarged: both are at least the frame's width)
    };
    const Case cases[] = {
        { "a phone portrait fills the frame", QSize(720, 1280), false },
        { "a landscape is letterboxed", QSize(960, 720), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string output = dir.filePath(QString("%1.mp4").arg(c.picture.width())).toStdString();
        const Slideshow show = Show(1, c.picture, output);
        EncodeRequest request;
        request.slideshow = &show;
        ASSERT_EQ(EncodeSlideshow(request, profile), kRenderOk);
        const probe::MediaInfo info = probe::Probe(output, true);
        ASSERT_TRUE(info.video && !info.video->frames.empty());
        const std::vector<uint8_t>& last = info.video->frames.back(); // the fade-in's end: the picture itself
        const probe::YuvMean top = probe::RegionMean(last, 720, 1280, 40, 40, 640, 200);
        const probe::YuvMean middle = probe::RegionMean(last, 720, 1280, 40, 540, 640, 200);
        EXPECT_GT(middle.v, 160); // red
        if (c.bars)
            EXPECT_LT(top.y, 20); // black
        else
            EXPECT_GT(top.v, 160);
    }
}
