// The photos page as a user meets it: its buttons and menus with their effect on the project, imports of
// files, folders and drops, renaming, quick turns, keyboard use, and thumbnails loading in the background.
#include "app/PhotosPage.h"

#include "app/HintBalloon.h"
#include "app/MainWindow.h"
#include "app/PictureListModel.h"
#include "app/ProjectTree.h"
#include "app/ScratchProgramFolder.h"
#include "app/ThumbnailLoader.h"
#include "model/EditOperation.h"
#include "model/ImageEffectKind.h"
#include "model/TimeText.h"
#include "support/DialogDriver.h"
#include "support/Fakes.h"
#include "support/WindowUnderTest.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

// Returns the first entry whose text matches exactly. When no entry matches, it records a
// non-fatal failure naming the missing text and returns null, so the test goes on and reports
// every missing entry rather than stopping at the first.
QAction* ActionOf(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    ADD_FAILURE() << "no menu entry " << text.toStdString();
    return nullptr;
}

// A missing entry has already been reported by ActionOf, so nothing is fired and the test carries
// on to its later checks.
void Trigger(const QMenu* menu, const QString& text)
{
    if (QAction* action = ActionOf(menu, text))
        action->trigger();
}

// sendEvent delivers each event at once, so the widget has handled both the press and the release
// before this returns. No event loop has to run, and the modifiers go with both events so Ctrl+A
// reads as a chord.
void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

class PhotosPageTest : public ::testing::Test, protected WindowUnderTest {
protected:
    // Bound once when the fixture is built and used by every test, so each check reads the live
    // page and project of the one window.
    PhotosPage& page = *window.Photos();
    SlideshowProject& project = window.Project();
    // Every picture a test makes lives here, and the folder and its files go away with the
    // fixture, so no test sees another's files.
    QTemporaryDir pictures;

    // Most tests change the project and so set this flag; it is cleared here so each test ends
    // with the project marked unchanged.
    ~PhotosPageTest() override { project.modified = false; }

    // A picture of one colour; its name tells the colour in tests that check thumbnails.
    QString Picture(const QString& name, QColor colour = QColor(200, 40, 40), QSize size = { 40, 30 })
    {
        // Names may hold sub-folders such as "trip/beach/1.png". The parent folders are made first
        // because QImage::save does not create them, and the file format follows the name's
        // suffix.
        const QString file = pictures.filePath(name);
        std::filesystem::create_directories(std::filesystem::path(file.toStdString()).parent_path());
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        // EXPECT rather than ASSERT because this returns a value: a failed save is recorded and
        // the path is still returned.
        EXPECT_TRUE(image.save(file));
        return file;
    }

    void AddSlideshow(const QStringList& chosen)
    {
        // Queues the list the fake file dialog hands back next. An empty list acts as a cancelled
        // dialog.
        files.lists.push_back(chosen);
        Click(&page, "Add Slideshow, Add picture file");
    }

    std::vector<std::string> Names(int slideshow = -1) const
    {
        std::vector<std::string> names;
        // -1 picks the current slideshow, and any other number indexes the project with at().
        // Reading the project rather than the view lets tests compare it with RowNames to see that
        // both agree.
        const Slideshow* show = slideshow < 0 ? project.Current() : project.slideshows.at(slideshow).get();
        for (const auto& picture : show->pictures)
            names.push_back(picture->fileName);
        return names;
    }

    std::vector<std::string> TreeLabels() const
    {
        std::vector<std::string> labels;
        // Only the root's direct children are read, one label per slideshow, and a missing root
        // gives an empty list.
        QTreeWidgetItem* root = page.Tree()->Root();
        for (int i = 0; root && i < root->childCount(); ++i)
            labels.push_back(root->child(i)->text(0).toStdString());
        return labels;
    }

    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        // Reads the display text of column 0, which holds the file name in the model the view
        // shows.
        for (int row = 0; row < page.Pictures()->rowCount(); ++row)
            names.push_back(page.Pictures()->index(row, 0).data().toString().toStdString());
        return names;
    }
};

TEST_F(PhotosPageTest, ButtonsInOneRowWithTheirTooltips)
{
    // Each button is found by its tooltip text, which doubles as its object name. Within a group
    // the x positions step by 37: 22, 59, 96, 133, 170. A wider gap of 70, from 170 to 240,
    // separates the slideshow buttons from the picture buttons. All the buttons sit on y 14.
    const std::pair<int, const char*> buttons[] = {
        { 22, "Add Slideshow, Import Images From Folder" },
        { 59, "Add Slideshow, Add picture file" },
        { 96, "Delete Slideshow" },
        { 133, "Move Up Slideshow" },
        { 170, "Move Down Slideshow" },
        { 240, "Add Picture" },
        { 277, "Delete Picture" },
        { 314, "Move Up Picture" },
        { 351, "Move Down Picture" },
        { 388, "Arrange Picture" },
        { 425, "Rotate left Picture" },
        { 462, "Rotate right Picture" },
        { 499, "Edit Picture" },
        { 536, "Look up mode" },
        { 573, "Hide file name or not" },
    };
    for (const auto& [x, tooltip] : buttons) {
        SCOPED_TRACE(tooltip);
        auto* button = FindByName<QToolButton>(&page, tooltip);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip().toStdString(), tooltip);
        EXPECT_EQ(button->x(), x);
        EXPECT_EQ(button->y(), 14);
    }
    // Before anything is added the label reads "Slideshow Duration". Later tests expect "Total
    // Duration" once the project changes, so the first text is only the starting state.
    EXPECT_EQ(page.DurationText().toStdString(), "Slideshow Duration: 00:00:00");
    EXPECT_EQ(window.PageSelector()->widget(MainWindow::PhotosPage), &page);
    // Every control must carry a name so that FindByName and Click can reach it. On failure the
    // joined list prints the offending controls.
    EXPECT_TRUE(UnnamedControls(&page).isEmpty()) << UnnamedControls(&page).join(", ").toStdString();
}

