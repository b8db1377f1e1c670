// The main window: menus, pages, gauge and the project-level commands wired to the project.
#include "app/MainWindow.h"

#include "app/EffectsPage.h"
#include "app/ModifyDialog.h"
#include "app/PhotosPage.h"
#include "app/PlaceholderPage.h"
#include "app/ProjectTree.h"
#include "app/SettingsDialog.h"
#include "app/SizeGauge.h"
#include "app/TabBurn.h"
#include "app/TipDialog.h"
#include "platform/ProgramFolders.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#ifndef SLIDECASTER_VERSION
// Used by the About box when the build defines no version.
#define SLIDECASTER_VERSION "0.0"
#endif

namespace slidecaster {
namespace {

template <typename Interface, typename Default, typename Parent>
std::unique_ptr<Interface> OwnUnlessGiven(Interface* given, Parent* parent)
{
    // A given object is used as it is and nothing is owned. Otherwise a default is made, with the
    // window as parent when its constructor takes one.
    if (given)
        return nullptr;
    if constexpr (std::is_constructible_v<Default, Parent*>)
        return std::make_unique<Default>(parent);
    else
        return std::make_unique<Default>();
}

// The first local project file among dropped URLs; empty when there is none.
QString DroppedProject(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    // Only the first matching URL counts. The suffix test ignores case, so 'Trip.PRG' is taken,
    // while a non-local URL is skipped.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()
            && QFileInfo(url.toLocalFile()).suffix().compare("prg", Qt::CaseInsensitive) == 0)
            return url.toLocalFile();
    return {};
}

} // namespace

// Member order matters here. The owned defaults are built before the references that may point at
// them, and the notifier, wiring, project, job runner and commands are each built from members
// declared before them.
MainWindow::MainWindow(const AppEnvironment& environment, QWidget* parent)
    : QMainWindow(parent)
    , ownPrompter_(OwnUnlessGiven<Prompter, MessageBoxPrompter>(environment.prompter, this))
    , ownFiles_(OwnUnlessGiven<FileChooser, DialogFileChooser>(environment.files, this))
    , ownUrls_(OwnUnlessGiven<UrlOpener, DesktopUrlOpener>(environment.urls, this))
    , ownPower_(OwnUnlessGiven<PowerSwitch, LogindPowerSwitch>(environment.power, this))
    , prompter_(environment.prompter ? *environment.prompter : *ownPrompter_)
    , files_(environment.files ? *environment.files : *ownFiles_)
    , urls_(environment.urls ? *environment.urls : *ownUrls_)
    , power_(environment.power ? *environment.power : *ownPower_)
    , notifier_(prompter_)
    , wiring_(notifier_)
    , project_(CurrentProgramFolders().data)
    , job_(std::make_unique<JobRunner>())
    , commands_(project_, prompter_, files_, *job_)
{
    StartWiredProject(project_, wiring_, -1);

    setWindowTitle(kAppCaption);
    setAccessibleName(kAppCaption);
    BuildMenus();
    BuildPages();
    BuildOutputPage();
    resize(852, 582);
    setAcceptDrops(true);

    // The commands reach the pages only through these signals. A replaced project also refreshes
    // the gauge and the caption.
    commands_.hooks.clearPages = [this] { emit clearPagesRequested(); };
    commands_.hooks.projectReplaced = [this] {
        emit projectReplaced();
        ProjectChanged();
    };
    commands_.hooks.stopPlayback = [this] { emit stopPlaybackRequested(); };
    // Override cursors stack in Qt, so every call with true must be matched by one with false.
    commands_.hooks.waitCursor = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };

    // Starting and ending a job switches the project commands off and on again.
    connect(job_.get(), &JobRunner::started, this, &MainWindow::UpdateCommands);
    connect(job_.get(), &JobRunner::ended, this, &MainWindow::UpdateCommands);
    connect(job_.get(), &JobRunner::message, this,
        [this](JobNotice kind, const QString& text, const QString& caption) {
            // A message with an empty caption takes the program caption. Failures and warnings get
            // a warning icon, and any other kind an information icon.
            prompter_.Ask({ text, caption.isEmpty() ? kAppCaption : caption, PromptButtons::Ok,
                kind == JobNotice::Failure || kind == JobNotice::Warning ? PromptIcon::Warning
                                                                         : PromptIcon::Information });
        });
    ProjectChanged();
}

