// Slideshows made from chosen pictures and from folders: names, music, skipped files and the size limit.
#include "model/PictureImport.h"

#include "ProjectFixture.h"
#include "codec/DecodeLimits.h"
#include "model/PictureFile.h"
#include "support/HeifWriter.h"
#include "support/PixelCheck.h"
#include "support/TempFolder.h"

#include <QBuffer>

using namespace slidecaster;
using namespace slidecaster::testing_support;

// The rows run in order against one project, so each row clashes with the names the earlier rows
// left. Names are cut to 15 characters and lose blanks left at the end. On a clash, "+" signs are
// added, and the name is cut further so the whole stays within 15.
TEST_F(ProjectTest, ClashingFolderNamesGetPlusSignsWithinFifteenCharacters)
{
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        { "Holiday", "Holiday" },
        { "Holiday", "Holiday+" },
        { "Holiday", "Holiday++" },
        { "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNO" },
        { "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMN+" },
        { "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLM++" },
        // Blanks the cut leaves at the end are dropped, also before the "+" signs.
        { "Summer holiday in Greece", "Summer holiday" },
        { "Summer holiday in Greece", "Summer holiday+" },
        { "ABCDEFGHIJKLM O", "ABCDEFGHIJKLM O" },
        { "ABCDEFGHIJKLM O", "ABCDEFGHIJKLM+" },
        { "   ", "Slideshow_10" },
    };
    // "Summer holiday in Greece" cut to 15 ends in a blank, so the name is the 14 characters
    // "Summer holiday", and its clash adds one sign to reach 15. "ABCDEFGHIJKLM O" clashing is cut
    // to 14, drops the blank it ends in and takes one sign, giving 14 characters. A name of blanks
    // only takes the project's next default name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = AddSlideshowNamedAfter(project, c.name);
        ASSERT_GE(index, 0);
        EXPECT_EQ(project.slideshows[static_cast<std::size_t>(index)]->name, c.expected);
    }
    // A name with a slash is refused outright rather than changed.
    EXPECT_EQ(AddSlideshowNamedAfter(project, "a/b"), -1);

    // Every variant taken, or the project full: the import gives up instead of trying forever.
    project.RemoveAllSlideshows();
    // Sixteen adds of "X": "X" with 0 to 14 signs fits in 15 characters. The sixteenth needs 15
    // signs, which leaves no room for the X at all.
    for (int signs = 0; signs <= 15; ++signs)
        ASSERT_GE(AddSlideshowNamedAfter(project, "X"), 0);
    EXPECT_EQ(project.slideshows.back()->name, "+++++++++++++++");
    // With every variant taken, the call returns -1 instead of searching on.
    EXPECT_EQ(AddSlideshowNamedAfter(project, "X"), -1);
    // Once the project holds 50 slideshows, any new name fails, whatever it is.
    while (project.slideshows.size() < 50)
        ASSERT_EQ(project.AddSlideshow(project.NextSlideshowName()), 0);
    EXPECT_EQ(AddSlideshowNamedAfter(project, "New"), -1);
}