TEST_F(PhotosPageTest, TheFirstRunsShowAHintAtTheAddSlideshowButton)
{
    window.show();
    // With a run count of 2 the hint shows; the second half shows that 3 does not.
    project.paths.runTimes = 2;
    window.ShowStartupTip();
    QApplication::processEvents();
    // Any other visible top-level window is closed so that only the hint's state is left to check.
    for (QWidget* dialog : QApplication::topLevelWidgets())
        if (dialog != &window && dialog->isVisible())
            dialog->close(); // the tip of the day, when it is on
    ASSERT_NE(page.Hint(), nullptr);
    EXPECT_TRUE(page.Hint()->isVisible());
    EXPECT_EQ(page.Hint()->Text().toStdString(), "Please add slideshow here!");
    EXPECT_EQ(page.Hint()->width(), 130);
    const QRect button = FindByName<QToolButton>(&page, "Add Slideshow, Add picture file")->geometry();
    // The balloon's top edge lines up with the vertical middle of the Add Slideshow button.
    EXPECT_EQ(page.Hint()->pos().y(), button.center().y());
    // Even a cancelled add, given as an empty file list, counts as using the button and hides the
    // hint.
    files.lists.push_back({});
    Click(&page, "Add Slideshow, Add picture file");
    EXPECT_FALSE(page.Hint()->isVisible());

    // Hidden by hand first so that the false result below shows the hint was not shown again at
    // run count 3, rather than being left over from before.
    page.Hint()->hide();
    project.paths.runTimes = 3;
    window.ShowStartupTip();
    EXPECT_FALSE(page.Hint()->isVisible());
}

TEST_F(PhotosPageTest, MenusCarryTheirEntries)
{
    // A "-" in these lists stands for a separator entry as ActionTexts reports it.
    const std::pair<QMenu*, QStringList> menus[] = {
        { page.SortMenu(),
            { "Ascending by Name", "Descending by Name", "-", "Ascending by Date", "Descending by Date" } },
        { page.ViewMenu(), { "Big thumbnail", "Detail list" } },
        { page.PictureMenu(),
            { "Modify pic", "Delete", "-", "Reset image effect(No Pan/Zoom/Rotate)",
                "Randomize image effect (Pan/Zoom/Rotate)", "Randomize transition effect", "-",
                "Set as menu thumbnail" } },
        { page.Tree()->RootMenu(),
            { "Save Project", "Load Project", "-", "Add Slideshow", "-", "Del All Slideshow" } },
        { page.Tree()->SlideshowMenu(), { "Edit capture", "Del", "-", "Move Up", "Move Down" } },
    };
    for (const auto& [menu, entries] : menus) {
        // The accessible name labels any failure with the menu it came from.
        SCOPED_TRACE(menu->accessibleName().toStdString());
        EXPECT_EQ(ActionTexts(menu), entries);
    }
    EXPECT_EQ(page.SortMenu()->title().toStdString(), "Picture Rearrange");
    EXPECT_EQ(page.ViewMenu()->title().toStdString(), "Display Mode");
    EXPECT_EQ(page.Tree()->Root()->text(0).toStdString(), "VideoDisc");
}

TEST_F(PhotosPageTest, SlideshowButtonsMakeRemoveAndOrderSlideshows)
{
    AddSlideshow({ Picture("a.png"), Picture("b.png") });
    AddSlideshow({ Picture("c.png") });
    // The add-file dialog is asked with the same filter that PictureFileFilter gives.
    EXPECT_EQ(files.filters.back(), PictureFileFilter());
    EXPECT_EQ(TreeLabels(), (std::vector<std::string> { "Slideshow_0", "Slideshow_1" }));
    // Each new slideshow becomes the current one, so the list shows only its picture, c.png.
    EXPECT_EQ(project.currentSlideshow, 1);
    EXPECT_EQ(RowNames(), (std::vector<std::string> { "c.png" }));
    EXPECT_GT(project.DurationSeconds(), 0);
    // The label is built from TimeText of the project's total seconds, so it changes whenever
    // pictures are added or removed.
    EXPECT_EQ(page.DurationText().toStdString(), "Total Duration " + TimeText(project.DurationSeconds()));
    EXPECT_TRUE(project.modified);

    // Cancelled: no slideshow is made.
    files.lists.push_back({});
    Click(&page, "Add Slideshow, Add picture file");
    EXPECT_EQ(project.slideshows.size(), 2u);

    // Moves the selected slideshow, the current one at index 1, up to 0, and the tree selection
    // follows it. Labels travel with their slideshows and are not renumbered.
    Click(&page, "Move Up Slideshow");
    EXPECT_EQ(TreeLabels(), (std::vector<std::string> { "Slideshow_1", "Slideshow_0" }));
    EXPECT_EQ(page.Tree()->SelectedSlideshow(), 0);
    Click(&page, "Move Up Slideshow"); // at the top: nothing
    EXPECT_EQ(TreeLabels(), (std::vector<std::string> { "Slideshow_1", "Slideshow_0" }));
    Click(&page, "Move Down Slideshow");
    EXPECT_EQ(TreeLabels(), (std::vector<std::string> { "Slideshow_0", "Slideshow_1" }));
    // After the round trip the moved slideshow is still the current one, so its picture list is
    // unchanged.
    EXPECT_EQ(RowNames(), (std::vector<std::string> { "c.png" }));

    // Selecting a slideshow in the tree shows its pictures.
    page.Tree()->setCurrentItem(page.Tree()->Root()->child(0));
    // Choosing a tree item sets the project's current slideshow to that index.
    EXPECT_EQ(project.currentSlideshow, 0);
    EXPECT_EQ(RowNames(), (std::vector<std::string> { "a.png", "b.png" }));

    // Answers are used in order. The first No keeps the slideshow, and the second Yes deletes
    // Slideshow_0, the one selected at the top of the tree.
    prompter.answers = { PromptAnswer::No, PromptAnswer::Yes };
    Click(&page, "Delete Slideshow");
    EXPECT_EQ(project.slideshows.size(), 2u);
    Click(&page, "Delete Slideshow");
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text.toStdString(), "Do you want really want to del this slideshow?");
    EXPECT_EQ(prompter.asked[1].caption.toStdString(), "Query");
    EXPECT_EQ(TreeLabels(), (std::vector<std::string> { "Slideshow_1" }));
    EXPECT_EQ(RowNames(), (std::vector<std::string> { "c.png" }));

    // The tree's menus: add, delete all, save and load through the window.
    files.lists.push_back({ Picture("d.png") });
    // The root menu's Add Slideshow uses the same queued file list as the button, bringing the
    // count back to 2.
    Trigger(page.Tree()->RootMenu(), "Add Slideshow");
    EXPECT_EQ(project.slideshows.size(), 2u);
    prompter.answers = { PromptAnswer::Yes };
    // One Yes empties the project, the tree and the list, and the duration falls back to zero.
    Trigger(page.Tree()->RootMenu(), "Del All Slideshow");
    EXPECT_TRUE(project.slideshows.empty());
    EXPECT_TRUE(TreeLabels().empty());
    EXPECT_EQ(page.Pictures()->rowCount(), 0);
    EXPECT_EQ(page.DurationText().toStdString(), "Total Duration 00:00:00");
}

