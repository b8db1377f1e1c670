// The encoder module end to end: loaded with dlopen, fed I420 frames, its files read back with libavformat.
#include "modules/encoder/FenwixEncoder.h"
#include "modules/encoder/testing/MediaProbe.h"
#include "platform/SharedModule.h"
#include "support/SineWav.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace slidecaster;
using namespace slidecaster::encoder::testing;
using slidecaster::testing::WriteSineWav;

namespace fs = std::filesystem;

namespace {

// The module's entry points, resolved the way the binding does.
struct EncoderModule {
    // Stays unopened when the module cannot be loaded; the constructor then returns and every
    // entry pointer stays null.
    SharedModule module;
    FenwixInitEncoderFunction init = nullptr;
    FenwixEncOneFrameFunction frame = nullptr;
    FenwixCloseEncoderFunction close = nullptr;
    FenwixLastErrorFunction lastError = nullptr;
    FenwixSetDisplayAspectFunction setDisplayAspect = nullptr;
    FenwixSampleAspectFunction sampleAspect = nullptr;

    EncoderModule()
    {
        std::string error;
        module = SharedModule::Open(FENWIX_ENCODER_MODULE, &error);
        if (!module)
            return;
        // Thirteen arguments, all of them strings except the width and the height; the order must
        // match Init below.
        init = module.Entry<int32_t(int32_t, int32_t, const char*, const char*, const char*, const char*,
            const char*, const char*, const char*, const char*, const char*, const char*, const char*)>(
            "initEncoder");
        frame = module.Entry<int32_t(const uint8_t*)>("EncOneFrame");
        close = module.Entry<int32_t()>("closeEncoder");
        lastError = module.Entry<const char*()>("encoderLastError");
        setDisplayAspect = module.Entry<int32_t(int32_t, int32_t)>("setDisplayAspect");
        sampleAspect = module.Entry<int32_t(int32_t*, int32_t*)>("encoderSampleAspect");
    }
    // SetUp fails each test unless all six entry points were resolved.
    bool Ready() const { return init && frame && close && lastError && setDisplayAspect && sampleAspect; }
};

// The profile values the binding passes, after its codec mapping.
struct Profile {
    const char* name;
    // The module picks the container from this name's extension.
    const char* file; // output file name, its extension picks the container
    int width, height;
    const char* videoCodec;
    // Rates are passed as text with a unit suffix, e.g. "8000kb"; BadSettingsFailInitEncoder
    // checks that malformed text is refused.
    const char* videoBitRate;
    const char* frameRate;
    const char* audioCodec;
    const char* audioBitRate;
    const char* sampleRate;
    const char* channels;
};

const Profile kDvdPal { "DVD PAL", "dvd.mpg", 720, 576, "mpeg2video", "8000kb", "25", "mp2", "224kb", "48000",
    "2" };
const Profile kHd720 { "H.264 720p", "hd.mp4", 1280, 720, "libx264", "4000kb", "29.97", "libfaac", "128kb",
    "48000", "2" };

// Left half pure red, right half pure blue, as the binding's BT.601 integer conversion makes them.
struct Yuv {
    uint8_t y, u, v;
};
// YUV values of the two halves; ExpectColours compares each decoded half against them within 4
// levels.
constexpr Yuv kRed { 81, 90, 239 };
constexpr Yuv kBlue { 40, 239, 110 };

// Builds an I420 buffer: the Y plane is width × height, then the U and V planes are each (width/2)
// × (height/2). For 720 × 576 that is 414 720 + 103 680 + 103 680 = 622 080 bytes.
std::vector<uint8_t> TwoColourFrame(int width, int height, Yuv left, Yuv right)
{
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 3 / 2);
    uint8_t* y = frame.data();
    uint8_t* u = y + width * height;
    uint8_t* v = u + (width / 2) * (height / 2);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            y[row * width + col] = col < width / 2 ? left.y : right.y;
    // Chroma is half width, so the colour boundary at width/2 in luma falls at width/4 in the
    // chroma planes.
    for (int row = 0; row < height / 2; ++row)
        for (int col = 0; col < width / 2; ++col) {
            u[row * (width / 2) + col] = col < width / 4 ? left.u : right.u;
            v[row * (width / 2) + col] = col < width / 4 ? left.v : right.v;
        }
    return frame;
}

class EncoderModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(encoder_.Ready()) << "cannot load " << FENWIX_ENCODER_MODULE;
        folder_ = fs::temp_directory_path()
            / ("encoder-test-" + std::to_string(getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    int32_t Init(const Profile& p, const fs::path& output, const std::string& audio = "")
    {
        // The raw video path lies under folders that are never created; the DVD PAL test checks
        // the module never makes them.
        const std::string raw = (folder_ / "program" / "menu_pic" / "in.yuv").string();
        // An empty audio string means no sound file.
        return encoder_.init(p.width, p.height, output.c_str(), raw.c_str(), audio.c_str(), p.audioCodec,
            p.audioBitRate, p.sampleRate, p.channels, p.videoCodec, p.videoBitRate, "", p.frameRate);
    }

    // Init, `frames` two-colour frames, close; the module's results must all be 0.
    ::testing::AssertionResult Encode(
        const Profile& p, const fs::path& output, int frames, const std::string& audio = "")
    {
        // Each step returns at its first non-zero result, with encoderLastError in the message; an
        // Init failure returns before closeEncoder is called.
        if (int32_t result = Init(p, output, audio))
            return ::testing::AssertionFailure() << "initEncoder " << result << ": " << encoder_.lastError();
        const std::vector<uint8_t> frame = TwoColourFrame(p.width, p.height, kRed, kBlue);
        for (int i = 0; i < frames; ++i)
            if (int32_t result = encoder_.frame(frame.data()))
                return ::testing::AssertionFailure()
                    << "EncOneFrame " << i << ": " << result << ": " << encoder_.lastError();
        if (int32_t result = encoder_.close())
            return ::testing::AssertionFailure() << "closeEncoder " << result << ": " << encoder_.lastError();
        return ::testing::AssertionSuccess();
    }

    // Only the first and last frames are checked, for the start and the end of the stream.
    void ExpectColours(const VideoTrackInfo& video)
    {
        ASSERT_FALSE(video.frames.empty());
        const int w = video.width, h = video.height;
        for (size_t i : { size_t(0), video.frames.size() - 1 }) {
            SCOPED_TRACE("frame " + std::to_string(i));
            // The offsets w/8 and 5w/8 keep both windows away from the colour edge at w/2, where
            // chroma subsampling and compression blend the two colours.
            const YuvMean left = RegionMean(video.frames[i], w, h, w / 8, h / 4, w / 4, h / 2);
            const YuvMean right = RegionMean(video.frames[i], w, h, w * 5 / 8, h / 4, w / 4, h / 2);
            EXPECT_NEAR(left.y, kRed.y, 4);
            EXPECT_NEAR(left.u, kRed.u, 4);
            EXPECT_NEAR(left.v, kRed.v, 4);
            EXPECT_NEAR(right.y, kBlue.y, 4);
            EXPECT_NEAR(right.u, kBlue.u, 4);
            EXPECT_NEAR(right.v, kBlue.v, 4);
        }
    }

    EncoderModule encoder_;
    fs::path folder_;
};

TEST_F(EncoderModuleTest, DvdPalIsAnMpeg2ProgramStreamWithinDvdLimits)
{
    const fs::path out = folder_ / kDvdPal.file;
    // 30 frames at 25 fps are 1.2 s of video.
    ASSERT_TRUE(Encode(kDvdPal, out, 30));
    const MediaInfo info = Probe(out.string(), true);
    ASSERT_TRUE(info.opened) << info.error;
    EXPECT_EQ(info.format, "mpeg");
    ASSERT_TRUE(info.video);
    const VideoTrackInfo& video = *info.video;
    EXPECT_EQ(video.codec, "mpeg2video");
    EXPECT_EQ(video.width, 720);
    EXPECT_EQ(video.height, 576);
    EXPECT_EQ(video.pixelFormat, "yuv420p");
    EXPECT_EQ(video.decodedFrames, 30);
    EXPECT_NEAR(video.seconds, 1.2, 0.05);
    ASSERT_GE(video.keyFrames.size(), 2u);
    EXPECT_EQ(video.keyFrames[0], 0);
    // 15 frames at 25 fps is a key frame every 0.6 s, and no gap may be longer than that.
    EXPECT_EQ(video.keyFrames[1], 15); // GOP 15 at 25 fps
    for (size_t i = 1; i < video.keyFrames.size(); ++i)
        EXPECT_LE(video.keyFrames[i] - video.keyFrames[i - 1], 15);
    // A 4:3 picture of 720 × 576 needs pixels of (4 × 576) : (3 × 720) = 2304 : 2160 = 16:15.
    EXPECT_EQ(video.sarNum * 3 * 720, video.sarDen * 4 * 576) << "4:3 display"; // 16:15 pixels
    EXPECT_EQ(video.colorRange, "tv");
    EXPECT_EQ(video.colorSpace, "bt470bg");
    EXPECT_EQ(video.colorPrimaries, "bt470bg");
    EXPECT_EQ(video.colorTransfer, "smpte170m");
    ExpectColours(video);
    // No sound given: DVD players still get a (silent) 48 kHz MP2 track as long as the video.
    ASSERT_TRUE(info.audio);
    EXPECT_EQ(info.audio->codec, "mp2");
    EXPECT_EQ(info.audio->sampleRate, 48000);
    EXPECT_EQ(info.audio->channels, 2);
    EXPECT_NEAR(info.audio->seconds, 1.2, 0.05);
    // No sound file was given, so the track must be silent; an RMS below 1e-3 allows for codec
    // noise.
    EXPECT_LT(Rms(info.audio->mono, 48000, 0, 2), 1e-3);
    EXPECT_FALSE(fs::exists(folder_ / "program")) << "the raw video path is never written";
}

TEST_F(EncoderModuleTest, DiscStreamsAreFlaggedWithTheDisplayAspectAskedFor)
{
    struct Case {
        Profile profile;
        int askedNum, askedDen; // 0: setDisplayAspect is not called
        int pixelNum, pixelDen; // what the module reports and the file says
        int displayNum, displayDen;
    };
    // Extra profiles for this test only: DVD NTSC, SVCD, VCD and square-pixel MP4.
    const Profile dvdNtsc { "DVD NTSC", "ntsc.mpg", 720, 480, "mpeg2video", "8000kb", "29.97", "mp2", "224kb",
        "48000", "2" };
    const Profile svcd { "SVCD", "svcd.mpg", 480, 576, "mpeg2video", "2000kb", "25", "mp2", "224kb", "48000",
        "2" };
    const Profile vcd { "VCD", "vcd.mpg", 352, 288, "mpeg1video", "1150kb", "25", "mp2", "224kb", "44100",
        "2" };
    const Profile mp4 { "MP4", "square.mp4", 720, 480, "libx264", "2000kb", "25", "libfaac", "128kb", "48000",
        "2" };
    // Display aspect is width × pixel aspect / height: PAL 16:9 gives 720 × 64/45 / 576 = 1.778,
    // VCD gives 352 × 12/11 / 288 = 1.333 even when 16:9 is asked, and MP4 gives 720 × 1 / 480 =
    // 1.5.
    const Case cases[] = {
        { dvdNtsc, 0, 0, 8, 9, 4, 3 }, { dvdNtsc, 16, 9, 32, 27, 16, 9 }, { kDvdPal, 4, 3, 16, 15, 4, 3 },
        { kDvdPal, 16, 9, 64, 45, 16, 9 }, { svcd, 16, 9, 32, 15, 16, 9 },
        { vcd, 16, 9, 12, 11, 4, 3 }, // VCD has no wide picture
        { mp4, 16, 9, 1, 1, 3, 2 }, // square pixels stay square
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.profile.name << " asked " << c.askedNum << ":" << c.askedDen);
        // setDisplayAspect comes before Init and applies to the video that Init opens next.
        if (c.askedNum)
            ASSERT_EQ(encoder_.setDisplayAspect(c.askedNum, c.askedDen), 0);
        const fs::path out = folder_ / c.profile.file;
        ASSERT_EQ(Init(c.profile, out), 0) << encoder_.lastError();
        int32_t num = 0, den = 0;
        EXPECT_EQ(encoder_.sampleAspect(&num, &den), 0);
        EXPECT_EQ(num, c.pixelNum);
        EXPECT_EQ(den, c.pixelDen);
        const std::vector<uint8_t> frame = TwoColourFrame(c.profile.width, c.profile.height, kRed, kBlue);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(encoder_.frame(frame.data()), 0) << encoder_.lastError();
        ASSERT_EQ(encoder_.close(), 0) << encoder_.lastError();
        const MediaInfo info = Probe(out.string());
        ASSERT_TRUE(info.video);
        const VideoTrackInfo& video = *info.video;
        // What a player makes of the file: the sample aspect as stored (MPEG-1 has a table of shapes
        // that holds VCD's to 0.2 %) and the display aspect, (width x sample aspect) : height.
        ASSERT_GT(video.sarDen, 0);
        const double pixel = static_cast<double>(video.sarNum) / video.sarDen;
        const double expected = static_cast<double>(c.pixelNum) / c.pixelDen;
        // A relative tolerance of 0.3 % lets the nearest entry of the MPEG-1 aspect table stand in
        // for VCD's 12:11.
        EXPECT_NEAR(pixel, expected, expected * 0.003) << video.sarNum << ":" << video.sarDen;
        const double display = video.width * pixel / video.height;
        EXPECT_NEAR(display, static_cast<double>(c.displayNum) / c.displayDen, 0.005);
    }
}