TEST_F(ProjectTest, FoldersBecomeSlideshowsNamedAfterThem)
{
    std::vector<std::string> log;
    // Every log line lands in the vector, so the test can check which slideshows were announced.
    project.services.log = [&](std::string_view line) { log.emplace_back(line); };
    WritePicture(base / "import/Beach/b.PNG");
    WritePicture(base / "import/Beach/a.png");
    WriteText(base / "import/Beach/notes.txt", "x");
    WriteText(base / "import/Beach/broken.jpg", "not a picture");
    WritePicture(base / "import/Beach/inner/c.png"); // sub-folders are not read
    std::filesystem::create_directories(base / "import/Empty");
    WritePicture(base / "import/Hills/x.bmp");

    // The trailing slash on Hills still yields the folder's own name.
    const std::vector<ImportResult> results = ImportPictureFolders(
        project, { base / "import/Beach", base / "import/Empty", base / "import/Hills/" });
    // One result per folder, in the order given, including the empty folder, which makes no
    // slideshow.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].status, ImportStatus::Added);
    EXPECT_EQ(results[1].status, ImportStatus::Empty);
    EXPECT_EQ(results[2].status, ImportStatus::Added);
    ASSERT_EQ(project.slideshows.size(), 2u);
    const Slideshow& beach = *project.slideshows[0];
    EXPECT_EQ(beach.name, "Beach");
    ASSERT_EQ(beach.pictures.size(), 2u);
    // Pictures come in name order, and the upper-case extension of b.PNG is accepted; notes.txt
    // and broken.jpg are left out.
    EXPECT_EQ(beach.pictures[0]->fileName, "a.png");
    EXPECT_EQ(beach.pictures[1]->fileName, "b.PNG");
    // A folder import gives each new slideshow the project's default music as its one track.
    ASSERT_EQ(beach.tracks.size(), 1u);
    EXPECT_EQ(beach.tracks[0]->sourceFile, project.paths.defaultMusic);
    EXPECT_EQ(project.slideshows[1]->name, "Hills");
    // Only the two slideshows that were made are logged.
    EXPECT_EQ(log, (std::vector<std::string> { "Add Slideshow named Beach", "Add Slideshow named Hills" }));

    // Chosen files: the next free default name, one slideshow; nothing readable leaves nothing behind.
    const ImportResult chosen
        = AddSlideshowWithPictures(project, { base / "import/Hills/x.bmp", base / "missing.png" });
    EXPECT_EQ(chosen.status, ImportStatus::Added);
    // Two slideshows exist, so the next free default name is Slideshow_2. The missing file is
    // skipped without stopping the import.
    EXPECT_EQ(project.slideshows[static_cast<std::size_t>(chosen.slideshow)]->name, "Slideshow_2");
    // A call whose every file fails reports Empty and leaves no slideshow behind, so the count
    // stays at three.
    EXPECT_EQ(AddSlideshowWithPictures(project, { base / "missing.png" }).status, ImportStatus::Empty);
    EXPECT_EQ(project.slideshows.size(), 3u);
}

TEST_F(ProjectTest, ImportStopsWhenTheOutputWouldGrowTooLarge)
{
    for (const char* name : { "a", "b", "c" })
        WritePicture(base / (std::string("big/") + name + ".png"));
    WritePicture(base / "later/d.png");
    // Sixty seconds a picture under this profile makes the size estimate cross the limit already
    // at the second picture.
    project.defaults.effect.singleSeconds = 60;
    project.profile = OutputProfileNumbers { "huge", "mpg", "29.97", 600000, 0 };

    const std::vector<ImportResult> results = ImportPictureFolders(project, { base / "big", base / "later" });
    // Once the limit is reached, the remaining folders are not imported at all.
    ASSERT_EQ(results.size(), 1u); // the second folder is not tried
    EXPECT_EQ(results[0].status, ImportStatus::TooMany);
    ASSERT_EQ(project.slideshows.size(), 1u);
    // The picture that would cross the limit is not added, so the project is left just under it.
    EXPECT_EQ(project.slideshows[0]->pictures.size(), 1u);
    EXPECT_FALSE(project.IsOutputTooLarge());
    ASSERT_FALSE(notifier.messages.empty());
    EXPECT_EQ(notifier.messages.back(), "Add too many images then output disk can contain!");
}

namespace {

// A JPEG whose header claims `width` x `height` over the data of a 16 x 16 picture.
std::string JpegClaiming(int width, int height)
{
    // Qt's encoder writes a real 16 x 16 JPEG into memory; afterwards only its frame header is
    // changed.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::red);
    small.save(&buffer, "JPEG");
    // In a baseline JPEG the start-of-frame marker is followed by a two-byte length and a one-byte
    // precision, then the height and the width as two big-endian bytes each, hence offsets 5 to 8.
    // The marker cannot sit at offset 0, where the file's start marker is.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(sof, 0);
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width);
    // The scan data still encodes 16 x 16, so only a reader that goes by the header sees the
    // claimed size.
    return jpeg.toStdString();
}

} // namespace