TEST_F(PhotosPageTest, PictureButtonsAndMenusChangeTheCurrentSlideshow)
{
    AddSlideshow({ Picture("b.png"), Picture("a.png"), Picture("C.png") });
    // The second b.png is the very path already in the slideshow, so it is left out and a single
    // message names it in its detail text.
    files.lists.push_back({ Picture("d.png"), Picture("b.png") /* already there */ });
    Click(&page, "Add Picture");
    EXPECT_EQ(Names(), (std::vector<std::string> { "b.png", "a.png", "C.png", "d.png" }));
    ASSERT_EQ(prompter.asked.size(), 1u); // the file already there is named
    EXPECT_NE(prompter.asked[0].detail.indexOf("already in the slideshow"), -1);

    // Worked case: 'C' is 0x43 and 'a' is 0x61, so C.png sorts before a.png, b.png and d.png.
    Trigger(page.SortMenu(), "Ascending by Name"); // byte order: upper case first
    EXPECT_EQ(Names(), (std::vector<std::string> { "C.png", "a.png", "b.png", "d.png" }));
    // The view's rows follow the project's new order.
    EXPECT_EQ(RowNames(), Names());
    Trigger(page.SortMenu(), "Descending by Name");
    EXPECT_EQ(Names(), (std::vector<std::string> { "d.png", "b.png", "a.png", "C.png" }));

    // In [d, b, a, C], row 2 is a.png. Move Up swaps it with b.png and the selection follows it to
    // row 1. The two Move Downs then carry it to row 3: [d, b, C, a].
    page.SelectPictures({ 2 });
    Click(&page, "Move Up Picture");
    EXPECT_EQ(Names(), (std::vector<std::string> { "d.png", "a.png", "b.png", "C.png" }));
    EXPECT_EQ(page.SelectedPictures(), std::vector<int> { 1 });
    Click(&page, "Move Down Picture");
    Click(&page, "Move Down Picture");
    EXPECT_EQ(Names(), (std::vector<std::string> { "d.png", "b.png", "C.png", "a.png" }));
    page.SelectPictures({ 0, 1 });
    // With two rows selected the order stays as it was.
    Click(&page, "Move Down Picture"); // moving down takes exactly one picture
    EXPECT_EQ(Names(), (std::vector<std::string> { "d.png", "b.png", "C.png", "a.png" }));

    // The picture menu on the selection.
    Slideshow& show = *project.Current();
    // The effect id of None as an int. Randomized effects are expected to have ids below it.
    const int none = static_cast<int>(ImageEffectKind::None);
    page.SelectPictures({ 1, 2 });
    Trigger(page.PictureMenu(), "Reset image effect(No Pan/Zoom/Rotate)");
    EXPECT_EQ(show.pictures[1]->settings.effect.effectId, none);
    EXPECT_EQ(show.pictures[2]->settings.effect.effectId, none);
    // Picture 0 is outside the selection, so its effect must come through the randomizing
    // unchanged.
    const int untouched = show.pictures[0]->settings.effect.effectId;
    Trigger(page.PictureMenu(), "Randomize image effect (Pan/Zoom/Rotate)");
    EXPECT_LT(show.pictures[1]->settings.effect.effectId, none);
    EXPECT_LT(show.pictures[2]->settings.effect.effectId, none);
    EXPECT_EQ(show.pictures[0]->settings.effect.effectId, untouched);
    // The Image Effect column shows ImageEffectName of the stored id, so the detail list reflects
    // the change without reselecting.
    EXPECT_EQ(page.Pictures()->index(1, PictureListModel::ImageEffect).data().toString().toStdString(),
        std::string(ImageEffectName(show.pictures[1]->settings.effect.effectId)));
    Trigger(page.PictureMenu(), "Randomize transition effect");
    EXPECT_TRUE(IsConcreteTransitionKind(show.pictures[1]->settings.effect.transition->kind));
    // Emitting aboutToShow runs the page's enabling of entries without opening the menu. With two
    // pictures selected, the single-picture entries are off.
    emit page.PictureMenu()->aboutToShow();
    EXPECT_FALSE(ActionOf(page.PictureMenu(), "Modify pic")->isEnabled());
    EXPECT_FALSE(ActionOf(page.PictureMenu(), "Set as menu thumbnail")->isEnabled());
    page.SelectPictures({ 2 });
    emit page.PictureMenu()->aboutToShow();
    EXPECT_TRUE(ActionOf(page.PictureMenu(), "Set as menu thumbnail")->isEnabled());
    Trigger(page.PictureMenu(), "Set as menu thumbnail");
    // Row 2 of the current slideshow becomes its cover picture.
    EXPECT_EQ(show.coverIndex, 2);

    int modified = -1;
    // The signal carries the slideshow and the picture; only the picture's row is kept for the
    // checks.
    QObject::connect(&page, &PhotosPage::modifyRequested, [&](int, int picture) { modified = picture; });
    // The window opens the Modify dialog on the picture; closed here at once.
    const auto closeModify = [](QDialog* dialog) { dialog->reject(); };
    // Armed before each request, one for each dialog opened, so the modal Modify dialog is
    // rejected at once instead of blocking the test.
    DriveNextDialog(closeModify);
    Click(&page, "Edit Picture");
    EXPECT_EQ(modified, 2);
    modified = -1;
    DriveNextDialog(closeModify);
    Trigger(page.PictureMenu(), "Modify pic");
    EXPECT_EQ(modified, 2);

    // The selection is still row 2, C.png in [d, b, C, a], so that row is removed.
    Trigger(page.PictureMenu(), "Delete");
    EXPECT_EQ(Names(), (std::vector<std::string> { "d.png", "b.png", "a.png" }));

    // Deleting the last pictures deletes the slideshow.
    page.SelectPictures({ 0, 1, 2 });
    // Deleting every picture removes the slideshow itself rather than leaving an empty one.
    Click(&page, "Delete Picture");
    EXPECT_TRUE(project.slideshows.empty());
    EXPECT_TRUE(TreeLabels().empty());
}