TEST_F(EncoderModuleTest, DisplayAspectIsFourByThreeOrSixteenByNineForOneVideo)
{
    // Only 4:3 and 16:9 are accepted; other ratios, a zero denominator and negative values are
    // refused with FENWIX_ERROR_ARGUMENT.
    EXPECT_EQ(encoder_.setDisplayAspect(5, 4), FENWIX_ERROR_ARGUMENT);
    EXPECT_EQ(encoder_.setDisplayAspect(16, 0), FENWIX_ERROR_ARGUMENT);
    EXPECT_EQ(encoder_.setDisplayAspect(-16, -9), FENWIX_ERROR_ARGUMENT);
    int32_t num = 0, den = 0;
    // The pixel aspect is only known while a video is open.
    EXPECT_EQ(encoder_.sampleAspect(&num, &den), FENWIX_ERROR_STATE) << "no video open";
    // 32:18 reduces to 16:9 and is accepted.
    EXPECT_EQ(encoder_.setDisplayAspect(32, 18), 0);
    ASSERT_EQ(Init(kDvdPal, folder_ / "wide.mpg"), 0) << encoder_.lastError();
    EXPECT_EQ(encoder_.sampleAspect(nullptr, &den), FENWIX_ERROR_ARGUMENT);
    ASSERT_EQ(encoder_.sampleAspect(&num, &den), 0);
    // num × 45 = den × 64 means 64:45, the 16:9 pixel shape for 720 × 576.
    EXPECT_EQ(num * 45, den * 64) << "16:9";
    EXPECT_EQ(encoder_.close(), 0) << encoder_.lastError();
    ASSERT_EQ(Init(kDvdPal, folder_ / "next.mpg"), 0) << encoder_.lastError();
    ASSERT_EQ(encoder_.sampleAspect(&num, &den), 0);
    // After closeEncoder the choice is gone, and the next PAL video gets 16:15 pixels, i.e. 4:3.
    EXPECT_EQ(num * 15, den * 16) << "the next video is 4:3 again";
    EXPECT_EQ(encoder_.close(), 0) << encoder_.lastError();
}

