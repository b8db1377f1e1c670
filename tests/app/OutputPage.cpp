// The output page: the remaining-time and per-slideshow arithmetic, the free-space display, the page's
// job states (start, cancel, a cancel racing the end, failure, success with and without the power-off),
// the folder field and the profile choices applied at once.
#include "app/AdvancedSettingsList.h"
#include "app/MainWindow.h"
#include "app/ScratchProgramFolder.h"
#include "app/SizeGauge.h"
#include "app/TabBurn.h"
#include "app/TimeCounter.h"
#include "output/ProfileGroup.h"
#include "support/DialogDriver.h"
#include "support/Fakes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing;
namespace fs = std::filesystem;

namespace {

// Each case starts a fresh counter with an expected number of seconds and gives one update:
// elapsed seconds, and progress on a 0 to 65535 scale. Examples: {100, 30} shows 70 s, 00:01:10.
// {59, 5} starts from 20 and shows 15. 90061 s is 25 h 1 min 1 s, and hours modulo 24 give
// 01:01:01. At 32767 the projection is 40 x 65535 / 32767, about 80 s, so 40 s remain.
TEST(RemainingTime, CountsDownFromTheExpectedTimeAndNeverBelowZero)
{
    struct Case {
        int expected;
        int elapsed;
        int progress;
        const char* shown;
    };
    const Case cases[] = {
        { 45, 0, 0, "00:00:20" }, // a short job starts from 20 seconds
        { 59, 5, 0, "00:00:15" }, { 60, 0, 0, "00:01:00" }, { 100, 30, 0, "00:01:10" },
        { 20, 25, 0, "00:00:00" }, // outrun: stays at zero
        { 100, 500, 60000, "00:00:00" }, // past 85 %: no projection, still never negative
        { 100, 40, 32767, "00:00:40" }, // at 50 % the projection (80 s) replaces 100 s
        { 100, 49, 32767, "00:00:51" }, // a projection of 98 s is within 5 s: kept
        { 100, 10, 19660, "00:01:30" }, // just below 30 %: no projection
        { 100, 10, 19661, "00:00:23" }, // just above: 10 x 65535 / 19661 = 33 s
        { 100, 10, 55705, "00:01:30" }, // just above 85 %: no projection
        { 90061, 0, 0, "01:01:01" }, // hours modulo 24
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        RemainingTime time;
        time.Start(c.expected);
        time.Update(c.elapsed, c.progress);
        EXPECT_EQ(time.Text(), c.shown);
        EXPECT_GE(time.RemainingSeconds(), 0);
    }
}

TEST(SlideshowProgress, FollowsEachSlideshowsShareAndItsSpeed)
{
    // 250 and 750 frames, and an empty slideshow between them that makes no video.
    SlideshowProgress progress({ { "Beach", 250 }, { "Empty", 0 }, { "Hills", 750 } });
    struct Case {
        int position;
        int index;
        int ordinal;
        int percent;
    };
    // Example: 8192 of 65536 is 125 of 1000 frames, half of Beach. 40960 is 625 frames, 375 into
    // Hills's 750, so 50 %. Index 2 skips the empty slideshow, while ordinal 2 counts only those
    // that make a video.
    const Case cases[] = {
        { 0, 0, 1, 0 }, // the first frame
        { 8192, 0, 1, 50 }, // 125 frames of 250
        { 16384, 2, 2, 0 }, // the second video starts at frame 250
        { 40960, 2, 2, 50 }, // 625 frames
        { 65535, 2, 2, 100 }, // the end
        { 70000, 2, 2, 100 }, // beyond the range counts as its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Each case works on a copy, so the speed readings below start from the untouched
        // original.
        const SlideshowProgress::Reading reading = SlideshowProgress(progress).Update(c.position, 0);
        EXPECT_EQ(reading.count, 2);
        EXPECT_EQ(reading.index, c.index);
        EXPECT_EQ(reading.ordinal, c.ordinal);
        EXPECT_EQ(reading.percent, c.percent);
    }
    // Frames per second from the first frame on: 100 frames at 1 s, 300 at 5 s.
    EXPECT_EQ(progress.Update(0, 0.5).framesPerSecond, 0);
    EXPECT_EQ(progress.Update(6554, 1.0).framesPerSecond, 0);
    EXPECT_NEAR(progress.Update(19661, 5.0).framesPerSecond, 50.0, 0.01);
    // With no slideshows the reading has no index: -1.
    EXPECT_EQ(SlideshowProgress().Update(30000, 1).index, -1);
}

TEST(FreeSpace, ShowsTheDrivesFreeMegabytesAndUsedShare)
{
    // used is the total minus the free space: 80000 - 1200 = 78800.
    const FreeSpaceReading reading = ReadFreeSpace(DriveInfo { "/media/usb", 7, 1200.0, 80000.0 });
    EXPECT_EQ(reading.text, "/media/usb 1200M free!");
    EXPECT_EQ(reading.range, 80000);
    EXPECT_EQ(reading.used, 78800);
    const FreeSpaceReading none = ReadFreeSpace(std::nullopt);
    EXPECT_TRUE(none.text.isEmpty());
    EXPECT_EQ(none.range, 0);
}

// Counts power-off requests. When refusal is set, the page's callback is called at once, inside
// the request.
class RecordingPowerSwitch final : public PowerSwitch {
public:
    int requests = 0;
    QString refusal; // given to the page when set
    void RequestPowerOff(std::function<void(const QString&)> refused) override
    {
        ++requests;
        if (!refusal.isEmpty())
            refused(refusal);
    }
};

// Writes a stand-in video for each slideshow; may hold until stopped or fail.
class FakeEncoder {
public:
    // Atomics, because the encoder runs on the job's thread while the test reads and sets these on
    // the GUI thread.
    std::atomic<int> calls { 0 };
    std::atomic<bool> hold { false };
    std::atomic<int> result { 0 };
    std::atomic<bool> entered { false };

