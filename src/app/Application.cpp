// The start of the desktop application.
#include "app/Application.h"

#include "output/RunLog.h"
#include "platform/ProgramFolders.h"
#include "render/PoolThread.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

namespace slidecaster {
namespace {

QString ProjectArgument(const QStringList& arguments)
{
    // Only the first argument counts. It is made absolute so it still names the same file when
    // handed to a copy that runs in another folder; an empty list or empty argument means no
    // project.
    return arguments.isEmpty() || arguments.front().isEmpty()
        ? QString()
        : QFileInfo(arguments.front()).absoluteFilePath();
}

// The skin: an optional style sheet in the program folder; without it the desktop's style stays.
void ApplySkin()
{
    QFile skin(QString::fromStdString((CurrentProgramFolders().data / "skin.qss").string()));
    // A missing or unreadable sheet is skipped and nothing is reported.
    if (skin.open(QIODevice::ReadOnly | QIODevice::Text))
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
}

void BringToFront(QWidget& window)
{
    // A minimized window is restored before it is raised and activated.
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

void SetApplicationNames()
{
    QCoreApplication::setOrganizationName("Fenwix");
    QCoreApplication::setApplicationName("Slidecaster");
}

AppSession::AppSession(const StartOptions& options)
    : instance_(options.runtimeFolder)
{
    const QString project = ProjectArgument(options.arguments);
    // Another copy holds the lock: the project path, empty or not, goes to it and no window is
    // made, so IsRunningCopy reports false.
    if (!instance_.Claim()) {
        if (!SingleInstance::Forward(options.runtimeFolder, project))
            std::fprintf(stderr, "slidecaster: another copy holds %s but does not answer\n",
                qPrintable(instance_.LockPath()));
        return;
    }
    ApplySkin();
    WriteLog("Software start!");
    window_ = std::make_unique<MainWindow>(options.environment);
    MainWindow* window = window_.get();
    QObject::connect(&instance_, &SingleInstance::activated, window, [window](const QString& file) {
        BringToFront(*window);
        if (!file.isEmpty())
            QTimer::singleShot(0, window, [window, file] { window->OpenProjectFile(file); });
    });
    if (options.catchTerminationSignals) {
        signals_ = std::make_unique<TerminationSignals>();
        QObject::connect(
            signals_.get(), &TerminationSignals::received, window, &MainWindow::Quit, Qt::QueuedConnection);
    }
    window->show();
    // Deferred until the event loop runs, so the window is on screen before a project opens or the
    // tip appears.
    QTimer::singleShot(0, window, [window, project] {
        if (!project.isEmpty())
            window->OpenProjectFile(project);
        window->ShowStartupTip();
    });
}

AppSession::~AppSession() = default;

int RunApplication(int argc, char** argv)
{
    QApplication application(argc, argv);
    RetireIdlePoolThreadsAtOnce(); // the window's drawing never waits for a lowered render thread
    SetApplicationNames();
    // No environment is given, so the desktop's own prompter, dialogs, browser and power-off are
    // used; mid(1) drops the program name.
    AppSession session({ SingleInstance::DefaultFolder(), {}, QCoreApplication::arguments().mid(1) });
    // A start that handed its file to another copy exits at once with 0.
    if (!session.IsRunningCopy())
        return 0;
    return QApplication::exec();
}

} // namespace slidecaster
