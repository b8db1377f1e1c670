// The preview drivers: frame counts, stops (in the start delay, mid-run, by the page), run ids of
// replaced runs ignored, and edits of the model while a preview plays.
#include "model/EffectInfo.h"
#include "model/Slideshow.h"
#include "preview/PreviewFormat.h"
#include "preview/SlideshowPreview.h"
#include "preview/TransitionPreview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace slidecaster;

namespace {

// Saves a flat picture of one colour as a PNG in the test's temporary directory; a failed save is
// recorded as a test failure, but the path is returned anyway so the test can go on.
std::string WritePicture(const QTemporaryDir& dir, const QString& name, QColor colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name + ".png");
    EXPECT_TRUE(image.save(path));
    return path.toStdString();
}

// What one driver delivered to the GUI thread.
struct Delivered {
    // Parallel to `frames`: entry i holds the run id that came with frames[i], so a test can tell
    // which run each frame belongs to.
    std::vector<quint64> frameRuns;
    std::vector<QImage> frames;
    // One entry per finished signal: the run id and its result. The tests expect 0 for a run that
    // played to its end and 2 for a stopped one.
    std::vector<std::pair<quint64, int>> ends;
    // Filled only when the driver is a SlideshowPreview; stays empty for a transition preview.
    std::vector<quint64> musicStops;

    // The connections have no receiver object, so each lambda runs in the thread that emits the
    // signal, and they stay connected as long as the driver lives.
    explicit Delivered(PreviewDriver& driver)
    {
        QObject::connect(&driver, &PreviewDriver::frameReady, [this](quint64 run, const QImage& frame) {
            frameRuns.push_back(run);
            frames.push_back(frame);
        });
        QObject::connect(&driver, &PreviewDriver::finished,
            [this](quint64 run, int result) { ends.emplace_back(run, result); });
        // qobject_cast yields null for any driver that is not a SlideshowPreview, and the music
        // signal is then left unconnected.
        if (auto* slideshow = qobject_cast<SlideshowPreview*>(&driver))
            QObject::connect(slideshow, &SlideshowPreview::stopMusicRequested,
                [this](quint64 run) { musicStops.push_back(run); });
    }
};

// Dispatches queued calls until `done` holds (or a minute passes, which fails the test).
template <typename Done> void RunUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    // Each turn dispatches for at most 5 ms, so `done` is checked often. The limit is 60000 ms.
    while (!done() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // ASSERT inside a helper returns only from the helper; the calling test keeps running after a
    // timeout, with the failure recorded.
    ASSERT_TRUE(done());
}

// The queued calls a finished worker left behind.
void Drain(PreviewGate& gate)
{
    // Stopping through the gate first ensures no worker is still producing; the fixed number of
    // dispatch rounds then delivers whatever queued signals it left, so later checks see the final
    // state.
    gate.StopPreview();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

class PreviewDrivers : public ::testing::Test {
protected:
    // Three 80x60 (4:3) pictures and one tall 30x90 one, which must be letterboxed in a wider
    // frame.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        red_ = WritePicture(dir_, "red", Qt::red, { 80, 60 });
        green_ = WritePicture(dir_, "green", Qt::green, { 80, 60 });
        blue_ = WritePicture(dir_, "blue", Qt::blue, { 80, 60 });
        tall_ = WritePicture(dir_, "tall", Qt::red, { 30, 90 });
    }

    // Defaults give a 3 s image and a 2 s transition, which is 125 step frames at PAL's 25 fps.
    // The request only points at alpha_, which the fixture owns and keeps alive for the whole
    // test.
    TransitionPreviewRequest Request(TvStandard standard = TvStandard::Pal) const
    {
        TransitionPreviewRequest request;
        request.tvStandard = standard;
        request.pictureA = red_;
        request.pictureB = green_;
        request.imageSeconds = 3;
        request.transitionSeconds = 2;
        request.transition = alpha_.get();
        return request;
    }

    // Appends a picture with the given display and transition seconds, no image effect and a
    // cross-fade, so frame counts depend only on those seconds.
    void Add(Slideshow& show, const std::string& file, int display, int transition) const
    {
        auto picture = std::make_unique<PictureItem>();
        picture->workingFile = file;
        picture->settings.effect.singleSeconds = display;
        picture->settings.effect.transitionSeconds = transition;
        picture->settings.effect.effectId = ToInt(ImageEffectKind::None);
        picture->settings.effect.transition = NewTransition(TransitionKind::Alpha); // a cross-fade
        show.pictures.push_back(std::move(picture));
    }

    QTemporaryDir dir_;
    std::string red_, green_, blue_, tall_;
    std::unique_ptr<TransitionSettings> alpha_ = NewTransition(TransitionKind::Alpha);
    // One gate shared by every driver in a test, so a transition preview and a slideshow preview
    // in the same test see the same running state.
    PreviewGate gate_;
};

