// End to end: a short track looped by audio preparation under a longer slideshow, encoded and read
// back: the sound lasts as long as the video, still plays late in it and fades out at its end.
#include "modules/encoder/testing/MediaProbe.h"
#include "output/AudioPreparation.h"
#include "output/EncodeSlideshow.h"
#include "output/FrameRateText.h"
#include "platform/BaseFolder.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace slidecaster;
namespace fs = std::filesystem;
namespace probe = slidecaster::encoder::testing;

namespace {

// 16-bit stereo PCM of a 440 Hz sine at half scale.
void WriteSineWav(const fs::path& path, double seconds, int rate)
{
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    const std::uint32_t dataBytes = frames * 4;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * 4));
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<std::uint16_t>(
            static_cast<std::int16_t>(16383 * std::sin(2 * M_PI * 440.0 * i / rate)));
        u16(sample);
        u16(sample);
    }
}

ProfileParameter Value(const std::string& text)
{
    ProfileParameter parameter;
    parameter.current.value = text;
    parameter.values.push_back(parameter.current);
    parameter.valueCount = 1;
    return parameter;
}

} // namespace

TEST(AudioPreparationEncode, LoopedMusicLastsAsLongAsTheVideoAndFadesOut)
{
    SetBaseFolder(SLIDECASTER_PROGRAM_DIR);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root = dir.path().toStdString();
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
    show.RecalcTiming();
    show.outputFile = (root / "show.mpg").string();

    WriteSineWav(root / "tune.wav", 12.0, 44100);
    auto track = std::make_unique<AudioTrack>();
    track->sourceFile = (root / "tune.wav").string();
    track->title = "tune";
    track->durationSeconds = MeasureAudioLength(track->sourceFile);
    ASSERT_EQ(track->durationSeconds, 12);
    show.tracks.push_back(std::move(track));
    show.SetJoinedAudioPath((root / "temp").string(), "mp2");

    const std::int64_t frames = EncodedFrameCount(show, profile);
    const auto rate = ParseFrameRate("29.97");
    ASSERT_TRUE(rate);
    const std::int64_t videoSeconds = (frames * rate->den + rate->num - 1) / rate->num;
    ASSERT_GE(videoSeconds, 38);
    ASSERT_LE(videoSeconds, 44);

    AudioRequest audio;
    audio.tracks = show.tracks;
    audio.outputFile = show.joinedAudioFile;
    audio.loopAudio = true;
    audio.projectSeconds = videoSeconds;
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
    EXPECT_NEAR(info.audio->seconds, seconds, 0.1);
    const int sampleRate = info.audio->sampleRate;
    EXPECT_GT(probe::Rms(info.audio->mono, sampleRate, 29.5, 30.5), 0.2); // the third pass plays
    const double end = double(info.audio->mono.size()) / sampleRate;
    EXPECT_LT(probe::Rms(info.audio->mono, sampleRate, end - 0.05, end), 0.05); // faded out at the end
}