    // The closure captures this, so the FakeEncoder must outlive any job using it. Each call
    // writes the output file, reports progress and sets entered. While hold is set, it waits on
    // the stop event in 2 ms steps until the event is set. A stop returns kRenderStopped ahead of
    // any result; otherwise it returns result and sets a reason when that is non-zero.
    SlideshowEncoder Function()
    {
        return [this](const EncodeRequest& request, const OutputProfile&, std::string& reason) {
            ++calls;
            std::ofstream(request.slideshow->outputFile) << "video";
            request.progress(30000);
            entered = true;
            if (hold)
                while (!request.stopEvent->Wait(std::chrono::milliseconds(2))) { }
            if (request.stopEvent->IsSet())
                return kRenderStopped;
            if (result != 0)
                reason = "the encoder broke";
            return result.load();
        };
    }
};

class OutputPageTest : public ::testing::Test {
protected:
    // Builds two slideshows, Beach and Hills, each with one picture, writing into a temporary
    // "videos" folder. The job gets the fake encoder, an audio step that returns 0 and a drive
    // lookup. Prompts from setup are cleared, so each test sees only its own.
    void SetUp() override
    {
        SlideshowProject& project = window.Project();
        project.defaults.outputFolder = (fs::path(dir.path().toStdString()) / "videos").string();
        for (const char* name : { "Beach", "Hills" }) {
            ASSERT_EQ(project.AddSlideshow(name), 0);
            ASSERT_EQ(project.Current()->AddPicture(
                          (folder.Path() / "menu_pic" / "0.jpg").string(), project.defaults),
                0);
        }
        project.CheckOutputSize();
        ASSERT_NE(window.Wiring().Profiles(), nullptr);
        page = window.Output();
        ASSERT_NE(page, nullptr);
        VideoJobOptions options;
        options.encodeSlideshow = encoder.Function();
        options.prepareAudio = [](const JobAudio&, Event&) { return 0; };
        // Paths starting with "/small" report the drive "/small", all others "/big". Each reports
        // freeMB free of 900000 and counts the lookup.
        options.lookUpDrive = [this](const fs::path& path) -> std::optional<DriveInfo> {
            ++lookUps;
            return DriveInfo { path.string().starts_with("/small") ? "/small" : "/big", 1, freeMB, 900000.0 };
        };
        page->SetJobOptions(options);
        window.show();
        window.PageSelector()->setCurrentIndex(MainWindow::OutputPage);
        prompter.asked.clear();
    }

