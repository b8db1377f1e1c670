// A project made with the command line's `create`, opened in the window and made on the output page,
// gives the videos `slidecaster-cli make` gives: the same streams, frame counts and lengths.
#include "app/MainWindow.h"
#include "app/ScratchProgramFolder.h"
#include "app/TabBurn.h"
#include "modules/encoder/testing/MediaProbe.h"
#include "output/ProfileGroup.h"
#include "support/DialogDriver.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing;
namespace probe = slidecaster::encoder::testing;
namespace fs = std::filesystem;

namespace {

// Runs the command-line tool and waits up to 300 s, copying its standard error into err. It
// returns the exit code, or -1 when the process did not exit normally.
int Cli(const QStringList& arguments, QString& err)
{
    QProcess process;
    process.start(SLIDECASTER_CLI, arguments);
    process.waitForFinished(300000);
    err = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Writes `count` solid 320 x 240 JPEGs named 0.jpg, 1.jpg and so on. The hue steps 50 degrees per
// picture, wrapping at 360, so the pictures differ.
void WritePictures(const QString& folder, int count, int hue)
{
    fs::create_directories(folder.toStdString());
    for (int i = 0; i < count; ++i) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((hue + 50 * i) % 360, 180, 210));
        image.save(folder + QString("/%1.jpg").arg(i));
    }
}

// A power switch that fails the test if the page ever asks to power off.
class NoPowerOff final : public PowerSwitch {
public:
    void RequestPowerOff(std::function<void(const QString&)>) override { ADD_FAILURE() << "power-off asked"; }
};

TEST(OutputMaking, ThePageMakesWhatTheCommandLineMakes)
{
    QTemporaryDir dir;
    WritePictures(dir.filePath("beach"), 2, 10);
    WritePictures(dir.filePath("hills"), 1, 200);
    const QString project = dir.filePath("trip.prg");
    const QString music = QString(SLIDECASTER_PROGRAM_DIR) + "/menu_pic/default.mp3";
    QString err;
    // create builds the project from the two folders, with one-second pictures, one-second
    // transitions and the program's default music.
    ASSERT_EQ(Cli({ "create", project, dir.filePath("beach"), dir.filePath("hills"), "--seconds", "1",
                      "--transition-seconds", "1", "--music", music, "--seed", "5" },
                  err),
        0)
        << err.toStdString();
    const char* profileName = "VCD PAL";
    // The command line's reference videos go into "cli" and the window's into "gui", so the two
    // can be compared file by file.
    ASSERT_EQ(Cli({ "make", project, "--output", dir.filePath("cli"), "--profile", profileName }, err), 0)
        << err.toStdString();

    ScratchProgramFolder folder { SLIDECASTER_PROGRAM_DIR };
    ScriptedPrompter prompter;
    ScriptedFileChooser files;
    RecordingUrlOpener urls;
    NoPowerOff power;
    MainWindow window { AppEnvironment { &prompter, &files, &urls, &power } };
    window.show();
    window.OpenProjectFile(project);
    // Opening is asynchronous, so this waits up to 30 s until opening has ended and both
    // slideshows are loaded.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return !window.Commands().IsOpening() && window.Project().slideshows.size() == 2; }, 30000));

    window.PageSelector()->setCurrentIndex(MainWindow::OutputPage);
    TabBurn& page = *window.Output();
    page.FolderEdit()->setText(dir.filePath("gui"));
    // setText does not emit editingFinished, so it is emitted by hand to make the page apply the
    // folder.
    emit page.FolderEdit()->editingFinished();
    const ProfileGroup& group = *window.Wiring().Profiles()->CurrentGroup();
    // The profile is found by its short description, the same name given to make with --profile.
    // It is then chosen the way a user would, by setting the index and emitting activated.
    int index = -1;
    for (std::size_t i = 0; i < group.profiles.size(); ++i)
        if (group.profiles[i].shortDescription == profileName)
            index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    page.ProfileBox()->setCurrentIndex(index);
    emit page.ProfileBox()->activated(index);
    page.CreateButton()->click();
    ASSERT_FALSE(page.IsIdle());
    ASSERT_TRUE(ProcessEventsUntil([&] { return page.IsIdle(); }, 300000));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string> { "Make video files successful!" });

    // The fade-in, then 1 s + 1 s for each further picture, at 25 frames a second.
    const std::pair<const char*, int> videos[] = { { "beach.mpg", 25 + 50 }, { "hills.mpg", 25 } };
    for (const auto& [name, frames] : videos) {
        SCOPED_TRACE(name);
        const probe::MediaInfo cli
            = probe::Probe((fs::path(dir.filePath("cli").toStdString()) / name).string());
        const probe::MediaInfo gui
            = probe::Probe((fs::path(dir.filePath("gui").toStdString()) / name).string());
        ASSERT_TRUE(cli.opened && gui.opened) << cli.error << gui.error;
        ASSERT_TRUE(cli.video && gui.video && cli.audio && gui.audio);
        EXPECT_EQ(gui.format, cli.format);
        EXPECT_EQ(gui.video->codec, cli.video->codec);
        EXPECT_EQ(gui.video->width, cli.video->width);
        EXPECT_EQ(gui.video->height, cli.video->height);
        // Frame rates are compared as cross-multiplied fractions, so equal rates written with
        // different numerators and denominators still match.
        EXPECT_EQ(gui.video->rateNum * cli.video->rateDen, cli.video->rateNum * gui.video->rateDen);
        EXPECT_EQ(gui.video->decodedFrames, cli.video->decodedFrames);
        EXPECT_EQ(gui.video->decodedFrames, frames);
        EXPECT_DOUBLE_EQ(gui.video->seconds, cli.video->seconds);
        EXPECT_EQ(gui.audio->codec, cli.audio->codec);
        EXPECT_EQ(gui.audio->sampleRate, cli.audio->sampleRate);
        EXPECT_EQ(gui.audio->channels, cli.audio->channels);
        // Audio lengths must agree within 0.03 s and whole-file lengths within 0.05 s.
        EXPECT_NEAR(gui.audio->seconds, cli.audio->seconds, 0.03);
        EXPECT_NEAR(gui.seconds, cli.seconds, 0.05);
    }
}

} // namespace