TEST_F(EncoderModuleTest, DvdSoundIsAlways48kHzMp2OrAc3)
{
    // The profile asks for MP3 at 44.1 kHz, but the DVD output still carries 48 kHz MP2 sound.
    Profile profile = kDvdPal;
    profile.audioCodec = "libmp3lame";
    profile.sampleRate = "44100";
    const fs::path wav = folder_ / "music.wav";
    WriteSineWav(wav, 1, 44100);
    const fs::path out = folder_ / profile.file;
    ASSERT_TRUE(Encode(profile, out, 10, wav.string()));
    const MediaInfo info = Probe(out.string());
    ASSERT_TRUE(info.audio);
    EXPECT_EQ(info.audio->codec, "mp2");
    EXPECT_EQ(info.audio->sampleRate, 48000);
}

TEST_F(EncoderModuleTest, HdMp4IsHighProfileBt709WithTheIndexAtTheFront)
{
    const fs::path out = folder_ / kHd720.file;
    ASSERT_TRUE(Encode(kHd720, out, 30));
    const MediaInfo info = Probe(out.string(), true);
    ASSERT_TRUE(info.opened) << info.error;
    ASSERT_TRUE(info.video);
    const VideoTrackInfo& video = *info.video;
    EXPECT_EQ(video.codec, "h264");
    EXPECT_EQ(video.profile, "High");
    EXPECT_EQ(video.width, 1280);
    EXPECT_EQ(video.height, 720);
    EXPECT_EQ(video.pixelFormat, "yuv420p");
    EXPECT_EQ(video.decodedFrames, 30);
    // "29.97" must become the exact NTSC rate 30000/1001.
    EXPECT_EQ(video.rateNum * 1001, video.rateDen * 30000);
    // 30 frames at 30000/1001 fps last 1.001 s.
    EXPECT_NEAR(video.seconds, 30 * 1001 / 30000.0, 0.002);
    EXPECT_NEAR(info.seconds, 30 * 1001 / 30000.0, 0.01);
    EXPECT_EQ(video.colorRange, "tv");
    EXPECT_EQ(video.colorSpace, "bt709");
    EXPECT_EQ(video.colorPrimaries, "bt709");
    EXPECT_EQ(video.colorTransfer, "bt709");
    ExpectColours(video);
    EXPECT_FALSE(info.audio) << "no sound file, and MP4 needs none";
    const std::vector<std::string> boxes = TopLevelBoxes(out.string());
    // Faststart puts the moov index before mdat, so a player can start before the whole file has
    // arrived.
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov"),
               mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    ASSERT_NE(moov, boxes.end());
    ASSERT_NE(mdat, boxes.end());
    EXPECT_LT(moov, mdat) << "faststart: the index comes before the media data";
}

