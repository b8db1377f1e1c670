// Start-up: the single-instance lock (also a stale one), the project file handed over by a second
// start, the log lines, and SIGTERM running the normal closing sequence.
#include "app/Application.h"
#include "app/ScratchProgramFolder.h"
#include "model/ProjectFile.h"
#include "support/DialogDriver.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QSysInfo>
#include <QTabWidget>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace slidecaster;
using namespace slidecaster::testing;
namespace fs = std::filesystem;

namespace {

// Dispatches events until `done` holds; the bound only keeps a broken build from hanging.
class StartUpTest : public ::testing::Test {
protected:
    // Log and SavedProject both work inside this folder's Path(), so the log file and every saved
    // .prg file of a test sit side by side in it.
    ScratchProgramFolder folder { SLIDECASTER_PROGRAM_DIR };
    // A fresh folder for each test; its path is handed to every AppSession through Options and to
    // SingleInstance, and the lock and socket files of the stale-lock test are written into it.
    TempFolder runtime;
    ScriptedPrompter prompter;
    ScriptedFileChooser files;
    RecordingUrlOpener urls;

    // Every session of one test gets the same runtime folder and the same three fakes, so a second
    // AppSession finds the first one's lock, and the answers scripted on prompter serve whichever
    // session asks.
    StartOptions Options(QStringList arguments = {})
    {
        return { QString::fromStdString(runtime.path().string()), { &prompter, &files, &urls }, arguments,
            false };
    }
    // The file is read again on each call, so lines written after an earlier call are seen.
    std::string Log() const { return ReadAll(folder.Path() / "log.txt"); }

    // Builds a one-slideshow, one-picture project (menu_pic/2.jpg), saves it as <name>.prg in the
    // program folder and returns that path; a return of 0 from AddSlideshow and AddPicture is
    // taken as success.
    std::string SavedProject(const std::string& name)
    {
        SlideshowProject project(folder.Path());
        project.paths.preferenceFile = (folder.Path() / "referenceFile.xml").string();
        EXPECT_EQ(project.AddSlideshow(name), 0);
        EXPECT_EQ(
            project.Current()->AddPicture((folder.Path() / "menu_pic" / "2.jpg").string(), project.defaults),
            0);
        // The project file is set before saving so that SaveProjectSilently writes there and the
        // returned path names the file on disk.
        project.paths.projectFile = (folder.Path() / (name + ".prg")).string();
        EXPECT_TRUE(SaveProjectSilently(project));
        return project.paths.projectFile;
    }
};

// Both objects use the same folder in the same process; the first Claim takes the lock and the
// second is refused while the first still holds it.
TEST_F(StartUpTest, OneCopyHoldsTheLock)
{
    SingleInstance first(QString::fromStdString(runtime.path().string()));
    SingleInstance second(QString::fromStdString(runtime.path().string()));
    EXPECT_TRUE(first.Claim());
    EXPECT_FALSE(second.Claim());
}

TEST_F(StartUpTest, StaleLockOfACrashedCopyIsTakenOver)
{
    // The lock of a process that is gone: a child that has exited and been reaped.
    const pid_t child = ::fork();
    // The child leaves with _exit, so no atexit handlers or static destructors of the test program
    // run in the forked copy.
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const QString folder = QString::fromStdString(runtime.path().string());
    {
        // The lock is written as three lines, pid, application name and host name, with this
        // machine's host name, so it reads as a lock left by a copy on this machine.
        std::ofstream lock(runtime.path() / "slidecaster.lock");
        lock << child << "\n"
             << QCoreApplication::applicationName().toStdString() << "\n"
             << QSysInfo::machineHostName().toStdString() << "\n";
    }
    // A leftover file at the socket path as well: Claim has to take over the lock despite it.
    std::ofstream(runtime.path() / "slidecaster.socket") << "left behind";
    SingleInstance instance(folder);
    EXPECT_TRUE(instance.Claim());
    // And it listens again where the crashed copy did.
    EXPECT_TRUE(SingleInstance::Forward(folder, {}));
}

// Forwarding goes through the event loop, so each check waits with ProcessEventsUntil rather than
// reading the window right after the second session is built.
TEST_F(StartUpTest, SecondStartHandsItsProjectToTheRunningWindow)
{
    const std::string file = SavedProject("Forwarded");
    AppSession running(Options());
    // The first session took the lock, so it owns the window that the later sessions hand their
    // files to.
    ASSERT_TRUE(running.IsRunningCopy());
    MainWindow* window = running.Window();
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->isVisible(); }));

    // This session finds the lock taken, so it opens no window of its own and only passes its
    // argument on.
    AppSession second(Options({ QString::fromStdString(file) }));
    EXPECT_FALSE(second.IsRunningCopy());
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->Project().paths.projectFile == file; }));
    ASSERT_EQ(window->Project().slideshows.size(), 1u);
    EXPECT_EQ(window->Project().slideshows[0]->name, "Forwarded");

    // A changed project gets its question first; Cancel keeps it.
    window->Project().modified = true;
    prompter.answers = { PromptAnswer::Cancel };
    const std::string other = SavedProject("Other");
    AppSession third(Options({ QString::fromStdString(other) }));
    EXPECT_FALSE(third.IsRunningCopy());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !prompter.asked.empty(); }));
    EXPECT_EQ(prompter.asked.back().text.toStdString(), "Do you want save this project?");
    EXPECT_EQ(window->Project().paths.projectFile, file);
}

