// The audio converter module through dlopen of the built libxToMp2.so: conversion to the one MP2
// format, joining by concatenation, cancellation and length measurement, on fixtures written here.
#include "modules/audioconv/AudioLength.h"
#include "modules/audioconv/xToMp2.h"
#include "modules/ffmpeg/FfmpegPtr.h"
#include "platform/Event.h"
#include "platform/SharedModule.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace fs = std::filesystem;
using namespace slidecaster;
using namespace slidecaster::audioconv;
using namespace slidecaster::ffmpeg;

namespace {

// Length of one converted output frame in seconds, from the module's frame sample count and sample
// rate; the duration checks below allow a whole number of these as slack.
constexpr double kFrameSeconds = double(XTOMP2_FRAME_SAMPLES) / XTOMP2_SAMPLE_RATE;

// A fixture recipe: `seconds` of a 0.5-amplitude 440 Hz sine (or white noise) after `silentLead`
// seconds of silence, encoded with `encoder` into `muxer`.
struct Tone {
    // Short muxer name given to avformat_alloc_output_context2, which also takes the container
    // from it rather than from the file extension.
    const char* muxer;
    // Looked up with avcodec_find_encoder_by_name; an encoder missing from the FFmpeg build fails
    // the ASSERT in WriteTone and names the encoder.
    const char* encoder;
    // Sample rate in Hz; it is also the denominator of the encoder time base, so pts count
    // samples.
    int rate;
    // Only a count: WriteTone gives the encoder FFmpeg's default layout for it.
    int channels;
    // Seconds of tone or noise, written after the silent lead.
    double seconds;
    AVSampleFormat format = AV_SAMPLE_FMT_NONE; // none: the encoder's first
    // 0 keeps the encoder's own default bit rate.
    int64_t bitRate = 0;
    int vbrQuality = -1; // >= 0: variable bit rate at this quality
    // false passes write_xing=0 to the muxer, so an MP3 gets no Xing/Info header to take its
    // length from.
    bool xingHeader = true;
    // Seconds of zero samples before the signal starts; it adds to the file length.
    double silentLead = 0;
    // Uniform noise in [-0.5, 0.5) instead of the sine, from a generator seeded with 7, so each
    // run writes the same bytes.
    bool noise = false;
};

// Builds the signal as interleaved float, converts each chunk to the encoder's sample format with
// swresample, encodes it and muxes the packets. A failed ASSERT returns only from this function,
// so the test goes on with whatever file was written.
void WriteTone(const fs::path& path, const Tone& tone)
{
    AVFormatContext* rawOutput = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&rawOutput, nullptr, tone.muxer, path.c_str()), 0);
    // avformat_free_context leaves the I/O handle alone, so the deleter closes pb first; the file
    // is then closed on every early ASSERT return as well as at the end.
    struct OutputDeleter {
        void operator()(AVFormatContext* c) const
        {
            avio_closep(&c->pb);
            avformat_free_context(c);
        }
    };
    std::unique_ptr<AVFormatContext, OutputDeleter> output(rawOutput);
    const AVCodec* codec = avcodec_find_encoder_by_name(tone.encoder);
    ASSERT_NE(codec, nullptr) << tone.encoder;
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    // Without an explicit format the encoder's first listed sample format is used, because every
    // encoder accepts that one.
    encoder->sample_fmt = tone.format != AV_SAMPLE_FMT_NONE ? tone.format : codec->sample_fmts[0];
    encoder->sample_rate = tone.rate;
    av_channel_layout_default(&encoder->ch_layout, tone.channels);
    encoder->time_base = { 1, tone.rate };
    if (tone.bitRate)
        encoder->bit_rate = tone.bitRate;
    if (tone.vbrQuality >= 0) {
        // QSCALE with global_quality = FF_QP2LAMBDA × quality asks for variable bit rate at that
        // quality, e.g. vbrQuality 4 gives 4 × FF_QP2LAMBDA.
        encoder->flags |= AV_CODEC_FLAG_QSCALE;
        encoder->global_quality = FF_QP2LAMBDA * tone.vbrQuality;
    }
    // Containers that keep codec setup in their header need the encoder to emit it as extradata,
    // and the flag has to be set before avcodec_open2.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ASSERT_GE(avcodec_open2(encoder.get(), codec, nullptr), 0);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    ASSERT_GE(avcodec_parameters_from_context(stream->codecpar, encoder.get()), 0);
    stream->time_base = encoder->time_base;
    ASSERT_GE(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    AVDictionary* options = nullptr;
    // write_xing is an option of the MP3 muxer; a muxer that lacks it leaves it in the dictionary
    // unused.
    if (!tone.xingHeader)
        av_dict_set(&options, "write_xing", "0", 0);
    // The result is held so the dictionary is freed before the ASSERT can return early.
    const int header = avformat_write_header(output.get(), &options);
    av_dict_free(&options);
    ASSERT_GE(header, 0);

    SwrContext* rawSwr = nullptr;
    // Input and output share the rate and the layout, so only the sample format changes, from
    // packed float to whatever the encoder takes.
    ASSERT_GE(swr_alloc_set_opts2(&rawSwr, &encoder->ch_layout, encoder->sample_fmt, tone.rate,
                  &encoder->ch_layout, AV_SAMPLE_FMT_FLT, tone.rate, 0, nullptr),
        0);
    SwrPtr swr(rawSwr);
    ASSERT_GE(swr_init(swr.get()), 0);

    // Encoders that accept any frame size, or a short last frame, get the final partial chunk as
    // it is. All others get a full frame whose tail stays zero.
    const bool anySize
        = codec->capabilities & (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME);
    // PCM encoders report frame_size 0 and take any size, so 1024 samples is just the chunk size
    // in that case.
    const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    // Sample counts are rounded once from seconds: a 3 s lead with 37 s of noise at 44100 Hz gives
    // 1 764 000 samples in all, of which the first 132 300 are silent.
    const int64_t total = std::llround((tone.silentLead + tone.seconds) * tone.rate);
    const int64_t lead = std::llround(tone.silentLead * tone.rate);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    std::vector<float> samples;
    // Pulls every packet the encoder has ready. Timestamps are rescaled because
    // avformat_write_header may give the stream a time base other than the encoder's.
    auto drain = [&] {
        while (avcodec_receive_packet(encoder.get(), packet.get()) >= 0) {
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ASSERT_GE(av_interleaved_write_frame(output.get(), packet.get()), 0);
        }
    };
    // Walks the signal in whole chunks: 4 s at 22050 Hz is 88 200 samples, so 86 chunks of 1024
    // and a last one of 136.
    for (int64_t at = 0; at < total; at += frameSize) {
        const int count = int(std::min<int64_t>(frameSize, total - at));
        const int size = anySize ? count : frameSize; // pad the last frame when the encoder needs it
        // assign refills the buffer with zeros, so the padding in a short last frame is silence.
        samples.assign(size_t(size) * tone.channels, 0.0f);
        for (int i = 0; i < count; ++i) {
            const int64_t n = at + i;
            // The phase comes from the absolute sample index n, so the sine runs on without a jump
            // from one frame to the next.
            const float value = n < lead ? 0.0f
                : tone.noise             ? uniform(random)
                                         : 0.5f * float(std::sin(2 * M_PI * 440.0 * double(n) / tone.rate));
            for (int c = 0; c < tone.channels; ++c)
                samples[size_t(i) * tone.channels + c] = value;
        }
        // av_frame_get_buffer needs a frame with no buffers attached, so the previous chunk's
        // buffers are released before the fields are set again.
        av_frame_unref(frame.get());
        frame->format = encoder->sample_fmt;
        frame->nb_samples = size;
        frame->sample_rate = tone.rate;
        av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
        // Packed float has a single plane, so one input pointer covers all channels.
        const uint8_t* in[] = { reinterpret_cast<const uint8_t*>(samples.data()) };
        // At equal rates swresample has no delay, so it should hand back exactly `size` samples
        // per call.
        ASSERT_EQ(swr_convert(swr.get(), frame->data, size, in, size), size);
        // The time base is 1/rate, so the pts is the index of the frame's first sample.
        frame->pts = at;
        ASSERT_GE(avcodec_send_frame(encoder.get(), frame.get()), 0);
        drain();
    }
    // A null frame starts the flush, and the last drain collects the packets the encoder still
    // held back.
    ASSERT_GE(avcodec_send_frame(encoder.get(), nullptr), 0);
    drain();
    ASSERT_GE(av_write_trailer(output.get()), 0);
}

