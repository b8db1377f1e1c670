// The questions of New, Open, Exit and the close box, with each answer and with a save that fails;
// driven through the window's menu entries and close box.
#include "app/MainWindow.h"
#include "app/ScratchProgramFolder.h"
#include "model/ProjectFile.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing;
namespace fs = std::filesystem;

namespace {

// New and Open are expected to ask with exactly this wording, which differs from kSaveQuit, so
// each check also pins down which path put the question.
const std::string kSaveNewOpen = "Do you want save this project?";
const std::string kSaveQuit = "Do you want to save this project?";
// Per the cases in ExitAndCloseBox, only the close box of an unchanged project asks this; Exit of
// an unchanged project asks nothing.
const std::string kQuit = "Do you want to quit?";

// Each test gets a scratch program folder and scripted prompter, file chooser and URL recorder.
// The window is given only these through AppEnvironment, so no real dialog ever opens.
class SavePromptTest : public ::testing::Test {
protected:
    // Built from SLIDECASTER_PROGRAM_DIR. The tests take menu_pic/0.jpg and 1.jpg from its Path(),
    // write .prg files into it and read log.txt from it.
    ScratchProgramFolder folder { SLIDECASTER_PROGRAM_DIR };
    ScriptedPrompter prompter;
    ScriptedFileChooser files;
    RecordingUrlOpener urls;
    // Held by pointer so Restart can destroy it and build another between loop cases.
    std::unique_ptr<MainWindow> window;

    void SetUp() override { Restart(); }

    // A fresh window, as after a new start; the questions and choices are forgotten.
    void Restart()
    {
        // Resetting first means the old window is gone before the new one is constructed, so only
        // one window uses prompter and files at a time.
        window.reset();
        // Clearing the scripts empties asked and captions, so each loop case can index
        // prompter.asked from 0 and count choosers from zero.
        prompter = {};
        files = {};
        // urls is not reset, so it keeps whatever earlier cases recorded.
        window = std::make_unique<MainWindow>(AppEnvironment { &prompter, &files, &urls });
        // Shown here so that ExitAndCloseBox can tell from isVisible whether closing went through.
        window->show();
    }

    SlideshowProject& Project() { return window->Project(); }

    // Looks one level deep, at the entries of each top-level menu, in menu-bar order. Text is
    // compared after dropping '&' and surrounding spaces, so "&Open" matches "Open". The first
    // match is triggered.
    void Trigger(const QString& text)
    {
        for (QAction* menu : window->menuBar()->actions())
            for (QAction* action : menu->menu()->actions())
                if (action->text().remove('&').trimmed() == text) {
                    action->trigger();
                    return;
                }
        // Reached only when nothing matched; the failure is non-fatal, so the rest of the test
        // still runs.
        ADD_FAILURE() << "no menu entry " << text.toStdString();
    }

    // A modified project of one slideshow, with a working file in its temp folder (a turned picture).
    fs::path MakeChanges()
    {
        // Adding a slideshow and a picture must set modified, and that flag is what makes New,
        // Open and Exit ask.
        SlideshowProject& project = Project();
        // 0 is the expected return on success here; the new slideshow gets index 0 because the
        // project is empty after Restart.
        EXPECT_EQ(project.AddSlideshow("Trip"), 0);
        EXPECT_EQ(
            project.Current()->AddPicture((folder.Path() / "menu_pic" / "0.jpg").string(), project.defaults),
            0);
        EXPECT_TRUE(project.modified);
        // The file lies in the project's temp folder, so its survival shows whether the working
        // files were deleted. The tests compare that with whether the project had been saved.
        const fs::path working = fs::path(project.defaults.tempFolder) / "turned.jpg";
        fs::create_directories(working.parent_path());
        std::ofstream(working) << "edited";
        return working;
    }

    // Makes the project's file unwritable: its folder does not exist.
    void BreakSaving() { Project().paths.projectFile = (folder.Path() / "gone" / "x.prg").string(); }

    // A project file of one slideshow named "Saved", to open.
    std::string SavedProject()
    {
        // A second project with the window project's paths and defaults, and so the same temp
        // folder. It is saved without prompts so Open has a real file to load.
        SlideshowProject other(folder.Path());
        other.paths = Project().paths;
        other.defaults = Project().defaults;
        EXPECT_EQ(other.AddSlideshow("Saved"), 0);
        EXPECT_EQ(
            other.Current()->AddPicture((folder.Path() / "menu_pic" / "1.jpg").string(), other.defaults), 0);
        // Set last, so the file name is the only path that differs from the window project's.
        other.paths.projectFile = (folder.Path() / "saved.prg").string();
        // Saving silently shows nothing, so prompter.asked still holds only the questions the test
        // itself triggers.
        EXPECT_TRUE(SaveProjectSilently(other));
        return other.paths.projectFile;
    }