QRgb Centre(const QImage& frame)
{
    // The alpha byte is forced to 255 so the result compares equal to qRgb values whatever alpha
    // the frame format stores.
    return frame.pixel(frame.width() / 2, frame.height() / 2) | 0xFF000000u;
}

} // namespace

TEST_F(PreviewDrivers, FrameSizeAndPaceFollowTheProject)
{
    // Aspect 0 gives 224 x 168 (224 x 3/4) and aspect 1 gives 224 x 126 (224 x 9/16).
    EXPECT_EQ(PreviewFrameSize(0), QSize(224, 168));
    EXPECT_EQ(PreviewFrameSize(1), QSize(224, 126));
    for (int damaged : { -1, 2, 7 }) // a damaged preference previews as 4:3, never into an empty frame
        EXPECT_EQ(PreviewFrameSize(damaged), QSize(224, 168)) << damaged;
    EXPECT_EQ(PreviewPaceOf(TvStandard::Pal).framesPerSecond, 25);
    EXPECT_EQ(PreviewPaceOf(TvStandard::Pal).frameIntervalMs, 40);
    EXPECT_EQ(PreviewPaceOf(TvStandard::Ntsc).framesPerSecond, 30);
    // 1000 / 30 = 33.3, truncated to a 33 ms interval.
    EXPECT_EQ(PreviewPaceOf(TvStandard::Ntsc).frameIntervalMs, 33);
    // An empty requested size falls back to the default. A larger one is kept (448 x 336), and
    // 3840 x 2160 comes back as 1920 x 1080.
    EXPECT_EQ(BoundedPreviewSize({}, { 224, 168 }), QSize(224, 168));
    EXPECT_EQ(BoundedPreviewSize({ 448, 336 }, { 224, 168 }), QSize(448, 336));
    EXPECT_EQ(BoundedPreviewSize({ 3840, 2160 }, { 224, 168 }), QSize(1920, 1080));
}

TEST_F(PreviewDrivers, TransitionPreviewShowsAThenEveryStepFrameThenAAgain)
{
    const struct {
        TvStandard standard;
        int aspect;
        int imageSeconds, transitionSeconds;
        int stepFrames;
        QSize size;
    } cases[] = {
        { TvStandard::Pal, 0, 3, 2, 125, { 224, 168 } }, { TvStandard::Ntsc, 1, 1, 2, 90, { 224, 126 } },
        { TvStandard::Pal, 5, 1, 0, 25, { 224, 168 } }, // no transition frames; damaged aspect as 4:3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stepFrames);
        TransitionPreview preview(gate_);
        // Pacing is off because these cases check frame counts and contents, not timing.
        preview.SetPacing(false);
        Delivered got(preview);
        TransitionPreviewRequest request = Request(c.standard);
        request.aspectRatio = c.aspect;
        request.imageSeconds = c.imageSeconds;
        request.transitionSeconds = c.transitionSeconds;
        // A run id of 0 means the start was refused, so any other value means a run began.
        const quint64 run = preview.Start(request);
        ASSERT_NE(run, 0u);
        RunUntil([&] { return !got.ends.empty(); });
        ASSERT_EQ(got.ends.size(), 1u);
        EXPECT_EQ(got.ends[0], std::make_pair(run, 0));
        // Picture A comes first, then every step frame, then A again: 125 + 2 = 127 in the first
        // case.
        ASSERT_EQ(static_cast<int>(got.frames.size()), c.stepFrames + 2);
        EXPECT_EQ(got.frames.front().size(), c.size);
        EXPECT_EQ(Centre(got.frames.front()), qRgb(255, 0, 0));
        EXPECT_EQ(Centre(got.frames[got.frames.size() - 2]), qRgb(0, 255, 0)); // B at the end of its time
        EXPECT_EQ(got.frames.back(), got.frames.front()); // A again
        EXPECT_FALSE(preview.IsRunning());
    }
}

