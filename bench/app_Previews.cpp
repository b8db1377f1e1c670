// The previews in the running application: time from a click on a transition entry to its first frame
// in the pane, and for both previews at 224x168 and 640x360 the frame rate held, late frames, the share
// of one core used and the worst lateness of a 10 ms timer on the GUI thread. `--runs N` sets the clicks.
#include "AppBench.h"
#include "app/EffectsPage.h"
#include "app/MainWindow.h"
#include "app/PreviewPane.h"
#include "app/ScratchProgramFolder.h"
#include "model/PictureImport.h"
#include "platform/ProgramFolders.h"
#include "preview/SlideshowPreview.h"
#include "preview/TransitionPreview.h"

#include <QApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QTabWidget>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

using namespace slidecaster;
using namespace slidecaster::bench;
namespace fs = std::filesystem;

namespace {

double CpuSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Arrival times of one run's frames on the GUI thread, and what the run cost.
struct RunFigures {
    int frames = 0;
    int late = 0; // frames that came more than half an interval after they were due
    double worstGapMs = 0;
    double fps = 0;
    double coreShare = 0;
    double worstLatenessMs = 0;
};

template <typename Start> RunFigures MeasureRun(PreviewDriver& driver, int intervalMs, Start start)
{
    RunFigures figures;
    QElapsedTimer clock;
    std::vector<qint64> arrivals;
    bool ended = false;
    const auto frames = QObject::connect(&driver, &PreviewDriver::frameReady,
        [&](quint64, const QImage&) { arrivals.push_back(clock.nsecsElapsed()); });
    // Waits in an event loop, not by polling, so the CPU figure is what the preview itself costs.
    QEventLoop loop;
    const auto end = QObject::connect(&driver, &PreviewDriver::finished, [&](quint64, int) {
        ended = true;
        loop.quit();
    });
    LatenessProbe probe;
    const double cpuBefore = CpuSeconds();
    clock.start();
    start();
    if (!ended)
        loop.exec();
    const double wall = clock.nsecsElapsed() / 1e9;
    figures.coreShare = (CpuSeconds() - cpuBefore) / wall;
    figures.worstLatenessMs = probe.WorstMs();
    QObject::disconnect(frames);
    QObject::disconnect(end);
    // The first and last frames are still pictures shown outside the paced run. A frame is due one
    // interval after the one before it; loading a step's picture is part of the run, so it counts.
    if (arrivals.size() > 3) {
        const qint64 interval = intervalMs * 1'000'000LL;
        for (std::size_t k = 2; k + 1 < arrivals.size(); ++k) {
            const qint64 gap = arrivals[k] - arrivals[k - 1];
            figures.worstGapMs = std::max(figures.worstGapMs, gap / 1e6);
            if (gap > interval * 3 / 2)
                ++figures.late;
        }
        figures.fps = (arrivals.size() - 3) / ((arrivals[arrivals.size() - 2] - arrivals[1]) / 1e9);
    }
    figures.frames = static_cast<int>(arrivals.size());
    return figures;
}

void Print(const char* what, QSize size, int rate, const RunFigures& f)
{
    std::printf("%-18s %4dx%-4d %d fps: %4d frames, %.2f fps held, %d late (worst gap %.0f ms), %.0f%% of a "
                "core, GUI lateness worst %.1f ms\n",
        what, size.width(), size.height(), rate, f.frames, f.fps, f.late, f.worstGapMs, f.coreShare * 100.0,
        f.worstLatenessMs);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 10;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
    const fs::path home
        = fs::temp_directory_path() / ("slidecaster-bench-previews-" + std::to_string(::getpid()));
    PrivateXdg(home);
    QApplication application(argc, argv);
    ScratchProgramFolder folder(SLIDECASTER_PROGRAM_DIR);
    SilentPrompter prompter;
    MainWindow window(AppEnvironment { &prompter, nullptr, nullptr });
    window.show();
    window.PageSelector()->setCurrentIndex(MainWindow::EffectsPage);
    EffectsPage& page = *window.Effects();
    ProcessEventsUntil([] { return true; });

    // Click to first frame in the pane, entries 1..18 in turn.
    Figures firstFrame;
    for (int run = 0; run < runs; ++run) {
        bool shown = false;
        QElapsedTimer clock;
        const auto connection = QObject::connect(
            &page.Preview(), &PreviewDriver::frameReady, [&](quint64, const QImage&) { shown = true; });
        clock.start();
        page.Transitions()->setCurrentRow(1 + run % 18);
        page.PreviewSelectedTransition();
        ProcessEventsUntil([&] { return shown; });
        firstFrame.values.push_back(clock.nsecsElapsed() / 1e6);
        QObject::disconnect(connection);
    }
    page.Preview().Stop();
    std::printf("click to first frame: median %.1f ms, worst %.1f ms over %d clicks\n", firstFrame.Median(),
        firstFrame.Worst(), runs);

    const std::string samples = (CurrentProgramFolders().data / "menu_pic").string();
    auto circle = NewTransition(TransitionKind::Circle);
    Slideshow show;
    for (int i = 0; i < 3; ++i) {
        auto picture = std::make_unique<PictureItem>();
        picture->workingFile = samples + "/" + std::to_string(i + 2) + ".jpg";
        picture->settings.effect.singleSeconds = 2;
        picture->settings.effect.transitionSeconds = 1;
        picture->settings.effect.effectId = ToInt(ImageEffectKind::ZoomCenterIn);
        picture->settings.effect.transition
            = NewTransition(i == 1 ? TransitionKind::Clock : TransitionKind::Twist);
        show.pictures.push_back(std::move(picture));
    }
    for (const QSize size : { QSize(224, 168), QSize(640, 360) }) {
        for (const TvStandard standard : { TvStandard::Pal, TvStandard::Ntsc }) {
            const int rate = PreviewFrameRate(standard);
            const int interval = standard == TvStandard::Pal ? 40 : 33;
            TransitionPreview transitions;
            TransitionPreviewRequest request;
            request.tvStandard = standard;
            request.frameSize = size;
            request.pictureA = samples + "/0.jpg";
            request.pictureB = samples + "/1.jpg";
            request.imageEffect = ToInt(ImageEffectKind::ZoomCenterIn);
            request.transition = circle.get();
            Print("transition preview", size, rate,
                MeasureRun(transitions, interval, [&] { (void)transitions.Start(request); }));

            SlideshowPreview slideshow;
            slideshow.SetStartDelay(std::chrono::milliseconds(0));
            SlideshowPreviewSettings settings;
            settings.tvStandard = standard;
            settings.frameSize = size;
            Print("slideshow preview", size, rate,
                MeasureRun(slideshow, interval, [&] { (void)slideshow.Start(show, settings); }));
        }
    }
    fs::remove_all(home);
    return 0;
}
