// The frame clock: frames per step at whole and fractional rates, the fade-in, stops, encoder
// errors, and the choices resolved before a step is drawn.
#include "model/Random.h"
#include "render/RenderHarness.h"
#include "support/PixelCheck.h"

#include <numeric>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

// What one Encode run saw, filled in by the frame callback and the progress callback.
struct EncodeRun {
    RenderResult result = kRenderOk;
    int frames = 0;
    // Copies of the frames whose indices were asked for, in frame order.
    std::vector<QImage> kept;
    // Stays -1 if the progress callback is never called.
    int lastProgress = -1;
};

// Fixture for whole runs of the frame clock in Encode mode, over flat-colour pictures written to a
// temporary folder.
class FrameClockTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // These initializers write into dir, so dir must stay declared above them: members are built
    // in declaration order.
    std::string blue = WriteFlatPicture(dir, "blue", QColor(0, 0, 200), { 160, 120 });
    std::string green = WriteFlatPicture(dir, "green", QColor(0, 180, 0), { 160, 120 });

    // Builds one show entry; by default no image effect and an Alpha transition.
    SourcePicture Picture(const std::string& file, int display, int transition,
        int effect = ToInt(ImageEffectKind::None), TransitionKind kind = TransitionKind::Alpha)
    {
        SourcePicture picture;
        picture.file = file;
        picture.effectId = effect;
        picture.transition = NewTransition(kind);
        picture.transitionSeconds = transition;
        picture.displaySeconds = display;
        return picture;
    }

    // Runs the Encode mode at 64 x 48 with a callback that counts frames and keeps those asked for.
    EncodeRun Encode(std::vector<SourcePicture> pictures, FrameRate rate, std::vector<int> keep = {},
        Event* stop = nullptr, int failAt = -1)
    {
        // Taken before the pictures are moved into the source.
        const int count = static_cast<int>(pictures.size());
        SlideshowSource source(std::move(pictures), 0xFF000000);
        RenderContext context(RenderMode::Encode, 64, 48, source);
        EncodeRun run;
        // The callback sees run.frames before it is incremented, so it is the index of the frame
        // being encoded.
        context.encode.encodeFrame = [&](const QImage& frame) {
            if (std::find(keep.begin(), keep.end(), run.frames) != keep.end())
                run.kept.push_back(frame.copy());
            // The frame whose index equals failAt returns error code 7, and it is still counted:
            // failing at 40 leaves 41 frames.
            return run.frames++ == failAt ? 7 : 0;
        };
        // The std::max keeps an empty show from dividing by zero.
        context.encode.progressStep = 65535.0 / std::max<std::int64_t>(1, TotalRunFrames(source, rate));
        context.encode.progressCallback = [&](int progress) { run.lastProgress = progress; };
        context.pacing.stopEvent = stop;
        context.decodeAhead.enabled = decodeAhead;
        run.result = RunRenderSteps(context, rate, count);
        return run;
    }

    // Read by Encode when it builds the context, so a test sets it before calling Encode.
    bool decodeAhead = false;

    // Blue, green, blue; each shows 3 s with a 2 s transition.
    std::vector<SourcePicture> ThreePictures()
    {
        std::vector<SourcePicture> pictures;
        pictures.push_back(Picture(blue, 3, 2));
        pictures.push_back(Picture(green, 3, 2));
        pictures.push_back(Picture(blue, 3, 2));
        return pictures;
    }
};

} // namespace