TEST_F(ProjectTest, EverySkippedFileIsNamedWithItsReason)
{
    const std::string folder = base / "mixed";
    WritePicture(folder + "/a.png");
    WritePicture(folder + "/b.webp"); // a type of its own since Qt's plugins read it
    WriteText(folder + "/notes.txt", "x");
    WriteText(folder + "/drawing.svg", "<svg/>"); // a picture, of a type slideshows do not take
    // A zero-byte file with a picture extension must be named as empty, not as unreadable.
    WriteText(folder + "/empty.jpg", "");
    WriteText(folder + "/broken.jpg", "not a picture");
    WriteText(folder + "/damaged.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage after the signature");
    WriteText(folder + "/huge.jpg", JpegClaiming(60000, 60000)); // 3.6 gigapixels: no picture is that large
    WriteText(folder + "/fine.jpg", JpegClaiming(6000, 4000)); // claims a size a photo has: kept
    std::filesystem::create_directories(folder + "/inner"); // folders are not files

    const std::vector<ImportResult> results = ImportPictureFolders(project, { folder });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, ImportStatus::Added);
    const Slideshow& show = *project.slideshows.at(0);
    // Three of nine files are kept. fine.jpg is among them because its claimed 24 megapixels pass,
    // even though its data is 16 x 16.
    ASSERT_EQ(show.pictures.size(), 3u);
    EXPECT_EQ(show.pictures[0]->fileName, "a.png");
    EXPECT_EQ(show.pictures[1]->fileName, "b.webp");
    EXPECT_EQ(show.pictures[2]->fileName, "fine.jpg");

    // The list is not in plain name order: drawing.svg and notes.txt come before the four .jpg and
    // .png files, and each part is in name order. The inner folder appears nowhere.
    const std::vector<std::pair<std::string, std::string>> expected = {
        { "drawing.svg", "not a picture type slideshows take" },
        { "notes.txt", "not a picture" },
        { "broken.jpg", "not a picture" },
        { "damaged.png", "unreadable (damaged)" },
        { "empty.jpg", "empty" },
        { "huge.jpg", "too large (60000 x 60000 pixels)" },
    };
    ASSERT_EQ(results[0].skipped.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(results[0].skipped[i].path, folder + "/" + expected[i].first);
        // Each skipped entry carries the full path as built from the folder, not the bare file
        // name.
        EXPECT_EQ(results[0].skipped[i].reason, expected[i].second);
    }

    // Chosen files: the same reasons, the one list of types, and files met twice.
    const ImportResult chosen = AddSlideshowWithPictures(project,
        { folder + "/a.png", base / "missing.png", folder + "/a.png", folder + "/notes.txt",
            folder + "/huge.jpg", folder });
    // Chosen files are reported in the order given: the missing file, the second a.png, notes.txt,
    // huge.jpg and the folder itself. Only the first a.png is added.
    EXPECT_EQ(chosen.status, ImportStatus::Added);
    const std::vector<std::pair<std::string, std::string>> chosenExpected = {
        { base / "missing.png", "missing" },
        { folder + "/a.png", "already in the slideshow" },
        { folder + "/notes.txt", "not a picture" },
        { folder + "/huge.jpg", "too large (60000 x 60000 pixels)" },
        { folder, "not a picture" },
    };
    ASSERT_EQ(chosen.skipped.size(), chosenExpected.size());
    for (std::size_t i = 0; i < chosenExpected.size(); ++i) {
        SCOPED_TRACE(chosenExpected[i].first);
        EXPECT_EQ(chosen.skipped[i].path, chosenExpected[i].first);
        EXPECT_EQ(chosen.skipped[i].reason, chosenExpected[i].second);
    }
}

