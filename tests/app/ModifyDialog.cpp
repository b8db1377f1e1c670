// The Modify dialog as a user meets it: opened from the photos page, its pages and texts, the save
// prompt on every way out, tools off for a picture that did not load, and a video made after edits
// in it showing them where they were placed.
#include "app/ModifyDialog.h"

#include "app/MainWindow.h"
#include "app/PhotosPage.h"
#include "app/ScratchProgramFolder.h"
#include "model/ProjectFile.h"
#include "modules/encoder/testing/MediaProbe.h"
#include "support/DialogDriver.h"
#include "support/Fakes.h"
#include "support/WindowUnderTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing;
namespace probe = slidecaster::encoder::testing;

namespace {

const QColor kRed(220, 0, 0), kGreen(0, 200, 0), kBlue(0, 0, 220), kYellow(230, 230, 0);

// Sends one mouse event straight to the widget with sendEvent, so the dialog has handled it before
// the call returns. A move carries no button but reports the left button held. A release names the
// left button with no buttons held. This is the pattern Qt itself uses for a left-button drag.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press, a move to the midpoint, a move to the end and a release there, so handlers that follow
// each move also see a step in between. Example: from (67, 60) to (247, 240), the moves go through
// (157, 150) and then (247, 240).
void DragOn(QWidget* widget, QPoint from, QPoint to)
{
    Mouse(widget, QEvent::MouseButtonPress, from);
    Mouse(widget, QEvent::MouseMove, (from + to) / 2);
    Mouse(widget, QEvent::MouseMove, to);
    Mouse(widget, QEvent::MouseButtonRelease, to);
}

// Each test uses the window and scripted prompter that come with WindowUnderTest, and writes its
// pictures into a temporary directory that is removed with the fixture.
class ModifyDialogTest : public ::testing::Test, protected WindowUnderTest {
protected:
    // Bound when the fixture is constructed; base classes are built before members, so the window
    // already exists.
    SlideshowProject& project = window.Project();
    QTemporaryDir pictures;

    // Saving in the dialog sets the modified flag, so teardown clears it and the window is not
    // left holding a project marked changed.
    ~ModifyDialogTest() override { project.modified = false; }

    // Red, green above blue, yellow.
    std::string Quadrants(const QString& name, QSize size = { 640, 480 })
    {
        // For odd sizes the right and lower quadrants take the extra pixel: a width of 641 gives a
        // left column of 320 and a right one of 321, so every pixel is painted. A failed save is
        // recorded as a test failure, but the path is still returned.
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        const int w = size.width(), h = size.height();
        painter.fillRect(0, 0, w / 2, h / 2, kRed);
        painter.fillRect(w / 2, 0, w - w / 2, h / 2, kGreen);
        painter.fillRect(0, h / 2, w / 2, h - h / 2, kBlue);
        painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, kYellow);
        painter.end();
        const QString file = pictures.filePath(name);
        EXPECT_TRUE(image.save(file));
        return file.toStdString();
    }

    // Appends a slideshow named "Edited", adds each file with the project defaults and expects 0
    // from both calls. It returns the slideshow just appended.
    Slideshow& Show(const std::vector<std::string>& files)
    {
        EXPECT_EQ(project.AddSlideshow("Edited"), 0);
        Slideshow& show = *project.slideshows.back();
        for (const std::string& file : files)
            EXPECT_EQ(show.AddPicture(file, project.defaults), 0);
        return show;
    }
};

