// The output page: output folder and its free space, the profile and its advanced settings, and the
// make-video job started, followed and cancelled from one button.
#pragma once

#include "app/FileChooser.h"
#include "app/JobRunner.h"
#include "app/PowerSwitch.h"
#include "app/Prompter.h"
#include "app/RemainingTime.h"
#include "app/SlideshowProgress.h"
#include "app/UrlOpener.h"
#include "output/DiskSpace.h"
#include "output/VideoJob.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace slidecaster {

class AdvancedSettingsList;
class ProfileGroupSet;
class TimeCounter;

// What the free-space display shows for a drive: "<mount point> <free>M free!" and a bar of the used
// megabytes out of the total. Empty text and an empty bar when the drive cannot be read.
struct FreeSpaceReading {
    QString text;
    int range = 0;
    int used = 0;
};
FreeSpaceReading ReadFreeSpace(const std::optional<DriveInfo>& drive);

// The question after a successful job when the power-off is ticked; Ok answers by itself after 10 s.
Prompt PowerOffCountdown();

// GUI thread only. The page's own state decides what the button does: a click while a job runs is a
// cancel, also when the job has ended and its end has not yet reached this thread.
class TabBurn final : public QWidget {
    Q_OBJECT
public:
    enum class State { Idle, Running, Stopping };

    // `profiles` may be null (no profile could be loaded): nothing can then be made.
    TabBurn(SlideshowProject& project, ProfileGroupSet* profiles, JobRunner& runner, Prompter& prompter,
        FileChooser& files, UrlOpener& urls, PowerSwitch& power, QWidget* parent = nullptr);
    ~TabBurn() override;

    State JobState() const { return state_; }
    bool IsIdle() const { return state_ == State::Idle; }
    // The job's music preparation, encoder and drive look-up (tests and the screenshots replace them).
    void SetJobOptions(VideoJobOptions options);

    QLineEdit* FolderEdit() const { return folder_; }
    QPushButton* BrowseButton() const { return browse_; }
    QLabel* FreeSpaceLabel() const { return freeText_; }
    QProgressBar* DiskBar() const { return diskBar_; }
    QComboBox* ProfileBox() const { return profileBox_; }
    AdvancedSettingsList* Settings() const { return settings_; }
    QLabel* StatusLabel() const { return status_; }
    QProgressBar* MainBar() const { return mainBar_; }
    QLabel* SlideshowLabel() const { return slideshowText_; }
    QProgressBar* SlideshowBar() const { return slideshowBar_; }
    QLabel* SpeedLabel() const { return speed_; }
    TimeCounter* Counter() const { return counter_; }
    QPushButton* CreateButton() const { return create_; }
    QCheckBox* ShutDownBox() const { return shutDown_; }

public slots:
    // The page is shown or the project replaced: folder, free space, profile and settings from the
    // project; with `checkSpace` the disk-space check runs too.
    void Refresh(bool checkSpace = true);
    void Browse();
    // "Create Video Files" or "Cancel", by the page's state.
    void CreateOrCancel();

signals:
    void projectChanged(); // the output settings, the folder or the project's numbers changed
    void jobStateChanged(bool idle);

private:
    void BuildControls();
    void FillProfiles();
    const OutputProfile* CurrentProfile() const;
    void SetOutputFolder(const QString& folder);
    void ApplyFolderText();
    void ChooseProfile(int index);
    void ApplySettingsList();
    bool CheckDiskSpace();
    void ShowFreeSpace();
    VideoJobOptions JobOptions();
    void StartJob();
    void CancelJob();
    void JobEnded(int result);
    void Finish(int result);
    void AfterSuccess();
    void ShowProgress(int position);
    void DrawProgress();
    void Tick();
    void SetState(State state);
    void UpdateControls();

    SlideshowProject& project_;
    ProfileGroupSet* profiles_;
    JobRunner& runner_;
    Prompter& prompter_;
    FileChooser& files_;
    UrlOpener& urls_;
    PowerSwitch& power_;
    VideoJobOptions options_;

    State state_ = State::Idle;
    bool spaceOk_ = true;
    bool stopAsked_ = false; // this page's Cancel stopped the job
    bool stopReturned_ = false; // the stop has finished waiting for the worker
    std::optional<int> endedResult_; // the job's end as it reached this thread during a stop
    QString buttonText_;
    int position_ = 0;
    RemainingTime remaining_;
    SlideshowProgress slideshows_;
    QElapsedTimer clock_;
    QElapsedTimer drawn_; // since the progress was last drawn
    QTimer ticker_;

    QLineEdit* folder_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLabel* freeText_ = nullptr;
    QProgressBar* diskBar_ = nullptr;
    QComboBox* profileBox_ = nullptr;
    AdvancedSettingsList* settings_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* mainBar_ = nullptr;
    QLabel* slideshowText_ = nullptr;
    QProgressBar* slideshowBar_ = nullptr;
    QLabel* speed_ = nullptr;
    TimeCounter* counter_ = nullptr;
    QPushButton* create_ = nullptr;
    QCheckBox* shutDown_ = nullptr;
};

} // namespace slidecaster