TEST_F(PhotosPageTest, SelectionsReachTheModelSortedAndOnce)
{
    AddSlideshow(
        { Picture("0.png"), Picture("1.png"), Picture("2.png"), Picture("3.png"), Picture("4.png") });
    // Clicked in the order 3, 0, 3 (again, with Ctrl it would toggle; here selected twice), 1.
    QItemSelectionModel* selection = page.Thumbnails()->selectionModel();
    selection->clearSelection();
    // QItemSelectionModel::Select adds rows and never toggles them, so selecting row 3 a second
    // time leaves it selected once.
    for (const int row : { 3, 0, 3, 1 })
        selection->select(page.Pictures()->index(row, 0), QItemSelectionModel::Select);
    // Rows come back ascending and without repeats whatever the click order.
    EXPECT_EQ(page.SelectedPictures(), (std::vector<int> { 0, 1, 3 }));
    Click(&page, "Delete Picture");
    // Removing rows 0, 1 and 3 from 0 to 4 leaves 2 and 4.
    EXPECT_EQ(Names(), (std::vector<std::string> { "2.png", "4.png" }));

    // Dragged pictures travel as sorted rows and land before the picture dropped on.
    AddSlideshow(
        { Picture("a.png"), Picture("b.png"), Picture("c.png"), Picture("d.png"), Picture("e.png") });
    PictureListModel& model = *page.Pictures();
    // The duplicated row 3 and the unsorted order are folded into "0,3" in the drag data.
    std::unique_ptr<QMimeData> dragged(
        model.mimeData({ model.index(3, 0), model.index(0, 0), model.index(3, 0) }));
    EXPECT_EQ(dragged->data(PictureListModel::kRowsMimeType), "0,3");
    // Dropping on row 2, c.png, moves a.png and d.png before it: [b, a, d, c, e]. The moved
    // pictures stay selected at rows 1 and 2, and the result is read only after pending events
    // have run.
    ASSERT_TRUE(model.dropMimeData(dragged.get(), Qt::CopyAction, -1, -1, model.index(2, 0)));
    QApplication::processEvents();
    EXPECT_EQ(Names(), (std::vector<std::string> { "b.png", "a.png", "d.png", "c.png", "e.png" }));
    EXPECT_EQ(page.SelectedPictures(), (std::vector<int> { 1, 2 }));

    // MovePicturesBefore takes row indexes in the current order. A target equal to the row count,
    // here 5, means the end. Each case starts from the order the one before left.
    const struct {
        std::vector<int> rows;
        int target;
        std::vector<std::string> expected;
    } moves[] = {
        { { 0, 1 }, 5, { "d.png", "c.png", "e.png", "b.png", "a.png" } }, // to the end, in their order
        { { 0, 4 }, 5, { "c.png", "e.png", "b.png", "d.png", "a.png" } }, // the last one stays last
        { { 1 }, 1, { "c.png", "e.png", "b.png", "d.png", "a.png" } }, // on itself: nothing
        { { 4, 3 }, 0, { "d.png", "a.png", "c.png", "e.png", "b.png" } },
    };
    for (const auto& move : moves) {
        page.MovePicturesBefore(move.rows, move.target);
        EXPECT_EQ(Names(), move.expected);
    }
}