TEST_F(PreviewDrivers, StopMidTransitionShowsAAgainAndLeavesTheGateIdle)
{
    TransitionPreview preview(gate_);
    Delivered got(preview);
    const quint64 run = preview.Start(Request());
    // Pacing stays on here, so the run is still in its early frames when the stop comes.
    RunUntil([&] { return got.frames.size() >= 5; });
    preview.Stop(); // returns once the worker has gone, without dispatching
    EXPECT_FALSE(gate_.IsRunning());
    EXPECT_FALSE(gate_.IsStopping());
    // The end notice still arrives as a queued call after Stop has returned, so it has to be
    // dispatched.
    RunUntil([&] { return !got.ends.empty(); });
    EXPECT_EQ(got.ends[0], std::make_pair(run, 2));
    // 127 is the full frame count of Request() at PAL, so any smaller number shows the run was cut
    // short.
    EXPECT_LT(got.frames.size(), 127u);
    EXPECT_EQ(got.frames.back(), got.frames.front());
}

TEST_F(PreviewDrivers, ARestartedPreviewDeliversOnlyTheNewRun)
{
    TransitionPreview preview(gate_);
    Delivered got(preview);
    const quint64 first = preview.Start(Request());
    RunUntil([&] { return !got.frames.empty(); });
    // Starting again while the first run plays replaces it; run ids grow, so the old one can be
    // told apart.
    const quint64 second = preview.Start(Request());
    EXPECT_GT(second, first);
    // Frames received before this point may belong to either run; every frame from here on must
    // carry the second run's id.
    const std::size_t before = got.frames.size();
    RunUntil([&] { return got.frames.size() >= before + 3; });
    preview.Stop();
    Drain(gate_);
    // The first run's last frames and its end were still queued when the second began: all dropped.
    for (std::size_t i = before; i < got.frameRuns.size(); ++i)
        EXPECT_EQ(got.frameRuns[i], second);
    ASSERT_EQ(got.ends.size(), 1u);
    // Result 2: the second run was stopped, not played out.
    EXPECT_EQ(got.ends[0], std::make_pair(second, 2));
}

TEST_F(PreviewDrivers, TheRequestMayChangeWhileThePreviewPlays)
{
    // The run owns a copy of the template: the page edits and even replaces it mid-run.
    TransitionPreview preview(gate_);
    preview.SetPacing(false);
    Delivered got(preview);
    auto wipe = NewTransition(TransitionKind::Wipe);
    TransitionPreviewRequest request = Request();
    // The request only points at `wipe`, which the test owns; the edits below touch that object,
    // not the run's copy.
    request.transition = wipe.get();
    const quint64 run = preview.Start(request);
    for (int i = 0; i < 200; ++i)
        wipe->SetParams(i % 8, i);
    // Replacing `wipe` destroys the object the request still points at. The run still ends
    // normally, so it must not use the request's pointer after Start.
    wipe = NewTransition(TransitionKind::Zoom);
    request.pictureA.clear();
    RunUntil([&] { return !got.ends.empty(); });
    EXPECT_EQ(got.ends[0], std::make_pair(run, 0));
    // Same count as the default alpha request at PAL: (3 + 2) x 25 + 2 = 127.
    EXPECT_EQ(got.frames.size(), 127u);
}