    QPushButton* Button() const { return page->CreateButton(); }
    bool Idle()
    {
        // Pumps events until the page reports idle.
        return ProcessEventsUntil([&] { return page->IsIdle(); });
    }
    // Finds a menu action by its text, with & mnemonics removed and the text trimmed.
    QAction* Action(const QString& text)
    {
        for (QAction* menu : window.menuBar()->actions())
            for (QAction* action : menu->menu()->actions())
                if (action->text().remove('&').trimmed() == text)
                    return action;
        return nullptr;
    }
    // The path a slideshow's video gets: the output folder plus the name with the current
    // profile's extension.
    fs::path Video(const char* name)
    {
        return fs::path(window.Project().defaults.outputFolder)
            / (std::string(name) + "." + window.Wiring().Profiles()->CurrentProfile()->ext);
    }
    bool Asked(const QString& text) const
    {
        for (const Prompt& prompt : prompter.asked)
            if (prompt.text.startsWith(text))
                return true;
        return false;
    }

    QTemporaryDir dir;
    ScratchProgramFolder folder { SLIDECASTER_PROGRAM_DIR };
    ScriptedPrompter prompter;
    ScriptedFileChooser files;
    RecordingUrlOpener urls;
    RecordingPowerSwitch power;
    MainWindow window { AppEnvironment { &prompter, &files, &urls, &power } };
    TabBurn* page = nullptr;
    FakeEncoder encoder;
    std::atomic<int> lookUps { 0 };
    // Read by the lookup closure at each lookup, so changing it affects only later space checks.
    double freeMB = 500000.0;
};

TEST_F(OutputPageTest, CancelStopsTheJobAndTheControlsComeBack)
{
    // With hold set, the encoder blocks on Beach until Cancel is pressed.
    encoder.hold = true;
    Button()->click();
    ASSERT_EQ(page->JobState(), TabBurn::State::Running);
    EXPECT_EQ(Button()->text(), "Cancel");
    EXPECT_TRUE(Button()->isEnabled());
    // The job works on its own copies: nothing that feeds it can change meanwhile.
    EXPECT_FALSE(page->BrowseButton()->isEnabled());
    EXPECT_TRUE(page->FolderEdit()->isReadOnly());
    EXPECT_FALSE(page->ProfileBox()->isEnabled());
    EXPECT_FALSE(page->Settings()->isEnabled());
    EXPECT_FALSE(Action("Save")->isEnabled());
    EXPECT_TRUE(ProcessEventsUntil([&] { return page->StatusLabel()->text() == "Making Video Files..."; }));
    // The encoder reports progress at once, so both bars move and Beach is shown as the first of
    // two.
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->MainBar()->value() > 0; }));
    EXPECT_EQ(page->SlideshowLabel()->text(), "Slideshow 1 of 2:");
    EXPECT_GT(page->SlideshowBar()->value(), 0);

    Button()->click();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(prompter.Texts(), std::vector<std::string> { "STOPED!" });
    EXPECT_EQ(Button()->text(), "Create Video Files");
    EXPECT_TRUE(ProcessEventsUntil([&] { return page->StatusLabel()->text() == "Ready to Sate"; }));
    EXPECT_EQ(page->MainBar()->value(), 0);
    EXPECT_EQ(page->Counter()->Text(), "00:00:00");
    EXPECT_TRUE(page->BrowseButton()->isEnabled());
    EXPECT_FALSE(page->FolderEdit()->isReadOnly());
    EXPECT_TRUE(page->ProfileBox()->isEnabled());
    EXPECT_TRUE(Action("Save")->isEnabled());
    // Cancelled during the first slideshow: the encoder ran once, no Beach video is left and no
    // folder was opened.
    EXPECT_FALSE(fs::exists(Video("Beach")));
    EXPECT_EQ(encoder.calls, 1);
    EXPECT_TRUE(urls.opened.empty());
}