    // ExitAndCloseBox looks for the quit line in this log.
    std::string Log() const { return ReadAll(folder.Path() / "log.txt"); }

    // The last message shown (not a question).
    std::string LastMessage() const
    {
        // Scans from newest to oldest and takes the first plain Ok message, skipping questions. It
        // returns an empty string when none was shown, so a later find on it gives npos and the
        // check fails.
        for (auto it = prompter.asked.rbegin(); it != prompter.asked.rend(); ++it)
            if (it->buttons == PromptButtons::Ok)
                return it->text.toStdString();
        return {};
    }
};

// One scripted answer to the save question, and what that answer should lead to.
struct AnswerCase {
    const char* name;
    PromptAnswer answer;
    bool saveFails;
    // When true, the project was replaced: New emptied it, or Open loaded the file. When false,
    // the project is left as it was and still modified.
    bool goesOn; // the command carried on past the question
    bool saved;
};

// Only "yes" leaves the project file on disk. "Yes" with a failing save stops the command just as
// cancel does.
const AnswerCase kAnswers[] = {
    { "yes", PromptAnswer::Yes, false, true, true },
    { "yes, but the save fails", PromptAnswer::Yes, true, false, false },
    { "no", PromptAnswer::No, false, true, false },
    { "cancel", PromptAnswer::Cancel, false, false, false },
};

TEST_F(SavePromptTest, NewAsksThenDiscardsAndStartsClean)
{
    for (const AnswerCase& c : kAnswers) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh window, because the previous case may have emptied, replaced or
        // kept the project.
        Restart();
        const fs::path working = MakeChanges();
        if (c.saveFails)
            BreakSaving();
        // Captured before New, which may give the project another path. In the failing case this
        // is the unwritable path set by BreakSaving.
        const std::string oldFile = Project().paths.projectFile;
        // The first question is the save question, and it gets the case's reply.
        prompter.answers = { c.answer };
        Trigger("New");
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked[0].text.toStdString(), kSaveNewOpen);
        EXPECT_EQ(prompter.asked[0].caption.toStdString(), "Query");
        EXPECT_EQ(prompter.asked[0].buttons, PromptButtons::YesNoCancel);
        // The project file is written only on "yes" with a writable path; no, cancel and the
        // failing case leave nothing on disk.
        EXPECT_EQ(fs::exists(oldFile), c.saved);
        if (c.saveFails) {
            // The failure message must name the file that could not be written.
            EXPECT_NE(LastMessage().find(oldFile), std::string::npos) << LastMessage();
        }
        if (c.goesOn) {
            EXPECT_TRUE(Project().slideshows.empty());
            EXPECT_FALSE(Project().modified);
            // The cleared project must still have its temp folder in place for later working
            // files.
            EXPECT_TRUE(fs::is_directory(Project().defaults.tempFolder));
            EXPECT_FALSE(fs::exists(Project().paths.projectFile));
            // Only a project that was never saved loses its working files.
            EXPECT_EQ(fs::exists(working), c.saved);
        } else {
            // A stopped command leaves the Trip slideshow, the modified flag and the working file
            // exactly as MakeChanges made them.
            EXPECT_EQ(Project().slideshows.size(), 1u);
            EXPECT_TRUE(Project().modified);
            EXPECT_TRUE(fs::exists(working));
        }
    }
}

TEST_F(SavePromptTest, NewOfAnUnchangedProjectAsksNothing)
{
    Trigger("New");
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_FALSE(Project().modified);
}