TEST_F(StartUpTest, ProjectNamedOnTheCommandLineOpens)
{
    const std::string file = SavedProject("Argument");
    AppSession session(Options({ QString::fromStdString(file) }));
    // With no copy running, this session takes the lock and opens the file it was given.
    ASSERT_TRUE(session.IsRunningCopy());
    ASSERT_TRUE(ProcessEventsUntil([&] { return session.Window()->Project().paths.projectFile == file; }));
    EXPECT_EQ(session.Window()->Project().slideshows.size(), 1u);
    EXPECT_EQ(session.Window()->PageSelector()->currentIndex(), 0);
}

TEST_F(StartUpTest, DroppedProjectOpensLikeOpen)
{
    const std::string file = SavedProject("Dropped");
    AppSession session(Options());
    MainWindow* window = session.Window();
    // A picture URL and a project URL together; the window accepts the drag because one of the
    // URLs is a project file.
    auto data = std::make_unique<QMimeData>();
    data->setUrls(
        { QUrl::fromLocalFile(QString::fromStdString((folder.Path() / "menu_pic" / "0.jpg").string())),
            QUrl::fromLocalFile(QString::fromStdString(file)) });
    const QPointF middle(window->width() / 2, window->height() / 2);
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The changed project makes the drop ask first; answering No goes on to open the dropped file
    // without saving.
    window->Project().modified = true;
    prompter.answers = { PromptAnswer::No };
    QDropEvent drop(middle, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->Project().paths.projectFile == file; }));
    // Exactly one question was asked during the whole drop.
    EXPECT_EQ(prompter.Texts(), std::vector<std::string> { "Do you want save this project?" });

    // Pictures alone are no project: the window leaves them to its pages.
    QMimeData pictures;
    pictures.setUrls(
        { QUrl::fromLocalFile(QString::fromStdString((folder.Path() / "menu_pic" / "0.jpg").string())) });
    QDragEnterEvent other(middle.toPoint(), Qt::CopyAction, &pictures, Qt::LeftButton, Qt::NoModifier);
    // Qt events start out accepted, so the flag is cleared first; after sending, only an explicit
    // accept by the window could set it again.
    other.setAccepted(false);
    QApplication::sendEvent(window, &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(StartUpTest, LogLinesOfStartAndQuit)
{
    {
        AppSession session(Options());
        // Right after start the log holds a single line, whose text after the first ": " is
        // exactly the start message.
        EXPECT_EQ(Log().substr(Log().find(": ") + 2), "Software start!\n");
        session.Window()->Quit();
        EXPECT_FALSE(session.Window()->isVisible());
    }
    const std::string log = Log();
    EXPECT_NE(log.find("Software start!\n"), std::string::npos);
    EXPECT_NE(log.find(": Quit software!\n"), std::string::npos) << log;
    // The log is removed so the second session's check sees only its own lines.
    fs::remove(folder.Path() / "log.txt");
    {
        AppSession session(Options());
        // Yes is scripted in case closing asks a question; the close path is checked for its own
        // quit line, which is spelled differently from the Quit path's.
        prompter.answers = { PromptAnswer::Yes };
        session.Window()->close();
    }
    EXPECT_NE(Log().find(": Quite software!\n"), std::string::npos) << Log();
}

TEST_F(StartUpTest, TerminationSignalsRunTheClosingSequence)
{
    StartOptions options = Options();
    // Only sessions that ask for it install the signal handling; Options leaves it off for every
    // other test.
    options.catchTerminationSignals = true;
    // Each signal gets a fresh session, and asked is cleared at the end of each round so the next
    // wait sees a new question.
    for (const int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        AppSession session(options);
        MainWindow* window = session.Window();
        ASSERT_TRUE(ProcessEventsUntil([&] { return window->isVisible(); }));
        // A changed project is asked about, as with Exit; Cancel keeps the window.
        window->Project().modified = true;
        prompter.answers = { PromptAnswer::Cancel };
        ::raise(signal);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !prompter.asked.empty(); }));
        EXPECT_EQ(prompter.asked.back().text.toStdString(), "Do you want to save this project?");
        EXPECT_TRUE(window->isVisible());

        // With No scripted, the second signal runs the whole closing sequence: the window hides
        // and the quit line is logged.
        prompter.answers = { PromptAnswer::No };
        ::raise(signal);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !window->isVisible(); }));
        EXPECT_NE(Log().find("Quit software!"), std::string::npos);
        prompter.asked.clear();
    }
}

} // namespace
