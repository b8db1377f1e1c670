// The project-level commands of the main window (new, open, save, save as, quit) with their questions,
// as a plain class driven through the injected prompter and file chooser.
#pragma once

#include "app/FileChooser.h"
#include "app/Prompter.h"
#include "model/SlideshowProject.h"

#include <QString>
#include <functional>

namespace slidecaster {

// The make-video job as the commands see it.
class JobControl {
public:
    virtual ~JobControl() = default;
    virtual bool IsRunning() const = 0;
    // Stops the job and waits for it to end. GUI thread; dispatches no user input meanwhile.
    virtual void Stop() = 0;
};

enum class CommandResult {
    Done, // carried out (for a save: written, or nothing to write)
    Cancelled, // the user said Cancel (or No to a question that stops the command)
    Failed, // tried and failed; the user has been told why
    Refused, // not allowed now: the make-video job runs or a project is being opened
};

enum class CloseKind { ExitCommand, CloseBox };

inline const QString kAppCaption = QStringLiteral("Fenwix Slidecaster");
inline const QString kQueryCaption = QStringLiteral("Query");
inline const QString kProjectFilter = QStringLiteral("Project Files (*.prg)");

// GUI thread only.
class ProjectCommands {
public:
    // What the window does around the commands; each may be left empty.
    struct Hooks {
        std::function<void()> clearPages; // before the project is emptied
        std::function<void()> projectReplaced; // after New and Open: trees, totals, gauge
        std::function<void()> stopPlayback; // previews and music
        std::function<void(bool busy)> waitCursor;
    };

    ProjectCommands(SlideshowProject& project, Prompter& prompter, FileChooser& files, JobControl& job);

    Hooks hooks;

    CommandResult New();
    // Chooses a project file, then OpenFile.
    CommandResult Open();
    // Asks to save a modified project, then discards the unsaved folder and loads `file`.
    CommandResult OpenFile(const QString& file);
    // Writes the project to its file; after a failed open, asks for a name as SaveAs does.
    CommandResult Save();
    CommandResult SaveAs();

    // Every question of quitting, in order; saves when asked to. True when the application may close.
    bool ConfirmClose(CloseKind kind);
    // Stops playback and the job, discards an unsaved project folder, writes the preferences and logs.
    void FinishClose(CloseKind kind);

    // True while a project file is being read (the window stays responsive but takes no commands).
    bool IsOpening() const { return opening_; }

    // True after an open failed until the project is written under a name the user chose.
    bool SaveNeedsName() const { return saveNeedsName_; }

private:
    CommandResult AskToSave(const QString& question);
    CommandResult SaveUnchecked();
    CommandResult SaveAsUnchecked();
    CommandResult Write();
    void Tell(const QString& text, PromptIcon icon = PromptIcon::Warning);
    void WaitCursor(bool on);

    SlideshowProject& project_;
    Prompter& prompter_;
    FileChooser& files_;
    JobControl& job_;
    bool saveNeedsName_ = false;
    bool opening_ = false;
};

} // namespace slidecaster