TEST_F(SavePromptTest, OpenChoosesThenAsksBeforeAnythingIsDiscarded)
{
    for (const AnswerCase& c : kAnswers) {
        SCOPED_TRACE(c.name);
        Restart();
        // Written before MakeChanges, so the saved file holds only "Saved" and nothing from the
        // window's project.
        const std::string saved = SavedProject();
        const fs::path working = MakeChanges();
        if (c.saveFails)
            BreakSaving();
        const std::string oldFile = Project().paths.projectFile;
        // The single Open chooser returns this path. The save question follows the choice, as the
        // caption count of one shows.
        files.files = { QString::fromStdString(saved) };
        prompter.answers = { c.answer };
        Trigger("Open");
        EXPECT_EQ(files.captions.size(), 1u);
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked[0].text.toStdString(), kSaveNewOpen);
        // On "yes" the old project is written to its own file before the other one is loaded.
        EXPECT_EQ(fs::exists(oldFile), c.saved);
        if (c.goesOn) {
            ASSERT_EQ(Project().slideshows.size(), 1u);
            EXPECT_EQ(Project().slideshows[0]->name, "Saved");
            // Read on a worker into a project of its own, then taken over whole by the window's.
            EXPECT_EQ(Project().slideshows[0]->Project(), &Project());
            // The loaded slideshow becomes the current one.
            EXPECT_EQ(Project().currentSlideshow, 0);
            EXPECT_EQ(Project().paths.projectFile, saved);
            EXPECT_FALSE(Project().modified);
            // As with New, the working file survives only when the replaced project had been
            // saved.
            EXPECT_EQ(fs::exists(working), c.saved);
        } else {
            ASSERT_EQ(Project().slideshows.size(), 1u);
            EXPECT_EQ(Project().slideshows[0]->name, "Trip");
            EXPECT_TRUE(fs::exists(working)) << "the working files went before the question";
        }
    }
}

TEST_F(SavePromptTest, CancelledChoiceChangesNothing)
{
    const fs::path working = MakeChanges();
    // nullopt means the chooser was closed without a choice, so Open stops before any save
    // question.
    files.files = { std::nullopt };
    Trigger("Open");
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(fs::exists(working));
    EXPECT_TRUE(Project().modified);
}

TEST_F(SavePromptTest, FailedOpenLeavesNoTrap)
{
    const fs::path broken = folder.Path() / "broken.prg";
    // Markup that stops inside an element, so reading it fails.
    std::ofstream(broken) << "<rudadir><zuzezaderuzizu><slideshow><name>Half";
    // Kept so the test can later prove that Save never wrote over this file.
    const std::string before = ReadAll(broken);
    files.files = { QString::fromStdString(broken.string()) };
    Trigger("Open");
    // The load error must name the file.
    EXPECT_NE(LastMessage().find(broken.string()), std::string::npos) << LastMessage();

    // Save asks for a name instead of writing over the file that could not be read.
    Project().modified = true;
    // Typed without an extension; the written file gets ".prg".
    const fs::path chosen = folder.Path() / "recovered";
    files.files = { QString::fromStdString(chosen.string()) };
    Trigger("Save");
    // A second chooser caption shows that Save asked for a name, since the failed open left no
    // file to write to.
    EXPECT_EQ(files.captions.size(), 2u);
    EXPECT_EQ(ReadAll(broken), before);
    EXPECT_TRUE(fs::exists(chosen.string() + ".prg"));
    EXPECT_EQ(Project().paths.projectFile, chosen.string() + ".prg");

    // From then on Save writes to the chosen file without asking.
    Project().modified = true;
    // The caption count stays at 2, so no chooser opened this time.
    Trigger("Save");
    EXPECT_EQ(files.captions.size(), 2u);
}

TEST_F(SavePromptTest, SaveAsAddsTheExtensionOnlyWhenMissing)
{
    // The typed name and the file expected on disk. ".prg" is appended unless the name already
    // ends in it, so "other.txt" becomes "other.txt.prg".
    const std::pair<const char*, const char*> cases[] = {
        { "plain", "plain.prg" },
        { "named.prg", "named.prg" },
        { "other.txt", "other.txt.prg" },
    };
    // All cases run in one window; each Save As starts from the file the previous case set.
    for (const auto& [typed, written] : cases) {
        SCOPED_TRACE(typed);
        files.files = { QString::fromStdString((folder.Path() / typed).string()) };
        Trigger("Save As");
        EXPECT_TRUE(fs::exists(folder.Path() / written));
        EXPECT_EQ(Project().paths.projectFile, (folder.Path() / written).string());
        EXPECT_FALSE(Project().modified);
    }
}