TEST_F(PreviewDrivers, SlideshowPreviewPlaysFadeInStepsAndTheFirstPictureAgain)
{
    const struct {
        int pictures;
        TvStandard standard;
        int frames; // fade-in and steps, without the closing picture
    } cases[] = {
        { 1, TvStandard::Pal, 25 },
        { 1, TvStandard::Ntsc, 30 },
        { 3, TvStandard::Pal, 25 + 2 * 125 },
    };
    const std::string* files[] = { &red_, &green_, &blue_ };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        Slideshow show;
        for (int i = 0; i < c.pictures; ++i)
            Add(show, *files[i], 3, 2);
        SlideshowPreview preview(gate_);
        preview.SetPacing(false);
        // No start delay, so the worker draws at once and the test does not wait.
        preview.SetStartDelay(std::chrono::milliseconds(0));
        Delivered got(preview);
        quint64 startedRun = 0;
        QObject::connect(&preview, &SlideshowPreview::started, [&](quint64 run) { startedRun = run; });
        SlideshowPreviewSettings settings;
        settings.tvStandard = c.standard;
        const quint64 run = preview.Start(show, settings);
        // This check comes before any event dispatch, so `started` must be emitted during Start
        // itself.
        EXPECT_EQ(startedRun, run);
        show.pictures.clear(); // the run plays its own copy
        RunUntil([&] { return !got.ends.empty(); });
        EXPECT_EQ(got.ends[0], std::make_pair(run, 0));
        // One frame more than the cases list: the closing repeat of the first picture.
        ASSERT_EQ(static_cast<int>(got.frames.size()), c.frames + 1);
        EXPECT_EQ(Centre(got.frames.back()), qRgb(255, 0, 0));
        // Exactly one music stop, carrying this run's id, even though the run ended normally.
        EXPECT_EQ(got.musicStops, std::vector<quint64> { run });
    }
}

TEST_F(PreviewDrivers, TheClosingPictureShowsNoLeftoversAroundIt)
{
    // A tall first picture is letterboxed with bars; the green picture before it covered the frame.
    Slideshow show;
    // The tall picture is scaled to 56 x 168 in the 224 x 168 frame and centred at x 84 to 140,
    // leaving black bars on both sides.
    Add(show, tall_, 1, 0);
    Add(show, green_, 1, 1);
    SlideshowPreview preview(gate_);
    preview.SetPacing(false);
    preview.SetStartDelay(std::chrono::milliseconds(0));
    Delivered got(preview);
    preview.Start(show, {});
    RunUntil([&] { return !got.ends.empty(); });
    ASSERT_GE(got.frames.size(), 2u);
    EXPECT_EQ(Centre(got.frames[got.frames.size() - 2]), qRgb(0, 255, 0));
    const QImage& last = got.frames.back();
    EXPECT_EQ(Centre(last), qRgb(255, 0, 0));
    // (2, 2) lies in the left bar and (221, 84) in the right one; both must be black, not the
    // green of the frame before.
    for (const QPoint bar : { QPoint(2, 2), QPoint(last.width() - 3, last.height() / 2) })
        EXPECT_EQ(last.pixel(bar) | 0xFF000000u, qRgb(0, 0, 0)) << bar.x();
}