// Members are destroyed before the QMainWindow base deletes its child widgets. Without the deletes
// below, the pages would outlive project_ and the job runner they were built with.
MainWindow::~MainWindow()
{
    job_.reset(); // the worker is joined while the project it was started from still exists
    delete output_; // it follows the job runner's signals
    delete photos_; // its views read the project
    delete effects_;
}

void MainWindow::BuildMenus()
{
    QMenu* project = menuBar()->addMenu("&Project");
    project->setAccessibleName("Project");
    // Each command goes through RunCommand, which ignores it while busy and refreshes the gauge
    // and caption after it.
    new_ = project->addAction("&New ", this, [this] { RunCommand(&ProjectCommands::New); });
    new_->setShortcut(QKeySequence::New);
    open_ = project->addAction("&Open ", this, [this] { RunCommand(&ProjectCommands::Open); });
    open_->setShortcut(QKeySequence::Open);
    save_ = project->addAction("&Save", this, [this] { RunCommand(&ProjectCommands::Save); });
    save_->setShortcut(QKeySequence::Save);
    saveAs_ = project->addAction("Save &As", this, [this] { RunCommand(&ProjectCommands::SaveAs); });
    saveAs_->setShortcut(QKeySequence::SaveAs);
    project->addSeparator();
    settings_ = project->addAction("Se&ttings", this, &MainWindow::ShowSettings);
    settings_->setObjectName("settingsAction");
    project->addSeparator();
    exit_ = project->addAction("E&xit", this, &MainWindow::Quit);
    exit_->setShortcut(QKeySequence::Quit);

    QMenu* help = menuBar()->addMenu("&Help");
    help->setAccessibleName("Help");
    manual_ = help->addAction("Help &Manual", this, &MainWindow::ShowManual);
    manual_->setShortcut(QKeySequence(Qt::Key_F1));
    tips_ = help->addAction("&Tip Everyday", this, &MainWindow::ShowTips);
    about_ = help->addAction("&About", this, &MainWindow::ShowAbout);
    // The application-wide context lets these shortcuts fire while another window of the program,
    // such as the tip dialog, has focus.
    for (QAction* action : { new_, open_, save_, saveAs_, settings_, exit_, manual_, tips_, about_ })
        action->setShortcutContext(Qt::ApplicationShortcut);
}

void MainWindow::BuildPages()
{
    auto* central = new QWidget(this);
    pages_ = new QTabWidget(central);
    pages_->setAccessibleName("Pages");
    pages_->tabBar()->setAccessibleName("Page selector");
    pages_->setDocumentMode(true);
    // Created without a parent: addTab reparents them into the tab widget.
    photos_ = new slidecaster::PhotosPage(project_, prompter_, files_);
    pages_->addTab(photos_, "Photos");
    effects_ = new slidecaster::EffectsPage(project_, prompter_);
    pages_->addTab(effects_, "Effects");
    // Music and Output start as placeholders. BuildOutputPage later swaps the Output one, at index
    // OutputPage, for the real page.
    for (const char* name : { "Music", "Output" })
        pages_->addTab(new PlaceholderPage(name), name);
    connect(effects_, &slidecaster::EffectsPage::projectChanged, this, &MainWindow::ProjectChanged);
    connect(this, &MainWindow::projectReplaced, effects_, &slidecaster::EffectsPage::ProjectReplaced);
    connect(this, &MainWindow::clearPagesRequested, effects_, &slidecaster::EffectsPage::Clear);
    connect(this, &MainWindow::settingsApplied, effects_, [this] { effects_->Rebuild(); });
    connect(this, &MainWindow::stopPlaybackRequested, effects_, [this] { effects_->Preview().Stop(); });
    connect(photos_, &slidecaster::PhotosPage::projectChanged, this, &MainWindow::ProjectChanged);
    connect(photos_, &slidecaster::PhotosPage::saveRequested, this, &MainWindow::RequestSave);
    connect(photos_, &slidecaster::PhotosPage::loadRequested, this, &MainWindow::RequestOpen);
    // The dialog's result is not checked, so the photos page is rebuilt and the gauge updated
    // whatever was chosen.
    connect(photos_, &slidecaster::PhotosPage::modifyRequested, this, [this](int slideshow, int picture) {
        slidecaster::ModifyDialog dialog(project_, slideshow, picture, prompter_, this);
        dialog.exec();
        photos_->Rebuild();
        ProjectChanged();
    });
    connect(this, &MainWindow::clearPagesRequested, photos_, &slidecaster::PhotosPage::Clear);
    connect(this, &MainWindow::projectReplaced, photos_, &slidecaster::PhotosPage::Rebuild);
    connect(this, &MainWindow::settingsApplied, photos_, [this] { photos_->Rebuild(); });
    // Rebuilt only when its own tab is shown, comparing the index with PageIndex.
    connect(this, &MainWindow::pageShown, photos_, [this](int index) {
        if (index == MainWindow::PhotosPage)
            photos_->Rebuild();
    });
    // Every page switch first stops previews and music, then lets the newly shown page refresh,
    // all under a wait cursor.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        emit stopPlaybackRequested();
        emit pageShown(index);
        QApplication::restoreOverrideCursor();
    });

    gauge_ = new SizeGauge(central);
    openButton_ = new QToolButton(central);
    openButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    openButton_->setToolTip("Open Project");
    openButton_->setAccessibleName("Open Project");
    openButton_->setIconSize(QSize(24, 24));
    connect(openButton_, &QToolButton::clicked, this, [this] { RunCommand(&ProjectCommands::Open); });
    saveButton_ = new QToolButton(central);
    saveButton_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    saveButton_->setToolTip("Save Project");
    saveButton_->setAccessibleName("Save Project");
    saveButton_->setIconSize(QSize(24, 24));
    connect(saveButton_, &QToolButton::clicked, this, [this] { RunCommand(&ProjectCommands::Save); });

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 4, 8, 8);
    bottom->addWidget(gauge_, 1);
    bottom->addSpacing(8);
    bottom->addWidget(openButton_);
    bottom->addWidget(saveButton_);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pages_, 1);
    layout->addLayout(bottom);
    setCentralWidget(central);
}