TEST_F(EncoderModuleTest, OtherContainersCarryTheirCodecs)
{
    struct Case {
        Profile profile;
        const char* format; // demuxer name
        const char* videoCodec;
        const char* codecTag; // "" to skip
        const char* audioCodec;
    };
    // The codec tag is checked only for AVI. The 3GP profile asks for libamr_nb, yet the file is
    // expected to carry AAC.
    const Case cases[] = {
        { { "AVI", "a.avi", 640, 480, "libxvid", "2000kb", "25", "libmp3lame", "128kb", "44100", "2" }, "avi",
            "mpeg4", "XVID", "mp3" },
        { { "FLV", "a.flv", 320, 240, "flv", "800kb", "25", "libmp3lame", "96kb", "44100", "2" }, "flv",
            "flv1", "", "mp3" },
        { { "3GP", "a.3gp", 176, 144, "h263p", "128kb", "15", "libamr_nb", "12.2k", "8000", "1" },
            "mov,mp4,m4a,3gp,3g2,mj2", "h263", "", "aac" },
        { { "WMV", "a.wmv", 320, 240, "wmv2", "768kb", "25", "wmav2", "128kb", "44100", "2" }, "asf", "wmv2",
            "", "wmav2" },
    };
    const fs::path wav = folder_ / "music.wav";
    // Three seconds of sine, longer than every video below.
    WriteSineWav(wav, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile.name);
        const fs::path out = folder_ / c.profile.file;
        ASSERT_TRUE(Encode(c.profile, out, 25, wav.string()));
        const MediaInfo info = Probe(out.string(), true);
        ASSERT_TRUE(info.opened) << info.error;
        EXPECT_EQ(info.format, c.format);
        ASSERT_TRUE(info.video);
        EXPECT_EQ(info.video->codec, c.videoCodec);
        if (*c.codecTag) {
            EXPECT_EQ(info.video->codecTag, c.codecTag);
        }
        EXPECT_EQ(info.video->width, c.profile.width);
        EXPECT_EQ(info.video->height, c.profile.height);
        EXPECT_EQ(info.video->decodedFrames, 25);
        // 25 frames last 1 s at 25 fps and about 1.67 s at 15 fps; the sound must end within 0.1 s
        // of the video.
        const double seconds = 25 / std::stod(c.profile.frameRate);
        ExpectColours(*info.video);
        ASSERT_TRUE(info.audio);
        EXPECT_EQ(info.audio->codec, c.audioCodec);
        EXPECT_EQ(info.audio->sampleRate, std::stoi(c.profile.sampleRate));
        EXPECT_EQ(info.audio->channels, std::stoi(c.profile.channels));
        EXPECT_NEAR(info.audio->seconds, seconds, 0.1) << "the 3 s sound is cut to the video";
        EXPECT_GT(Rms(info.audio->mono, info.audio->sampleRate, 0.1, 0.3), 0.2) << "the sine is there";
    }
}

