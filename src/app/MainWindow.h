// The main window: the project it owns for its whole life, the four pages, the size gauge, the menus
// and the project-level commands.
#pragma once

#include "app/AppEnvironment.h"
#include "app/FileChooser.h"
#include "app/JobRunner.h"
#include "app/PowerSwitch.h"
#include "app/ProjectCommands.h"
#include "app/Prompter.h"
#include "app/PrompterNotifier.h"
#include "app/UrlOpener.h"
#include "model/SettingsChoices.h"
#include "model/SlideshowProject.h"
#include "output/ProjectWiring.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QTabWidget;
class QToolButton;

namespace slidecaster {

class EffectsPage;
class PhotosPage;
class SizeGauge;
class TabBurn;

// GUI thread only.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    enum PageIndex { PhotosPage, EffectsPage, MusicPage, OutputPage };

    // Starts the project in the program folder (preferences, profiles, project folder).
    explicit MainWindow(const AppEnvironment& environment = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    SlideshowProject& Project() { return project_; }
    ProjectWiring& Wiring() { return wiring_; }
    ProjectCommands& Commands() { return commands_; }
    JobRunner& Job() { return *job_; }
    Prompter& Prompts() { return prompter_; }
    FileChooser& Files() { return files_; }
    UrlOpener& Urls() { return urls_; }

    // The page selector with its four pages; a page's issue puts its page in with ReplacePage.
    QTabWidget* PageSelector() const { return pages_; }
    slidecaster::PhotosPage* Photos() const { return photos_; }
    slidecaster::EffectsPage* Effects() const { return effects_; }
    TabBurn* Output() const { return output_; }
    void ReplacePage(int index, QWidget* page);
    // The "Settings" entry of the Project menu: the settings dialog opens from its `triggered` signal.
    // Disabled (and so refused) while the job runs.
    QAction* SettingsAction() const { return settings_; }

    // What the About box says: the caption and the project's version.
    static Prompt AboutPrompt();

    // After the window is first shown: the tip of the day when the user asked for it at start-up.
    void ShowStartupTip();

public slots:
    // A project named on the command line, by a second start or by a drop: opened with the usual questions.
    void OpenProjectFile(const QString& file);
    // The Exit command's closing sequence; also what SIGTERM and SIGINT run.
    void Quit();
    // Page notifications.
    void SetBusy(bool busy);
    void ProjectChanged(); // the project's length or content changed: gauge and caption
    void RequestSave();
    void RequestOpen();

signals:
    void pageShown(int index); // after a page change; the page refreshes itself
    void stopPlaybackRequested(); // previews and music must stop
    void projectReplaced(); // New or Open replaced the project: trees and lists are rebuilt
    void clearPagesRequested(); // the project is about to be emptied
    // The settings dialog saved: defaults, times and the aspect ratio may have changed for every picture.
    void settingsApplied(const slidecaster::SettingsApplyResult& result);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void BuildPages();
    void BuildOutputPage();
    void UpdateCommands();
    void ShowManual();
    void ShowAbout();
    void ShowTips();
    void ShowSettings();
    void Tell(const QString& text);
    void RunCommand(CommandResult (ProjectCommands::*command)());
    // True when every question was answered so the window may close; the closing work is then done.
    bool RunClosingSequence(CloseKind kind);

    std::unique_ptr<Prompter> ownPrompter_;
    std::unique_ptr<FileChooser> ownFiles_;
    std::unique_ptr<UrlOpener> ownUrls_;
    std::unique_ptr<PowerSwitch> ownPower_;
    Prompter& prompter_;
    FileChooser& files_;
    UrlOpener& urls_;
    PowerSwitch& power_;
    PrompterNotifier notifier_;
    ProjectWiring wiring_;
    SlideshowProject project_;
    std::unique_ptr<JobRunner> job_;
    ProjectCommands commands_;

    QTabWidget* pages_ = nullptr;
    SizeGauge* gauge_ = nullptr;
    slidecaster::PhotosPage* photos_ = nullptr;
    slidecaster::EffectsPage* effects_ = nullptr;
    TabBurn* output_ = nullptr;
    QToolButton* openButton_ = nullptr;
    QToolButton* saveButton_ = nullptr;
    QAction* new_ = nullptr;
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
    QAction* saveAs_ = nullptr;
    QAction* settings_ = nullptr;
    QAction* exit_ = nullptr;
    QAction* manual_ = nullptr;
    QAction* tips_ = nullptr;
    QAction* about_ = nullptr;
    bool busy_ = false;
    bool closeConfirmed_ = false;
    bool closing_ = false; // the closing questions are being asked
};

} // namespace slidecaster