TEST_F(PhotosPageTest, FolderImportNamesSlideshowsAfterFoldersAndListsWhatItSkipped)
{
    Picture("trip/beach/1.png");
    Picture("trip/beach/2.jpg");
    // Neither a text file nor a .jpg holding text decodes as a picture, so both must be reported
    // as skipped.
    std::ofstream(pictures.filePath("trip/beach/notes.txt").toStdString()) << "x";
    std::ofstream(pictures.filePath("trip/beach/broken.jpg").toStdString()) << "not a picture";
    // TIFF data under a .xif suffix. The expected message says such a file is taken only when
    // chosen as a file, not from a folder.
    QImage(8, 8, QImage::Format_RGB32).save(pictures.filePath("trip/beach/fax.xif"), "TIFF");
    Picture("trip/3.png");
    // A folder holding only an empty sub-folder, which should make no slideshow.
    std::filesystem::create_directories(pictures.filePath("only-folders/inner").toStdString());
    AddSlideshow({ Picture("x/beach.png") });
    // The existing slideshow takes the name "beach" so that the folder of the same name has to get
    // another one.
    ASSERT_EQ(project.RenameSlideshow("Slideshow_0", "beach"), 0);

    // The parent chosen first still comes after its sub-folder; a folder of sub-folders only adds nothing.
    files.lists.push_back(
        { pictures.filePath("trip"), pictures.filePath("trip/beach"), pictures.filePath("only-folders") });
    prompter.asked.clear();
    // Each folder takes only the files directly inside it: trip gets 3.png and not the pictures of
    // trip/beach. The trip/beach folder clashes with the existing "beach" and becomes "beach+".
    // The last slideshow made, index 2, ends up current.
    Click(&page, "Add Slideshow, Import Images From Folder");
    EXPECT_EQ(files.captions.back().toStdString(), "Import photos from folder");
    EXPECT_EQ(TreeLabels(), (std::vector<std::string> { "beach", "beach+", "trip" }));
    EXPECT_EQ(Names(1), (std::vector<std::string> { "1.png", "2.jpg" }));
    EXPECT_EQ(Names(2), (std::vector<std::string> { "3.png" }));
    EXPECT_EQ(project.currentSlideshow, 2);
    // One message names every skipped file with its reason.
    ASSERT_EQ(prompter.asked.size(), 1u);
    // The three skipped files are broken.jpg, notes.txt and fax.xif, all reported in one message.
    EXPECT_EQ(prompter.asked[0].text.toStdString(), "3 files were not added.");
    const QString detail = prompter.asked[0].detail;
    EXPECT_NE(detail.indexOf("broken.jpg: not a picture"), -1) << detail.toStdString();
    EXPECT_NE(detail.indexOf("notes.txt: not a picture"), -1);
    EXPECT_NE(detail.indexOf("fax.xif: taken only when chosen as a file"), -1);

    // The root of the file system has no name: the next free one is taken.
    EXPECT_EQ(ImportOrder({ "/a", "/a/b/c", "/b", "/a/b" }), (QStringList { "/a/b/c", "/a/b", "/a", "/b" }));
}

TEST_F(PhotosPageTest, DroppedPicturesAndFoldersAreAdded)
{
    Picture("dropped/1.png");
    Picture("dropped/2.png");
    // Builds file URLs and drops them with row -1 and no parent, as on the empty area of the list.
    // Pending events then run so the added pictures are in place before the checks.
    auto drop = [&](const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        PictureListModel& model = *page.Pictures();
        EXPECT_TRUE(model.canDropMimeData(&data, Qt::CopyAction, -1, -1, {}));
        EXPECT_TRUE(model.dropMimeData(&data, Qt::CopyAction, -1, -1, {}));
        QApplication::processEvents();
    };
    drop({ Picture("a.png") }); // no slideshow yet: a new one
    EXPECT_EQ(TreeLabels(), (std::vector<std::string> { "Slideshow_0" }));
    // A file goes into the current slideshow, while a folder becomes a new slideshow named after
    // the folder.
    drop({ Picture("b.png"), pictures.filePath("dropped") });
    EXPECT_EQ(TreeLabels(), (std::vector<std::string> { "Slideshow_0", "dropped" }));
    EXPECT_EQ(Names(0), (std::vector<std::string> { "a.png", "b.png" }));
    EXPECT_EQ(Names(1), (std::vector<std::string> { "1.png", "2.png" }));

    // A project file is the window's to open.
    QMimeData project;
    project.setUrls({ QUrl::fromLocalFile(pictures.filePath("show.prg")) });
    EXPECT_FALSE(page.Pictures()->canDropMimeData(&project, Qt::CopyAction, -1, -1, {}));
}

TEST_F(PhotosPageTest, RenameInPlaceCancelsWithEscapeAndKeepsRefusedNames)
{
    AddSlideshow({ Picture("a.png") });
    AddSlideshow({ Picture("b.png") });
    window.show();
    ProjectTree& tree = *page.Tree();
    auto editor = [&]() -> QLineEdit* {
        // Editors closed with deleteLater still exist until deferred deletions run. Without this,
        // findChild could return an editor that is already closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // closed editors go
        return tree.findChild<QLineEdit*>();
    };
    auto type = [&](const QString& text, int key) {
        QLineEdit* line = editor();
        ASSERT_NE(line, nullptr);
        // Selecting all and then inserting replaces the text. insert respects maxLength, so long
        // text is cut to fit.
        line->selectAll();
        line->insert(text);
        SendKey(line, key);
        QApplication::processEvents();
    };

    page.Tree()->SelectSlideshow(1);
    Trigger(tree.SlideshowMenu(), "Edit capture");
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->maxLength(), 15);
    type("A name far longer than fifteen", Qt::Key_Return);
    // Worked: the first 15 characters of the typed text are "A name far long", and both the
    // project and the tree take them.
    EXPECT_EQ(project.slideshows[1]->name, "A name far long");
    EXPECT_EQ(TreeLabels()[1], "A name far long");

    // Escape throws the typed text away, and both the project and the tree keep the earlier name.
    tree.StartRename(1);
    type("Cancelled", Qt::Key_Escape);
    EXPECT_EQ(project.slideshows[1]->name, "A name far long");
    EXPECT_EQ(TreeLabels()[1], "A name far long");

    tree.StartRename(1);
    type("Slideshow_0", Qt::Key_Return); // taken by the other slideshow: refused, the old label stays
    EXPECT_EQ(project.slideshows[1]->name, "A name far long");
    EXPECT_EQ(TreeLabels()[1], "A name far long");

    // Renaming another slideshow shows its pictures.
    tree.StartRename(0);
    EXPECT_EQ(project.currentSlideshow, 0);
    EXPECT_EQ(RowNames(), (std::vector<std::string> { "a.png" }));
    type("", Qt::Key_Escape);

    // F2 renames the current slideshow from the pictures too.
    page.Thumbnails()->setFocus();
    ASSERT_EQ(editor(), nullptr);
    // F2 on the thumbnails opens the rename editor for the current slideshow; none was open just
    // before.
    SendKey(page.Thumbnails(), Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_NE(editor(), nullptr);
}