// What a file decodes to, read back with libavformat and libavcodec.
struct Decoded {
    // Codec of the best audio stream; it stays AV_CODEC_ID_NONE when the file cannot be opened or
    // has no audio stream.
    AVCodecID codec = AV_CODEC_ID_NONE;
    int rate = 0;
    int channels = 0;
    // Samples per channel: the sum of nb_samples over all decoded frames.
    int64_t samples = 0;
    // Counts only failed avcodec_send_packet calls on the audio stream; frames that decode badly
    // without such a failure are not counted.
    int errors = 0;
    double rms[2] = { 0, 0 }; // of the first two channels, for float or 16-bit output
    // 0 when the rate is unknown, so a file that failed to open reads as zero seconds instead of
    // dividing by zero.
    double seconds() const { return rate ? double(samples) / rate : 0; }
};

// Every failure returns whatever has been filled in so far, e.g. a file that does not open gives
// codec NONE, rate 0 and 0 seconds, and the tests compare those fields.
Decoded Decode(const fs::path& path)
{
    Decoded result;
    AVFormatContext* rawInput = nullptr;
    if (avformat_open_input(&rawInput, path.c_str(), nullptr, nullptr) < 0)
        return result;
    FormatInputPtr input(rawInput);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return result;
    // The same stream choice ffmpeg's tools would make when a file holds more than one stream.
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return result;
    const AVCodecParameters* parameters = input->streams[index]->codecpar;
    result.codec = parameters->codec_id;
    result.rate = parameters->sample_rate;
    result.channels = parameters->ch_layout.nb_channels;
    CodecContextPtr decoder(avcodec_alloc_context3(avcodec_find_decoder(parameters->codec_id)));
    avcodec_parameters_to_context(decoder.get(), parameters);
    if (avcodec_open2(decoder.get(), decoder->codec, nullptr) < 0)
        return result;
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    double sums[2] = { 0, 0 };
    // Drains every frame the decoder has ready and sums the squares of the first two channels.
    // Sample formats other than float and 16-bit add 0, so their RMS reads as 0.
    auto receive = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            result.samples += frame->nb_samples;
            const auto format = AVSampleFormat(frame->format);
            const bool planar = av_sample_fmt_is_planar(format);
            const int channels = frame->ch_layout.nb_channels;
            for (int c = 0; c < std::min(channels, 2); ++c) {
                for (int i = 0; i < frame->nb_samples; ++i) {
                    const int plane = planar ? c : 0;
                    // Planar formats keep one plane per channel. Interleaved ones alternate
                    // channels in plane 0, so for stereo, sample 3 of channel 1 sits at 3 × 2 + 1
                    // = 7.
                    const int at = planar ? i : i * channels + c;
                    double v = 0;
                    if (av_get_packed_sample_fmt(format) == AV_SAMPLE_FMT_FLT)
                        v = reinterpret_cast<const float*>(frame->extended_data[plane])[at];
                    else if (av_get_packed_sample_fmt(format) == AV_SAMPLE_FMT_S16)
                        v = reinterpret_cast<const int16_t*>(frame->extended_data[plane])[at] / 32768.0;
                    sums[c] += v * v;
                }
            }
            av_frame_unref(frame.get());
        }
    };
    // Packets of other streams are dropped without decoding, but receive still runs after every
    // packet so frames never pile up in the decoder.
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) < 0)
            ++result.errors;
        av_packet_unref(packet.get());
        receive();
    }
    // A null packet flushes the decoder, so frames it held back still count towards the length.
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
    for (int c = 0; c < 2; ++c)
        result.rms[c] = result.samples ? std::sqrt(sums[c] / double(result.samples)) : 0;
    return result;
}