// At 25 fps the first picture is a 25-frame fade-in and each later step is 3 + 2 = 5 s, 125
// frames: 275 in all.
TEST_F(FrameClockTest, FramesAtWholeAndFractionalRates)
{
    EncodeRun pal = Encode(ThreePictures(), 25);
    EXPECT_EQ(pal.result, kRenderOk);
    EXPECT_EQ(pal.frames, 25 + 2 * 125);
    EXPECT_GE(pal.lastProgress, 65534); // truncated running sum of 65535 / total

    // 29.97: every step ends at the show's running time rounded to a frame: 11 s is 330 frames.
    EncodeRun ntsc = Encode(ThreePictures(), FrameRate(30000, 1001));
    // 1 + 5 + 5 = 11 s at 30000 / 1001 is 329.67 frames, rounded to 330.
    EXPECT_EQ(ntsc.frames, 330);

    SlideshowSource source(ThreePictures(), 0xFF000000);
    // At a whole rate of 29, step 1 is 5 s x 29 = 145 frames, 58 of them transition.
    const StepFrames whole = FramesOfStep(source, 29, 1);
    EXPECT_EQ(whole.step, 145);
    EXPECT_EQ(whole.transition, 58);
    EXPECT_EQ(TotalRunFrames(source, FrameRate(30000, 1001)), 330);
}

TEST_F(FrameClockTest, OnePictureIsTheFadeInAndEmptyStepsAreSkipped)
{
    std::vector<SourcePicture> one;
    one.push_back(Picture(blue, 3, 2));
    // A single picture yields only its fade-in; its own display and transition seconds add no
    // frames.
    EXPECT_EQ(Encode(std::move(one), 25).frames, 25);

    std::vector<SourcePicture> pictures;
    pictures.push_back(Picture(blue, 3, 2));
    pictures.push_back(Picture(green, 0, 0)); // emits nothing, the loop goes on
    pictures.push_back(Picture(blue, 1, 1));
    // The 0 + 0 step adds nothing, and the 1 + 1 s step adds 2 s, 50 frames.
    EXPECT_EQ(Encode(std::move(pictures), 25).frames, 25 + 50);
}

TEST_F(FrameClockTest, FadeInRisesFromWhite)
{
    std::vector<SourcePicture> one;
    one.push_back(Picture(blue, 3, 2));
    const EncodeRun run = Encode(std::move(one), 25, { 0, 24 });
    ASSERT_EQ(run.kept.size(), 2u);
    // Frame 0 already carries 1 / 25 of the picture over white, so the fade never shows pure
    // white.
    const double a = 1.0 / 25;
    EXPECT_TRUE(RegionIs(run.kept[0], QRect(16, 12, 32, 24),
        QColor(static_cast<int>(255 * (1 - a)), static_cast<int>(255 * (1 - a)),
            static_cast<int>(255 * (1 - a) + 200 * a)),
        2));
    // By frame 24 the fade is complete and the centre is the picture's own blue.
    EXPECT_TRUE(RegionIs(run.kept[1], QRect(16, 12, 32, 24), QColor(0, 0, 200), 2));
}

TEST_F(FrameClockTest, StopAndEncoderErrorsEndTheRunAtOnce)
{
    Event stop(Event::Reset::Manual);
    // Set before the run, so the stop is seen on the very first frame.
    stop.Set();
    const EncodeRun stopped = Encode(ThreePictures(), 25, {}, &stop);
    EXPECT_EQ(stopped.result, kRenderStopped);
    EXPECT_EQ(stopped.frames, 1); // the frame on which the stop was seen, then nothing

    const EncodeRun failed = Encode(ThreePictures(), 25, {}, nullptr, 40);
    EXPECT_EQ(failed.result, 7);
    EXPECT_EQ(failed.frames, 41);

    // A zero frame rate and an empty show both refuse to start rather than emit nothing.
    EXPECT_EQ(Encode(ThreePictures(), 0).result, kRenderDidNotStart);
    EXPECT_EQ(Encode({}, 25).result, kRenderDidNotStart);
}

