// Saving edits: baked bitmaps of their own, atomic and refusable saves, the changed flag, replays of
// stored and hostile edit lists, and repairs after a load whose baked bitmaps are gone.
#include "editing/Decoration.h"
#include "editing/EditCanvas.h"
#include "editing/PictureBake.h"
#include "model/ProjectFile.h"
#include "model/ProjectFixture.h"
#include "support/TempFolder.h"

#include <QGuiApplication>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace slidecaster {
namespace {

namespace fs = std::filesystem;
using testing_support::ProjectTest;
using testing_support::ReadText;
using testing_support::WritePicture;

class SavingEdits : public ProjectTest {
protected:
    SavingEdits()
    {
        // The fixture's log service is replaced so each test can count and search the warnings,
        // such as the single line naming a missing decoration.
        log.clear();
        project.services.log = [this](std::string_view line) { log.emplace_back(line); };
    }

    PictureItem& Add(const std::string& file, std::size_t slideshow = 0)
    {
        // Adds slideshows until the index exists, so Add(file, 1) also creates the second show.
        // Zero is the success code expected from AddSlideshow and AddPicture.
        while (project.slideshows.size() <= slideshow)
            EXPECT_EQ(project.AddSlideshow("Show" + std::to_string(project.slideshows.size())), 0);
        Slideshow& show = *project.slideshows[slideshow];
        EXPECT_EQ(show.AddPicture(file, project.defaults), 0);
        return *show.pictures.back();
    }

    // The project's temp folder, where baked bitmaps are expected to go.
    std::string Temp() const { return (fs::path(project.paths.projectFolder) / "temp").string(); }