// Reads the whole file as bytes; when the file cannot be opened the iterator starts at its end and
// the result is an empty string.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// Creates or truncates the file, so an empty string leaves a zero-byte file.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every 672-byte block starts with an MPEG-1 layer II frame header without CRC: the stream is bare
// frames of one size, which is what makes plain concatenation valid.
::testing::AssertionResult IsBareMp2Frames(const fs::path& path)
{
    // A file that is empty or not a whole number of frames fails before any header is looked at.
    const std::string bytes = ReadBytes(path);
    if (bytes.empty() || bytes.size() % XTOMP2_FRAME_BYTES != 0)
        return ::testing::AssertionFailure() << "size " << bytes.size() << " is not whole frames";
    for (size_t at = 0; at < bytes.size(); at += XTOMP2_FRAME_BYTES) {
        // Only the first two bytes of each block are compared, so this checks frame alignment, not
        // the whole header.
        if (uint8_t(bytes[at]) != 0xFF || uint8_t(bytes[at + 1]) != 0xFD)
            return ::testing::AssertionFailure() << "no frame header at byte " << at;
    }
    return ::testing::AssertionSuccess();
}

// Cancel callback state for XToMp2Cancel: it counts how often the converter asks and, from a
// chosen call on, sets an Event the way a job's stop request would.
struct CountingCancel {
    std::atomic<int> calls { 0 };
    int cancelAfter = -1; // answer "cancelled" from this call on; -1 never
    Event* event = nullptr; // set when cancelling, the way the job signals its stop event