TEST_F(EncoderModuleTest, SoundIsCutToTheVideoAndFadedOut)
{
    const fs::path wav = folder_ / "long.wav";
    // 75 frames at 25 fps make 3 s of video, so 2 s of the sound must be cut off.
    WriteSineWav(wav, 5); // 5 s of sound for a 3 s video
    const fs::path out = folder_ / kDvdPal.file;
    ASSERT_TRUE(Encode(kDvdPal, out, 75, wav.string()));
    const MediaInfo info = Probe(out.string());
    ASSERT_TRUE(info.audio);
    const AudioTrackInfo& audio = *info.audio;
    EXPECT_LE(audio.seconds, 3.0 + 1e-6) << "never longer than the video";
    EXPECT_GT(audio.seconds, 2.95);
    const double full = Rms(audio.mono, 48000, 0.5, 1.5);
    // A 0.5 sine has an RMS of 0.5/√2 ≈ 0.354.
    EXPECT_NEAR(full, 0.5 / std::sqrt(2.0), 0.05) << "the sine at its own level";
    EXPECT_NEAR(Rms(audio.mono, 48000, 2.0, 2.1), full, 0.05) << "untouched before the last second";
    // Half way through the fade over the last second, the level must be below 40 % of full.
    EXPECT_LT(Rms(audio.mono, 48000, 2.45, 2.55), full * 0.4) << "half way down the fade";
    // The fade must reach near silence, under 2 % of full level, by the end of the video.
    EXPECT_LT(Rms(audio.mono, 48000, 2.9, 3.0), full * 0.02) << "silent at the end";
}

TEST_F(EncoderModuleTest, ShortSoundIsPaddedWithSilence)
{
    const fs::path wav = folder_ / "short.wav";
    WriteSineWav(wav, 0.5);
    const fs::path out = folder_ / kHd720.file;
    // 60 frames at 30000/1001 fps last 2.002 s, so 0.5 s of sound is followed by about 1.5 s of
    // silence.
    ASSERT_TRUE(Encode(kHd720, out, 60, wav.string())); // 2 s at 29.97
    const MediaInfo info = Probe(out.string());
    ASSERT_TRUE(info.audio);
    const AudioTrackInfo& audio = *info.audio;
    EXPECT_EQ(audio.codec, "aac");
    EXPECT_NEAR(audio.seconds, 60 * 1001 / 30000.0, 0.03);
    // The sine is present early on, and after 0.7 s only the padding silence remains.
    EXPECT_GT(Rms(audio.mono, 48000, 0.1, 0.4), 0.2);
    EXPECT_LT(Rms(audio.mono, 48000, 0.7, 1.9), 1e-3);
}

TEST_F(EncoderModuleTest, UnusableSoundFilesGiveAVideoWithoutSound)
{
    const fs::path empty = folder_ / "empty.mp3", garbage = folder_ / "garbage.wav";
    std::ofstream(empty).close();
    std::ofstream(garbage) << "RIFF this is not a sound file at all";
    // A missing file, an empty file, a RIFF-looking text file and a directory must each give a
    // video with no sound track, not an error.
    for (const fs::path& audio : { folder_ / "missing.mp3", empty, garbage, folder_ }) {
        SCOPED_TRACE(audio.string());
        const fs::path out = folder_ / "silent.mp4";
        ASSERT_TRUE(Encode(kHd720, out, 5, audio.string()));
        const MediaInfo info = Probe(out.string());
        ASSERT_TRUE(info.video);
        EXPECT_EQ(info.video->decodedFrames, 5);
        EXPECT_FALSE(info.audio);
    }
}