    std::vector<std::string> log;
};

std::set<std::string> Listing(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing. The loop stops
    // at the first error, so a missing temp folder lists as an empty set.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.insert(it->path().filename().string());
    return names;
}

// Saves one text added to the picture's canvas; the canvas is returned for more.
SaveStatus SaveWithText(EditCanvas& canvas, PictureItem& picture, const std::string& projectFolder)
{
    // EXPECT rather than ASSERT lets the save still run, so the test sees the status it returns.
    EXPECT_TRUE(canvas.Open(picture.sourceFile));
    EXPECT_TRUE(canvas.AddText());
    return SaveEditedPicture(canvas, picture, projectFolder);
}

TEST_F(SavingEdits, GivesEveryPictureABakedBitmapOfItsOwnAndNeverWritesSources)
{
    // Same file name in two folders, and the same photo twice.
    PictureItem& first = Add(WritePicture(base / "a/beach.jpg", 80, 60, QColor(200, 0, 0)));
    PictureItem& second = Add(WritePicture(base / "b/beach.jpg", 80, 60, QColor(0, 0, 200)));
    PictureItem& again = Add(first.sourceFile, 1);
    // A file of the user's in the temp folder under the name the edit would have had.
    WritePicture(Temp() + "/beach.bmp", 10, 10, QColor(0, 200, 0));
    const std::string userFile = ReadText(Temp() + "/beach.bmp");
    const std::string sourceA = ReadText(first.sourceFile), sourceB = ReadText(second.sourceFile);

    EditCanvas canvas;
    for (PictureItem* picture : { &first, &second, &again })
        ASSERT_EQ(SaveWithText(canvas, *picture, project.paths.projectFolder), SaveStatus::Saved);
    const std::set<std::string> paths = { first.workingFile, second.workingFile, again.workingFile };
    // Three distinct paths show that no two pictures share a baked bitmap, including the same
    // photo in the second slideshow.
    EXPECT_EQ(paths.size(), 3u);
    for (const PictureItem* picture : { &first, &second, &again }) {
        EXPECT_EQ(fs::path(picture->workingFile).parent_path(), fs::path(Temp()));
        EXPECT_EQ(picture->editedPicturePath, picture->workingFile);
        EXPECT_TRUE(fs::exists(picture->workingFile));
    }
    const QColor secondShows = QImage(QString::fromStdString(second.workingFile)).pixelColor(2, 2);
    // Blue in the second bitmap shows it was not overwritten by the first, red, picture of the
    // same name.
    EXPECT_TRUE(secondShows.blue() > 150 && secondShows.red() < 50);

    // A later save reuses the picture's own bitmap.
    const std::string kept = first.workingFile;
    ASSERT_TRUE(canvas.Open(first.sourceFile));
    // Replaying the stored text before flipping makes the next save hold the text and the flip,
    // hence two edits.
    canvas.Replay(first.edits, {});
    ASSERT_TRUE(canvas.FlipRows());
    ASSERT_EQ(SaveEditedPicture(canvas, first, project.paths.projectFolder), SaveStatus::Saved);
    EXPECT_EQ(first.workingFile, kept);
    EXPECT_EQ(first.edits.size(), 2u);

    EXPECT_EQ(ReadText(Temp() + "/beach.bmp"), userFile);
    EXPECT_EQ(ReadText(first.sourceFile), sourceA);
    EXPECT_EQ(ReadText(second.sourceFile), sourceB);
}

TEST_F(SavingEdits, NeverBakesOverASourceLyingInTheTempFolder)
{
    PictureItem& picture = Add(WritePicture(Temp() + "/photo.bmp", 40, 30));
    const std::string before = ReadText(picture.sourceFile);
    EditCanvas canvas;
    ASSERT_EQ(SaveWithText(canvas, picture, project.paths.projectFolder), SaveStatus::Saved);
    EXPECT_NE(picture.workingFile, picture.sourceFile);
    EXPECT_EQ(ReadText(picture.sourceFile), before);
}

TEST_F(SavingEdits, AFailedWriteChangesNothing)
{
    PictureItem& picture = Add(WritePicture(base / "pics/p.png"));
    // Copies just the fields compared afterwards.
    const PictureItem before = [&] {
        PictureItem copy;
        copy.workingFile = picture.workingFile;
        copy.edits = picture.edits;
        return copy;
    }();
    // The temp folder cannot be made: a file stands where it would go.
    fs::remove_all(Temp());
    // A plain file at the temp folder's path makes creating the folder fail, so the bake cannot be
    // written.
    testing_support::WriteText(Temp(), "in the way");
    EditCanvas canvas;
    EXPECT_EQ(SaveWithText(canvas, picture, project.paths.projectFolder), SaveStatus::WriteFailed);
    EXPECT_EQ(picture.workingFile, before.workingFile);
    EXPECT_TRUE(picture.edits.empty());
    EXPECT_FALSE(picture.saved);
    // The canvas stays marked as changed after the failure, so the save can be tried again.
    EXPECT_TRUE(canvas.Changed()); // still to be saved
}

TEST_F(SavingEdits, AnUntouchedCanvasWritesNoBitmapAndAnUnloadedOneRefusesEverything)
{
    PictureItem& picture = Add(WritePicture(base / "pics/p.png"));
    const std::set<std::string> before = Listing(Temp());
    EditCanvas canvas;
    ASSERT_TRUE(canvas.Open(picture.sourceFile));
    EXPECT_FALSE(canvas.Changed());
    EXPECT_EQ(SaveEditedPicture(canvas, picture, project.paths.projectFolder), SaveStatus::Untouched);
    // An untouched save points the picture back at its source and adds nothing to temp.
    EXPECT_EQ(picture.workingFile, picture.sourceFile);
    EXPECT_EQ(Listing(Temp()), before);

    fs::remove(picture.sourceFile);
    // With the source gone, Open fails. Every editing call on the unloaded canvas then returns
    // false, and the save reports NotLoaded.
    EXPECT_FALSE(canvas.Open(picture.sourceFile));
    EXPECT_FALSE(canvas.IsLoaded());
    EXPECT_FALSE(canvas.AddText());
    EXPECT_FALSE(canvas.TurnLeft());
    EXPECT_FALSE(canvas.Crop());
    EXPECT_FALSE(canvas.AddDecoration(picture.sourceFile));
    EXPECT_EQ(SaveEditedPicture(canvas, picture, project.paths.projectFolder), SaveStatus::NotLoaded);
}

TEST_F(SavingEdits, EveryCanvasChangeSetsTheChangedFlagAndResetLeavesThePicture)
{
    PictureItem& picture = Add(WritePicture(base / "pics/p.png", 660, 480));
    const std::string decoration = WritePicture(base / "deco/spot.png", 20, 20, QColor(250, 250, 0));
    struct Case {
        const char* name;
        std::function<void(EditCanvas&)> prepare; // not a change by itself
        std::function<bool(EditCanvas&)> change;
    };
    const auto withText = [](EditCanvas& c) { c.AddText(); };
    const Case cases[] = {
        { "add text", {}, [](EditCanvas& c) { return c.AddText(); } },
        { "add decoration", {}, [&](EditCanvas& c) { return c.AddDecoration(decoration); } },
        { "delete", withText, [](EditCanvas& c) { return c.DeleteSelected(); } },
        { "text", withText, [](EditCanvas& c) { return c.SetSelectedText("changed"); } },
        { "font", withText,
            [](EditCanvas& c) {
                TextStyle style = c.DefaultStyle();
                style.italic = true;
                return c.SetSelectedFont(style);
            } },
        { "colour", withText, [](EditCanvas& c) { return c.SetSelectedColour(0x0000FF); } },
        { "move", withText,
            [](EditCanvas& c) {
                // The 660 × 480 picture shows at scale 1, so (30, 345) falls inside text slot 0 at
                // (18, 340, 100, 16), and the drag moves that box.
                c.Press({ 30, 345 });
                c.Move({ 60, 300 });
                c.Release({ 60, 300 });
                return true;
            } },
        { "turn", {}, [](EditCanvas& c) { return c.TurnLeft(); } },
        { "crop", {}, [](EditCanvas& c) { return c.Crop(); } },
        { "reset after an edit", [](EditCanvas& c) { c.FlipRows(); },
            [](EditCanvas& c) { return c.Reset(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditCanvas canvas;
        ASSERT_TRUE(canvas.Open(picture.sourceFile));
        if (c.prepare) {
            // The preparation step may itself set the flag, so it is cleared. Only the change
            // under test can then set it again.
            c.prepare(canvas);
            canvas.ClearChanged();
        }
        EXPECT_TRUE(c.change(canvas));
        EXPECT_TRUE(canvas.Changed());
    }
    // Reset changes only the canvas: the picture keeps its edits and bitmap until a save.
    EditCanvas canvas;
    // One saved text gives the picture one edit and a baked bitmap, which Reset must then leave
    // alone.
    ASSERT_EQ(SaveWithText(canvas, picture, project.paths.projectFolder), SaveStatus::Saved);
    const std::string working = picture.workingFile;
    ASSERT_TRUE(canvas.Reset());
    EXPECT_TRUE(canvas.Overlays().empty());
    EXPECT_EQ(picture.edits.size(), 1u);
    EXPECT_EQ(picture.workingFile, working);
    // Saving the reset canvas shows the source again.
    EXPECT_EQ(SaveEditedPicture(canvas, picture, project.paths.projectFolder), SaveStatus::Untouched);
    EXPECT_EQ(picture.workingFile, picture.sourceFile);
    EXPECT_TRUE(picture.edits.empty());
}

TEST_F(SavingEdits, ReplaysEveryStoredListWithItsOwnFonts)
{
    PictureItem& picture = Add(WritePicture(base / "pics/p.png", 660, 480));
    TextOverlay text;
    text.text = "Serif";
    text.rect = { 40, 50, 200, 40 };
    text.faceName = "Liberation Serif";
    text.fontHeight = 30;
    text.fontWeight = 700;
    text.italic = 1;
    text.font.underline = 1;
    text.font.strikeOut = 1;
    text.colour = 0x00123456;
    picture.edits = { SimpleEdit { EditOperationKind::FlipHorizontal }, text };
    // Replaying must not count as a change. The list that EditList rebuilds must keep the face,
    // height, underline and strike-out of the stored text.
    picture.edited = false; // as after a project load

    // No file of the picture's name lies in the temp folder; the list is replayed all the same.
    EditCanvas canvas;
    // An empty decoration folder is passed because this list holds no decorations. The services
    // carry the log.
    ASSERT_TRUE(OpenForEditing(canvas, picture, {}, &project.services));
    ASSERT_EQ(canvas.Overlays().size(), 1u);
    const CanvasOverlay& box = canvas.Overlays().front();
    // The fields are face, height, weight, then italic, underline and strike-out, each taken from
    // the TextOverlay fields set above.
    EXPECT_EQ(box.style, (TextStyle { "Liberation Serif", 30, 700, true, true, true }));
    EXPECT_EQ(box.colour, 0x00123456u);
    EXPECT_EQ(box.box, QRect(40, 50, 200, 40));
    EXPECT_FALSE(canvas.Changed());
    // The list it would save again is the list it read.
    const std::vector<EditOperation> again = canvas.EditList();
    ASSERT_EQ(again.size(), 2u);
    const auto& stored = std::get<TextOverlay>(again[1]);
    EXPECT_EQ(stored.faceName, "Liberation Serif");
    EXPECT_EQ(stored.fontHeight, 30);
    EXPECT_EQ(stored.font.underline, 1);
    EXPECT_EQ(stored.font.strikeOut, 1);
    EXPECT_EQ(KindOf(again[0]), EditOperationKind::FlipHorizontal);
}

TEST_F(SavingEdits, FindsMovedDecorationsAndKeepsMissingOnesWithAWarning)
{
    const fs::path folder = base.path() / "decorate_pics";
    WritePicture((folder / "Animal/cat.png").string(), 20, 20, QColor(200, 100, 0));
    PictureItem& picture = Add(WritePicture(base / "pics/p.png", 660, 480));
    picture.edits = { DecorationImage { "/old/install/decorate_pics/Animal/cat.png", { 10, 10, 60, 60 } },
        DecorationImage { "/old/install/decorate_pics/Animal/gone.png", { 100, 10, 60, 60 } } };
    EditCanvas canvas;
    ASSERT_TRUE(OpenForEditing(canvas, picture, folder, &project.services));
    ASSERT_EQ(canvas.Overlays().size(), 2u);
    EXPECT_EQ(canvas.Overlays()[0].file, (folder / "Animal/cat.png").string());
    EXPECT_FALSE(canvas.Overlays()[0].picture.isNull());
    // The missing decoration keeps its old path and is logged once. It stays in the edit list so a
    // later save still stores it.
    EXPECT_EQ(canvas.Overlays()[1].file, "/old/install/decorate_pics/Animal/gone.png");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("gone.png"), std::string::npos);
    EXPECT_EQ(canvas.EditList().size(), 2u); // kept for when it comes back
    // (40, 40) lies inside the cat's box at (10, 10, 60, 60), so the bake draws the relocated
    // picture.
    EXPECT_EQ(QColor(canvas.Bake().pixel(40, 40)), QColor(200, 100, 0));
}

TEST_F(SavingEdits, BoundsHostileEditLists)
{
    PictureItem& picture = Add(WritePicture(base / "pics/p.png", 660, 480));
    TextOverlay huge;
    huge.text = "x";
    huge.rect = { -100000, 2000000000, -5, 0 };
    huge.fontHeight = 2000000000;
    huge.fontWeight = -7;
    // This crop has reversed and out-of-range edges. Clamped and ordered, x runs 0 to 660 and y
    // runs 0 to 250. The zero-size second crop then leaves the display at 660 × 250.
    CropRect wild { 900000, -400, -900000, 250 };
    CropRect empty { 10, 10, 10, 10 };
    std::vector<EditOperation> edits = { wild, empty };
    for (int i = 0; i < 100000; ++i)
        edits.emplace_back(huge);
    picture.edits = edits;

    EditCanvas canvas;
    ASSERT_TRUE(OpenForEditing(canvas, picture, {}, &project.services));
    EXPECT_EQ(canvas.DisplaySize(), QSize(660, 250)); // clamped into the canvas, put in order
    // Of the 100000 texts, only kMaxTexts are kept. Each box is clamped inside the canvas and
    // raised to the minimum side, the font is capped at the canvas height, and the weight is
    // raised to zero.
    EXPECT_EQ(canvas.Overlays().size(), static_cast<std::size_t>(EditCanvas::kMaxTexts));
    for (const CanvasOverlay& box : canvas.Overlays()) {
        EXPECT_TRUE(QRect(QPoint(0, 0), canvas.DisplaySize()).contains(box.box));
        EXPECT_GE(box.box.width(), kMinimumBoxSide);
        EXPECT_GE(box.box.height(), kMinimumBoxSide);
        EXPECT_LE(box.style.height, canvas.DisplaySize().height());
        EXPECT_GE(box.style.weight, 0);
    }
    ASSERT_FALSE(log.empty());
    EXPECT_FALSE(canvas.Bake().isNull());
    EXPECT_FALSE(canvas.AddText()); // the thirty are there
}

TEST_F(SavingEdits, DrawsAndSelectsEveryOverlayNotOnlyTheFirstThirty)
{
    PictureItem& picture = Add(WritePicture(base / "pics/p.png", 660, 480, QColor(255, 255, 255)));
    const std::string decoration = WritePicture(base / "deco/spot.png", 20, 20, QColor(250, 0, 0));
    EditCanvas canvas;
    ASSERT_TRUE(canvas.Open(picture.sourceFile));
    // Thirty of each kind fit, which shows the two kinds have separate limits.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(canvas.AddText());
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(canvas.AddDecoration(decoration));
    EXPECT_FALSE(canvas.AddText());
    EXPECT_FALSE(canvas.AddDecoration(decoration));
    const QRect last = canvas.Overlays().back().box;
    // (5, 200) lies below the decoration rows, which end at y = 190, and above the first text row
    // at y = 340, so it hits no overlay.
    canvas.Press({ 5, 200 }); // empty canvas: deselects
    canvas.Release({ 5, 200 });
    // The last overlay is decoration slot 29 at (590, 130, 60, 60). Selecting it by its centre
    // shows that hit testing reaches past the first thirty overlays.
    canvas.Press(last.center());
    canvas.Release(last.center());
    EXPECT_TRUE(canvas.Overlays().back().selected);
    QImage shown(canvas.DisplaySize(), QImage::Format_RGB32);
    QPainter painter(&shown);
    canvas.Paint(painter);
    painter.end();
    // Both the painted view and the bake must show the last decoration's red at its centre.
    EXPECT_EQ(QColor(shown.pixel(last.center())), QColor(250, 0, 0));
    EXPECT_EQ(QColor(canvas.Bake().pixel(last.center())), QColor(250, 0, 0));

    // A deleted decoration leaves room for another; a deleted text does not.
    ASSERT_TRUE(canvas.DeleteSelected());
    EXPECT_TRUE(canvas.AddDecoration(decoration));
    // The new decoration takes the freed slot 29, so its box matches the deleted one.
    EXPECT_EQ(canvas.Overlays().back().box, last);
    canvas.Press(canvas.Overlays().front().box.center());
    canvas.Release(canvas.Overlays().front().box.center());
    ASSERT_TRUE(canvas.DeleteSelected());
    EXPECT_FALSE(canvas.AddText());
}

TEST_F(SavingEdits, RestoresMissingBitmapsAfterALoad)
{
    PictureItem& edited = Add(WritePicture(base / "pics/top.png", 40, 30, QColor(200, 0, 0)));
    PictureItem& plain = Add(WritePicture(base / "pics/other.png", 40, 30));
    // Make the top half red and the bottom blue, then flip it in an edit.
    QImage halves(40, 30, QImage::Format_RGB32);
    halves.fill(QColor(200, 0, 0));
    for (int y = 15; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 200));
    ASSERT_TRUE(halves.save(QString::fromStdString(edited.sourceFile)));
    // The working file names a bitmap in temp that was never written, so the restore has to rebake
    // it from the source and the stored flip.
    edited.edits = { SimpleEdit { EditOperationKind::FlipHorizontal } };
    edited.workingFile = Temp() + "/1_top.bmp";
    plain.workingFile = Temp() + "/1_other.png";

    EXPECT_EQ(RestoreMissingWorkingFiles(project, {}), 2);
    EXPECT_EQ(edited.workingFile, Temp() + "/1_top.bmp");
    const QImage rebaked(QString::fromStdString(edited.workingFile));
    // The flip swaps rows, so the red top half ends up at the bottom. Pixel (5, 2) near the top
    // must now be blue.
    EXPECT_EQ(rebaked.pixelColor(5, 2), QColor(0, 0, 200));
    // A picture with no edits falls back to its source instead of being rebaked, and each of the
    // two repairs logs one line.
    EXPECT_EQ(plain.workingFile, plain.sourceFile);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(RestoreMissingWorkingFiles(project, {}), 0); // nothing left to repair
}

} // namespace
} // namespace slidecaster

int main(int argc, char** argv)
{
    // Test discovery runs without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As in the other test program, a QGuiApplication must exist before canvases, images or fonts
    // are used.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
