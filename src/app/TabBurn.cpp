// The output page: its controls, the folder and profile choices, and the job's state machine.
#include "app/TabBurn.h"

#include "app/AdvancedSettingsList.h"
#include "app/ProjectCommands.h"
#include "app/TimeCounter.h"
#include "output/EncodeSlideshow.h"
#include "output/ProfileGroup.h"
#include "output/ProjectWiring.h"
#include "output/RunLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace slidecaster {
namespace {

// Button text after a successful run; the other outcomes go back to kCreateText.
const QString kCreateText = "Create Video Files";
const QString kMadeText = "Make Video Files";
const QString kCancelText = "Cancel";
const QString kIdleStatus = "Main progress:";

QString FromStd(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The prompt keeps its default buttons; only text, caption and icon are set.
Prompt Message(const QString& text, PromptIcon icon)
{
    Prompt prompt;
    prompt.text = text;
    prompt.caption = kAppCaption;
    prompt.icon = icon;
    return prompt;
}

int ClampedMB(double mb)
{
    // Whole megabytes in int range: 1234.9 gives 1234, a negative size gives 0, and anything past
    // the int maximum gives that maximum.
    return static_cast<int>(std::clamp(std::floor(mb), 0.0, 2147483647.0));
}

} // namespace

// The prompt is set to answer Ok by itself after ten seconds unless the user cancels.
Prompt PowerOffCountdown()
{
    Prompt prompt;
    prompt.text = "10s later will shutdown the computer!\nIf you do not want to shut down press cancel.";
    prompt.caption = "Slidecaster DVD";
    prompt.buttons = PromptButtons::OkCancel;
    prompt.icon = PromptIcon::Warning;
    prompt.answerOkAfterSeconds = 10;
    return prompt;
}

// Without a drive the reading keeps its defaults, with a range of 0.
FreeSpaceReading ReadFreeSpace(const std::optional<DriveInfo>& drive)
{
    FreeSpaceReading reading;
    if (!drive)
        return reading;
    const int total = ClampedMB(drive->totalMB);
    // Free space is capped at the total, so `used` is never negative. A total of 100000 and free
    // of 25000 give used 75000 and the text "<mount point> 25000M free!".
    const int free = std::min(ClampedMB(drive->freeMB), total);
    reading.range = total;
    reading.used = total - free;
    reading.text = QString("%1 %2M free!").arg(FromStd(drive->mountPoint)).arg(free);
    return reading;
}

TabBurn::TabBurn(SlideshowProject& project, ProfileGroupSet* profiles, JobRunner& runner, Prompter& prompter,
    FileChooser& files, UrlOpener& urls, PowerSwitch& power, QWidget* parent)
    : QWidget(parent)
    , project_(project)
    , profiles_(profiles)
    , runner_(runner)
    , prompter_(prompter)
    , files_(files)
    , urls_(urls)
    , power_(power)
    , buttonText_(kCreateText)
{
    setAccessibleName("Output");
    BuildControls();
    // Ten ticks a second drive the remaining-time counter and the throttled progress drawing.
    ticker_.setInterval(100);
    connect(&ticker_, &QTimer::timeout, this, &TabBurn::Tick);
    // The runner delivers the worker's calls on this thread; the page is their context, so none arrives
    // once it is gone.
    connect(&runner_, &JobRunner::progress, this, &TabBurn::ShowProgress);
    connect(&runner_, &JobRunner::status, status_, &QLabel::setText);
    connect(&runner_, &JobRunner::ended, this, &TabBurn::JobEnded);
    // No space check at construction; one runs only on later refreshes that ask for it or on a
    // user change.
    Refresh(false);
}

TabBurn::~TabBurn() = default;

// The options may carry another drive lookup, so the free space is read again with it.
void TabBurn::SetJobOptions(VideoJobOptions options)
{
    options_ = std::move(options);
    ShowFreeSpace();
}

void TabBurn::BuildControls()
{
    auto* folderLabel = new QLabel("Working Folder:", this);
    folder_ = new QLineEdit(this);
    folder_->setAccessibleName("Working Folder");
    folderLabel->setBuddy(folder_);
    // What is typed is applied as a chosen folder would be, so the field never shows another folder than
    // the one the job uses.
    connect(folder_, &QLineEdit::editingFinished, this, &TabBurn::ApplyFolderText);
    browse_ = new QPushButton("Browse...", this);
    browse_->setToolTip("Brows Disk");
    browse_->setAccessibleName("Browse...");
    connect(browse_, &QPushButton::clicked, this, &TabBurn::Browse);

    freeText_ = new QLabel(this);
    freeText_->setAccessibleName("Free space");
    diskBar_ = new QProgressBar(this);
    diskBar_->setAccessibleName("Used space of the output drive");
    diskBar_->setTextVisible(false);

    auto* profileLabel = new QLabel("Profile:", this);
    profileBox_ = new QComboBox(this);
    profileBox_->setAccessibleName("Profile");
    profileLabel->setBuddy(profileBox_);
    // activated fires only for the user's own choice, not when FillProfiles sets the index.
    connect(profileBox_, &QComboBox::activated, this, &TabBurn::ChooseProfile);

    auto* settingsLabel = new QLabel("Advanced Settings:", this);
    settings_ = new AdvancedSettingsList(this);
    settingsLabel->setBuddy(settings_);
    // Settings changes are ignored while a job runs or stops.
    connect(settings_, &AdvancedSettingsList::valueChosen, this, [this] {
        if (state_ != State::Idle)
            return;
        ApplySettingsList();
        CheckDiskSpace();
    });

    status_ = new QLabel("Totle Complete:", this);
    status_->setText(kIdleStatus);
    mainBar_ = new QProgressBar(this);
    mainBar_->setAccessibleName("Main progress");
    // The bar's range is the job's position range, so a position is shown as it arrives.
    mainBar_->setRange(0, 65535);
    mainBar_->setValue(0);
    mainBar_->setFormat("%p%");

    slideshowText_ = new QLabel("Slideshow:", this);
    slideshowText_->setAccessibleName("Slideshow progress text");
    slideshowBar_ = new QProgressBar(this);
    slideshowBar_->setAccessibleName("Slideshow progress");
    slideshowBar_->setRange(0, 100);
    slideshowBar_->setValue(0);
    speed_ = new QLabel(this);
    speed_->setAccessibleName("Frames per second");
    // Room for "9999.9 fps " is reserved, so changing speeds do not shift the layout.
    speed_->setMinimumWidth(speed_->fontMetrics().horizontalAdvance("9999.9 fps "));

    counter_ = new TimeCounter(this);
    create_ = new QPushButton(kCreateText, this);
    create_->setAccessibleName("Create Video Files");
    create_->setMinimumWidth(create_->fontMetrics().horizontalAdvance(kCreateText) + 32);
    connect(create_, &QPushButton::clicked, this, &TabBurn::CreateOrCancel);
    shutDown_ = new QCheckBox("Shut down computer when mission accomplished", this);
    shutDown_->setAccessibleName("Shut down computer when mission accomplished");

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(30, 16, 24, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(0, 130);
    grid->addWidget(folderLabel, 0, 0);
    grid->addWidget(folder_, 0, 1, 1, 2);
    grid->addWidget(browse_, 0, 3);
    grid->addWidget(freeText_, 1, 0);
    grid->addWidget(diskBar_, 1, 1, 1, 3);
    grid->addWidget(profileLabel, 2, 0);
    grid->addWidget(profileBox_, 2, 1);
    grid->addWidget(settingsLabel, 3, 0, Qt::AlignTop);
    grid->addWidget(settings_, 3, 1, 1, 2);
    grid->addWidget(status_, 4, 0);
    grid->addWidget(mainBar_, 4, 1, 1, 2);
    grid->addWidget(slideshowText_, 5, 0);
    grid->addWidget(slideshowBar_, 5, 1, 1, 2);
    grid->addWidget(speed_, 5, 3);
    auto* commands = new QHBoxLayout;
    commands->addWidget(counter_);
    commands->addSpacing(40);
    commands->addWidget(create_);
    commands->addStretch(1);
    grid->addLayout(commands, 6, 0, 1, 4);
    grid->addWidget(shutDown_, 7, 1, 1, 3);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 1);
    // Row 3, the settings list, takes the extra height.
    grid->setRowStretch(3, 1);
    settings_->setMinimumSize(400, 150);
    profileBox_->setMinimumWidth(300);
}

const OutputProfile* TabBurn::CurrentProfile() const
{
    return profiles_ ? profiles_->CurrentProfile() : nullptr;
}

void TabBurn::FillProfiles()
{
    // Signals stay blocked while the items are cleared and added, so the index changes along the
    // way reach no connected code.
    const QSignalBlocker quiet(profileBox_);
    profileBox_->clear();
    const ProfileGroup* group = profiles_ ? profiles_->CurrentGroup() : nullptr;
    if (!group)
        return;
    for (const OutputProfile& profile : group->profiles)
        profileBox_->addItem(FromStd(profile.longDescription));
    profileBox_->setCurrentIndex(group->currentIndex);
}

void TabBurn::Refresh(bool checkSpace)
{
    // The folder and free space are refreshed even during a job; the profile and settings lists
    // are not.
    folder_->setText(FromStd(project_.defaults.outputFolder));
    ShowFreeSpace();
    if (state_ != State::Idle)
        return; // the lists show what the running job was started with
    FillProfiles();
    if (const OutputProfile* profile = CurrentProfile())
        settings_->Fill(*profile);
    if (checkSpace)
        CheckDiskSpace();
    UpdateControls();
}

void TabBurn::ShowFreeSpace()
{
    // A lookup given in the options wins; otherwise LookUpDrive is used.
    const DriveLookup lookUp = options_.lookUpDrive ? options_.lookUpDrive : DriveLookup(LookUpDrive);
    const FreeSpaceReading reading = ReadFreeSpace(lookUp(project_.defaults.outputFolder));
    freeText_->setText(reading.text);
    // The range is at least 1: with no drive the bar runs 0..1 at value 0 and shows empty.
    diskBar_->setRange(0, std::max(reading.range, 1));
    diskBar_->setValue(reading.used);
    diskBar_->setToolTip(
        reading.range > 0 ? QString("%1M used of %2M").arg(reading.used).arg(reading.range) : QString());
}

bool TabBurn::CheckDiskSpace()
{
    const OutputProfile* profile = CurrentProfile();
    // Without a current profile the space counts as not enough, so Create stays disabled.
    spaceOk_ = profile && runner_.CheckDiskSpace(project_, *profile, JobOptions());
    UpdateControls();
    return spaceOk_;
}

void TabBurn::Browse()
{
    if (state_ != State::Idle)
        return;
    // A cancelled or empty choice leaves the folder as it was.
    const std::optional<QString> chosen
        = files_.Folder("Please select a destination folder", FromStd(project_.defaults.outputFolder));
    if (chosen && !chosen->isEmpty())
        SetOutputFolder(*chosen);
}

void TabBurn::ApplyFolderText()
{
    if (state_ != State::Idle) {
        folder_->setText(FromStd(project_.defaults.outputFolder));
        return;
    }
    QString text = folder_->text().trimmed();
    // "~" alone or "~/Videos" becomes the home folder, or the home folder plus "/Videos".
    if (text == "~" || text.startsWith("~/"))
        text = QDir::homePath() + text.mid(1);
    if (text.isEmpty() || QDir::isRelativePath(text)) {
        // Only a whole path names a folder unambiguously; the field shows the folder in use again.
        folder_->setText(FromStd(project_.defaults.outputFolder));
        return;
    }
    SetOutputFolder(text);
}

void TabBurn::SetOutputFolder(const QString& folder)
{
    // The path is cleaned before it is compared, so "/a/b/../c/" is stored as "/a/c". An equal
    // path neither marks the project modified nor emits projectChanged, but the field, free space
    // and space check are refreshed all the same.
    const std::string chosen = QDir::cleanPath(folder).toStdString();
    if (chosen != project_.defaults.outputFolder) {
        project_.defaults.outputFolder = chosen;
        project_.modified = true;
        emit projectChanged();
    }
    folder_->setText(FromStd(chosen));
    ShowFreeSpace();
    CheckDiskSpace();
}

void TabBurn::ChooseProfile(int index)
{
    // No profile change while a job runs or stops, or without profiles.
    if (state_ != State::Idle || !profiles_)
        return;
    profiles_->SetCurrentProfile(index);
    const OutputProfile* profile = CurrentProfile();
    if (!profile)
        return;
    settings_->Fill(*profile);
    // Everything that follows the profile at once: frame rate and TV standard, the bit rates behind the
    // size estimate and the gauge, then the space check against that estimate.
    ApplyOutputProfile(project_, *profile);
    emit projectChanged();
    CheckDiskSpace();
}

void TabBurn::ApplySettingsList()
{
    // The current profile is edited in place, so later jobs and refills see the new values.
    OutputProfile* profile = profiles_ ? profiles_->CurrentProfile() : nullptr;
    if (!profile)
        return;
    const auto values = settings_->Values();
    // Values are indexed by setting, in the same order as ProfileSetting.
    for (std::size_t i = 0; i < kProfileSettingCount; ++i) {
        ProfileParameter& parameter = profile->Parameter(static_cast<ProfileSetting>(i));
        // An unchanged value stays as it is, also one the file holds outside its list.
        if (values[i] != parameter.current.value)
            SetParameterByText(parameter, values[i]);
    }
    ApplyOutputProfile(project_, *profile);
    // The list is refilled from the profile, so it shows each value as it was set.
    settings_->Fill(*profile);
    emit projectChanged();
}

VideoJobOptions TabBurn::JobOptions()
{
    VideoJobOptions options = options_;
    // The page says the last word on success: the power-off box may be ticked while the job runs.
    options.shutDownWhenDone = true;
    // The power-off callback may run after the page is gone; QPointer lets it test for that.
    QPointer<TabBurn> page(this);
    options.powerOff = [page] {
        // Returns 1 without asking for power-off when the page no longer exists, and 0 once the
        // request has been passed on.
        if (!page)
            return 1;
        // A refusal is always logged, but it is prompted only while the page still exists.
        page->power_.RequestPowerOff([page](const QString& reason) {
            WriteLog("Power off refused: " + reason.toStdString());
            if (page)
                page->prompter_.Ask(
                    Message("The computer was not shut down: " + reason, PromptIcon::Warning));
        });
        return 0;
    };
    return options;
}

void TabBurn::CreateOrCancel()
{
    switch (state_) {
    case State::Idle:
        StartJob();
        break;
    case State::Running:
        CancelJob();
        break;
    // A second click while stopping does nothing.
    case State::Stopping:
        break;
    }
}

void TabBurn::StartJob()
{
    const OutputProfile* profile = CurrentProfile();
    // Also refuses while the runner is busy with a job it has not yet let go.
    if (!profile || runner_.IsRunning() || runner_.IsStopping())
        return;
    // The list's values are applied again so the job is started with exactly what the list shows.
    ApplySettingsList();
    const VideoJob::StartStatus started = runner_.Start(project_, *profile, JobOptions());
    // Too little space disables Create until a later check passes.
    if (started == VideoJob::StartStatus::NotEnoughSpace) {
        spaceOk_ = false;
        UpdateControls();
        return;
    }
    if (started != VideoJob::StartStatus::Started)
        return; // the job has said why, or there was nothing to make

    std::vector<SlideshowProgress::Slideshow> shows;
    // A slideshow without pictures counts as 0 frames and takes no share of the progress.
    for (const auto& slideshow : project_.slideshows)
        shows.push_back({ FromStd(slideshow->name),
            slideshow->pictures.empty() ? 0 : EncodedFrameCount(*slideshow, *profile) });
    slideshows_ = SlideshowProgress(std::move(shows));
    stopAsked_ = false;
    stopReturned_ = false;
    endedResult_.reset();
    position_ = 0;
    // The first remaining-time guess is one and a half times the project's length: 200 seconds
    // give 300.
    remaining_.Start(static_cast<int>(static_cast<double>(project_.DurationSeconds()) * 1.5));
    clock_.start();
    ticker_.start();
    buttonText_ = kCancelText;
    mainBar_->setValue(0);
    speed_->clear();
    // Invalidated so the first draw is not held back by the 100 ms limit.
    drawn_.invalidate();
    ShowProgress(0);
    // Tick draws at once, because drawn_ was invalidated.
    Tick();
    // Set last, after the progress state is reset; the state change emits jobStateChanged(false).
    SetState(State::Running);
}

void TabBurn::CancelJob()
{
    // The job's end may arrive during Stop() or after it returns. endedResult_ and stopReturned_
    // make Finish run once in either order: JobEnded stores the result, and whichever side comes
    // second calls Finish.
    stopAsked_ = true;
    stopReturned_ = false;
    endedResult_.reset();
    SetState(State::Stopping);
    // Returns at once when the worker has already ended; its end is then still on its way here.
    runner_.Stop();
    stopReturned_ = true;
    if (endedResult_)
        Finish(*endedResult_);
}

void TabBurn::JobEnded(int result)
{
    switch (state_) {
    case State::Idle:
        // A job that was not started here, or an end that arrives after Finish already set Idle.
        break; // not a job of this page
    case State::Running:
        Finish(result); // ended by itself, or stopped by the window's closing
        break;
    case State::Stopping:
        endedResult_ = result;
        if (stopReturned_)
            Finish(result);
        break;
    }
}

void TabBurn::Finish(int result)
{
    ticker_.stop();
    // The counter shows zero time left.
    counter_->SetText(RemainingTime::TimeText(0));
    endedResult_.reset();
    // Only result 0 changes the button to its "Make" text.
    buttonText_ = result == 0 ? kMadeText : kCreateText;
    mainBar_->setValue(0);
    slideshowBar_->setValue(0);
    slideshowBar_->setFormat("%p%");
    slideshowText_->setText("Slideshow:");
    SetState(State::Idle);

    // Result 2 after a user's Cancel shows the stopped notice; other non-zero results get no
    // prompt here.
    if (result == 2 && stopAsked_)
        prompter_.Ask(Message("STOPED!", PromptIcon::Information));
    else if (result == 0)
        AfterSuccess();
}

void TabBurn::AfterSuccess()
{
    // The box is read at the end, so it can be ticked or cleared while the job runs.
    const bool shutDown = shutDown_->isChecked();
    if (!shutDown)
        prompter_.Ask(Message("Make video files successful!", PromptIcon::Information));
    // The output folder is opened in both cases, before any power-off question.
    urls_.Open(QUrl::fromLocalFile(FromStd(project_.defaults.outputFolder)));
    if (!shutDown)
        return;
    // Power-off is requested only on an Ok answer.
    if (prompter_.Ask(PowerOffCountdown()) == PromptAnswer::Ok)
        runner_.ShutDownAfterSuccess();
}

void TabBurn::ShowProgress(int position)
{
    if (state_ == State::Idle)
        return;
    // Every position is stored, but drawing is limited to ten times a second.
    position_ = std::clamp(position, 0, 65535);
    // Bars repaint at once when their value changes: at most ten times a second, however fast the frames.
    if (!drawn_.isValid() || drawn_.elapsed() >= 100)
        DrawProgress();
}

void TabBurn::DrawProgress()
{
    // The throttle clock restarts before drawing, so the next draw is at least 100 ms away.
    drawn_.start();
    mainBar_->setValue(position_);
    const SlideshowProgress::Reading reading
        = slideshows_.Update(position_, static_cast<double>(clock_.elapsed()) / 1000.0);
    // With index -1 (no frames), the slideshow text and bar keep what they showed.
    if (reading.index >= 0) {
        slideshowText_->setText(QString("Slideshow %1 of %2:").arg(reading.ordinal).arg(reading.count));
        slideshowBar_->setFormat(reading.name + "  %p%");
        slideshowBar_->setValue(reading.percent);
    }
    // The last speed stays after the end, as a summary of the run.
    if (reading.framesPerSecond > 0)
        speed_->setText(QString::asprintf("%.1f fps", reading.framesPerSecond));
}

void TabBurn::Tick()
{
    // Whole seconds elapsed and the last stored position feed the estimate.
    remaining_.Update(static_cast<int>(clock_.elapsed() / 1000), position_);
    counter_->SetText(remaining_.Text());
    // Drawing here also brings the last throttled position onto the bars within one tick.
    if (!drawn_.isValid() || drawn_.elapsed() >= 100)
        DrawProgress();
}

void TabBurn::SetState(State state)
{
    // jobStateChanged fires only on a real change, but the controls are updated every time.
    const bool changed = state != state_;
    state_ = state;
    UpdateControls();
    if (changed)
        emit jobStateChanged(state_ == State::Idle);
}

void TabBurn::UpdateControls()
{
    const bool idle = state_ == State::Idle;
    create_->setText(idle ? buttonText_ : kCancelText);
    // When idle, Create needs both enough space and a profile. While running, the button is Cancel
    // and enabled. While stopping, it is disabled.
    create_->setEnabled(idle ? spaceOk_ && CurrentProfile() != nullptr : state_ == State::Running);
    browse_->setEnabled(idle);
    // The folder field is locked while a job runs; typed text during a job is undone by
    // ApplyFolderText.
    folder_->setReadOnly(!idle);
    // The job works on its own copy of the profile: the lists wait for its end.
    profileBox_->setEnabled(idle && profiles_);
    settings_->setEnabled(idle && CurrentProfile());
}

} // namespace slidecaster