TEST_F(OutputPageTest, AClickAfterTheJobHasEndedUnseenIsACancelNotANewJob)
{
    Button()->click();
    ASSERT_EQ(page->JobState(), TabBurn::State::Running);
    // The worker ends; its end has not reached the GUI thread yet.
    QElapsedTimer waited;
    waited.start();
    // Waits for the worker to end by polling, without processing events, so news of the end stays
    // queued and the button still reads Cancel.
    while (window.Job().IsRunning() && waited.elapsed() < 10000)
        QThread::msleep(2);
    ASSERT_FALSE(window.Job().IsRunning());
    EXPECT_EQ(Button()->text(), "Cancel");
    Button()->click();
    Button()->click(); // and once more while it stops
    ASSERT_TRUE(Idle());
    // One job made each video once; it had succeeded, so it says so.
    EXPECT_EQ(encoder.calls, 2);
    EXPECT_TRUE(fs::exists(Video("Beach")));
    EXPECT_TRUE(fs::exists(Video("Hills")));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string> { "Make video files successful!" });
    EXPECT_EQ(Button()->text(), "Make Video Files");
    EXPECT_FALSE(window.Job().IsRunning());
}

TEST_F(OutputPageTest, AFailureIsToldAlsoWithThePowerOffTicked)
{
    for (const bool shutDown : { false, true }) {
        SCOPED_TRACE(shutDown);
        prompter.asked.clear();
        // A non-zero result is a failure. It is checked both with and without the power-off box
        // ticked.
        encoder.result = 1;
        page->ShutDownBox()->setChecked(shutDown);
        Button()->click();
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(ProcessEventsUntil([&] { return Asked("Make video files failed!"); }));
        EXPECT_TRUE(prompter.asked.back().text.contains("the encoder broke"));
        EXPECT_EQ(prompter.asked.size(), 1u); // no success, no power-off question
        EXPECT_EQ(Button()->text(), "Create Video Files");
        // A failure never asks to power off or opens the output folder.
        EXPECT_EQ(power.requests, 0);
        EXPECT_TRUE(urls.opened.empty());
    }
}

TEST_F(OutputPageTest, SuccessOpensTheFolderAndPowersOffOnlyWhenAskedAndConfirmed)
{
    struct Case {
        bool shutDown;
        PromptAnswer countdown;
        int powerRequests;
    };
    // The power-off is requested only when the box is ticked and the count-down is answered Ok.
    const Case cases[] = {
        { false, PromptAnswer::Ok, 0 },
        { true, PromptAnswer::Cancel, 0 },
        { true, PromptAnswer::Ok, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shutDown);
        prompter.asked.clear();
        urls.opened.clear();
        power.requests = 0;
        page->ShutDownBox()->setChecked(c.shutDown);
        if (c.shutDown)
            prompter.answers = { c.countdown };
        Button()->click();
        ASSERT_TRUE(Idle());
        ASSERT_EQ(urls.opened.size(), 1u);
        EXPECT_EQ(urls.opened[0].toLocalFile().toStdString(), window.Project().defaults.outputFolder);
        if (!c.shutDown) {
            EXPECT_EQ(prompter.Texts(), std::vector<std::string> { "Make video files successful!" });
        } else {
            // No success message: the count-down question instead, which answers Ok by itself.
            ASSERT_EQ(prompter.asked.size(), 1u);
            const Prompt& asked = prompter.asked[0];
            EXPECT_EQ(asked.text,
                "10s later will shutdown the computer!\nIf you do not want to shut down press cancel.");
            EXPECT_EQ(asked.caption, "Slidecaster DVD");
            EXPECT_EQ(asked.buttons, PromptButtons::OkCancel);
            EXPECT_EQ(asked.answerOkAfterSeconds, 10);
        }
        EXPECT_EQ(power.requests, c.powerRequests);
        EXPECT_EQ(Button()->text(), "Make Video Files");
    }
    // Confirmed, the project was saved first; a refusal of the login manager is told and logged.
    EXPECT_TRUE(fs::exists(window.Project().paths.projectFile));
    power.refusal = "Operation inhibited";
    prompter.asked.clear();
    prompter.answers = { PromptAnswer::Ok };
    Button()->click();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Asked("The computer was not shut down: Operation inhibited"));
}

