// The make-video job through the output page's code path (the page's button, its queued progress, the
// counters) against `slidecaster-cli make` on the same project: medians of alternating turns, and the
// worst lateness of a 10 ms timer on the GUI thread while the page's job runs. `--runs N`, `--profile P`.
#include "AppBench.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ScratchProgramFolder.h"
#include "app/TabBurn.h"
#include "output/ProfileGroup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace slidecaster;
using namespace slidecaster::bench;
namespace fs = std::filesystem;

namespace {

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

        Figures gui, cli, lateness;
        for (int run = -1; run < runs; ++run) { // run -1 warms caches and the modules
            const QString out = QString::fromStdString((home / ("out" + std::to_string(run + 1))).string());
            QElapsedTimer timer;
            timer.start();
            if (!RunCli({ "make", project, "--output", out + "-cli", "--profile",
                    QString::fromStdString(profileName) })) {
                status = 1;
                break;
            }
            const double cliMs = timer.nsecsElapsed() / 1e6;

            page.FolderEdit()->setText(out + "-gui");
            emit page.FolderEdit()->editingFinished();
            LatenessProbe probe;
            timer.restart();
            page.CreateButton()->click();
            ProcessEventsUntil([&] { return page.IsIdle(); });
            const double guiMs = timer.nsecsElapsed() / 1e6;
            if (!QDir(out + "-gui").exists("coast.mpg") && !QDir(out + "-gui").exists("coast.mp4")) {
                std::fprintf(stderr, "the page made no video in %s\n", qPrintable(out + "-gui"));
                status = 1;
                break;
            }
            if (run >= 0) {
                cli.values.push_back(cliMs);
                gui.values.push_back(guiMs);
                lateness.values.push_back(probe.WorstMs());
            }
        }
        window.Project().modified = false;
        if (status == 0) {
            const double c = cli.Median(), g = gui.Median();
            std::printf("making two slideshows (%s): slidecaster-cli make median %.0f ms, output page median "
                        "%.0f ms (%+.1f %%, %d turns each)\n",
                profileName.c_str(), c, g, (g - c) / c * 100.0, runs);
            std::printf("  GUI thread's worst lateness of a 10 ms timer during the job: median %.1f ms, "
                        "worst %.1f ms\n",
                lateness.Median(), lateness.Worst());
        }
    }
    std::error_code error;
    fs::remove_all(home, error);
    return status;
}
