// Audio preparation against the built audio converter module: conversion, joining with looping,
// cancellation, the run log, failures, unique converted names and the joined stream read back.
#include "output/AudioPreparation.h"

#include "model/Slideshow.h"
#include "modules/audioconv/xToMp2.h"
#include "modules/encoder/testing/MediaProbe.h"
#include "output/EncodeSlideshow.h"
#include "platform/BaseFolder.h"
#include "support/SineWav.h"
#include "support/TempFolder.h"

#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <thread>

using namespace slidecaster;
using slidecaster::testing::WriteSineWav;

namespace fs = std::filesystem;
using slidecaster::testing::ReadAll;
using slidecaster::testing::TempFolder;
namespace probe = slidecaster::encoder::testing;

namespace {

// The number of seconds of audio in one encoded frame, used as the tolerance unit for the length
// checks below.
constexpr double kFrameSeconds = double(XTOMP2_FRAME_SAMPLES) / XTOMP2_SAMPLE_RATE;

// A 16-bit PCM WAV of a 440 Hz sine at half scale.

std::vector<std::unique_ptr<AudioTrack>> Tracks(
    const std::vector<std::pair<std::string, int>>& files, const std::string& tempFolder)
{
    // Each pair is a source file and the duration to record for it. The title is the file's stem,
    // and the preset converted name is title.mp2 in the temp folder, so two sources with one stem
    // share that preset name.
    std::vector<std::unique_ptr<AudioTrack>> tracks;
    for (const auto& [file, seconds] : files) {
        auto track = std::make_unique<AudioTrack>();
        track->sourceFile = file;
        track->title = fs::path(file).stem().string();
        track->convertedFile = (fs::path(tempFolder) / (track->title + ".mp2")).string();
        track->durationSeconds = seconds;
        tracks.push_back(std::move(track));
    }
    return tracks;
}

// The run log's messages written since `from` bytes, without time stamps.
std::vector<std::string> LogMessagesSince(std::uintmax_t from)
{
    // The whole log is read again, and only the part past `from` is split into lines.
    const std::string text = ReadAll(BaseFolder() / "log.txt");
    std::vector<std::string> messages;
    // Clamping keeps `from` inside the text, so a log shorter than the recorded offset yields no
    // messages instead of an out-of-range substr.
    std::size_t at = std::min<std::size_t>(from, text.size());
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // "HH:MM:SS, Mon DD, YYYY: message"
        const std::size_t colon = line.find(": ", 20);
        messages.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
        // A trailing newline leaves `at` equal to the size, so the loop ends without adding an
        // empty message.
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return messages;
}

std::uintmax_t LogSize()
{
    std::error_code error;
    const auto size = fs::file_size(BaseFolder() / "log.txt", error);
    // A missing log counts as size 0, so a later LogMessagesSince reads the log from its start.
    return error ? 0 : size;
}

class AudioPreparationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A program folder of the test's own, holding the real module: the run log it writes is
        // then this test's alone, whatever runs beside it.
        program = fs::path(dir.path().toStdString()) / "program";
        fs::create_directories(program);
        // Only a link to the built module goes into the private folder, so the module is still
        // loaded through the base folder.
        fs::create_symlink(fs::path(SLIDECASTER_PROGRAM_DIR) / "libxToMp2.so", program / "libxToMp2.so");
        // PrepareAudio and MeasureAudioLength find the module, and write the log, through the base
        // folder set here; TearDown resets it to empty.
        SetBaseFolder(program);
        temp = (fs::path(dir.path().toStdString()) / "temp").string();
        fs::create_directories(temp);
    }
    void TearDown() override { SetBaseFolder({}); }

    std::string File(const std::string& name) const
    {
        return (fs::path(dir.path().toStdString()) / name).string();
    }

    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir dir;
    std::string temp;
    fs::path program;
};

