// The make-video job through the output page's code path (the page's button, its queued progress, the
// counters) against the same job started alone in this process and against `slidecaster-cli make` on the
// same project: medians of alternating turns, and the worst lateness of a 10 ms timer on the GUI thread
// while the page's job runs and while the job runs alone. `--runs N`, `--profile P`, `--cli-memory`,
// `--keep` (the videos stay).
#include "AppBench.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ScratchProgramFolder.h"
#include "app/TabBurn.h"
#include "output/ProfileGroup.h"
#include "output/VideoJob.h"
#include "platform/MemoryTuning.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace slidecaster;
using namespace slidecaster::bench;
namespace fs = std::filesystem;

namespace {

// Hears nothing but the end, which it hands to `loop` on its thread.
class EndObserver final : public VideoJobObserver {
public:
    explicit EndObserver(QEventLoop& loop)
        : loop_(loop)
    {
    }
    void JobMessage(JobNotice, std::string_view, std::string_view) override { }
    void JobEnded(int) override
    {
        QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
    }

private:
    QEventLoop& loop_;
};

class NoUrls final : public UrlOpener {
public:
    bool Open(const QUrl&) override { return true; }
};
class NoPowerOff final : public PowerSwitch {
public:
    void RequestPowerOff(std::function<void(const QString&)>) override { }
};

QString Cli()
{
    return QString(SLIDECASTER_PROGRAM_DIR) + "/slidecaster-cli";
}

bool RunCli(const QStringList& arguments)
{
    QProcess process;
    process.start(Cli(), arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "slidecaster-cli %s failed: %s\n", qPrintable(arguments.join(' ')),
            process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Two slideshows of the bundled sample pictures with the bundled music, made by `create`.
QString MakeProject(const fs::path& folder)
{
    const fs::path samples = fs::path(SLIDECASTER_PROGRAM_DIR) / "menu_pic";
    for (const auto& [show, first] : { std::pair { "coast", 0 }, std::pair { "town", 3 } }) {
        fs::create_directories(folder / show);
        for (int i = first; i < first + 3; ++i)
            fs::copy_file(samples / (std::to_string(i) + ".jpg"),
                folder / show / (std::to_string(i) + ".jpg"), fs::copy_options::overwrite_existing);
    }
    const QString project = QString::fromStdString((folder / "bench.prg").string());
    if (!RunCli({ "create", project, QString::fromStdString((folder / "coast").string()),
            QString::fromStdString((folder / "town").string()), "--seconds", "4", "--transition-seconds", "2",
            "--music", QString::fromStdString((samples / "default.mp3").string()), "--seed", "11" }))
        return {};
    return project;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    std::string profileName = "DVD PAL";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--profile")
            profileName = argv[i + 1];
    }
    // The allocator as the application leaves it (the command line tunes it for memory; with
    // `--cli-memory` this process does the same).
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--cli-memory")
            KeepResidentMemoryLow();
    std::string pattern = (fs::temp_directory_path() / "slidecaster-bench-XXXXXX").string();
    const fs::path home = ::mkdtemp(pattern.data());
    PrivateXdg(home);
    int status = 0;
    {
        QApplication application(argc, argv);
        SetApplicationNames();
        ScratchProgramFolder folder(SLIDECASTER_PROGRAM_DIR);
        const QString project = MakeProject(home / "project");
        if (project.isEmpty())
            return 1;

        SilentPrompter prompter;
        NoUrls urls;
        NoPowerOff power;
        MainWindow window(AppEnvironment { &prompter, nullptr, &urls, &power });
        window.show();
        window.OpenProjectFile(project);
        ProcessEventsUntil([&] { return !window.Commands().IsOpening(); });
        window.PageSelector()->setCurrentIndex(MainWindow::OutputPage);
        TabBurn& page = *window.Output();
        const ProfileGroup* group = window.Wiring().Profiles()->CurrentGroup();
        int index = -1;
        for (std::size_t i = 0; group && i < group->profiles.size(); ++i)
            if (group->profiles[i].shortDescription == profileName)
                index = static_cast<int>(i);
        if (index < 0) {
            std::fprintf(stderr, "no profile %s\n", profileName.c_str());
            return 1;
        }
        page.ProfileBox()->setCurrentIndex(index);
        emit page.ProfileBox()->activated(index);

        Figures gui, cli, job, lateness, idleLateness;
        // One turn of each way into `out`; false when it failed.
        auto runCli = [&](const QString& out, double& ms) {
            QElapsedTimer timer;
            timer.start();
            const bool made = RunCli({ "make", project, "--output", out + "-cli", "--profile",
                QString::fromStdString(profileName) });
            ms = timer.nsecsElapsed() / 1e6;
            return made;
        };
        Figures jobLateness;
        auto runJobAlone = [&](const QString& out, double& ms) {
            window.Project().defaults.outputFolder = (out + "-job").toStdString();
            page.Refresh(false);
            QEventLoop loop;
            EndObserver observer(loop);
            VideoJob bare(window.Project(), *window.Wiring().Profiles()->CurrentProfile(), observer, {});
            LatenessProbe probe;
            QElapsedTimer timer;
            timer.start();
            if (bare.Start() != VideoJob::StartStatus::Started)
                return false;
            loop.exec();
            const bool made = bare.Wait() == 0;
            ms = timer.nsecsElapsed() / 1e6;
            jobLateness.values.push_back(probe.WorstMs());
            return made;
        };
        double worstLate = 0, clickMs = 0;
        auto runPage = [&](const QString& out, double& ms) {
            page.FolderEdit()->setText(out + "-gui");
            emit page.FolderEdit()->editingFinished();
            // The window's own event loop waits for the end, sleeping between events as the application
            // does (a polling loop here would take a core from the encoder).
            QEventLoop loop;
            QObject::connect(&page, &TabBurn::jobStateChanged, &loop, [&](bool idle) {
                if (idle)
                    loop.quit();
            });
            LatenessProbe probe;
            QElapsedTimer timer;
            timer.start();
            // Where in the job the GUI thread's longest gap ends, for finding what holds it.
            qint64 lastTick = 0, worstGap = 0, worstAt = 0;
            QTimer gaps;
            gaps.setTimerType(Qt::PreciseTimer);
            QObject::connect(&gaps, &QTimer::timeout, [&] {
                const qint64 now = timer.elapsed();
                if (now - lastTick > worstGap) {
                    worstGap = now - lastTick;
                    worstAt = now;
                }
                lastTick = now;
            });
            gaps.start(10);
            page.CreateButton()->click();
            clickMs = timer.nsecsElapsed() / 1e6;
            if (!page.IsIdle())
                loop.exec();
            ms = timer.nsecsElapsed() / 1e6;
            worstLate = probe.WorstMs();
            std::printf("    page: longest gap %lld ms, ending %lld ms after the start\n", worstGap, worstAt);
            return QDir(out + "-gui").exists("coast.mpg") || QDir(out + "-gui").exists("coast.mp4");
        };

        for (int run = -1; run < runs && status == 0; ++run) { // run -1 warms caches and the modules
            const QString out = QString::fromStdString((home / ("out" + std::to_string(run + 1))).string());
            // The order turns round, so no way always follows the same one.
            double ms[3] = {};
            for (int k = 0; k < 3 && status == 0; ++k) {
                const int way = (k + std::max(run, 0)) % 3;
                const bool made = way == 0 ? runCli(out, ms[0])
                    : way == 1             ? runJobAlone(out, ms[1])
                                           : runPage(out, ms[2]);
                if (!made) {
                    std::fprintf(stderr, "turn %d failed (%s)\n", run,
                        way == 0       ? "command line"
                            : way == 1 ? "job alone"
                                       : "page");
                    status = 1;
                }
            }
            if (run >= 0 && status == 0) {
                cli.values.push_back(ms[0]);
                job.values.push_back(ms[1]);
                gui.values.push_back(ms[2]);
                lateness.values.push_back(worstLate);
                std::printf("  turn %d: command line %.0f ms, job alone %.0f ms, page %.0f ms (its start "
                            "took %.1f ms)\n",
                    run, ms[0], ms[1], ms[2], clickMs);
            }
        }
        // The same probe with nothing running: what the machine itself adds.
        {
            LatenessProbe probe;
            QElapsedTimer idle;
            idle.start();
            QEventLoop loop;
            QTimer::singleShot(3000, &loop, &QEventLoop::quit);
            loop.exec();
            idleLateness.values.push_back(probe.WorstMs());
        }
        window.Project().modified = false;
        if (status == 0) {
            const double c = cli.Median(), g = gui.Median(), j = job.Median();
            std::printf("making two slideshows (%s), medians of %d turns each:\n", profileName.c_str(), runs);
            std::printf("  output page %.0f ms, the job alone in the same process %.0f ms (page %+.1f %%)\n",
                g, j, (g - j) / j * 100.0);
            std::printf(
                "  slidecaster-cli make %.0f ms, process start and project load included (page %+.1f %%)\n",
                c, (g - c) / c * 100.0);
            std::printf(
                "  GUI thread's worst lateness of a 10 ms timer during the page's job: median %.1f ms, "
                "worst %.1f ms;\n  during the job alone: median %.1f ms, worst %.1f ms; idle for 3 s "
                "afterwards: %.1f ms\n",
                lateness.Median(), lateness.Worst(), jobLateness.Median(), jobLateness.Worst(),
                idleLateness.Worst());
        }
    }
    bool keep = false;
    for (int i = 1; i < argc; ++i)
        keep = keep || std::string(argv[i]) == "--keep";
    if (keep) {
        std::printf("videos and project kept in %s\n", home.c_str());
    } else {
        std::error_code error;
        fs::remove_all(home, error);
    }
    return status;
}