TEST_F(EncoderModuleTest, AnOutputFolderThatDoesNotExistFailsAndLeavesNothing)
{
    const fs::path out = folder_ / "no" / "such" / "folder" / kDvdPal.file;
    const int32_t result = Init(kDvdPal, out);
    // The error text must carry the system's message for the missing folder.
    EXPECT_EQ(result, FENWIX_ERROR_OUTPUT);
    EXPECT_NE(std::string(encoder_.lastError()).find("No such file or directory"), std::string::npos)
        << encoder_.lastError();
    // A caller that does not read the result learns it from the frames and from closeEncoder.
    const std::vector<uint8_t> frame = TwoColourFrame(kDvdPal.width, kDvdPal.height, kRed, kBlue);
    EXPECT_EQ(encoder_.frame(frame.data()), FENWIX_ERROR_OUTPUT);
    EXPECT_EQ(encoder_.close(), FENWIX_ERROR_OUTPUT);
    EXPECT_FALSE(fs::exists(out));
    // Not even the first missing folder is created.
    EXPECT_FALSE(fs::exists(folder_ / "no"));
    // The module is usable again afterwards.
    EXPECT_TRUE(Encode(kDvdPal, folder_ / kDvdPal.file, 3));
}

// Names come from project files: an output or sound file name never reaches a network protocol.
TEST_F(EncoderModuleTest, NamesThatLookLikeAddressesStayLocalFiles)
{
    // Relative to the working folder, "rtmp://127.0.0.1:1/live.flv" is a file two folders down.
    const fs::path saved = fs::current_path();
    fs::create_directories(folder_ / "rtmp:" / "127.0.0.1:1");
    fs::current_path(folder_);
    // The working folder is restored before any check, so a failure here cannot leave later tests
    // in the wrong folder.
    const bool encoded = Encode(kHd720, "rtmp://127.0.0.1:1/live.mp4", 3);
    fs::current_path(saved);
    EXPECT_TRUE(encoded) << encoder_.lastError();
    EXPECT_TRUE(fs::is_regular_file(folder_ / "rtmp:" / "127.0.0.1:1" / "live.mp4"));

    const fs::path playlist = folder_ / "music.m3u8";
    std::ofstream(playlist) << "#EXTM3U\n#EXTINF:10,\nhttp://127.0.0.1:1/music.mp3\n";
    // Both a URL as the sound name and a local playlist that points at one must end without a
    // sound track.
    for (const std::string& audio : { std::string("http://127.0.0.1:1/music.mp3"), playlist.string() }) {
        SCOPED_TRACE(audio);
        const fs::path out = folder_ / "local.mp4";
        ASSERT_TRUE(Encode(kHd720, out, 3, audio));
        EXPECT_FALSE(Probe(out.string()).audio);
    }
}