// Sets `event` as soon as `file` appears (the module creates its destination when it starts).
class SetWhenFileAppears {
public:
    // The watcher thread polls every 200 microseconds and runs `action` at most once, on its own
    // thread, the first time the file exists; if the file never appears, the action never runs.
    SetWhenFileAppears(std::string file, std::function<void()> action)
        : thread_([this, file = std::move(file), action = std::move(action)] {
            while (!done_) {
                if (fs::exists(file)) {
                    action();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        })
    {
    }
    // Setting done_ and then joining means the action cannot run after the watcher's scope ends,
    // so checks made after that scope see its effect complete.
    ~SetWhenFileAppears()
    {
        done_ = true;
        thread_.join();
    }

private:
    // done_ must be declared before thread_, because members are initialised in declaration order
    // and the thread reads done_ at once.
    std::atomic<bool> done_ { false };
    std::thread thread_;
};

} // namespace

TEST(AudioPassCount, LoopsUntilTheMusicOutlastsTheProject)
{
    struct Case {
        bool loop;
        std::int64_t project, music, passes;
    };
    // Passes are the number of music lengths needed to outlast the project: 400 s against 150 s of
    // music needs 3 passes (450 s). Without looping there is a single pass, and zero music or a
    // zero project length still gives one pass.
    const Case cases[] = {
        { true, 400, 150, 3 }, // 450 s of music for 400 s of video
        { false, 400, 150, 1 },
        { true, 100, 150, 1 },
        { true, 300, 150, 3 }, // exactly as long: one more pass so the music never ends first
        { true, 400, 0, 1 }, // no music: one empty pass, no division by zero
        { true, 0, 150, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.loop << " " << c.project << " " << c.music);
        EXPECT_EQ(AudioPassCount(c.loop, c.project, c.music), c.passes);
    }
}

TEST_F(AudioPreparationTest, JoinsConvertedTracksOncePerPass)
{
    WriteSineWav(File("a.wav"), 2.0);
    WriteSineWav(File("b.wav"), 1.0, 22050, 1);
    const std::string output = (fs::path(temp) / "Slideshow_1.mp2").string();

    // One pass first: the unit the looped outputs must repeat byte for byte.
    std::string once;
    {
        const auto tracks = Tracks({ { File("a.wav"), 100 }, { File("b.wav"), 50 } }, temp);
        // With looping off, the output is one pass of both tracks, which is the reference unit for
        // the cases below.
        ASSERT_EQ(PrepareAudio({ tracks, output, nullptr, false, 400 }), 0);
        once = ReadAll(output);
        ASSERT_FALSE(once.empty());
        // The joined output is made of whole encoded frames, so its size divides evenly by the
        // frame size.
        EXPECT_EQ(once.size() % XTOMP2_FRAME_BYTES, 0u);
        // The converted files are gone; only the joined file is left.
        EXPECT_EQ(std::distance(fs::directory_iterator(temp), fs::directory_iterator()), 1);
    }
    struct Case {
        bool loop;
        std::int64_t project;
        int passes;
    };
    // The recorded durations of 100 and 50, not the real 2 s and 1 s, drive the pass count: 150 s
    // of music for a 400 s project loops to 3 passes. Each run overwrites the same output.
    for (const Case& c : { Case { true, 400, 3 }, Case { false, 400, 1 }, Case { true, 100, 1 } }) {
        SCOPED_TRACE(::testing::Message() << c.loop << " " << c.project);
        const auto tracks = Tracks({ { File("a.wav"), 100 }, { File("b.wav"), 50 } }, temp);
        ASSERT_EQ(PrepareAudio({ tracks, output, nullptr, c.loop, c.project }), 0);
        std::string expected;
        for (int i = 0; i < c.passes; ++i)
            expected += once;
        // Comparing with == instead of EXPECT_EQ keeps a mismatch from printing the whole binary
        // contents; the message gives the two sizes instead.
        EXPECT_TRUE(ReadAll(output) == expected)
            << ReadAll(output).size() << " bytes, not " << expected.size();
    }

    // The joined file plays as one stream as long as its parts together.
    const probe::MediaInfo info = probe::Probe(output);
    ASSERT_TRUE(info.opened) << info.error;
    ASSERT_TRUE(info.audio);
    EXPECT_EQ(info.audio->codec, "mp2");
    EXPECT_EQ(info.audio->sampleRate, XTOMP2_SAMPLE_RATE);
    EXPECT_EQ(info.audio->channels, XTOMP2_CHANNELS);
    double parts = 0;
    for (const char* name : { "a.wav", "b.wav" }) {
        const auto alone = Tracks({ { File(name), 1 } }, temp);
        const std::string partFile = File(std::string(name) + ".mp2");
        // Each source goes alone through PrepareAudio to a file in the test folder, which gives
        // the length of its converted part.
        ASSERT_EQ(PrepareAudio({ alone, partFile, nullptr, false, 0 }), 0);
        const probe::MediaInfo part = probe::Probe(partFile);
        ASSERT_TRUE(part.audio) << part.error;
        parts += part.audio->decodedSeconds;
    }
    // The sources last 2 s and 1 s, so the parts add up to about 3 s.
    EXPECT_NEAR(parts, 3.0, 4 * kFrameSeconds); // each part whole frames, with the encoder's delay
    EXPECT_NEAR(info.audio->decodedSeconds, parts, kFrameSeconds);
    // The window from 2.2 s to 2.8 s lies past the first source's 2 s and inside the second part,
    // so a loud RMS there shows the second part was joined with its sound.
    EXPECT_GT(probe::Rms(info.audio->mono, info.audio->sampleRate, 2.2, 2.8), 0.2); // the second part sounds
}

TEST_F(AudioPreparationTest, LogsEachTrackThenTheJoinInOrder)
{
    WriteSineWav(File("one.wav"), 1.0);
    WriteSineWav(File("two.wav"), 1.0);
    const auto tracks = Tracks({ { File("one.wav"), 1 }, { File("two.wav"), 1 } }, temp);
    const std::uintmax_t before = LogSize();
    ASSERT_EQ(PrepareAudio({ tracks, File("joined.mp2"), nullptr, true, 10 }), 0);
    const std::vector<std::string> expected = {
        "Load audio converter module ok",
        "convering mp3 file " + File("one.wav"),
        "converted mp3 file resault: 0",
        "Load audio converter module ok",
        "convering mp3 file " + File("two.wav"),
        "converted mp3 file resault: 0",
        "begin join all mp2 file",
        "end join all mp2 file",
    };
    // The module is loaded again for each track, and the join's begin and end messages come only
    // after every conversion. The messages are matched exactly as the module writes them.
    EXPECT_EQ(LogMessagesSince(before), expected);
}

TEST_F(AudioPreparationTest, CancelDuringTheSecondTrackStopsBeforeTheThird)
{
    WriteSineWav(File("first.wav"), 1.0);
    // The 120 s source at 48000 Hz keeps the second conversion running long enough for the watcher
    // to set the event while it is still under way.
    WriteSineWav(File("second.wav"), 120.0, 48000);
    WriteSineWav(File("third.wav"), 1.0);
    const auto tracks
        = Tracks({ { File("first.wav"), 1 }, { File("second.wav"), 120 }, { File("third.wav"), 1 } }, temp);
    const std::string output = File("joined.mp2");
    // A manual-reset event stays set once set, so the check below can tell that PrepareAudio did
    // not reset it.
    Event cancel(Event::Reset::Manual);
    const std::uintmax_t before = LogSize();
    std::int32_t result = -1;
    {
        // The watcher fires when the second track's converted file, at index 1, appears, that is,
        // once its conversion has started. The braces join the watcher before the checks run.
        SetWhenFileAppears watcher(ConvertedAudioFile(*tracks[1], 1, output), [&] { cancel.Set(); });
        result = PrepareAudio({ tracks, output, &cancel, true, 100 });
    }
    // A cancelled run returns 2.
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(cancel.IsSet()); // looked at, never consumed
    EXPECT_FALSE(
        fs::exists(ConvertedAudioFile(*tracks[1], 1, output))); // the module removes its partial file
    EXPECT_FALSE(fs::exists(ConvertedAudioFile(*tracks[2], 2, output)));
    EXPECT_FALSE(fs::exists(output));
    // No log line written since `before` names the third source, so its conversion never began.
    for (const std::string& message : LogMessagesSince(before))
        EXPECT_NE(message, "convering mp3 file " + File("third.wav"));
}

TEST_F(AudioPreparationTest, FailuresGiveTheirCodes)
{
    WriteSineWav(File("good.wav"), 1.0);
    WriteSineWav(File("long.wav"), 60.0, 48000);
    // A text file given an .mp3 name serves as the corrupt input.
    std::ofstream(File("text.mp3")) << "this is not music\n";
    const std::string output = File("joined.mp2");

    {
        SCOPED_TRACE("a corrupt input: the module's own code, later tracks untouched");
        const auto tracks = Tracks({ { File("text.mp3"), 1 }, { File("good.wav"), 1 } }, temp);
        const std::int32_t result = PrepareAudio({ tracks, output, nullptr, true, 10 });
        EXPECT_NE(result, 0);
        EXPECT_NE(result, 2);
        EXPECT_FALSE(fs::exists(ConvertedAudioFile(*tracks[1], 1, output)));
        // The length measure reports 0 for a file it cannot read.
        EXPECT_EQ(MeasureAudioLength(File("text.mp3")), 0);
    }
    {
        SCOPED_TRACE("a converted file gone at join time");
        const auto tracks = Tracks({ { File("good.wav"), 1 }, { File("long.wav"), 60 } }, temp);
        const std::string firstConverted = ConvertedAudioFile(*tracks[0], 0, output);
        std::int32_t result = -1;
        {
            SetWhenFileAppears watcher(
                ConvertedAudioFile(*tracks[1], 1, output), [&] { fs::remove(firstConverted); });
            result = PrepareAudio({ tracks, output, nullptr, true, 10 });
        }
        // A part missing at join time gives 1.
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(fs::exists(output)); // no partial sound track left to pass for a whole one
    }
    {
        SCOPED_TRACE("the output cannot be created");
        const auto tracks = Tracks({ { File("good.wav"), 1 } }, temp);
        // The output's folder does not exist, so the joined file cannot be created, and the run
        // gives 1.
        EXPECT_EQ(PrepareAudio({ tracks, File("missing/joined.mp2"), nullptr, true, 10 }), 1);
    }
    {
        SCOPED_TRACE("the output is the music itself");
        const std::string before = ReadAll(File("good.wav"));
        const auto tracks = Tracks({ { File("good.wav"), 1 } }, temp);
        EXPECT_EQ(PrepareAudio({ tracks, File("good.wav"), nullptr, true, 10 }), 1);
        // Refusing an output that is also a source leaves the source unchanged, byte for byte.
        EXPECT_TRUE(ReadAll(File("good.wav")) == before);
    }
    {
        SCOPED_TRACE("no module in the base folder");
        // The test folder itself holds no module, since the link is in its program subfolder, so
        // loading fails and the log is written here. The base folder is set back to program at the
        // end of this block.
        SetBaseFolder(dir.path().toStdString());
        const std::uintmax_t before = LogSize();
        const auto tracks = Tracks({ { File("good.wav"), 1 } }, temp);
        EXPECT_EQ(PrepareAudio({ tracks, output, nullptr, true, 10 }), 1);
        const auto messages = LogMessagesSince(before);
        EXPECT_NE(
            std::find(messages.begin(), messages.end(), "Load audio converter module error"), messages.end());
        // Without the module, the length measure also gives 0.
        EXPECT_EQ(MeasureAudioLength(File("good.wav")), 0);
        SetBaseFolder(program);
    }
}

TEST_F(AudioPreparationTest, TracksWithOneTitleKeepTheirOwnConvertedFiles)
{
    fs::create_directories(File("x"));
    fs::create_directories(File("y"));
    WriteSineWav(File("x/song.wav"), 1.0);
    WriteSineWav(File("y/song.wav"), 2.0);
    WriteSineWav(File("song.wav"), 3.0);
    // A slideshow named like the first converted file.
    const auto tracks
        = Tracks({ { File("x/song.wav"), 1 }, { File("y/song.wav"), 2 }, { File("song.wav"), 3 } }, temp);
    // With an empty output argument, ConvertedAudioFile gives the first track's converted name;
    // using it as the output takes that name.
    const std::string output = ConvertedAudioFile(*tracks[0], 0, "");
    std::set<std::string> names { output };
    // Inserting into the set fails on any repeat, so each converted name must differ from the
    // output and from every other, even for the two song.wav sources that share a stem.
    for (std::size_t i = 0; i < tracks.size(); ++i)
        EXPECT_TRUE(names.insert(ConvertedAudioFile(*tracks[i], i, output)).second) << i;

    ASSERT_EQ(PrepareAudio({ tracks, output, nullptr, false, 0 }), 0);
    const probe::MediaInfo info = probe::Probe(output);
    ASSERT_TRUE(info.audio) << info.error;

    // A title of 250 bytes in two-byte characters still makes a valid file name.
    AudioTrack longTitle;
    // 125 two-byte characters make a 250-byte title.
    for (int i = 0; i < 125; ++i)
        longTitle.title += "\xC3\xA9";
    longTitle.convertedFile = (fs::path(temp) / (longTitle.title + ".mp2")).string();
    // Index 41 shows up as the prefix 42-, one more than the index.
    const std::string name = fs::path(ConvertedAudioFile(longTitle, 41, output)).filename().string();
    // The name stays within 255 bytes, and the ending check below shows that the shortened title
    // still ends on a whole two-byte character before .mp2.
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.rfind("42-\xC3\xA9", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 6), "\xC3\xA9.mp2");
    // The three sources last 1, 2 and 3 s and are joined once without looping, so the output lasts
    // about 6 s.
    EXPECT_NEAR(info.audio->decodedSeconds, 6.0, 6 * kFrameSeconds); // whole frames and the encoder's delay
}