TEST_F(ModifyDialogTest, OpensFromThePhotosPageWithItsPagesAndControls)
{
    Slideshow& show = Show({ Quadrants("a.png"), Quadrants("b.png") });
    // The page is rebuilt so it lists the pictures just added, and the second one (index 1) is
    // selected so the dialog opens on it.
    window.Photos()->Rebuild();
    window.Photos()->SelectPictures({ 1 });
    bool opened = false;
    // The callback runs while the dialog is open, inside the menu action's trigger below, which is
    // why `opened` is checked only after that loop.
    DriveNextDialog([&](QDialog* dialog) {
        auto* modify = qobject_cast<ModifyDialog*>(dialog);
        ASSERT_TRUE(modify);
        opened = true;
        EXPECT_EQ(modify->windowTitle(), "Modify");
        EXPECT_EQ(modify->PictureIndex(), 1);
        QStringList tabs;
        for (int i = 0; i < modify->Pages()->count(); ++i)
            tabs << modify->Pages()->tabText(i);
        EXPECT_EQ(tabs, QStringList({ "Transform", "AddText", "AddImage" }));
        for (const char* name : { "Previous Pic", "Next Pic", "Reset", "Remove", "Save", "Cancel",
                 "Rotate left 180", "Flip horizontally", "Flip vertically", "Circle", "Crop", "Add", "Delete",
                 "Font", "Colour", "Add Pics", "Del Pics" })
            EXPECT_TRUE(FindByName<QAbstractButton>(modify, name)) << name;
        EXPECT_TRUE(FindByName<QAbstractButton>(modify, "TV's Screen Ratio"));
        // Every control must carry an object name; on failure the message lists the unnamed ones.
        EXPECT_TRUE(UnnamedControls(modify).isEmpty()) << UnnamedControls(modify).join(", ").toStdString();
        // Every category offers its three decorations.
        auto* categories = FindByName<QComboBox>(modify, "Category");
        auto* decorations = FindByName<QListWidget>(modify, "Decorations");
        ASSERT_TRUE(categories && decorations);
        // Five categories; choosing each one must refill the list with exactly three entries.
        EXPECT_EQ(categories->count(), 5);
        for (int i = 0; i < categories->count(); ++i) {
            categories->setCurrentIndex(i);
            EXPECT_EQ(decorations->count(), 3) << categories->itemText(i).toStdString();
        }
        // The canvas sits centred in the black frame.
        EXPECT_EQ(modify->View()->geometry(), QRect(10, 0, 640, 480));
        Click(modify, "Cancel");
    });
    // The dialog is reached only through the picture menu's action whose text is "Modify pic".
    for (QAction* action : window.Photos()->PictureMenu()->actions())
        if (action->text() == "Modify pic")
            action->trigger();
    EXPECT_TRUE(opened);
    // Cancel without a change leaves the second picture's working file still pointing at its
    // source.
    EXPECT_EQ(show.pictures[1]->workingFile, show.pictures[1]->sourceFile);
}

TEST_F(ModifyDialogTest, AsksBeforeLeavingAChangedPictureAndSavesOnlyWhatWasKept)
{
    Slideshow& show = Show({ Quadrants("a.png"), Quadrants("b.png") });
    // Built directly on slideshow 0, picture 0, with the fixture's scripted prompter answering
    // every question.
    ModifyDialog dialog(project, 0, 0, prompter);
    // The question expected on each way out of a changed picture; only its text, caption and
    // buttons are compared below.
    const Prompt question { "Do you want to save the pic modify?", "Query", PromptButtons::YesNoCancel,
        PromptIcon::Question, {} };

    // A flip marks the picture changed, and that is what makes moving to another picture ask
    // first.
    Click(&dialog, "Flip horizontally");
    EXPECT_TRUE(show.pictures[0]->pictureChanged);
    // Answers are used one per question. Cancel keeps the dialog on picture 0 with the flip still
    // in place.
    prompter.answers = { PromptAnswer::Cancel };
    Click(&dialog, "Next Pic");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, question.text);
    EXPECT_EQ(prompter.asked[0].caption, question.caption);
    EXPECT_EQ(prompter.asked[0].buttons, question.buttons);
    EXPECT_EQ(dialog.PictureIndex(), 0); // Cancel stays

    // No moves on and throws the flip away: the working file is the source again and the changed
    // flag is cleared.
    prompter.answers = { PromptAnswer::No };
    Click(&dialog, "Next Pic");
    EXPECT_EQ(dialog.PictureIndex(), 1);
    EXPECT_EQ(show.pictures[0]->workingFile, show.pictures[0]->sourceFile);
    EXPECT_FALSE(show.pictures[0]->pictureChanged);
    Click(&dialog, "Next Pic"); // nothing changed: no question
    EXPECT_EQ(prompter.Texts().back(), "This is the last Picture!");

    // A text typed into the edit box, coloured and given a font, then saved.
    dialog.SetColourChooser([](std::uint32_t, QWidget*) { return std::optional<std::uint32_t>(0x00FFFFFF); });
    dialog.SetFontChooser([](const TextStyle& start, QWidget*) {
        TextStyle style = start;
        style.height = 30;
        style.weight = 700;
        return std::optional<TextStyle>(style);
    });
    Click(&dialog, "Add");
    auto* edit = FindByName<QLineEdit>(&dialog, "Text");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), "Insert text here!"); // the one selected box's text
    // textEdited is emitted by hand because setText emits only textChanged, and the dialog reacts
    // to edits.
    emit edit->textEdited("Hello");
    Click(&dialog, "Colour");
    Click(&dialog, "Font");
    // Save on a picture that has just been changed must not ask anything, so the number of
    // questions stays the same.
    const std::size_t asked = prompter.asked.size();
    Click(&dialog, "Save");
    EXPECT_EQ(prompter.asked.size(), asked);
    PictureItem& saved = *show.pictures[1];
    ASSERT_EQ(saved.edits.size(), 1u);
    // Edits are stored as variants; std::get throws if the single entry is not a TextOverlay.
    const auto& text = std::get<TextOverlay>(saved.edits[0]);
    EXPECT_EQ(text.text, "Hello");
    EXPECT_EQ(text.colour, 0x00FFFFFFu);
    EXPECT_EQ(text.fontHeight, 30);
    // Saving writes a new working file next to the untouched source and marks the project
    // modified.
    EXPECT_NE(saved.workingFile, saved.sourceFile);
    EXPECT_TRUE(std::filesystem::exists(saved.workingFile));
    EXPECT_TRUE(project.modified);

    // Previous: nothing left to save, so straight to the first picture, which replays nothing.
    Click(&dialog, "Previous Pic");
    EXPECT_EQ(dialog.PictureIndex(), 0);
    // Picture 0's flip was discarded, so on return it shows no overlays.
    EXPECT_TRUE(dialog.Canvas().Overlays().empty());
    Click(&dialog, "Previous Pic");
    EXPECT_EQ(prompter.Texts().back(), "This is the first Picture!");

    // Escape with a change asks; No closes without saving.
    dialog.show();
    Click(&dialog, "Rotate left 180");
    prompter.answers = { PromptAnswer::No };
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(prompter.Texts().back(), question.text.toStdString());
    EXPECT_EQ(show.pictures[0]->workingFile, show.pictures[0]->sourceFile);
}