TEST_F(OutputPageTest, ManyRunsEndWithoutAHang)
{
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        encoder.hold = run % 3 == 1;
        encoder.entered = false;
        Button()->click();
        ASSERT_FALSE(page->IsIdle());
        if (run % 3 == 1) {
            ASSERT_TRUE(ProcessEventsUntil([&] { return encoder.entered.load(); }));
            Button()->click();
        } else if (run % 3 == 2) {
            Button()->click(); // at once, wherever the job is
        }
        ASSERT_TRUE(Idle());
        EXPECT_FALSE(window.Job().IsRunning());
        EXPECT_TRUE(Button()->isEnabled());
    }
}

TEST_F(OutputPageTest, AProfileChangeAppliesEverythingThatFollowsIt)
{
    SlideshowProject& project = window.Project();
    const ProfileGroup& group = *window.Wiring().Profiles()->CurrentGroup();
    // The first profile is NTSC at 29.97; a PAL profile with a different video bit rate is looked
    // for.
    const OutputProfile& first = group.profiles.at(0);
    ASSERT_EQ(first.videoFrameRate.current.value, "29.97");
    // A PAL profile with other bit rates than the first.
    int pal = -1;
    for (int i = 0; i < static_cast<int>(group.profiles.size()) && pal < 0; ++i)
        if (group.profiles[i].videoFrameRate.current.value == "25"
            && group.profiles[i].videoBitrate.current.value != first.videoBitrate.current.value)
            pal = i;
    ASSERT_GE(pal, 0);
    const OutputProfile& chosen = group.profiles[static_cast<std::size_t>(pal)];
    ASSERT_EQ(project.defaults.Standard(), TvStandard::Ntsc);
    const float ntscEstimate = project.estimatedSizeMB;

    lookUps = 0;
    // activated is what the page acts on; the standard then reaches the defaults, the pictures,
    // the size estimate, the gauge and the space check.
    emit page->ProfileBox()->activated(pal);
    EXPECT_EQ(project.defaults.Standard(), TvStandard::Pal);
    EXPECT_EQ(project.slideshows[0]->pictures[0]->settings.Standard(), TvStandard::Pal);
    ASSERT_TRUE(project.profile);
    EXPECT_EQ(project.profile->frameRate, "25");
    EXPECT_EQ(project.profile->videoBitrateKbps, std::stoi(chosen.videoBitrate.current.value));
    EXPECT_NE(project.estimatedSizeMB, ntscEstimate);
    EXPECT_EQ(window.findChild<SizeGauge*>()->Reading().text, ReadGauge(project.estimatedSizeMB).text);
    EXPECT_GT(lookUps, 0); // the space check ran against the new estimate
    EXPECT_EQ(page->Settings()->ValueBox(ProfileSetting::VideoFrameRate)->currentText(), "25");

    // Too little room for the new estimate: the start is refused at once.
    freeMB = 0;
    emit page->ProfileBox()->activated(0);
    EXPECT_EQ(project.defaults.Standard(), TvStandard::Ntsc);
    EXPECT_FALSE(Button()->isEnabled());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Asked(" No enough space"); }));
}

