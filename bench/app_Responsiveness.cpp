// The application's start-up and project opening: time to a shown main window (a fresh process each
// run, program folder warm), time to open a project of 1000 pictures, and the worst lateness of a 10 ms
// timer on the GUI thread meanwhile. Prints medians and worst runs; `--runs N` sets the count.
#include "AppBench.h"
#include "app/Application.h"
#include "app/Prompter.h"
#include "app/ScratchProgramFolder.h"
#include "model/ProjectFile.h"
#include "model/WorkingFolders.h"
#include "platform/BaseFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace slidecaster;
using namespace slidecaster::bench;
namespace fs = std::filesystem;

namespace {

// Nanoseconds on the system-wide monotonic clock. The parent stamps it before fork and the exec'd
// child reads it again, and the two can be subtracted because the clock is shared by all processes
// on the machine.
std::int64_t MonotonicNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The seconds are widened to 64 bits before the multiply, so 5 s and 250 ns give 5'000'000'250
    // without overflow.
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// One start in this (fresh) process: from exec to the main window exposed. Prints "ms lateness".
int ChildStartUp(std::int64_t launchedNs, const fs::path& programFolder, const fs::path& home)
{
    // The XDG folders and the offscreen platform are set before QApplication exists, because the
    // platform plugin is chosen when QApplication starts.
    PrivateXdg(home);
    // QApplication keeps references to argc and argv, so both must outlive it; these locals last
    // until the function returns.
    int argc = 1;
    char name[] = "bench";
    char* argv[] = { name, nullptr };
    QApplication application(argc, argv);
    SetApplicationNames();
    SetBaseFolder(programFolder);
    // The probe's clock starts before the session is built. If that construction blocks, the first
    // tick comes late, so the start-up stall shows in its figure.
    LatenessProbe probe;
    SilentPrompter prompter;
    AppSession session(
        { QString::fromStdString((home / "runtime").string()), { &prompter, nullptr, nullptr }, {}, false });
    // A null window returns 1 without printing, and the parent then reports a failed run.
    MainWindow* window = session.Window();
    if (!window)
        return 1;
    // The window handle exists only once the window is shown, so it is checked before isExposed.
    ProcessEventsUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); });
    // Measured from the parent's stamp just before fork, so fork, exec, library loading and
    // QApplication set-up are all included.
    const double shownMs = (MonotonicNs() - launchedNs) / 1e6;
    // Idle a little so a stall right after showing is seen too.
    QElapsedTimer idle;
    idle.start();
    ProcessEventsUntil([&] { return idle.elapsed() > 100; });
    // Here stdout is the pipe, so it is fully buffered. The line reaches the parent when main
    // returns and exit flushes it, for example "412.35 8.10".
    std::printf("%.2f %.2f\n", shownMs, probe.WorstMs());
    // Cleared before the session is destroyed, so the window goes away as an unmodified project.
    window->Project().modified = false;
    return 0;
}