    // Returns 1 only while the event is set. With cancelAfter 4, calls 1 to 3 answer 0 and call 4
    // sets the event and answers 1; with no event it always answers 0.
    static int Check(void* user)
    {
        auto* self = static_cast<CountingCancel*>(user);
        const int call = ++self->calls;
        if (self->cancelAfter >= 0 && call >= self->cancelAfter && self->event)
            self->event->Set();
        return self->event && self->event->IsSet() ? 1 : 0;
    }
};

class AudioConverter : public ::testing::Test {
protected:
    // The environment variable wins. An unset or empty one falls back to the build-time directory
    // when that macro exists.
    void SetUp() override
    {
        const char* programDir = std::getenv("SLIDECASTER_PROGRAM_DIR");
#ifdef AUDIOCONV_PROGRAM_DIR
        if (!programDir || !*programDir)
            programDir = AUDIOCONV_PROGRAM_DIR;
#endif
        ASSERT_NE(programDir, nullptr) << "SLIDECASTER_PROGRAM_DIR is not set";
        std::string error;
        // Opening the module or resolving an entry point fails the ASSERT, which stops the test
        // before any fixture is written.
        module_ = SharedModule::Open(fs::path(programDir) / XTOMP2_MODULE_FILE, &error);
        ASSERT_TRUE(module_) << error;
        convert_ = module_.Entry<XToMp2Function>(XTOMP2_CONVERT_ENTRY, &error);
        ASSERT_NE(convert_, nullptr) << error;
        length_ = module_.Entry<GetFileTimeLengthFunction>(XTOMP2_LENGTH_ENTRY, &error);
        ASSERT_NE(length_, nullptr) << error;
        // The process id and the test name make the folder unique for parallel runs, and
        // remove_all first clears what an earlier crashed run left behind.
        dir_ = fs::temp_directory_path()
            / ("audioconv-" + std::to_string(getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        av_log_set_level(AV_LOG_FATAL); // the garbage fixtures make FFmpeg talk
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload keeps TearDown from throwing when the folder is already gone or
        // cannot be removed.
        fs::remove_all(dir_, ignored);
    }

    fs::path Fixture(const std::string& name, const Tone& tone)
    {
        const fs::path path = dir_ / name;
        WriteTone(path, tone);
        return path;
    }
    // cancel defaults to null, which these tests treat as "no cancel check".
    int Convert(const fs::path& source, const fs::path& destination, const XToMp2Cancel* cancel = nullptr)
    {
        return convert_(source.c_str(), destination.c_str(), cancel);
    }

    SharedModule module_;
    XToMp2Function* convert_ = nullptr;
    GetFileTimeLengthFunction* length_ = nullptr;
    fs::path dir_;
};

// Each source format, from 8-bit WAV to AAC in an iPod container, is converted. The output must be
// bare frames of one size, 48 kHz stereo MP2 that decodes without errors, no more than two frames
// longer or shorter than its source, and at the sine's level on both channels.
TEST_F(AudioConverter, ConvertsEveryReadableFormatToTheOneMp2Format)
{
    const struct {
        const char* name;
        Tone tone;
    } cases[] = {
        { "mono16_22050.wav", { "wav", "pcm_s16le", 22050, 1, 4.0 } },
        { "stereo24_44100.wav", { "wav", "pcm_s24le", 44100, 2, 3.0 } },
        { "u8_8000.wav", { "wav", "pcm_u8", 8000, 1, 2.0 } },
        { "float_96000.wav", { "wav", "pcm_f32le", 96000, 2, 2.0 } },
        { "cbr.mp3", { "mp3", "libmp3lame", 44100, 2, 5.0, AV_SAMPLE_FMT_NONE, 128000 } },
        { "mono.mp2", { "mp2", "mp2", 32000, 1, 3.0, AV_SAMPLE_FMT_NONE, 96000 } },
        { "tone.flac", { "flac", "flac", 44100, 2, 3.5 } },
        { "tone.wma", { "asf", "wmav2", 44100, 2, 3.0, AV_SAMPLE_FMT_NONE, 128000 } },
        { "tone.ogg", { "ogg", "libvorbis", 44100, 2, 3.0 } },
        { "tone.m4a", { "ipod", "aac", 48000, 2, 3.0, AV_SAMPLE_FMT_NONE, 128000 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = Fixture(c.name, c.tone);
        const fs::path converted = dir_ / (std::string(c.name) + ".mp2");
        ASSERT_EQ(Convert(source, converted), XTOMP2_OK);

        EXPECT_TRUE(IsBareMp2Frames(converted));
        const Decoded in = Decode(source);
        const Decoded out = Decode(converted);
        EXPECT_EQ(out.codec, AV_CODEC_ID_MP2);
        EXPECT_EQ(out.rate, 48000);
        EXPECT_EQ(out.channels, 2);
        EXPECT_EQ(out.errors, 0);
        // Two frames of slack cover encoder delay and the padding of the last frame.
        EXPECT_NEAR(out.seconds(), in.seconds(), 2 * kFrameSeconds);
        // A 0.5 sine has an RMS of 0.354 on both sides, mono sources included.
        EXPECT_NEAR(out.rms[0], 0.354, 0.04);
        EXPECT_NEAR(out.rms[1], 0.354, 0.04);
    }
}

// A 3 s mono WAV and a 5 s stereo MP3 are converted and joined as first, second, first, which
// should give 3 + 5 + 3 = 11 s.
TEST_F(AudioConverter, ConvertedFilesJoinByConcatenation)
{
    const fs::path first = dir_ / "first.mp2";
    const fs::path second = dir_ / "second.mp2";
    ASSERT_EQ(Convert(Fixture("a.wav", { "wav", "pcm_s16le", 44100, 1, 3.0 }), first), XTOMP2_OK);
    ASSERT_EQ(Convert(Fixture("b.mp3", { "mp3", "libmp3lame", 22050, 2, 5.0 }), second), XTOMP2_OK);
    const fs::path joined = dir_ / "joined.mp2";
    // Joining is plain byte concatenation, with no remuxing.
    WriteBytes(joined, ReadBytes(first) + ReadBytes(second) + ReadBytes(first));

    const Decoded a = Decode(first);
    const Decoded b = Decode(second);
    const Decoded all = Decode(joined);
    EXPECT_EQ(all.errors, 0);
    // The joined file must decode to exactly the sum of its parts: no sample lost or added at the
    // two seams.
    EXPECT_EQ(all.samples, 2 * a.samples + b.samples);
    // Three parts, each with up to two frames of slack from its own conversion.
    EXPECT_NEAR(all.seconds(), 11.0, 3 * 2 * kFrameSeconds);
    // The module's length entry works in whole seconds and must see the 11 s of the joined file.
    EXPECT_EQ(length_(joined.c_str()), 11);
}

TEST_F(AudioConverter, CancelStopsEarlyLeavesNoFileAndKeepsTheSignal)
{
    // Twenty seconds of stereo audio is long enough for the converter to poll the callback many
    // times.
    const fs::path source = Fixture("long.wav", { "wav", "pcm_s16le", 44100, 2, 20.0 });
    const fs::path destination = dir_ / "out.mp2";

    // Not cancelled: the check is asked every few hundred milliseconds of audio.
    Event never(Event::Reset::Manual);
    CountingCancel watching;
    watching.event = &never;
    const XToMp2Cancel watch { &CountingCancel::Check, &watching };
    ASSERT_EQ(Convert(source, destination, &watch), XTOMP2_OK);
    // For the 20 s source, 40 to 400 calls means between 2 and 20 checks per second of audio.
    EXPECT_GE(watching.calls, 20 * 2); // at least twice a second
    EXPECT_LE(watching.calls, 20 * 20);

    // Cancelled a few checks in, by an auto-reset event: the converter only looks, so the caller
    // still sees the signal afterwards.
    WriteBytes(destination, "stale");
    // after = 1 cancels on the very first check; after = 4 lets three checks pass first.
    for (const int after : { 1, 4 }) {
        SCOPED_TRACE(after);
        Event stop(Event::Reset::Auto);
        CountingCancel cancelling;
        cancelling.cancelAfter = after;
        cancelling.event = &stop;
        const XToMp2Cancel cancel { &CountingCancel::Check, &cancelling };
        EXPECT_EQ(Convert(source, destination, &cancel), XTOMP2_CANCELLED);
        // The count equal to `after` shows the converter stops asking as soon as it hears
        // "cancelled".
        EXPECT_EQ(cancelling.calls, after); // stopped at the first "yes"
        EXPECT_FALSE(fs::exists(destination));
        // The event is still signalled after the call, so the converter only read it and left the
        // signal for the caller.
        EXPECT_TRUE(stop.TryWait());
    }
}

TEST_F(AudioConverter, FailuresReturnNonZeroAndLeaveNoDestination)
{
    // Unreadable inputs: text under an .mp3 name, an empty file, a file that does not exist and a
    // PNG signature followed by zeros. The last case is a good source written into a folder that
    // does not exist.
    const fs::path text = dir_ / "notes.mp3";
    WriteBytes(text, "These are not the droids you are looking for.\n");
    const fs::path empty = dir_ / "empty.wav";
    WriteBytes(empty, "");
    const fs::path video = dir_ / "picture.png";
    WriteBytes(video, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'));
    const struct {
        fs::path source;
        fs::path destination;
    } cases[] = {
        { text, dir_ / "text.mp2" },
        { empty, dir_ / "empty.mp2" },
        { dir_ / "missing.mp3", dir_ / "missing.mp2" },
        { video, dir_ / "video.mp2" },
        { Fixture("ok.wav", { "wav", "pcm_s16le", 8000, 1, 1.0 }), dir_ / "no-such-folder" / "out.mp2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.string() + " -> " + c.destination.string());
        EXPECT_NE(Convert(c.source, c.destination), XTOMP2_OK);
        EXPECT_FALSE(fs::exists(c.destination));
    }
    // Writes to /dev/full fail with a full-disk error. The converter must report it and must not
    // remove the device node while cleaning up.
    if (fs::exists("/dev/full")) { // a full disk: reported, and the device is not "cleaned up"
        const fs::path source = Fixture("full.wav", { "wav", "pcm_s16le", 8000, 1, 2.0 });
        EXPECT_EQ(convert_(source.c_str(), "/dev/full", nullptr), XTOMP2_WRITE_FAILED);
        EXPECT_TRUE(fs::exists("/dev/full"));
    }
    // A null source or destination is rejected before any file is touched.
    EXPECT_EQ(convert_(nullptr, "x.mp2", nullptr), XTOMP2_BAD_ARGUMENT);
    EXPECT_EQ(convert_(text.c_str(), nullptr, nullptr), XTOMP2_BAD_ARGUMENT);
    const fs::path same = Fixture("same.wav", { "wav", "pcm_s16le", 8000, 1, 1.0 });
    // Source and destination are the same path: the call is refused and the source stays whole; 1
    // s of 16-bit mono at 8000 Hz holds 16 000 bytes of samples, far above 1000.
    EXPECT_EQ(Convert(same, same), XTOMP2_BAD_ARGUMENT);
    EXPECT_GT(fs::file_size(same), 1000u);
}

TEST_F(AudioConverter, LengthIsMeasuredFromTheStream)
{
    // Three seconds of digital silence (the smallest frames) then loud noise (the largest): an
    // estimate from the first frame's bit rate is far off without a Xing header.
    const fs::path vbr = Fixture("vbr.mp3",
        { "mp3", "libmp3lame", 44100, 2, 37.0, AV_SAMPLE_FMT_NONE, 0, 4,
            /*xingHeader*/ false, /*silentLead*/ 3.0, /*noise*/ true });
    {
        AVFormatContext* raw = nullptr;
        ASSERT_GE(avformat_open_input(&raw, vbr.c_str(), nullptr, nullptr), 0);
        FormatInputPtr probe(raw);
        ASSERT_GE(avformat_find_stream_info(probe.get(), nullptr), 0);
        // This proves the fixture works as meant: libavformat's own duration is more than 30 s
        // away from the true 40 s.
        ASSERT_GT(std::abs(double(probe->duration) / AV_TIME_BASE - 40.0), 30.0)
            << "the fixture should fool a header estimate";
    }
    const struct {
        fs::path path;
        int seconds;
    } cases[] = {
        { vbr, 40 },
        { Fixture("tone.wav", { "wav", "pcm_s16le", 22050, 1, 10.0 }), 10 },
        { Fixture("tone24.wav", { "wav", "pcm_s24le", 44100, 2, 6.6 }), 7 },
        { Fixture("cbr.mp3", { "mp3", "libmp3lame", 44100, 2, 7.0, AV_SAMPLE_FMT_NONE, 192000 }), 7 },
        { Fixture("tone.flac", { "flac", "flac", 48000, 1, 12.0 }), 12 },
        { Fixture("tone.ogg", { "ogg", "libvorbis", 44100, 2, 4.0 }), 4 },
        { Fixture("tone.wma", { "asf", "wmav2", 44100, 2, 5.0, AV_SAMPLE_FMT_NONE, 128000 }), 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        EXPECT_EQ(length_(c.path.c_str()), c.seconds);
        const std::string bytes = ReadBytes(c.path);
        // MeasureSeconds on the bytes in memory must agree with the length entry point on the
        // file.
        EXPECT_EQ(MeasureSeconds(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), c.seconds);
    }
}

TEST_F(AudioConverter, LengthIsZeroForWhatCannotBeRead)
{
    const std::string wav = ReadBytes(Fixture("tone.wav", { "wav", "pcm_s16le", 44100, 2, 3.0 }));
    const std::string mp3 = ReadBytes(Fixture("tone.mp3", { "mp3", "libmp3lame", 44100, 2, 3.0 }));
    // 200 000 bytes from a generator seeded with 3: the same noise on every run, with no valid
    // stream in it.
    std::string noise(200000, '\0');
    std::mt19937 random(3);
    for (char& c : noise)
        c = char(random());
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "text.mp3", "Dear diary, today I renamed a text file.\n" },
        { "empty.mp3", "" },
        { "header-only.wav", wav.substr(0, 44) },
        { "truncated-header.wav", wav.substr(0, 20) },
        { "truncated-header.mp3", mp3.substr(0, 3) },
        { "noise.mp3", noise },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / c.name;
        WriteBytes(path, c.bytes);
        EXPECT_EQ(length_(path.c_str()), 0);
        EXPECT_EQ(MeasureSeconds(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), 0);
    }
    // A missing file, a directory and a null path all give 0 rather than an error.
    EXPECT_EQ(length_((dir_ / "missing.mp3").c_str()), 0);
    EXPECT_EQ(length_(dir_.c_str()), 0);
    EXPECT_EQ(length_(nullptr), 0);
}

} // namespace