TEST_F(SavePromptTest, FailedSaveIsNeverSilent)
{
    // Only the modified flag is needed here; the working file is not checked.
    MakeChanges();
    BreakSaving();
    Trigger("Save");
    // Exactly one prompt, the error, so a Save to an existing path asks nothing before writing.
    ASSERT_EQ(prompter.asked.size(), 1u);
    const std::string message = prompter.asked[0].text.toStdString();
    EXPECT_NE(message.find(Project().paths.projectFile), std::string::npos) << message;
    // The missing "gone" folder must show up in the text as its reason, not only as the path.
    EXPECT_NE(message.find("No such file"), std::string::npos) << message;
    EXPECT_TRUE(Project().modified);

    // A failed Save As keeps the file the project had.
    const std::string kept = Project().paths.projectFile;
    // The "no" folder does not exist, so this write fails too.
    files.files = { QString::fromStdString((folder.Path() / "no" / "where.prg").string()) };
    Trigger("Save As");
    EXPECT_EQ(Project().paths.projectFile, kept);
    EXPECT_TRUE(Project().modified);
}

TEST_F(SavePromptTest, SuccessfulSaveSaysWhere)
{
    MakeChanges();
    Trigger("Save");
    // The exact success wording, quoting the full file path.
    EXPECT_EQ(LastMessage(), "Save to '" + Project().paths.projectFile + "' Success!");
    EXPECT_FALSE(Project().modified);
}

// How the window is asked to close.
enum class Closing { Exit, CloseBox };

// How the window is closed, whether the project was changed, the answers to script, whether saving
// is broken, the questions expected in order, and whether the window should close.
struct CloseCase {
    const char* name;
    Closing closing;
    bool modified;
    std::vector<PromptAnswer> answers;
    bool saveFails;
    std::vector<std::string> questions;
    bool closes;
};

TEST_F(SavePromptTest, ExitAndCloseBox)
{
    using A = PromptAnswer;
    // Unchanged: Exit closes without asking, while the close box asks kQuit. Changed: both ask
    // kSaveQuit; yes and no close the window, while cancel or a failed save keep it open.
    const CloseCase cases[] = {
        { "exit, unchanged", Closing::Exit, false, {}, false, {}, true },
        { "close box, unchanged, yes", Closing::CloseBox, false, { A::Yes }, false, { kQuit }, true },
        { "close box, unchanged, no", Closing::CloseBox, false, { A::No }, false, { kQuit }, false },
        { "exit, yes", Closing::Exit, true, { A::Yes }, false, { kSaveQuit }, true },
        { "exit, no", Closing::Exit, true, { A::No }, false, { kSaveQuit }, true },
        { "exit, cancel", Closing::Exit, true, { A::Cancel }, false, { kSaveQuit }, false },
        { "exit, yes, save fails", Closing::Exit, true, { A::Yes }, true, { kSaveQuit }, false },
        { "close box, yes", Closing::CloseBox, true, { A::Yes }, false, { kSaveQuit }, true },
        { "close box, no", Closing::CloseBox, true, { A::No }, false, { kSaveQuit }, true },
        { "close box, cancel", Closing::CloseBox, true, { A::Cancel }, false, { kSaveQuit }, false },
        { "close box, yes, save fails", Closing::CloseBox, true, { A::Yes }, true, { kSaveQuit }, false },
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Removed so that any quit line found afterwards was written in this case.
        fs::remove(folder.Path() / "log.txt");
        fs::path working;
        if (c.modified)
            working = MakeChanges();
        if (c.saveFails)
            BreakSaving();
        const std::string file = Project().paths.projectFile;
        prompter.answers.assign(c.answers.begin(), c.answers.end());
        // Exit goes through the menu entry; close() sends the window a close event, as the close
        // box does.
        if (c.closing == Closing::Exit)
            Trigger("Exit");
        else
            window->close();
        // Ok messages, such as the failed-save notice, are left out so only questions are
        // compared.
        std::vector<std::string> questions;
        for (const Prompt& prompt : prompter.asked)
            if (prompt.buttons != PromptButtons::Ok)
                questions.push_back(prompt.text.toStdString());
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(window->isVisible(), !c.closes);
        // Exit and the close box log different lines, spelled exactly as shown. Finding the right
        // one confirms which path closed the window, and neither line appears when closing is
        // refused.
        const std::string line = c.closing == Closing::Exit ? "Quit software!\n" : "Quite software!\n";
        EXPECT_EQ(Log().find(line) != std::string::npos, c.closes) << Log();
        if (c.saveFails)
            EXPECT_NE(LastMessage().find(file), std::string::npos) << LastMessage();
        if (c.modified) {
            // The working files of a project never saved go only when the window goes.
            const bool saved = fs::exists(file);
            // Working files survive unless the window closed a never-saved project. "close box,
            // no" closes with no file, so they go; "exit, yes" saved, so they stay.
            EXPECT_EQ(fs::exists(working), !c.closes || saved);
        }
    }
}

} // namespace
