// The tips file: skipped lines, fields, wrapping, the remembered place and files without tips.
#include "app/TipsFile.h"

#include "support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

class TipsFileTest : public ::testing::Test {
protected:
    // Declared before file and ini, which read its path, because members are built in declaration
    // order.
    TempFolder folder;
    QString file = QString::fromStdString((folder.path() / "Tips.txt").string());
    QString ini = QString::fromStdString((folder.path() / "tips.ini").string());
    // Remembered places go to an INI file in the temporary folder.
    QSettings settings { ini, QSettings::IniFormat };

    void Write(const QByteArray& text)
    {
        QFile out(file);
        // Truncate makes each Write replace the whole file. A failing ASSERT here ends only Write,
        // not the test.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    }
};

TEST_F(TipsFileTest, SkipsCommentsAndBlankLinesAndSplitsFields)
{
    // Lines starting with ';', empty lines and lines starting with a space or tab are skipped. The
    // remaining lines split at tabs into text, header, footer and number, and the trailing \r\n
    // still leaves 7 as the number.
    Write("; comment\n\n  indented\n\ttabbed\nFirst tip\nSecond\tHeader two\tFooter two\t7\r\n");
    TipsFile tips(file, settings);
    const Tip first = tips.Next();
    EXPECT_EQ(first.text.toStdString(), "First tip");
    // A line without a header field gets this default header.
    EXPECT_EQ(first.header.toStdString(), "Did you know...");
    EXPECT_TRUE(first.footer.isEmpty());
    const Tip second = tips.Next();
    EXPECT_EQ(second.text.toStdString(), "Second");
    EXPECT_EQ(second.header.toStdString(), "Header two");
    EXPECT_EQ(second.footer.toStdString(), "Footer two");
    EXPECT_EQ(second.number, 7);
    EXPECT_EQ(tips.Next().text.toStdString(), "First tip"); // back to the start at the end
}

TEST_F(TipsFileTest, GoesOnWhereTheLastSessionStoppedUntilTheFileChanges)
{
    Write("One\nTwo\nThree\n");
    {
        TipsFile tips(file, settings);
        EXPECT_EQ(tips.Next().text.toStdString(), "One");
        // SavePosition stores the place after the tip just read, so the next session starts at
        // Two.
        tips.SavePosition();
    }
    {
        TipsFile tips(file, settings);
        EXPECT_EQ(tips.Next().text.toStdString(), "Two");
        tips.SavePosition();
    }
    // A stored stamp that differs from the file's drops the saved place, so reading restarts at
    // the first tip.
    settings.setValue("Tip/TimeStamp", "Thu Jan  1 00:00:00 1970"); // as if the file had changed since
    TipsFile tips(file, settings);
    EXPECT_EQ(tips.Next().text.toStdString(), "One");
}

TEST_F(TipsFileTest, FilesWithoutTipsGiveAMessageInsteadOfLooping)
{
    const std::pair<const char*, QByteArray> cases[] = {
        { "empty", "" },
        { "comments only", "; a\n;b\n" },
        { "blank lines only", "\n\n \n\t\n" },
        { "no line end", " x" },
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        Write(text);
        // Clearing keeps one case's remembered place and stamp from reaching the next case.
        settings.clear();
        TipsFile tips(file, settings);
        EXPECT_EQ(tips.Next().text.toStdString(), "Trouble reading the tips file");
        // Asking again gives the same message, so Next returns even when no line qualifies.
        EXPECT_EQ(tips.Next().text.toStdString(), "Trouble reading the tips file");
    }
}

TEST_F(TipsFileTest, MissingFileAndBadPosition)
{
    // Nothing has been written yet, so the file does not exist.
    TipsFile missing(file, settings);
    const Tip oops = missing.Next();
    EXPECT_EQ(oops.header.toStdString(), "Oops!");
    EXPECT_EQ(oops.text.toStdString(), "Tips file does not exist in the prescribed directory");

    Write("One\nTwo\n");
    {
        TipsFile tips(file, settings);
    } // records the time stamp
    // The stamp matches, so this negative place is used as stored and reading fails.
    settings.setValue("Tip/FilePos", -4);
    TipsFile bad(file, settings);
    EXPECT_EQ(bad.Next().text.toStdString(), "Trouble reading the tips file");
}

TEST_F(TipsFileTest, LongLinesAreReadInPieces)
{
    Write(QByteArray(2500, 'a') + "\nShort\n");
    TipsFile tips(file, settings);
    // The 2500 characters come back as 999 + 999 + 502, each piece a tip of its own, before the
    // next line.
    EXPECT_EQ(tips.Next().text.size(), 999);
    EXPECT_EQ(tips.Next().text.size(), 999);
    EXPECT_EQ(tips.Next().text.size(), 502);
    EXPECT_EQ(tips.Next().text.toStdString(), "Short");
}

} // namespace