TEST_F(FrameClockTest, UnusableChoicesStillRenderEveryFrame)
{
    std::vector<SourcePicture> pictures;
    pictures.push_back(Picture(blue, 1, 0, ToInt(ImageEffectKind::Random)));
    pictures.push_back(Picture(green, 1, 1, 40, TransitionKind::Random)); // effect out of range
    pictures.push_back(Picture(dir.filePath("missing.jpg").toStdString(), 1, 1)); // shows background
    // Frame 115 is 40 frames into the last step, past its 25-frame transition, so it shows only
    // the missing picture, which is the black background.
    const EncodeRun run = Encode(std::move(pictures), 25, { 25 + 50 + 40 });
    EXPECT_EQ(run.result, kRenderOk);
    EXPECT_EQ(run.frames, 25 + 50 + 50);
    ASSERT_EQ(run.kept.size(), 1u);
    EXPECT_TRUE(RegionIs(run.kept[0], QRect(0, 0, 64, 48), QColor(0, 0, 0), 1));
}

TEST_F(FrameClockTest, ResolvedChoicesAreConcrete)
{
    std::vector<SourcePicture> pictures;
    pictures.push_back(Picture(blue, 1, 0, ToInt(ImageEffectKind::Random), TransitionKind::Random));
    pictures.push_back(Picture(green, 1, 0, -3));
    SlideshowSource source(std::move(pictures), 0xFF000000);
    RenderContext context(RenderMode::Encode, 32, 24, source);
    for (int i = 0; i < 50; ++i) {
        // Resolved 50 times over so that random choices are drawn again and again.
        context.step.pictureIndex = 0;
        ResolveStepChoices(context);
        EXPECT_TRUE(IsConcreteTransitionKind(CurrentTransition(context).kind));
        EXPECT_TRUE(IsDrawableImageEffect(ToInt(CurrentImageEffect(context))));
    }
    context.step.pictureIndex = 1;
    ResolveStepChoices(context);
    // A negative effect id resolves to no effect.
    EXPECT_EQ(CurrentImageEffect(context), ImageEffectKind::None);
}

TEST_F(FrameClockTest, DecodingAheadChangesNoFrameAndEndsWithTheRun)
{
    // Photo-like pictures of three shapes under random effects and transitions: each step's bitmap
    // size depends on the effect drawn for it, and the frames show any change of sampling.
    const auto detailed = [&](const QString& name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255));
        const QString path = dir.filePath(name + ".png");
        image.save(path);
        return path.toStdString();
    };
    const std::string files[]
        = { detailed("wide", { 300, 120 }), detailed("tall", { 90, 160 }), detailed("square", { 128, 128 }) };
    const auto pictures = [&] {
        std::vector<SourcePicture> list;
        for (int i = 0; i < 5; ++i)
            list.push_back(Picture(files[i % 3], 2, 1, 21, TransitionKind::Random));
        return list;
    };
    // Five pictures of 2 + 1 s: a 25-frame fade-in, then four steps of 75 frames.
    const int total = 25 + 4 * 75;
    std::vector<int> every(total);
    std::iota(every.begin(), every.end(), 0);

    std::vector<QImage> frames[2];
    for (const bool ahead : { false, true }) {
        decodeAhead = ahead;
        // Reseeding before each run makes both runs draw the same random effects and transitions.
        SharedRandom().Seed(11);
        EncodeRun run = Encode(pictures(), 25, every);
        ASSERT_EQ(run.result, kRenderOk);
        ASSERT_EQ(run.frames, total);
        // The bool indexes the array: 0 without decoding ahead, 1 with it.
        frames[ahead] = std::move(run.kept);
    }
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(frames[0][static_cast<std::size_t>(i)], frames[1][static_cast<std::size_t>(i)])
            << "frame " << i;

    // An encoder error while the next picture decodes ends the run at once, and waits for the decode.
    decodeAhead = true;
    EncodeRun failed = Encode(pictures(), 25, {}, nullptr, 30);
    EXPECT_EQ(failed.result, 7);
    // As in the plain run, the failing frame, index 30, is counted.
    EXPECT_EQ(failed.frames, 31);
}