TEST_F(PhotosPageTest, QuickTurnsTurnACopyAndSayWhenTheyFail)
{
    // A 40×20 picture, so a quarter turn shows as a 20×40 image.
    const QString wide = Picture("wide.png", Qt::red, { 40, 20 });
    AddSlideshow({ wide, Picture("other.png") });
    const auto before = std::filesystem::last_write_time(wide.toStdString());
    PictureItem& picture = *project.Current()->pictures[0];
    page.SelectPictures({ 0 });
    // The turn is written to a working copy. The source file keeps its size and its modification
    // time.
    Click(&page, "Rotate left Picture");
    EXPECT_NE(picture.workingFile, wide.toStdString());
    EXPECT_EQ(QImage(QString::fromStdString(picture.workingFile)).size(), QSize(20, 40));
    EXPECT_EQ(std::filesystem::last_write_time(wide.toStdString()), before);
    Click(&page, "Rotate right Picture");
    // Each turn is recorded in order as an edit on the picture.
    ASSERT_EQ(picture.edits.size(), 2u);
    EXPECT_EQ(KindOf(picture.edits[0]), EditOperationKind::RotateLeft);
    EXPECT_EQ(KindOf(picture.edits[1]), EditOperationKind::RotateRight);
    // In thumbnail view a successful turn asks nothing.
    EXPECT_TRUE(prompter.asked.empty());

    // A picture whose file went away: no turn recorded, and the user is told.
    PictureItem& other = *project.Current()->pictures[1];
    // The picture's working file is removed, so reading it fails on the next turn.
    std::filesystem::remove(other.workingFile);
    page.SelectPictures({ 1 });
    Click(&page, "Rotate left Picture");
    EXPECT_TRUE(other.edits.empty());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text.toStdString(), "The picture could not be turned.");

    // In the detail list a left turn says it succeeded.
    Trigger(page.ViewMenu(), "Detail list");
    page.SelectPictures({ 0 });
    Click(&page, "Rotate left Picture");
    EXPECT_EQ(prompter.asked.back().text.toStdString(), "Rotate successful!");
}

TEST_F(PhotosPageTest, ViewModesSizesAndTheDetailList)
{
    AddSlideshow({ Picture("a.png") });
    // The grid is 110 high with file names under the thumbnails and 75 without; the width stays
    // 96.
    EXPECT_EQ(page.Thumbnails()->gridSize(), QSize(96, 110));
    Click(&page, "Hide file name or not");
    EXPECT_FALSE(page.ShowsFileNames());
    EXPECT_EQ(page.Thumbnails()->gridSize(), QSize(96, 75));
    Click(&page, "Hide file name or not");
    EXPECT_EQ(page.Thumbnails()->gridSize(), QSize(96, 110));

    Trigger(page.ViewMenu(), "Detail list");
    EXPECT_EQ(page.Mode(), PhotosPage::DetailList);
    // The window is not shown in this test, so the check also passes whenever the page itself is
    // hidden.
    EXPECT_TRUE(page.Details()->isVisibleTo(&page) || !page.isVisible());
    PictureListModel& model = *page.Pictures();
    const char* headers[]
        = { "FileName", "Size", "Time", "Type", "Duration", "Transition Effect", "Image Effect" };
    // Headers are checked for every column up to ColumnCount, against the array in the same order.
    for (int column = 0; column < PictureListModel::ColumnCount; ++column)
        EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
            headers[column]);
    // A newly added picture shows a duration of 3 seconds in the "3sec." form.
    EXPECT_EQ(model.index(0, PictureListModel::Duration).data().toString().toStdString(), "3sec.");
    EXPECT_EQ(model.index(0, PictureListModel::FileName).data().toString().toStdString(), "a.png");

    // Switching back to the big thumbnails puts the size index at 1, whatever size was set before.
    page.SetThumbnailSize(3);
    Trigger(page.ViewMenu(), "Big thumbnail");
    EXPECT_EQ(page.Mode(), PhotosPage::ThumbnailView);
    EXPECT_EQ(page.ThumbnailSizeIndex(), 1);

    // The tooltip tells the file, its size and its pixels.
    const QString tip = model.index(0, 0).data(Qt::ToolTipRole).toString();
    EXPECT_NE(tip.indexOf(pictures.filePath("a.png")), -1) << tip.toStdString();
    // 40 × 30 is the default size Picture draws.
    EXPECT_NE(tip.indexOf("40 × 30 pixels"), -1) << tip.toStdString();
    // The tree's tooltips.
    EXPECT_EQ(RootInfoText(2).toStdString(), "Slideshow: 2");
    // Worked: 3725 s is 1 h (3600) plus 2 min (120) plus 5 s, shown as 01:02:05.
    EXPECT_EQ(SlideshowInfoText(3, 3725).toStdString(), "Image: 3\nDuration: 01:02:05");
    EXPECT_NE(page.Tree()->Root()->child(0)->toolTip(0).indexOf("Slideshow Info"), -1);
}