void MainWindow::BuildOutputPage()
{
    // The output page gets the same job runner as the window, and its jobStateChanged signal feeds
    // UpdateCommands.
    output_ = new TabBurn(project_, wiring_.Profiles(), *job_, prompter_, files_, urls_, power_);
    ReplacePage(OutputPage, output_);
    connect(output_, &TabBurn::projectChanged, this, &MainWindow::ProjectChanged);
    connect(output_, &TabBurn::jobStateChanged, this, &MainWindow::UpdateCommands);
    connect(this, &MainWindow::pageShown, output_, [this](int index) {
        if (index == OutputPage)
            output_->Refresh();
    });
    connect(this, &MainWindow::projectReplaced, output_, [this] { output_->Refresh(false); });
    connect(this, &MainWindow::settingsApplied, output_, [this] { output_->Refresh(false); });
}

void MainWindow::ReplacePage(int index, QWidget* page)
{
    // An out-of-range index or a null page is ignored, leaving the old page in place.
    if (index < 0 || index >= pages_->count() || !page)
        return;
    const QString name = pages_->tabText(index);
    const bool current = pages_->currentIndex() == index;
    QWidget* old = pages_->widget(index);
    // removeTab does not delete the widget and moves the current index away. So the current tab is
    // restored, and the old page is deleted by hand once the new one is in.
    pages_->removeTab(index);
    pages_->insertTab(index, page, name);
    if (current)
        pages_->setCurrentIndex(index);
    delete old;
}

void MainWindow::UpdateCommands()
{
    // Project commands need no running job, no busy page and an idle output page, and output_ is
    // null only before the output page is built. The tab bar follows busy_ alone, so pages can
    // still be switched while a job runs.
    const bool free = !job_->IsRunning() && !busy_ && (!output_ || output_->IsIdle());
    for (QAction* action : { new_, open_, save_, saveAs_, settings_ })
        action->setEnabled(free);
    openButton_->setEnabled(free);
    saveButton_->setEnabled(free);
    pages_->tabBar()->setEnabled(!busy_);
}

void MainWindow::ShowSettings()
{
    if (job_->IsRunning() || busy_)
        return;
    SettingsDialog dialog(project_, prompter_, this);
    // Only an applied dialog refreshes the caption and the pages; closing it without applying
    // triggers nothing here.
    connect(&dialog, &SettingsDialog::applied, this, [this](const SettingsApplyResult& result) {
        ProjectChanged();
        emit settingsApplied(result);
    });
    dialog.exec();
}

// A member-function pointer lets every menu entry and button share the busy check and the refresh
// afterwards.
void MainWindow::RunCommand(CommandResult (ProjectCommands::*command)())
{
    if (busy_)
        return;
    (commands_.*command)();
    ProjectChanged();
}

void MainWindow::SetBusy(bool busy)
{
    busy_ = busy;
    UpdateCommands();
}