TEST(PictureFile, ChecksNameWhyAFileIsNoPicture)
{
    ScratchFolder folder;
    const struct {
        std::string name;
        std::string bytes; // empty: not written
        PictureVerdict verdict;
    } cases[] = {
        { "missing.png", "", PictureVerdict::Missing },
        { "text.png", "just text", PictureVerdict::NotAPicture },
        { "damaged.jpg", std::string("\xFF\xD8\xFF", 3) + "rest", PictureVerdict::Unreadable },
        { "huge.jpg", JpegClaiming(40000, 40000), PictureVerdict::TooLarge }, // 1.6 gigapixels
        { "large.jpg", JpegClaiming(30000, 20000), PictureVerdict::Readable }, // decoded at 1/8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows without bytes are not written, which makes missing.png absent; this is why the
        // empty file is checked separately below.
        if (!c.bytes.empty())
            WriteText(folder / c.name, c.bytes);
        const PictureCheck check = CheckPictureFile(folder / c.name);
        EXPECT_EQ(check.verdict, c.verdict) << PictureCheckText(check);
        // IsDecodablePicture must agree with the check, true only for a Readable verdict.
        EXPECT_EQ(IsDecodablePicture(folder / c.name), c.verdict == PictureVerdict::Readable);
    }
    // A folder path is refused as not a file.
    EXPECT_EQ(CheckPictureFile(folder.path().string()).verdict, PictureVerdict::NotAFile);
    WriteText(folder / "empty.png", "");
    EXPECT_EQ(CheckPictureFile(folder / "empty.png").verdict, PictureVerdict::Empty);
    WritePicture(folder / "small.bmp", 300, 200);
    // The check also reports the dimensions read from the file.
    EXPECT_EQ(CheckPictureFile(folder / "small.bmp").size, QSize(300, 200));
}

TEST_F(ProjectTest, XifFilesAreTakenWhenChosenButNotFromFolders)
{
    const std::string folder = base / "scans";
    WritePicture(folder + "/a.png");
    // A TIFF under the fax extension: the file choosers list it, folder imports leave it.
    QImage tiff(20, 10, QImage::Format_RGB32);
    tiff.fill(Qt::blue);
    std::filesystem::create_directories(folder);
    // Qt writes a real TIFF under the .xif name, so only the extension sets it apart from an
    // accepted file.
    ASSERT_TRUE(tiff.save(QString::fromStdString(folder + "/b.xif"), "TIFF"));
    // Both checks go by name alone: c.WebP is never written, and the case of the extension does
    // not matter.
    EXPECT_TRUE(IsAcceptedPictureFile(folder + "/b.xif"));
    EXPECT_FALSE(IsFolderPictureFile(folder + "/b.XIF"));
    EXPECT_TRUE(IsFolderPictureFile(folder + "/c.WebP"));

    const std::vector<ImportResult> results = ImportPictureFolders(project, { folder });
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(project.slideshows.size(), 1u);
    ASSERT_EQ(project.slideshows[0]->pictures.size(), 1u);
    // The .xif file is the one skipped, with its own reason, while a.png is imported.
    ASSERT_EQ(results[0].skipped.size(), 1u);
    EXPECT_EQ(results[0].skipped[0].path, folder + "/b.xif");
    EXPECT_EQ(results[0].skipped[0].reason, "taken only when chosen as a file, not from a folder");

    // Chosen directly, the same file is taken and nothing is skipped.
    const ImportResult chosen = AddSlideshowWithPictures(project, { folder + "/b.xif" });
    EXPECT_EQ(chosen.status, ImportStatus::Added);
    EXPECT_TRUE(chosen.skipped.empty());
}