TEST_F(EncoderModuleTest, BadSettingsFailInitEncoder)
{
    struct Case {
        const char* what;
        Profile profile;
        int32_t code;
    };
    Profile badVideoRate = kHd720, badAudioRate = kHd720, badFrameRate = kHd720, badCodec = kHd720,
            badAudioCodec = kDvdPal, oddSize = kHd720, badContainer = kHd720, badChannels = kHd720;
    badVideoRate.videoBitRate = "fast";
    badAudioRate.audioBitRate = "128kB";
    badFrameRate.frameRate = "twenty";
    badCodec.videoCodec = "no_such_codec";
    badAudioCodec.videoCodec = "mpeg1video"; // an MPEG program stream, which needs its sound track
    badAudioCodec.audioCodec = "no_such_codec";
    // An odd width cannot be split into I420 chroma at half width.
    oddSize.width = 1279;
    badContainer.file = "video.unknownext";
    badChannels.channels = "x";
    const Case cases[] = {
        { "video bit rate", badVideoRate, FENWIX_ERROR_ARGUMENT },
        { "audio bit rate", badAudioRate, FENWIX_ERROR_ARGUMENT },
        { "frame rate", badFrameRate, FENWIX_ERROR_ARGUMENT },
        { "channels", badChannels, FENWIX_ERROR_ARGUMENT },
        { "odd width", oddSize, FENWIX_ERROR_ARGUMENT },
        { "video codec", badCodec, FENWIX_ERROR_CODEC },
        { "audio codec", badAudioCodec, FENWIX_ERROR_CODEC },
        { "container", badContainer, FENWIX_ERROR_CONTAINER },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = folder_ / c.profile.file;
        EXPECT_EQ(Init(c.profile, out), c.code) << encoder_.lastError();
        EXPECT_STRNE(encoder_.lastError(), "");
        // closeEncoder repeats the code from the failed Init, as it does for a missing output
        // folder.
        EXPECT_EQ(encoder_.close(), c.code);
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(EncoderModuleTest, AFullDiskSurfacesAndTheDeviceIsLeftAlone)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const fs::path out = folder_ / "full.mpg";
    // The output path is a symbolic link to /dev/full, so every write into it fails.
    fs::create_symlink("/dev/full", out);
    ASSERT_EQ(Init(kDvdPal, out), 0) << encoder_.lastError();
    const std::vector<uint8_t> frame = TwoColourFrame(kDvdPal.width, kDvdPal.height, kRed, kBlue);
    int32_t result = 0;
    // At most 50 frames, stopping at the first error, since the muxer may buffer data before
    // anything is written.
    for (int i = 0; i < 50 && result == 0; ++i)
        result = encoder_.frame(frame.data());
    const int32_t closed = encoder_.close();
    // The error must come from a frame or, if every frame passed, from closeEncoder.
    EXPECT_EQ(result ? result : closed, FENWIX_ERROR_OUTPUT);
    EXPECT_EQ(closed, FENWIX_ERROR_OUTPUT) << "closeEncoder repeats the error";
    EXPECT_NE(std::string(encoder_.lastError()).find("No space left"), std::string::npos)
        << encoder_.lastError();
    // Cleaning up must not remove the device the link pointed at.
    EXPECT_TRUE(fs::exists("/dev/full"));
}

// A file that cannot grow past 32 KiB stands for a disk that fills: the partial file must go.
TEST_F(EncoderModuleTest, AFileThatCannotGrowIsRemoved)
{
    struct rlimit saved { };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With the file size limit set, a write past it raises SIGXFSZ, which kills the process unless
    // the signal is ignored.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
    struct rlimit limited = saved;
    // Only the soft limit drops, to 32 KiB, so it can be restored later.
    limited.rlim_cur = 32 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    const fs::path out = folder_ / kDvdPal.file;
    // Init runs under the limit too; its result is checked only after the limit is lifted.
    const int32_t init = Init(kDvdPal, out);
    const std::vector<uint8_t> frame = TwoColourFrame(kDvdPal.width, kDvdPal.height, kRed, kBlue);
    int32_t result = init;
    for (int i = 0; i < 100 && result == 0; ++i)
        result = encoder_.frame(frame.data());
    const int32_t closed = encoder_.close();
    const std::string error = encoder_.lastError();

    // The limit and the handler are restored before any EXPECT, so later tests write with the
    // normal limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(init, 0);
    EXPECT_EQ(closed, FENWIX_ERROR_OUTPUT) << error;
    // The failure may show up at a frame or only at closeEncoder, but it must be the output error
    // if a frame reports one.
    EXPECT_TRUE(result == 0 || result == FENWIX_ERROR_OUTPUT) << result;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(EncoderModuleTest, OneEncoderAtATimeAndAgainAfterClosing)
{
    const fs::path first = folder_ / "first.mp4", second = folder_ / "second.mpg";
    ASSERT_EQ(Init(kHd720, first), 0) << encoder_.lastError();
    // A second Init while a video is open is refused and creates nothing.
    EXPECT_EQ(Init(kDvdPal, second), FENWIX_ERROR_STATE);
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(encoder_.close(), 0) << encoder_.lastError();
    // Closing with nothing open is not an error.
    EXPECT_EQ(encoder_.close(), 0) << "nothing open: nothing to report";
    ASSERT_TRUE(Encode(kDvdPal, second, 10));
    ASSERT_TRUE(Encode(kHd720, first, 10));
    EXPECT_EQ(Probe(first.string()).video->decodedFrames, 10);
    EXPECT_EQ(Probe(second.string()).video->decodedFrames, 10);
    const std::vector<uint8_t> frame = TwoColourFrame(kDvdPal.width, kDvdPal.height, kRed, kBlue);
    // Frames are refused once the last video has been closed.
    EXPECT_EQ(encoder_.frame(frame.data()), FENWIX_ERROR_STATE) << "no video open";
}

} // namespace
