// End to end: a short track looped by audio preparation under a longer slideshow, encoded and read
// back: the sound lasts as long as the video, still plays late in it and fades out at its end.
#include "modules/encoder/testing/MediaProbe.h"
#include "output/AudioPreparation.h"
#include "output/EncodeSlideshow.h"
#include "output/FrameRateText.h"
#include "platform/BaseFolder.h"
#include "support/SineWav.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace slidecaster;
using slidecaster::testing::WriteSineWav;

namespace fs = std::filesystem;
namespace probe = slidecaster::encoder::testing;

namespace {

// 16-bit stereo PCM of a 440 Hz sine at half scale.

ProfileParameter Value(const std::string& text)
{
    // Builds a parameter with a single value. That value is both the current one and the only
    // entry of its list, so the count of 1 matches the list size.
    ProfileParameter parameter;
    parameter.current.value = text;
    parameter.values.push_back(parameter.current);
    parameter.valueCount = 1;
    return parameter;
}

} // namespace

TEST(AudioPreparationEncode, LoopedMusicLastsAsLongAsTheVideoAndFadesOut)
{
    // Points the program's base folder at the build's program directory before anything is
    // measured, prepared or encoded.
    SetBaseFolder(SLIDECASTER_PROGRAM_DIR);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root = dir.path().toStdString();
    // The joined audio is written under this folder: SetJoinedAudioPath below is given root/temp,
    // so the folder must exist first.
    fs::create_directories(root / "temp");

    OutputProfile profile;
    profile.videoCodec = Value("mpeg1video");
    profile.videoSize = Value("352x240");
    profile.videoBitrate = Value("1150");
    profile.videoFrameRate = Value("29.97");
    profile.audioCodec = Value("mp2");
    profile.audioBitrate = Value("224");
    profile.audioSampleRate = Value("44100");
    profile.audioChannel = Value("2");
    profile.ext = "mpg";

    Slideshow show;
    show.name = "Slideshow_1";
    // Nine pictures, each 3 s on its own with a 2 s Alpha transition. The hues step by 40 degrees
    // (0 to 320), so each picture differs from the next. The video comes out far longer than the
    // 12 s track, which is what forces the loop.
    for (int i = 0; i < 9; ++i) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 40, 200, 200));
        const std::string file = (root / ("p" + std::to_string(i) + ".png")).string();
        ASSERT_TRUE(image.save(QString::fromStdString(file)));
        auto picture = std::make_unique<PictureItem>();
        picture->sourceFile = picture->workingFile = file;
        picture->settings.effect.singleSeconds = 3;
        picture->settings.effect.transitionSeconds = 2;
        picture->settings.effect.transition = NewTransition(TransitionKind::Alpha);
        show.pictures.push_back(std::move(picture));
    }
    // Called once all nine pictures are in place, so the timing covers the whole show.
    show.RecalcTiming();
    show.outputFile = (root / "show.mpg").string();

    WriteSineWav(root / "tune.wav", 12.0, 44100);
    auto track = std::make_unique<AudioTrack>();
    track->sourceFile = (root / "tune.wav").string();
    track->title = "tune";
    // The 12 s sine file must measure as exactly 12 whole seconds. The assertion compares it with
    // an integer.
    track->durationSeconds = MeasureAudioLength(track->sourceFile);
    ASSERT_EQ(track->durationSeconds, 12);
    show.tracks.push_back(std::move(track));
    show.SetJoinedAudioPath((root / "temp").string(), "mp2");

    const std::int64_t frames = EncodedFrameCount(show, profile);
    const auto rate = ParseFrameRate("29.97");
    ASSERT_TRUE(rate);
    // Rounds frames × den / num up to whole seconds. Example: if the rate parses to 30000/1001,
    // 1200 frames give (1200·1001 + 29999) / 30000 = 1231199 / 30000 = 41. That is 40.04 s rounded
    // up, so the audio asked for is never shorter than the video.
    const std::int64_t videoSeconds = (frames * rate->den + rate->num - 1) / rate->num;
    // A range rather than one value, so the check does not depend on the exact frame count of the
    // show's timing.
    ASSERT_GE(videoSeconds, 38);
    ASSERT_LE(videoSeconds, 44);

    AudioRequest audio;
    audio.tracks = show.tracks;
    audio.outputFile = show.joinedAudioFile;
    audio.loopAudio = true;
    // The rounded-up length of the video is the length that looping must reach.
    audio.projectSeconds = videoSeconds;
    // PrepareAudio must finish before the encode. It writes show.joinedAudioFile, the file the
    // encode below is given through the show.
    ASSERT_EQ(PrepareAudio(audio), 0);
    const probe::MediaInfo joined = probe::Probe(show.joinedAudioFile);
    ASSERT_TRUE(joined.audio) << joined.error;
    EXPECT_GT(joined.audio->decodedSeconds, double(videoSeconds)); // four passes of 12 s

    EncodeRequest request;
    request.slideshow = &show;
    ASSERT_EQ(EncodeSlideshow(request, &profile), kRenderOk);

    const probe::MediaInfo info = probe::Probe(show.outputFile);
    ASSERT_TRUE(info.opened) << info.error;
    ASSERT_TRUE(info.video);
    ASSERT_TRUE(info.audio);
    const double seconds = info.video->seconds;
    // The audio stream must end within a tenth of a second of the video, neither cut short nor
    // running on.
    EXPECT_NEAR(info.audio->seconds, seconds, 0.1);
    const int sampleRate = info.audio->sampleRate;
    // Second 30 lies in the third pass (24 to 36 s), well past the source's 12 s. Sound there
    // shows the track was repeated, not just played once and padded.
    EXPECT_GT(probe::Rms(info.audio->mono, sampleRate, 29.5, 30.5), 0.2); // the third pass plays
    // The end is taken from the decoded sample count, so the window covers the last 50 ms of audio
    // actually present.
    const double end = double(info.audio->mono.size()) / sampleRate;
    EXPECT_LT(probe::Rms(info.audio->mono, sampleRate, end - 0.05, end), 0.05); // faded out at the end
}