TEST_F(AudioPreparationTest, NoTrackGivesAnEmptyOutput)
{
    const std::vector<std::unique_ptr<AudioTrack>> none;
    // With no tracks, PrepareAudio succeeds and leaves an empty output file behind.
    ASSERT_EQ(PrepareAudio({ none, File("joined.mp2"), nullptr, true, 400 }), 0);
    EXPECT_EQ(fs::file_size(File("joined.mp2")), 0u);
}

TEST_F(AudioPreparationTest, MeasuresLengthsThroughTheModule)
{
    WriteSineWav(File("seven.wav"), 7.0, 8000, 1);
    // A 7 s source at 8000 Hz mono measures exactly 7 whole seconds.
    EXPECT_EQ(MeasureAudioLength(File("seven.wav")), 7);
    const std::string melody = (fs::path(SLIDECASTER_PROGRAM_DIR) / "menu_pic" / "default.mp3").string();
    // The bundled melody is checked only to within 5 s of 30.
    EXPECT_NEAR(MeasureAudioLength(melody), 30, 5);
    EXPECT_EQ(MeasureAudioLength(File("absent.mp3")), 0);
}

TEST(ProjectAudioFile, SilentWithoutMusicInTheFirstSlideshow)
{
    const std::string silent = "/program/menu_pic/silent.mp2";
    // Without a slideshow, the silent file is used.
    EXPECT_EQ(ProjectAudioFile(nullptr, silent), silent);
    Slideshow show;
    show.joinedAudioFile = "/project/temp/Slideshow_1.mp2";
    // A joined file name alone is not enough: the slideshow must also hold at least one track.
    EXPECT_EQ(ProjectAudioFile(&show, silent), silent);
    show.tracks.push_back(std::make_unique<AudioTrack>());
    EXPECT_EQ(ProjectAudioFile(&show, silent), show.joinedAudioFile);
}