TEST_F(ModifyDialogTest, TurnsItsToolsOffForAPictureThatDidNotLoad)
{
    // The picture is written and added, then deleted, so the dialog opens on a path that no longer
    // exists.
    const std::string gone = Quadrants("gone.png");
    Slideshow& show = Show({ gone });
    std::filesystem::remove(gone);
    ModifyDialog dialog(project, 0, 0, prompter);
    // The load failure is reported while the dialog is being constructed, as its first prompt.
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.Texts().front(), "Can not load file " + gone);
    // All editing tools and Save are disabled, while Cancel stays enabled so the dialog can still
    // be closed. The working file keeps the missing path.
    for (const char* name : { "Save", "Add", "Add Pics", "Crop", "Flip horizontally", "Reset" })
        EXPECT_FALSE(FindByName<QAbstractButton>(&dialog, name)->isEnabled()) << name;
    EXPECT_TRUE(FindByName<QAbstractButton>(&dialog, "Cancel")->isEnabled());
    EXPECT_EQ(show.pictures[0]->workingFile, gone);
}

TEST_F(ModifyDialogTest, AVideoMadeAfterEditsShowsThemWhereTheyWerePlaced)
{
    Slideshow& show = Show({ Quadrants("q.png") });
    show.pictures[0]->settings.effect.effectId = 20; // no movement: the last frame shows the picture still
    {
        ModifyDialog dialog(project, 0, 0, prompter);
        QWidget* view = dialog.View();
        // Left and right swapped: green, red above yellow, blue.
        Click(&dialog, "Flip vertically");
        // Cropped to the upper-left 480 x 360: green in the left two thirds, red in the last third.
        Click(&dialog, "Circle");
        // The drag starts near the lower-right corner of the 640 x 480 view and ends at (480,
        // 360). The assert then checks the size the crop actually produced.
        DragOn(view, { 637, 477 }, { 480, 360 });
        Click(&dialog, "Crop");
        ASSERT_EQ(dialog.Canvas().DisplaySize(), QSize(480, 360));
        // A cat from the first category, enlarged to 240 x 240 at (7, 0).
        Click(&dialog, "Add Pics");
        // The box of the added picture is read back from the canvas rather than worked out from
        // the drag.
        DragOn(view, { 67, 60 }, { 247, 240 });
        ASSERT_EQ(dialog.Canvas().Overlays().back().box, QRect(7, 0, 240, 240));
        // White 40-pixel text moved into the blue part.
        dialog.SetColourChooser(
            [](std::uint32_t, QWidget*) { return std::optional<std::uint32_t>(0x00FFFFFF); });
        dialog.SetFontChooser([](const TextStyle& start, QWidget*) {
            TextStyle style = start;
            style.height = 40;
            style.weight = 700;
            return std::optional<TextStyle>(style);
        });
        Click(&dialog, "Add");
        emit FindByName<QLineEdit>(&dialog, "Text")->textEdited("EDIT");
        Click(&dialog, "Colour");
        Click(&dialog, "Font");
        // Dragging from the box centre by (340, 300) minus the box's top-left moves that top-left
        // to about (340, 300). Example: a box at (100, 150) moves by (240, 150). The assert
        // accepts any box inside the lower-right part of the 480 x 360 picture.
        const QRect text = dialog.Canvas().Overlays().back().box;
        DragOn(view, text.center(), text.center() + QPoint(340, 300) - text.topLeft());
        const QRect moved = dialog.Canvas().Overlays().back().box;
        ASSERT_TRUE(QRect(330, 250, 150, 110).contains(moved)) << moved.x() << "," << moved.y();
        Click(&dialog, "Save");
        // Save stores the recorded edits on the picture; four are expected after the steps above.
        ASSERT_EQ(show.pictures[0]->edits.size(), 4u);
    }
    // The project is saved next to the pictures, and the command line reads it from there.
    project.paths.projectFile = pictures.filePath("edited.prg").toStdString();
    ASSERT_TRUE(SaveProjectSilently(project));

    // make prints the path of each video it writes on its own line; one slideshow gives exactly
    // one line. The wait is up to 300 s.
    QProcess cli;
    const QString output = pictures.filePath("videos");
    cli.start(SLIDECASTER_CLI,
        { "make", pictures.filePath("edited.prg"), "--output", output, "--profile", "VCD PAL" });
    ASSERT_TRUE(cli.waitForFinished(300000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QStringList videos = QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(videos.size(), 1);
    // The second argument makes the probe keep decoded frames, and the last frame is the one
    // examined.
    const probe::MediaInfo info = probe::Probe(videos[0].toStdString(), true);
    ASSERT_TRUE(info.opened && info.video) << info.error;
    const int w = info.video->width, h = info.video->height;
    const std::vector<uint8_t>& last = info.video->frames.back();
    // Regions in fractions of the cropped 4:3 picture, which fills the 4:3 frame.
    const auto mean = [&](double x, double y, double rw, double rh) {
        return probe::RegionMean(last, w, h, static_cast<int>(x * w), static_cast<int>(y * h),
            static_cast<int>(rw * w), static_cast<int>(rh * h));
    };
    const probe::YuvMean green = mean(0.55, 0.1, 0.08, 0.2);
    const probe::YuvMean red = mean(0.75, 0.1, 0.2, 0.2);
    const probe::YuvMean cat = mean(0.21, 0.18, 0.10, 0.08); // its forehead
    const probe::YuvMean blue = mean(0.70, 0.72, 0.25, 0.08);
    const probe::YuvMean text = mean(0.70, 0.84, 0.25, 0.1);
    // In YUV, red has a high V and green a low one, blue has a high U, and white letters raise Y
    // above the blue around them.
    EXPECT_LT(green.v, 90); // green, not the red a missing flip or crop would leave there
    EXPECT_GT(red.v, 200);
    EXPECT_GT(cat.v, 150); // orange over what would be green
    EXPECT_GT(blue.u, 200);
    EXPECT_GT(text.y, blue.y + 20); // white letters on the blue

    // With the baked bitmap gone, make bakes it again from the photo and the edits.
    const std::string baked = show.pictures[0]->workingFile;
    ASSERT_TRUE(std::filesystem::remove(baked));
    QProcess again;
    again.start(SLIDECASTER_CLI,
        { "make", pictures.filePath("edited.prg"), "--output", output, "--profile", "VCD PAL" });
    ASSERT_TRUE(again.waitForFinished(300000));
    ASSERT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
    const QImage rebaked(QString::fromStdString(baked));
    ASSERT_EQ(rebaked.size(), QSize(480, 360));
    EXPECT_EQ(QColor(rebaked.pixel(400, 60)), kRed);
}

} // namespace