void StartUps(const char* self, const fs::path& programFolder, const fs::path& home, int runs)
{
    Figures shown, lateness;
    for (int run = -1; run < runs; ++run) { // run -1 warms the program folder and the libraries
        int pipeEnds[2];
        // If no pipe can be made, the function returns without printing any figures.
        if (::pipe(pipeEnds) != 0)
            return;
        // Stamped in the parent before fork and handed to the child as text, so the child's figure
        // includes the fork and the exec.
        const std::int64_t launched = MonotonicNs();
        const pid_t child = ::fork();
        // In the child, stdout becomes the pipe's write end and the process replaces itself with
        // this program in child mode. The five arguments give argc 5, which main checks. If execl
        // fails, _exit(127) ends the child without running the parent's destructors or atexit
        // handlers.
        if (child == 0) {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            const std::string ns = std::to_string(launched);
            ::execl(self, self, "--child-start-up", ns.c_str(), programFolder.c_str(), home.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        // The parent closed its own write end first, so read returns 0 rather than blocking when
        // the child dies silently. The last byte stays zero, so sscanf always sees a terminated
        // string.
        char text[128] = {};
        const ssize_t got = ::read(pipeEnds[0], text, sizeof text - 1);
        ::close(pipeEnds[0]);
        ::waitpid(child, nullptr, 0);
        double ms = 0, late = 0;
        // A child that failed or printed something else ends the whole series, and no start-up
        // figures are printed.
        if (got <= 0 || std::sscanf(text, "%lf %lf", &ms, &late) != 2) {
            std::fprintf(stderr, "start-up run failed\n");
            return;
        }
        // Run -1 is measured but dropped, so runs = 7 leaves seven values.
        if (run >= 0) {
            shown.values.push_back(ms);
            lateness.values.push_back(late);
        }
    }
    // Median takes the element at size/2 after sorting, so with 4 runs it is the upper of the two
    // middle values.
    std::printf("start-up to a shown main window: median %.1f ms, worst %.1f ms (%d runs)\n", shown.Median(),
        shown.Worst(), runs);
    std::printf(
        "  GUI thread's worst lateness of a 10 ms timer during start-up: median %.1f ms, worst %.1f ms\n",
        lateness.Median(), lateness.Worst());
}

// A project of `count` distinct 640x480 JPEG pictures in one slideshow.
std::string MakeProject(const fs::path& folder, int count)
{
    fs::create_directories(folder / "photos");
    // The project is built in the model without a window, then saved to the file that every open
    // reads.
    SlideshowProject project(BaseFolder());
    StartUpProject(project, BaseFolder().string());
    (void)project.AddSlideshow("Thousand");
    // One buffer is refilled for each picture with a colour from the index, so the files differ.
    // For example, i = 300 gives red 44, green 40, blue 160.
    QImage image(640, 480, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        image.fill(QColor(i % 256, (i / 256) * 40 % 256, 160));
        const std::string file = (folder / "photos" / ("p" + std::to_string(i) + ".jpg")).string();
        image.save(QString::fromStdString(file), "JPG", 85);
        (void)project.slideshows[0]->AddPicture(file, project.defaults);
    }
    // The path is set before saving. The save's result is ignored, so a failed save shows up only
    // as a wrong picture count later.
    project.paths.projectFile = (folder / "thousand.prg").string();
    (void)SaveProjectSilently(project);
    DiscardUnsavedProjectFolder(project);
    return project.paths.projectFile;
}

void Opens(int runs)
{
    SilentPrompter prompter;
    const std::string file = MakeProject(BaseFolder() / "open-bench", 1000);
    Figures open, lateness;
    for (int run = -1; run < runs; ++run) {
        // A new window each run, so every open starts from a fresh window.
        MainWindow window(AppEnvironment { &prompter, nullptr, nullptr });
        window.show();
        ProcessEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
        // The probe starts after exposure and 30 ms of idle, so its figure is the open's and not
        // the window's own start.
        LatenessProbe probe;
        QElapsedTimer settle;
        settle.start();
        ProcessEventsUntil([&] { return settle.elapsed() > 30; });
        QElapsedTimer timer;
        bool done = false;
        // The open runs inside the event loop from a zero-delay timer. While it blocks, the
        // probe's timer is starved, and that stall becomes the lateness.
        QTimer::singleShot(0, &window, [&] {
            timer.start();
            window.OpenProjectFile(QString::fromStdString(file));
            open.values.push_back(timer.nsecsElapsed() / 1e6);
            done = true;
        });
        ProcessEventsUntil([&] { return done; });
        // 30 ms more of event processing lets work queued by the open run before the probe is
        // read.
        settle.restart();
        ProcessEventsUntil([&] { return settle.elapsed() > 30; });
        // The lambda has already pushed run -1's time, so it is cleared rather than skipped.
        if (run < 0)
            open.values.clear();
        else
            lateness.values.push_back(probe.WorstMs());
        // A count other than 1000 is only reported; the run still counts.
        if (window.Project().TotalPictureCount() != 1000)
            std::fprintf(
                stderr, "the project opened with %d pictures\n", window.Project().TotalPictureCount());
        window.Project().modified = false;
    }
    std::printf("opening a project of 1000 pictures: median %.1f ms, worst %.1f ms (%d runs)\n",
        open.Median(), open.Worst(), runs);
    std::printf(
        "  GUI thread's worst lateness of a 10 ms timer during the open: median %.1f ms, worst %.1f ms\n",
        lateness.Median(), lateness.Worst());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--child-start-up")
        return ChildStartUp(std::stoll(argv[2]), argv[3], argv[4]);
    int runs = 7;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));

    std::string pattern = (fs::temp_directory_path() / "slidecaster-bench-XXXXXX").string();
    const fs::path home = ::mkdtemp(pattern.data());
    PrivateXdg(home);
    {
        QApplication application(argc, argv);
        SetApplicationNames();
        ScratchProgramFolder folder(SLIDECASTER_PROGRAM_DIR);
        StartUps(argv[0], folder.Path(), home, runs);
        Opens(runs);
    }
    std::error_code error;
    fs::remove_all(home, error);
    return 0;
}