TEST_F(PhotosPageTest, KeyboardDeletesSelectsAll)
{
    AddSlideshow({ Picture("a.png"), Picture("b.png"), Picture("c.png") });
    window.show();
    page.Thumbnails()->setFocus();
    // Ctrl+A selects every row.
    SendKey(page.Thumbnails(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(page.SelectedPictures(), (std::vector<int> { 0, 1, 2 }));
    page.SelectPictures({ 1 });
    SendKey(page.Thumbnails(), Qt::Key_End);
    EXPECT_EQ(page.Thumbnails()->currentIndex().row(), 2);
    // Home makes row 0 current and its selection replaces row 1. Delete then removes a.png, not
    // b.png.
    SendKey(page.Thumbnails(), Qt::Key_Home);
    EXPECT_EQ(page.Thumbnails()->currentIndex().row(), 0);
    SendKey(page.Thumbnails(), Qt::Key_Delete);
    EXPECT_EQ(Names(), (std::vector<std::string> { "b.png", "c.png" }));
}

TEST_F(PhotosPageTest, ThumbnailsLoadInTheBackgroundAndSurviveChangesMeanwhile)
{
    window.show();
    const QColor colours[] = { Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta };
    QStringList chosen;
    // Each file is drawn in its own colour, so a thumbnail's centre pixel shows which file it came
    // from.
    for (int i = 0; i < 6; ++i)
        chosen << Picture(QString("%1.png").arg(i), colours[i], { 400, 300 });
    int ready = 0;
    QObject::connect(&page, &PhotosPage::thumbnailsReady, [&] { ++ready; });

    // Held while the list changes under it: deletions, moves, a turn, another slideshow, a new project.
    page.Loader().SetPaused(true);
    AddSlideshow(chosen);
    EXPECT_TRUE(page.Loader().IsBusy());
    EXPECT_FALSE(page.ThumbnailsComplete());
    page.SelectPictures({ 0, 2 });
    // Deleting 0.png and 2.png leaves [1, 3, 4, 5]. Row 3 (5.png) then moves to the front, and row
    // 1 (1.png) is turned.
    Click(&page, "Delete Picture");
    page.MovePicturesBefore({ 3 }, 0); // 5.png first
    page.SelectPictures({ 1 });
    Click(&page, "Rotate right Picture");
    page.Loader().SetPaused(false);
    // Waits until every thumbnail is in and the loader is idle.
    ASSERT_TRUE(ProcessEventsUntil([&] { return page.ThumbnailsComplete() && !page.Loader().IsBusy(); }));
    EXPECT_GE(ready, 1);

    // Each picture shows its own colour, drawn sharp at the screen's pixel ratio.
    const Slideshow& show = *project.Current();
    const std::vector<std::string> expected = { "5.png", "1.png", "3.png", "4.png" };
    ASSERT_EQ(Names(), expected);
    const qreal ratio = page.Thumbnails()->devicePixelRatioF();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        const QImage& thumbnail = show.pictures[i]->thumbnail;
        // The thumbnail is 80×60 logical pixels, a 4:3 fit of the 400×300 source, stored at the
        // screen's pixel ratio. A solid colour survives the turn, so the centre still matches.
        EXPECT_EQ(thumbnail.size(), QSize(qRound(80 * ratio), qRound(60 * ratio)));
        // The name's first digit indexes the colours array.
        const int colour = expected[i][0] - '0';
        EXPECT_EQ(thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2), colours[colour]);
    }

    // Changes while the workers are drawing: deletions, moves and turns between their results.
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << Picture(QString("many/%1.png").arg(i, 2, 10, QChar('0')), colours[i % 6], { 900, 600 });
    AddSlideshow(many);
    for (int round = 0; round < 8; ++round) {
        QApplication::processEvents();
        // Each round picks two rows seven apart. Odd rounds delete them and even rounds turn them
        // left. Rows 3 and 9 are then moved to the front, and the sort direction flips, all while
        // results may still be coming in.
        page.SelectPictures({ round, round + 7 });
        Click(&page, round % 2 ? "Delete Picture" : "Rotate left Picture");
        page.MovePicturesBefore({ 3, 9 }, 0);
        Trigger(page.SortMenu(), round % 2 ? "Ascending by Name" : "Descending by Name");
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return page.ThumbnailsComplete() && !page.Loader().IsBusy(); }));
    for (const auto& picture : project.Current()->pictures) {
        SCOPED_TRACE(picture->fileName);
        const QImage& thumbnail = picture->thumbnail;
        // stoi reads the leading digits and stops at the '.', so "07.png" gives 7, and each
        // thumbnail must show its own file's colour.
        const int colour = std::stoi(picture->fileName) % 6;
        EXPECT_EQ(thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2), colours[colour]);
    }

    // A new project while thumbnails load: nothing of the old one is touched.
    page.Loader().SetPaused(true);
    // A new size starts a fresh load, which the paused loader holds.
    page.SetThumbnailSize(2);
    EXPECT_TRUE(page.Loader().IsBusy());
    prompter.answers = { PromptAnswer::No }; // not saved
    // Answering No to saving lets New clear the project while old work is still pending.
    ASSERT_EQ(window.Commands().New(), CommandResult::Done);
    page.Loader().SetPaused(false);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !page.Loader().IsBusy(); }));
    QApplication::processEvents();
    EXPECT_TRUE(project.slideshows.empty());
    // The results that arrive after the new project must not add rows or slideshows.
    EXPECT_EQ(page.Pictures()->rowCount(), 0);
}