TEST_F(ProjectTest, PhonePhotosInHeicAreTakenUprightAndJudgedByTheirHeader)
{
    const std::string folder = base / "phone";
    std::filesystem::create_directories(folder);
    // A landscape stored sideways, as a phone held upright writes it: left half red, right half blue.
    QImage stored(96, 64, QImage::Format_RGB32);
    // Stored 96 x 64, with columns 48 to 95 blue and the rest red.
    stored.fill(qRgb(220, 30, 30));
    for (int y = 0; y < 64; ++y)
        for (int x = 48; x < 96; ++x)
            stored.setPixel(x, y, qRgb(30, 40, 220));
    const std::string photo = folder + "/IMG_0001.HEIC";
    // Shown turned a quarter clockwise; it carries a thumbnail of 48 x 32 stored.
    ASSERT_TRUE(slidecaster::testing::WriteHeic(stored, photo, 6, 48));

    const PictureCheck check = CheckPictureFile(photo);
    EXPECT_EQ(check.verdict, PictureVerdict::Readable) << PictureCheckText(check);
    // Width and height are swapped from the stored 96 x 64 because the size is reported upright.
    EXPECT_EQ(check.size, QSize(64, 96));
    EXPECT_EQ(ReadPictureSize(photo), QSize(64, 96));
    // Upright: the stored left half (red) is now on top.
    const QImage drawn = DrawFittedPicture(photo, 64, 96);
    ASSERT_EQ(drawn.size(), QSize(64, 96));
    // The sample rectangles lie in the top and bottom halves of the 96-pixel height, clear of the
    // seam at y = 48.
    EXPECT_TRUE(
        slidecaster::testing::RegionIs(drawn, QRect(16, 12, 32, 20), QColor(220, 30, 30), 14, "heic-top"));
    EXPECT_TRUE(
        slidecaster::testing::RegionIs(drawn, QRect(16, 64, 32, 20), QColor(30, 40, 220), 14, "heic-bottom"));
    // A small drawing comes from the thumbnail, upright as well.
    EXPECT_EQ(DecodePicture(photo, QSize(16, 24)).size(), QSize(32, 48));
    // Drawing at the small size scales that thumbnail down and keeps it upright, red on top.
    const QImage small = DrawFittedPicture(photo, 16, 24);
    EXPECT_TRUE(
        slidecaster::testing::RegionIs(small, QRect(4, 2, 8, 6), QColor(220, 30, 30), 20, "heic-small-top"));
    EXPECT_TRUE(slidecaster::testing::RegionIs(
        small, QRect(4, 16, 8, 6), QColor(30, 40, 220), 20, "heic-small-bottom"));

    // The folder import accepts the upper-case .HEIC extension and skips nothing.
    const std::vector<ImportResult> results = ImportPictureFolders(project, { folder });
    ASSERT_EQ(project.slideshows.size(), 1u);
    EXPECT_EQ(project.slideshows[0]->pictures.size(), 1u);
    EXPECT_TRUE(results[0].skipped.empty());

    // The same limits as the other readers, from the header alone.
    const uint64_t saved = DecodePixelLimit();
    // One below the photo's 64 x 96 = 6144 pixels, so the header alone marks it too large, and
    // size and decode fail as well.
    SetDecodePixelLimit(64 * 96 - 1);
    EXPECT_EQ(CheckPictureFile(photo).verdict, PictureVerdict::TooLarge);
    EXPECT_TRUE(ReadPictureSize(photo).isEmpty());
    EXPECT_TRUE(DecodePicture(photo).isNull());
    SetDecodePixelLimit(saved);
    std::string damaged = slidecaster::testing::ReadAll(photo);
    // Keeping only the first 30 bytes leaves a file that begins like the photo but cannot be read.
    damaged.resize(30);
    WriteText(folder + "/cut.heic", damaged);
    EXPECT_EQ(CheckPictureFile(folder + "/cut.heic").verdict, PictureVerdict::Unreadable);
}