void MainWindow::ProjectChanged()
{
    // The caption names only the file, and '[*]' marks where Qt shows the modified flag. For
    // example, 'trip.prg' gives 'trip.prg[*] - ' followed by the program caption, and the mark
    // appears while project_.modified is true. With no file, the caption is the program name
    // alone.
    gauge_->SetEstimate(project_.estimatedSizeMB);
    const QString file = QFileInfo(QString::fromStdString(project_.paths.projectFile)).fileName();
    setWindowTitle(file.isEmpty() ? kAppCaption : QString("%1[*] - %2").arg(file, kAppCaption));
    setWindowModified(project_.modified);
}

void MainWindow::RequestSave()
{
    RunCommand(&ProjectCommands::Save);
}

void MainWindow::RequestOpen()
{
    RunCommand(&ProjectCommands::Open);
}

void MainWindow::OpenProjectFile(const QString& file)
{
    // Refused with a message rather than queued while a job runs or a page is busy.
    if (job_->IsRunning() || busy_) {
        Tell(QString("The project '%1' cannot be opened while the video files are being made.").arg(file));
        return;
    }
    // Retried every 50 ms until the current read has finished.
    if (commands_.IsOpening()) {
        // Another project is being read: this one follows once it is in.
        QTimer::singleShot(50, this, [this, file] { OpenProjectFile(file); });
        return;
    }
    commands_.OpenFile(file);
    ProjectChanged();
}

void MainWindow::Tell(const QString& text)
{
    prompter_.Ask({ text, kAppCaption, PromptButtons::Ok, PromptIcon::Warning });
}

bool MainWindow::RunClosingSequence(CloseKind kind)
{
    // A second request while the questions of the first are open (a signal, the close box) waits for them.
    if (closing_ || commands_.IsOpening())
        return false;
    closing_ = true;
    const bool confirmed = commands_.ConfirmClose(kind);
    if (confirmed)
        commands_.FinishClose(kind);
    closing_ = false;
    // Remembered so that the close() Quit calls next reaches closeEvent already confirmed and does
    // not ask again.
    closeConfirmed_ = confirmed;
    ProjectChanged();
    return confirmed;
}

void MainWindow::Quit()
{
    if (commands_.IsOpening()) {
        // A quit from a signal while a project is read: asked once the project is in.
        QTimer::singleShot(50, this, &MainWindow::Quit);
        return;
    }
    // close() goes through closeEvent, which accepts at once because closeConfirmed_ is now set.
    if (closeConfirmed_ || RunClosingSequence(CloseKind::ExitCommand))
        close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A cancelled question leaves closeConfirmed_ false and ignores the event, so the window stays
    // open.
    if (closeConfirmed_ || RunClosingSequence(CloseKind::CloseBox))
        event->accept();
    else
        event->ignore();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Without acceptProposedAction the drag is refused, so a drop is offered only for a local .prg
    // file.
    if (!DroppedProject(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString file = DroppedProject(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened after the drop has returned to the file manager, so its questions do not hold it.
    QTimer::singleShot(0, this, [this, file] { OpenProjectFile(file); });
}

void MainWindow::ShowManual()
{
    // The manual is expected at manual/index.html under the program's data folder.
    const QString manual
        = QString::fromStdString((CurrentProgramFolders().data / "manual" / "index.html").string());
    if (!QFileInfo::exists(manual)) {
        Tell(QString("The manual '%1' is missing.").arg(manual));
        return;
    }
    // A failure of the URL opener is reported instead of passing silently.
    if (!urls_.Open(QUrl::fromLocalFile(manual)))
        Tell(QString("No program could open the manual '%1'.").arg(manual));
}

Prompt MainWindow::AboutPrompt()
{
    // Static, so it can be built without a window. The version is the build's, or '0.0' when none
    // is defined.
    return { kAppCaption + " " + SLIDECASTER_VERSION, "About " + kAppCaption, PromptButtons::Ok,
        PromptIcon::Information,
        "Turns collections of photographs into video files: slideshows with image effects, transitions "
        "and music." };
}

void MainWindow::ShowAbout()
{
    prompter_.Ask(AboutPrompt());
}

void MainWindow::ShowTips()
{
    // Not modal for the application: the window's own closing sequence stays reachable.
    auto* dialog = new TipDialog(this);
    // Deletes itself when closed, so repeated calls leave no hidden dialogs behind.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MainWindow::ShowStartupTip()
{
    // The tip dialog opens only if the user chose it at start-up. The photos hint shows while
    // runTimes is 0, 1 or 2.
    if (TipDialog::ShowAtStartUp())
        ShowTips();
    if (project_.paths.runTimes < 3)
        photos_->ShowHint();
}

} // namespace slidecaster
