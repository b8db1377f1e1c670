// While the make-video job runs: the project commands disabled and refused (menus, buttons, shortcuts and
// page notifications), and quitting asks every question before it stops the job.
#include "app/MainWindow.h"
#include "app/ScratchProgramFolder.h"
#include "output/ProfileGroup.h"
#include "support/DialogDriver.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"
#include "support/WindowUnderTest.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing;
namespace fs = std::filesystem;

namespace {

// Checks how the main window behaves while a make-video job is running. StartJob builds a
// one-slideshow project and starts a job whose audio step blocks until the job is told to stop, so
// the job stays running for as long as the test needs. Action and Button find controls the way a
// user or screen reader would, by menu text and by accessible name. The first test checks that
// commands are refused during the job and come back once it ends. The second gives the fake
// prompter scripted answers and checks the order of the quit questions.
class JobRunningTest : public ::testing::Test, protected WindowUnderTest {
protected:
    // Receives the result carried by JobRunner::ended. It stays -1 until the job ends, and this
    // job ends with 2.
    int ended = -1;

    // A job held in its music preparation until it is told to stop.
    void StartJob()
    {
        // Builds the smallest project the job is started with: one slideshow, one picture from the
        // scratch folder, and the default audio tracks.
        SlideshowProject& project = window.Project();
        ASSERT_EQ(project.AddSlideshow("Trip"), 0);
        ASSERT_EQ(
            project.Current()->AddPicture((folder.Path() / "menu_pic" / "0.jpg").string(), project.defaults),
            0);
        project.Current()->AddDefaultAudio();
        ASSERT_FALSE(project.Current()->tracks.empty());
        ASSERT_NE(window.Wiring().Profiles(), nullptr);
        const OutputProfile* profile = window.Wiring().Profiles()->CurrentProfile();
        ASSERT_NE(profile, nullptr);
        VideoJobOptions options;
        // Waits on the stop event, so the job cannot finish until Stop sets it. It then returns 2,
        // which reaches the test as the ended result.
        options.prepareAudio = [](const JobAudio&, Event& stop) {
            stop.WaitForever();
            return 2;
        };
        // Connected before Start so that no ended emission can be missed. The window is the
        // receiver, so the connection lives only as long as the window.
        QObject::connect(&window.Job(), &JobRunner::ended, &window, [this](int result) { ended = result; });
        ASSERT_EQ(window.Job().Start(project, *profile, options), VideoJob::StartStatus::Started);
        ASSERT_TRUE(window.Job().IsRunning());
    }

    // Searches every top-level menu's actions and compares their text with '&' mnemonics removed
    // and spaces trimmed, so "&Save As" matches "Save As". Returns null when nothing matches.
    QAction* Action(const QString& text)
    {
        for (QAction* menu : window.menuBar()->actions())
            for (QAction* action : menu->menu()->actions())
                if (action->text().remove('&').trimmed() == text)
                    return action;
        return nullptr;
    }
    // Returns the first tool button with the given accessible name, or null if there is none.
    QToolButton* Button(const QString& name)
    {
        for (QToolButton* button : window.findChildren<QToolButton*>())
            if (button->accessibleName() == name)
                return button;
        return nullptr;
    }
    // Reads the program log from the scratch folder; the quit test looks in it for the closing
    // line.
    std::string Log() const { return ReadAll(folder.Path() / "log.txt"); }
};

TEST_F(JobRunningTest, CommandsAreDisabledAndRefused)
{
    window.show();
    StartJob();
    for (const char* text : { "New", "Open", "Save", "Save As", "Settings" }) {
        SCOPED_TRACE(text);
        ASSERT_NE(Action(text), nullptr);
        EXPECT_FALSE(Action(text)->isEnabled());
    }
    // Exit stays enabled, so the user can still quit while the job runs.
    EXPECT_TRUE(Action("Exit")->isEnabled());
    EXPECT_FALSE(Button("Open Project")->isEnabled());
    EXPECT_FALSE(Button("Save Project")->isEnabled());

    // Refused also when asked directly: commands, page notifications, a forwarded or dropped project.
    const std::string file = window.Project().paths.projectFile;
    EXPECT_EQ(window.Commands().New(), CommandResult::Refused);
    EXPECT_EQ(window.Commands().Save(), CommandResult::Refused);
    EXPECT_EQ(window.Commands().SaveAs(), CommandResult::Refused);
    EXPECT_EQ(window.Commands().Open(), CommandResult::Refused);
    // These are the page notifications. The project file still not existing afterwards shows that
    // RequestSave wrote nothing.
    window.RequestSave();
    window.RequestOpen();
    EXPECT_FALSE(fs::exists(file));
    // A forwarded or dropped project is refused with a single message, and the loaded project and
    // the captions stay as they were.
    window.OpenProjectFile(QString::fromStdString((folder.Path() / "other.prg").string()));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.contains("cannot be opened"));
    EXPECT_EQ(window.Project().slideshows.size(), 1u);
    EXPECT_TRUE(files.captions.empty());

    // Stop releases the blocked audio step. The ended signal arrives through the event loop, so
    // events are pumped until it does.
    window.Job().Stop();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ended >= 0; }));
    EXPECT_EQ(ended, 2);
    for (const char* text : { "New", "Open", "Save", "Save As", "Settings" })
        EXPECT_TRUE(Action(text)->isEnabled()) << text;
    EXPECT_TRUE(Button("Save Project")->isEnabled());
}

TEST_F(JobRunningTest, QuittingAsksEveryQuestionBeforeStoppingTheJob)
{
    window.show();
    StartJob();
    // No keeps the application and the job.
    prompter.answers = { PromptAnswer::No };
    Action("Exit")->trigger();
    EXPECT_EQ(prompter.Texts(), std::vector<std::string> { "Do you want to stop making DVD" });
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.Job().IsRunning());

    // Yes, then Cancel at the save question: the job goes on.
    prompter.asked.clear();
    // Cancel at the save question aborts the close even though the user already agreed to stop the
    // job.
    prompter.answers = { PromptAnswer::Yes, PromptAnswer::Cancel };
    window.close();
    EXPECT_EQ(prompter.Texts(),
        (std::vector<std::string> { "Do you want to stop making DVD", "Do you want to save this project?" }));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.Job().IsRunning());

    // Yes and No: the job is stopped and the window closes.
    prompter.asked.clear();
    // Yes stops the job and No skips saving, so the window closes and the log records the quit.
    prompter.answers = { PromptAnswer::Yes, PromptAnswer::No };
    Action("Exit")->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Job().IsRunning());
    EXPECT_NE(Log().find("Quit software!"), std::string::npos);
}

} // namespace