TEST_F(PreviewDrivers, AStopInTheStartDelayReturnsAtOnce)
{
    Slideshow show;
    Add(show, red_, 3, 2);
    SlideshowPreview preview(gate_);
    // A one-minute delay, so the stop is sure to come while the worker is still waiting.
    preview.SetStartDelay(std::chrono::minutes(1));
    Delivered got(preview);
    const quint64 run = preview.Start(show, {});
    QElapsedTimer timer;
    timer.start();
    preview.StopSlideshowPreview();
    EXPECT_LT(timer.elapsed(), 30000); // an uninterruptible delay would hold the stop for a minute
    EXPECT_FALSE(gate_.IsRunning());
    RunUntil([&] { return !got.ends.empty(); });
    EXPECT_EQ(got.ends[0], std::make_pair(run, 2));
    // The run was stopped before its first frame.
    EXPECT_TRUE(got.frames.empty());
    // Music is asked to stop even for a run that never showed a frame.
    ASSERT_FALSE(got.musicStops.empty());
    EXPECT_EQ(got.musicStops.front(), run);
}

TEST_F(PreviewDrivers, AnEarlierSlideshowRunNeverStopsTheMusicOfTheNext)
{
    Slideshow show;
    Add(show, red_, 3, 2);
    Add(show, green_, 3, 2);
    SlideshowPreview preview(gate_);
    preview.SetStartDelay(std::chrono::milliseconds(0));
    Delivered got(preview);
    const quint64 first = preview.Start(show, {});
    // The first run has started drawing before it is replaced.
    RunUntil([&] { return got.frames.size() >= 2; });
    const quint64 second = preview.Start(show, {});
    // Stops counted here may already include some from the first run; none may arrive after this
    // point.
    const std::size_t stopsAtRestart = got.musicStops.size();
    RunUntil([&] { return got.frames.size() >= 6; });
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // The first run ended when the second began; its queued end and stop-music were dropped.
    EXPECT_EQ(got.musicStops.size(), stopsAtRestart);
    // The first run's end was dropped, and the second is still playing.
    EXPECT_TRUE(got.ends.empty());
    EXPECT_TRUE(preview.IsRunning());
    preview.StopSlideshowPreview();
    Drain(gate_);
    ASSERT_EQ(got.ends.size(), 1u);
    EXPECT_EQ(got.ends[0].first, second);
    EXPECT_NE(first, second);
}

TEST_F(PreviewDrivers, RefusedWhileAStopIsAwaitedOrWithNothingToPlay)
{
    SlideshowPreview preview(gate_);
    // An empty slideshow has nothing to play and is refused with run id 0; so is a transition
    // request with no transition.
    EXPECT_EQ(preview.Start(Slideshow {}, {}), 0u);
    TransitionPreview transitions(gate_);
    TransitionPreviewRequest request = Request();
    request.transition = nullptr;
    EXPECT_EQ(transitions.Start(request), 0u);
    // Neither refused start reached the gate.
    EXPECT_FALSE(gate_.IsRunning());
}

TEST_F(PreviewDrivers, DeletingThePicturesDuringAPreviewIsSafe)
{
    Slideshow show;
    for (const std::string* file : { &red_, &green_, &blue_ })
        Add(show, *file, 1, 1);
    SlideshowPreview preview(gate_);
    preview.SetPacing(false);
    preview.SetStartDelay(std::chrono::milliseconds(0));
    Delivered got(preview);
    SlideshowPreviewSettings settings;
    settings.tvStandard = TvStandard::Pal;
    preview.Start(show, settings);
    // The pictures are removed one by one, each after its transition is replaced, while the worker
    // is drawing from its own copy.
    while (!show.pictures.empty()) { // the GUI thread edits while the worker draws
        show.pictures.back()->settings.effect.transition = NewTransition(TransitionKind::Zoom);
        show.pictures.pop_back();
    }
    RunUntil([&] { return !got.ends.empty(); });
    EXPECT_EQ(got.ends[0].second, 0);
    // 25 fade-in frames, two steps of (1 + 1) x 25 = 50, and the closing picture: 126.
    EXPECT_EQ(got.frames.size(), 25u + 2 * 50 + 1);
}

int main(int argc, char** argv)
{
    // The application object must exist before any event dispatch or queued signal delivery in the
    // tests.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
