// Decoration pictures: which files a category offers, how one is made transparent, and the pictures the
// build draws.
#include "editing/Decoration.h"
#include "support/TempFolder.h"

#include <QGuiApplication>
#include <fstream>
#include <gtest/gtest.h>

namespace slidecaster {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Creates every missing parent folder first, so a path nested under a name such as sub.png turns
// that name into a folder. The single byte keeps the file non-empty.
void Touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// Animal holds six plain .png names, and the expected result is the alphabetical first three: a, b
// and c. rose.old.png, ROSE.PNG and note.txt must be skipped as well. Mark then shows that the one
// acceptable name is offered even when it sorts after the rejected ones.
TEST(Decorations, ACategoryOffersItsFirstThreeFilesEndingExactlyInPng)
{
    TempFolder folder;
    const fs::path root = folder.path();
    for (const char* name :
        { "e.png", "b.png", "rose.old.png", "ROSE.PNG", "d.png", "a.png", "c.png", "note.txt" })
        Touch(root / "Animal" / name);
    Touch(root / "Animal" / "sub.png" / "inner.png"); // a folder is never taken
    for (const char* name : { "rose.old.png", "ROSE.PNG", "z.png" })
        Touch(root / "Mark" / name);

    // Keeps only the file names, so the comparisons ignore the temporary root. The vector keeps
    // CategoryEntries' order, so the expectations check the sorting too.
    const auto names = [&](const std::string& category) {
        std::vector<std::string> found;
        for (const fs::path& file : CategoryEntries(root, category))
            found.push_back(file.filename().string());
        return found;
    };
    EXPECT_EQ(names("Animal"), (std::vector<std::string> { "a.png", "b.png", "c.png" }));
    EXPECT_EQ(names("Mark"), (std::vector<std::string> { "z.png" }));
    // A category with no folder at all is expected to give an empty list, not a failure.
    EXPECT_TRUE(names("Other").empty());
}

TEST(Decorations, AlphaIsComposedOverBlackAndBlackIsTransparent)
{
    TempFolder folder;
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(200, 100, 50, 128)); // half covered: darkened, then opaque
    picture.setPixel(1, 0, qRgba(200, 100, 50, 0)); // fully transparent
    picture.setPixel(2, 0, qRgba(0, 0, 0, 255)); // pure black: transparent as well
    const std::string file = (folder.path() / "spot.png").string();
    // Saving through Qt gives LoadDecoration a real PNG file to decode.
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));

    const QImage decoration = LoadDecoration(file);
    ASSERT_FALSE(decoration.isNull());
    // The colour is multiplied by alpha over black before the alpha is set to 255. For example,
    // red 200 × 128 / 255 ≈ 100, green 100 gives 50 and blue 50 gives 25.
    EXPECT_EQ(decoration.pixel(0, 0), qRgba(100, 50, 25, 255));
    EXPECT_EQ(qAlpha(decoration.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(decoration.pixel(2, 0)), 0);

    const std::string other = (folder.path() / "spot.xyz").string();
    // The copy has the same bytes under another extension, so rejecting it shows the file's type
    // is judged by its extension.
    fs::copy_file(file, other);
    EXPECT_TRUE(LoadDecoration(other).isNull()); // not a type decorations take
    // A file that does not exist is expected to give a null image, not an exception.
    EXPECT_TRUE(LoadDecoration((folder.path() / "gone.png").string()).isNull());
}

TEST(Decorations, TheBuiltPicturesHaveHardEdgesAndNoBlackInside)
{
    // Reads the pictures shipped with the program, in the directory that the build defines as
    // SLIDECASTER_PROGRAM_DIR.
    const fs::path root = fs::path(SLIDECASTER_PROGRAM_DIR) / "decorate_pics";
    for (const std::string& category : DecorationCategories()) {
        const auto files = CategoryEntries(root, category);
        EXPECT_EQ(files.size(), 3u) << category;
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.string());
            const QImage raw
                = QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(raw.isNull());
            int opaque = 0;
            for (int y = 0; y < raw.height(); ++y)
                for (int x = 0; x < raw.width(); ++x) {
                    const QRgb pixel = raw.pixel(x, y);
                    // Only alpha 0 or 255 is accepted, because partial alpha would be darkened by
                    // LoadDecoration as in the test above.
                    ASSERT_TRUE(qAlpha(pixel) == 0 || qAlpha(pixel) == 255) << x << "," << y;
                    if (qAlpha(pixel) == 255) {
                        ++opaque;
                        // The mask keeps the low 24 bits, which are RGB. A zero value means pure
                        // black, which LoadDecoration would turn transparent, leaving holes inside
                        // the picture.
                        ASSERT_NE(pixel & 0xFFFFFFu, 0u) << "pure black at " << x << "," << y;
                    }
                }
            // More than an eighth of the pixels must be opaque. A 64 × 64 picture, for example,
            // needs over 512.
            EXPECT_GT(opaque, raw.width() * raw.height() / 8);
            EXPECT_FALSE(LoadDecoration(file.string()).isNull());
            const QImage icon = DecorationIcon(LoadDecoration(file.string()));
            EXPECT_EQ(icon.size(), QSize(70, 70));
            // Both far corners are expected to carry the grey 192 frame.
            EXPECT_EQ(icon.pixel(0, 0), qRgb(192, 192, 192));
            EXPECT_EQ(icon.pixel(69, 69), qRgb(192, 192, 192));
            const QImage sharp = DecorationIcon(LoadDecoration(file.string()), 2.0);
            EXPECT_EQ(sharp.size(), QSize(140, 140)); // twice the pixels for a scale-2 screen
            // At scale 2 the image stores 140 × 140 pixels but reports 70 × 70 logical units.
            EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(70, 70));
            EXPECT_EQ(sharp.pixel(139, 139), qRgb(192, 192, 192)); // the frame reaches the far corner
        }
    }
}

} // namespace
} // namespace slidecaster

int main(int argc, char** argv)
{
    // Test discovery runs without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's image and font code needs a QGuiApplication. The offscreen platform set above lets it
    // start with no display.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
