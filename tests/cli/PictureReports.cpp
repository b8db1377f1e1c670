// Every picture the command line leaves out or cannot draw is named: `create` names each file of a
// folder it skips and why, `make` and `encode` each picture that is missing or does not decode (on
// standard error and in the run log), and the video is still made from the rest.
#include "modules/encoder/testing/MediaProbe.h"
#include "support/TempFolder.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace probe = slidecaster::encoder::testing;

namespace {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

CliRun Cli(const QStringList& arguments)
{
    QProcess process;
    process.start(SLIDECASTER_CLI, arguments);
    process.waitForFinished(300000);
    return { process.exitCode(), process.readAllStandardOutput().toStdString(),
        process.readAllStandardError().toStdString() };
}

std::string WritePicture(const QString& file, QColor colour)
{
    std::filesystem::create_directories(std::filesystem::path(file.toStdString()).parent_path());
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(file));
    return file.toStdString();
}

void WriteText(const QString& file, const std::string& text)
{
    std::ofstream(file.toStdString(), std::ios::binary) << text;
}

std::string RunLogText()
{
    std::ifstream in(std::string(SLIDECASTER_PROGRAM_DIR) + "/log.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(CommandLine, CreateNamesEverySkippedFileAndMakeEveryPictureItCannotDraw)
{
    QTemporaryDir dir;
    WritePicture(dir.filePath("trip/1.jpg"), Qt::red);
    const std::string second = WritePicture(dir.filePath("trip/2.png"), Qt::green);
    const std::string third = WritePicture(dir.filePath("trip/3.webp"), Qt::blue);
    const std::string fourth = WritePicture(dir.filePath("trip/4.jpg"), Qt::white);
    WriteText(dir.filePath("trip/notes.txt"), "not a picture");
    WriteText(dir.filePath("trip/empty.jpg"), "");
    const QString project = dir.filePath("trip.prg");
    const CliRun created
        = Cli({ "create", project, dir.filePath("trip"), "--seconds", "1", "--transition-seconds", "0" });
    ASSERT_EQ(created.exitCode, 0) << created.err;
    for (const char* line :
        { "skipped %1/notes.txt: not a picture\n", "skipped %1/empty.jpg: empty\n", "trip: 4 pictures" }) {
        SCOPED_TRACE(line);
        EXPECT_NE(created.err.find(QString(line).arg(dir.filePath("trip")).toStdString()), std::string::npos)
            << created.err;
    }

    // After the project was saved: one picture cut short (its header still reads), one damaged, one
    // gone. Each is named on standard error and in the run log, and the video is made of the rest.
    const std::string png = slidecaster::testing::ReadAll(second);
    WriteText(QString::fromStdString(second), png.substr(0, png.size() / 2));
    WriteText(QString::fromStdString(third), "RIFF....WEBPVP8 damaged");
    std::filesystem::remove(fourth);
    const CliRun made = Cli({ "make", project, "--output", dir.filePath("videos"), "--profile", "VCD PAL" });
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string log = RunLogText();
    const struct {
        std::string err, log;
    } named[] = {
        { "Picture 2 (" + second + ") cannot be drawn: it does not decode; its slide shows the background",
            "Picture 2 (" + second
                + ") cannot be drawn: it does not decode; its slide shows the background" },
        { "left out picture " + third + ": unreadable (damaged)",
            "Skip picture " + third + ": unreadable (damaged)" },
        { "left out picture " + fourth + ": missing", "Skip picture " + fourth + ": missing" },
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.err);
        EXPECT_NE(made.err.find(n.err), std::string::npos) << made.err;
        EXPECT_NE(log.find(n.log), std::string::npos);
    }
    const probe::MediaInfo info = probe::Probe(dir.filePath("videos/trip.mpg").toStdString());
    ASSERT_TRUE(info.opened) << info.error;
    EXPECT_EQ(info.video->decodedFrames, 25 + 25); // the fade-in of 1.jpg, then the background for 2.png
}

TEST(CommandLine, EncodeNamesEveryPictureItCannotDraw)
{
    QTemporaryDir dir;
    const std::string good = WritePicture(dir.filePath("good.jpg"), Qt::red);
    const std::string missing = dir.filePath("missing.png").toStdString();
    const std::string text = dir.filePath("notes.txt").toStdString();
    WriteText(QString::fromStdString(text), "x");
    const QString video = dir.filePath("party.mpg");
    const CliRun run = Cli({ "encode", video, QString::fromStdString(good), QString::fromStdString(missing),
        QString::fromStdString(text), "--profile", "VCD PAL", "--seconds", "1", "--transition-seconds",
        "0" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("skipped " + text + ": not a picture\n"), std::string::npos) << run.err;
    EXPECT_NE(
        run.err.find("Picture 2 (" + missing + ") cannot be drawn: missing; its slide shows the background"),
        std::string::npos)
        << run.err;
    const probe::MediaInfo info = probe::Probe(video.toStdString());
    ASSERT_TRUE(info.opened) << info.error;
    EXPECT_EQ(info.video->decodedFrames, 25 + 25);
}