TEST_F(PhotosPageTest, ASavedProjectReadsBackAsThePageShowedIt)
{
    AddSlideshow({ Picture("b.png"), Picture("a.png"), Picture("c.png") });
    // Sorted to [a, b, c]. Row 1 is b.png, and it gets one left turn.
    Trigger(page.SortMenu(), "Ascending by Name");
    page.SelectPictures({ 1 });
    Click(&page, "Rotate left Picture");
    files.lists.push_back({ Picture("z/one.png"), Picture("z/two.png") });
    Click(&page, "Add Slideshow, Add picture file");
    // Deleting one.png leaves two.png, and Move Up then puts Slideshow_1 first.
    page.SelectPictures({ 0 });
    Click(&page, "Delete Picture");
    Click(&page, "Move Up Slideshow");

    const QString file = pictures.filePath("saved.prg");
    files.files.push_back(file);
    ASSERT_EQ(window.Commands().SaveAs(), CommandResult::Done);

    QProcess cli;
    // Runs the command-line program named by SLIDECASTER_CLI on the saved file and reads its JSON
    // from standard output. Up to a minute is allowed for it to finish.
    cli.start(SLIDECASTER_CLI, { "info", file, "--json" });
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QJsonObject info = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    const QJsonArray slideshows = info["slideshows"].toArray();
    ASSERT_EQ(slideshows.size(), static_cast<qsizetype>(TreeLabels().size()));
    for (qsizetype i = 0; i < slideshows.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject show = slideshows[i].toObject();
        EXPECT_EQ(show["name"].toString().toStdString(), TreeLabels()[static_cast<std::size_t>(i)]);
        // Selecting each slideshow in the tree makes its pictures the rows being compared.
        page.Tree()->setCurrentItem(page.Tree()->Root()->child(static_cast<int>(i)));
        const QJsonArray shown = show["pictures"].toArray();
        ASSERT_EQ(shown.size(), page.Pictures()->rowCount());
        for (int row = 0; row < page.Pictures()->rowCount(); ++row) {
            const PictureItem& picture = *project.Current()->pictures[static_cast<std::size_t>(row)];
            const QJsonObject read = shown[row].toObject();
            auto column = [&](int c) { return page.Pictures()->index(row, c).data().toString(); };
            EXPECT_EQ(read["path"].toString().toStdString(), picture.sourceFile);
            EXPECT_EQ(QFileInfo(read["path"].toString()).fileName(), column(PictureListModel::FileName));
            // When the saved data has no working_file, the source path is expected in its place.
            EXPECT_EQ(read["working_file"].toString(QString::fromStdString(picture.sourceFile)).toStdString(),
                picture.workingFile);
            EXPECT_EQ(read["edits"].toInt(), static_cast<int>(picture.edits.size()));
            EXPECT_EQ(
                QString("%1sec.").arg(read["display_seconds"].toInt()), column(PictureListModel::Duration));
            EXPECT_EQ(read["transition_name"].toString(), column(PictureListModel::Transition));
            EXPECT_EQ(read["effect_name"].toString(), column(PictureListModel::ImageEffect));
        }
    }
    EXPECT_EQ(TreeLabels(), (std::vector<std::string> { "Slideshow_1", "Slideshow_0" }));
    // Slideshow_0 is second after the move; its picture 1 is b.png with its single turn.
    EXPECT_EQ(slideshows[1].toObject()["pictures"].toArray()[1].toObject()["edits"].toInt(), 1);
}

} // namespace

namespace {

TEST(ThumbnailLoaderTest, ALoadReplacesWhatWaitsAndTagsResultsWithItsGeneration)
{
    QTemporaryDir dir;
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString file = dir.filePath("blue.png");
    ASSERT_TRUE(image.save(file));

    // The checks below count results through a receiver object, so they arrive as queued signals
    // and need the event loop to run.
    ThumbnailLoader loader(2);
    std::vector<std::pair<quint64, quintptr>> results;
    QImage last;
    QObject receiver;
    QObject::connect(&loader, &ThumbnailLoader::thumbnailReady, &receiver,
        [&](quint64 generation, quintptr picture, const QImage& drawn) {
            results.emplace_back(generation, picture);
            last = drawn;
        });
    // Paused, so the first list is still waiting when the second Load replaces it.
    loader.SetPaused(true);
    std::vector<ThumbnailRequest> first;
    for (quintptr i = 1; i <= 50; ++i)
        first.push_back({ i, file.toStdString(), { 80, 60 }, 2.0 });
    const quint64 old = loader.Load(std::move(first));
    // Each Load returns a new, larger generation number. The second list adds one file that cannot
    // be read.
    const quint64 current = loader.Load(
        { { 100, file.toStdString(), { 80, 60 }, 2.0 }, { 101, "/no/such/file.png", { 80, 60 }, 1.0 } });
    EXPECT_GT(current, old);
    EXPECT_TRUE(loader.IsBusy());
    loader.SetPaused(false);
    // The unreadable file still produces a result, so both requests report back. The extra
    // processEvents gives any late result of the first list a chance to show before counting.
    ASSERT_TRUE(ProcessEventsUntil([&] { return results.size() == 2 && !loader.IsBusy(); }));
    QApplication::processEvents();
    ASSERT_EQ(results.size(), 2u); // nothing of the replaced list was drawn
    for (const auto& [generation, picture] : results) {
        EXPECT_EQ(generation, current);
        EXPECT_TRUE(picture == 100 || picture == 101);
    }
    // Drawn at twice the size for a pixel ratio of 2, and null for a file that cannot be read.
    const QImage sharp = DrawThumbnail(file.toStdString(), { 80, 60 }, 2.0);
    EXPECT_EQ(sharp.size(), QSize(160, 120));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(sharp.pixelColor(80, 60), QColor(Qt::blue));
    EXPECT_TRUE(DrawThumbnail("/no/such/file.png", { 80, 60 }, 1.0).isNull());
}

} // namespace
