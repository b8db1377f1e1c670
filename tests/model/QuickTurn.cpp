// Quarter turns from the photos page: the turned copy, the recorded turn, the cover and the overlays.
#include "model/QuickTurn.h"

#include "ProjectFixture.h"
#include "model/PictureFile.h"

using namespace slidecaster;
using namespace slidecaster::testing_support;
namespace fs = std::filesystem;

TEST(QuickTurnGeometry, OverlayBoxesFollowThePhoto)
{
    // A 400 x 300 photo shows at 640 x 480; turned, at 360 x 480.
    EXPECT_EQ(EditDisplaySize({ 400, 300 }), QSize(640, 480));
    // For a tall 300 x 400 photo, height is the limit: 400 scaled by 1.2 gives 480, and 300 scaled
    // by 1.2 gives 360.
    EXPECT_EQ(EditDisplaySize({ 300, 400 }), QSize(360, 480));
    EXPECT_EQ(EditDisplaySize({ 1000, 100 }), QSize(660, 66));
    // An empty size gives a null QSize, not a fitted one.
    EXPECT_EQ(EditDisplaySize({}), QSize());
    const struct {
        const char* what;
        EditRect box;
        bool left;
        EditRect expected;
    } cases[] = {
        { "top-left corner turned right goes top-right", { 0, 0, 64, 48 }, false, { 324, 0, 36, 48 } },
        { "top-left corner turned left goes bottom-left", { 0, 0, 64, 48 }, true, { 0, 432, 36, 48 } },
        { "bottom-right corner turned right goes bottom-left", { 576, 432, 64, 48 }, false,
            { 0, 432, 36, 48 } },
        { "the whole picture stays the whole picture", { 0, 0, 640, 480 }, true, { 0, 0, 360, 480 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Boxes are mapped from the 640 x 480 display of the wide photo to the 360 x 480 display
        // of the turned one.
        const EditRect turned = TurnEditRect(c.box, { 640, 480 }, { 360, 480 }, c.left);
        EXPECT_EQ(turned.left, c.expected.left);
        EXPECT_EQ(turned.top, c.expected.top);
        EXPECT_EQ(turned.width, c.expected.width);
        EXPECT_EQ(turned.height, c.expected.height);
    }
}

TEST_F(ProjectTest, QuickTurnRecordsOnlySuccessfulTurnsAndRedrawsTheCover)
{
    ASSERT_EQ(project.AddSlideshow("Turns"), 0);
    Slideshow& show = *project.slideshows[0];
    const std::string photo = WritePicture(base / "photos/wide.png", 40, 20, QColor(255, 0, 0));
    const std::string before = ReadText(photo);
    ASSERT_EQ(show.AddPicture(photo, project.defaults), 0);
    // Setting a cover first gives an 80 x 60 cover image to compare against after the turn.
    ASSERT_EQ(show.SetCover(0), 0);
    const QImage oldCover(QString::fromStdString(show.coverFile));
    ASSERT_FALSE(oldCover.isNull());
    project.modified = false;

    ASSERT_TRUE(QuickTurnPicture(show, 0, false));
    PictureItem& picture = *show.pictures[0];
    // The turn writes a new working file instead of the photo, so a 40 x 20 picture reads back as
    // 20 x 40.
    EXPECT_NE(picture.workingFile, photo);
    EXPECT_EQ(ReadPictureSize(picture.workingFile), QSize(20, 40));
    EXPECT_EQ(ReadText(photo), before); // the user's file is never written
    ASSERT_EQ(picture.edits.size(), 1u);
    EXPECT_EQ(KindOf(picture.edits[0]), EditOperationKind::RotateRight);
    EXPECT_TRUE(project.modified);
    // The 80 x 60 cover now shows a tall picture: white at the sides.
    const QImage cover(QString::fromStdString(show.coverFile));
    ASSERT_EQ(cover.size(), QSize(80, 60));
    // The tall turned picture leaves white columns at the sides of the cover, where the old wide
    // cover showed red.
    EXPECT_EQ(cover.pixelColor(2, 30), QColor(Qt::white));
    EXPECT_NE(oldCover.pixelColor(2, 30), QColor(Qt::white));

    // A picture whose working file has no codec: nothing recorded, nothing changed.
    WriteText(base / "photos/odd.unknown", "x");
    // A file with no image codec: the turn fails before any edit is recorded or the working file
    // is replaced.
    auto odd = PictureItem::FromFile(base / "photos/odd.unknown");
    show.pictures.push_back(std::move(odd));
    EXPECT_FALSE(QuickTurnPicture(show, 1, true));
    EXPECT_TRUE(show.pictures[1]->edits.empty());
    EXPECT_EQ(show.pictures[1]->workingFile, base / "photos/odd.unknown");
    // An index past the last picture also returns false.
    EXPECT_FALSE(QuickTurnPicture(show, 2, true));
}

TEST_F(ProjectTest, QuickTurnGoesBeforeTheOverlaysAndCarriesTheirBoxes)
{
    ASSERT_EQ(project.AddSlideshow("Overlays"), 0);
    Slideshow& show = *project.slideshows[0];
    ASSERT_EQ(show.AddPicture(WritePicture(base / "photos/p.png", 400, 300), project.defaults), 0);
    PictureItem& picture = *show.pictures[0];
    TextOverlay text;
    text.text = "Hello";
    text.rect = { 0, 0, 64, 48 };
    DecorationImage decoration;
    decoration.pictureFile = "star.png";
    decoration.rect = { 576, 432, 64, 48 };
    // The 400 x 300 photo shows at 640 x 480, the same geometry as the first test. The overlay
    // boxes therefore land where those cases predict.
    picture.edits = { CropRect { 0, 0, 640, 480 }, text, decoration };

    ASSERT_TRUE(QuickTurnPicture(show, 0, false));
    ASSERT_EQ(picture.edits.size(), 4u);
    // The turn is inserted after the crop and before the overlays. The overlays then keep drawing
    // on the already turned picture, with boxes moved by TurnEditRect.
    EXPECT_EQ(KindOf(picture.edits[0]), EditOperationKind::CropRect);
    EXPECT_EQ(KindOf(picture.edits[1]), EditOperationKind::RotateRight);
    const EditRect textBox = std::get<TextOverlay>(picture.edits[2]).rect;
    EXPECT_EQ(textBox.left, 324);
    EXPECT_EQ(textBox.top, 0);
    const EditRect decorationBox = std::get<DecorationImage>(picture.edits[3]).rect;
    EXPECT_EQ(decorationBox.left, 0);
    EXPECT_EQ(decorationBox.top, 432);
    EXPECT_EQ(decorationBox.width, 36);
}