TEST_F(OutputPageTest, TheSettingsListAppliesOnlyWhatTheUserChooses)
{
    SlideshowProject& project = window.Project();
    // An NTSC profile that also offers 25 frames a second.
    const ProfileGroup& group = *window.Wiring().Profiles()->CurrentGroup();
    int offering = -1;
    for (int i = 0; i < static_cast<int>(group.profiles.size()) && offering < 0; ++i) {
        const ProfileParameter& rates = group.profiles[static_cast<std::size_t>(i)].videoFrameRate;
        // An NTSC profile whose frame-rate list also includes "25".
        if (rates.current.value == "29.97"
            && std::any_of(rates.values.begin(), rates.values.end(),
                [](const ProfileValue& value) { return value.value == "25"; }))
            offering = i;
    }
    ASSERT_GE(offering, 0);
    emit page->ProfileBox()->activated(offering);
    QComboBox* rate = page->Settings()->ValueBox(ProfileSetting::VideoFrameRate);
    const int pal = rate->findText("25");
    ASSERT_GE(pal, 0);
    // Filling the list (a refresh) applies nothing.
    project.modified = false;
    // Refresh only fills the controls: the project stays unmodified and NTSC.
    page->Refresh(false);
    EXPECT_FALSE(project.modified);
    EXPECT_EQ(project.defaults.Standard(), TvStandard::Ntsc);

    lookUps = 0;
    rate->setCurrentIndex(pal);
    // Only a choice the user makes, signalled by activated, applies the new rate and reruns the
    // space check.
    emit rate->activated(pal);
    EXPECT_EQ(project.defaults.Standard(), TvStandard::Pal);
    EXPECT_EQ(window.Wiring().Profiles()->CurrentProfile()->videoFrameRate.current.value, "25");
    EXPECT_EQ(project.profile->frameRate, "25");
    EXPECT_GT(lookUps, 0);
}

TEST_F(OutputPageTest, ATypedFolderIsAppliedAsAChosenOneWouldBe)
{
    SlideshowProject& project = window.Project();
    project.modified = false;
    QLineEdit* edit = page->FolderEdit();
    // Spaces are trimmed and the path normalised: "/small/films/../videos" becomes
    // "/small/videos". The drive then shows 500000 free of 900000, so the bar shows 400000 used.
    edit->setText("  /small/films/../videos  ");
    emit edit->editingFinished();
    EXPECT_EQ(project.defaults.outputFolder, "/small/videos");
    EXPECT_EQ(edit->text(), "/small/videos");
    EXPECT_TRUE(project.modified);
    EXPECT_EQ(page->FreeSpaceLabel()->text(), "/small 500000M free!");
    EXPECT_EQ(page->DiskBar()->maximum(), 900000);
    EXPECT_EQ(page->DiskBar()->value(), 400000);

    // Text that names no whole path shows the folder in use again.
    for (const char* typed : { "", "relative/videos" }) {
        edit->setText(typed);
        emit edit->editingFinished();
        EXPECT_EQ(edit->text(), "/small/videos") << typed;
        EXPECT_EQ(project.defaults.outputFolder, "/small/videos");
    }

    // Browse asks the file chooser; its answer is applied like a typed folder.
    files.files = { QString("/big/chosen") };
    page->BrowseButton()->click();
    EXPECT_EQ(files.captions, std::vector<QString> { "Please select a destination folder" });
    EXPECT_EQ(project.defaults.outputFolder, "/big/chosen");
    EXPECT_EQ(edit->text(), "/big/chosen");
    EXPECT_EQ(page->FreeSpaceLabel()->text(), "/big 500000M free!");

    // While a job runs the field cannot change what the job uses.
    project.defaults.outputFolder = (fs::path(dir.path().toStdString()) / "videos").string();
    // Refresh puts the field back in step with the folder set directly on the project.
    page->Refresh(false);
    encoder.hold = true;
    Button()->click();
    ASSERT_FALSE(page->IsIdle());
    // While the job runs, both a typed folder and Browse are ignored, and the field keeps showing
    // the job's folder.
    edit->setText("/big/elsewhere");
    emit edit->editingFinished();
    EXPECT_EQ(edit->text().toStdString(), (fs::path(dir.path().toStdString()) / "videos").string());
    page->Browse();
    EXPECT_EQ(project.defaults.outputFolder, (fs::path(dir.path().toStdString()) / "videos").string());
    Button()->click();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(edit->text().toStdString(), project.defaults.outputFolder);
}

} // namespace
