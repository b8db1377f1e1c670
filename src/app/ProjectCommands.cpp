// The project-level commands with their questions: every question comes before anything is discarded,
// and a save that fails stops whatever asked for it.
#include "app/ProjectCommands.h"

#include "app/BackgroundOpen.h"
#include "model/Preferences.h"
#include "model/ProjectFile.h"
#include "model/WorkingFolders.h"

#include <QFileInfo>

namespace slidecaster {
namespace {

QString FromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

ProjectCommands::ProjectCommands(
    SlideshowProject& project, Prompter& prompter, FileChooser& files, JobControl& job)
    : project_(project)
    , prompter_(prompter)
    , files_(files)
    , job_(job)
{
}

// A one-button message; the answer is not used.
void ProjectCommands::Tell(const QString& text, PromptIcon icon)
{
    prompter_.Ask({ text, kAppCaption, PromptButtons::Ok, icon });
}

void ProjectCommands::WaitCursor(bool on)
{
    if (hooks.waitCursor)
        hooks.waitCursor(on);
}

// An unmodified project yields Done without a question. Yes saves through SaveUnchecked, and a
// failed or cancelled save is passed back so the caller stops. Any answer other than Yes or No
// counts as Cancelled.
CommandResult ProjectCommands::AskToSave(const QString& question)
{
    if (!project_.modified)
        return CommandResult::Done;
    switch (prompter_.Ask({ question, kQueryCaption, PromptButtons::YesNoCancel, PromptIcon::Question })) {
    case PromptAnswer::Yes:
        return SaveUnchecked();
    case PromptAnswer::No:
        return CommandResult::Done;
    default:
        return CommandResult::Cancelled;
    }
}

CommandResult ProjectCommands::New()
{
    // Refused while a job runs or an open is under way.
    if (job_.IsRunning() || opening_)
        return CommandResult::Refused;
    if (const CommandResult asked = AskToSave("Do you want save this project?"); asked != CommandResult::Done)
        return asked;
    // Only reached after the question. The unsaved working folder is discarded, the pages let go,
    // and the slideshows are removed before the new project starts. modified is cleared
    // afterwards, since the steps go through the project's operations.
    DiscardUnsavedProjectFolder(project_);
    if (hooks.clearPages)
        hooks.clearPages();
    project_.RemoveAllSlideshows();
    StartNewProject(project_);
    project_.CheckOutputSize();
    project_.modified = false;
    saveNeedsName_ = false;
    if (hooks.projectReplaced)
        hooks.projectReplaced();
    return CommandResult::Done;
}

CommandResult ProjectCommands::Open()
{
    if (job_.IsRunning() || opening_)
        return CommandResult::Refused;
    // Starts in the project's base folder; a dismissed dialog changes nothing.
    const std::optional<QString> file
        = files_.OpenFile("Open", FromStd(project_.paths.baseFolder), kProjectFilter);
    if (!file)
        return CommandResult::Cancelled;
    return OpenFile(*file);
}

CommandResult ProjectCommands::OpenFile(const QString& file)
{
    if (job_.IsRunning() || opening_)
        return CommandResult::Refused;
    // Every question first: the unsaved project's rotated and edited working files are only deleted once
    // the user has said they may go.
    if (const CommandResult asked = AskToSave("Do you want save this project?"); asked != CommandResult::Done)
        return asked;
    DiscardUnsavedProjectFolder(project_);
    if (hooks.clearPages)
        hooks.clearPages();
    WaitCursor(true);
    // Set for the length of the background open, so New, Open, OpenFile, Save and SaveAs called
    // meanwhile return Refused.
    opening_ = true;
    const bool opened = OpenProjectInBackground(project_, QFileInfo(file).absoluteFilePath().toStdString());
    opening_ = false;
    WaitCursor(false);
    // A project read only in part must not be written back over the file it came from unasked.
    saveNeedsName_ = !opened;
    // A project read whole is what its file holds: reading it through the operations is no change.
    if (opened)
        project_.modified = false;
    // Called even on failure, because the previous project was already discarded and the pages
    // must be rebuilt from what was read.
    if (hooks.projectReplaced)
        hooks.projectReplaced();
    if (!opened) {
        Tell(QString("Cannot open the project '%1': the file is missing, unreadable or not a project file.")
                 .arg(file));
        return CommandResult::Failed;
    }
    return CommandResult::Done;
}

CommandResult ProjectCommands::Write()
{
    WaitCursor(true);
    const ProjectSaveResult result = SaveProject(project_);
    WaitCursor(false);
    // Only the Failed status is an error; any other status counts as Done.
    if (result.status == ProjectSaveStatus::Failed) {
        Tell(QString("Cannot save the project to '%1': %2")
                 .arg(FromStd(project_.paths.projectFile), FromStd(result.reason)));
        return CommandResult::Failed;
    }
    return CommandResult::Done;
}

CommandResult ProjectCommands::Save()
{
    if (job_.IsRunning() || opening_)
        return CommandResult::Refused;
    return SaveUnchecked();
}

CommandResult ProjectCommands::SaveUnchecked()
{
    // Skips the job and opening checks, which AskToSave's callers have already made. After a
    // partial open, it goes to Save As so the source file is not overwritten.
    if (saveNeedsName_)
        return SaveAsUnchecked();
    return Write();
}

CommandResult ProjectCommands::SaveAs()
{
    if (job_.IsRunning() || opening_)
        return CommandResult::Refused;
    return SaveAsUnchecked();
}

CommandResult ProjectCommands::SaveAsUnchecked()
{
    std::optional<QString> chosen
        = files_.SaveFile("Save As", FromStd(project_.paths.baseFolder), kProjectFilter);
    if (!chosen)
        return CommandResult::Cancelled;
    QString file = *chosen;
    // A name without the project suffix gets it added; for example, "show" becomes "show.prg".
    if (QFileInfo(file).suffix() != "prg")
        file += ".prg";
    const std::string previousFile = project_.paths.projectFile;
    const bool previousModified = project_.modified;
    project_.paths.projectFile = QFileInfo(file).absoluteFilePath().toStdString();
    project_.modified = true;
    const CommandResult written = Write();
    if (written != CommandResult::Done) {
        // The project keeps the file it had, so the next Save does not aim at a place that failed.
        project_.paths.projectFile = previousFile;
        project_.modified = previousModified;
        return written;
    }
    saveNeedsName_ = false;
    return CommandResult::Done;
}

bool ProjectCommands::ConfirmClose(CloseKind kind)
{
    // Returning false keeps the window open. While a job runs, any answer but Yes keeps it; the
    // job itself is stopped later in FinishClose.
    if (job_.IsRunning()
        && prompter_.Ask({ "Do you want to stop making DVD", kQueryCaption, PromptButtons::YesNo,
               PromptIcon::Question })
            != PromptAnswer::Yes)
        return false;
    if (project_.modified)
        return AskToSave("Do you want to save this project?") == CommandResult::Done;
    // Only the close box asks for confirmation on an unmodified project; other close kinds proceed
    // at once.
    if (kind == CloseKind::CloseBox)
        return prompter_.Ask(
                   { "Do you want to quit?", kQueryCaption, PromptButtons::YesNo, PromptIcon::Question })
            == PromptAnswer::Yes;
    return true;
}

void ProjectCommands::FinishClose(CloseKind kind)
{
    // Meant to run after ConfirmClose agreed. Playback stops before the job, and then the unsaved
    // working folder is discarded.
    if (hooks.stopPlayback)
        hooks.stopPlayback();
    if (job_.IsRunning())
        job_.Stop();
    DiscardUnsavedProjectFolder(project_);
    // A nonzero result is reported, but closing goes on.
    if (SavePreferences(project_) != 0)
        Tell(QString("Cannot write the preferences file '%1'.").arg(FromStd(project_.paths.preferenceFile)));
    project_.services.Log(kind == CloseKind::ExitCommand ? "Quit software!" : "Quite software!");
}

} // namespace slidecaster
