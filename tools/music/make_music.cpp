// Writes the program folder's music: menu_pic/default.mp3 (a synthesised melody of about 30 s, MP3
// through libavcodec's libmp3lame) and menu_pic/silent.mp2 (silence in the converter module's format).
#include "Synth.h"
#include "modules/audioconv/Mp2Writer.h"
#include "modules/ffmpeg/FfmpegPtr.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

using namespace slidecaster;
using slidecaster::music::Stereo;
using slidecaster::music::Synth;

namespace {

constexpr int kRate = 44100;
constexpr double kBeat = 0.6; // 100 beats a minute
constexpr int kBars = 12;
constexpr double kBar = 4 * kBeat;
constexpr double kTail = 2.6; // the last chord rings out
constexpr double kSilentSeconds = 10.0;

struct Chord {
    int root; // MIDI number of the bass note
    int tones[3];
};
// C G Am F | C G F C | Am F G C
// One bar a line.
// clang-format off
const Chord kChords[kBars] = {
    { 36, { 60, 64, 67 } }, { 43, { 59, 62, 67 } }, { 45, { 60, 64, 69 } }, { 41, { 60, 65, 69 } },
    { 36, { 60, 64, 67 } }, { 43, { 59, 62, 67 } }, { 41, { 60, 65, 69 } }, { 36, { 60, 64, 67 } },
    { 45, { 60, 64, 69 } }, { 41, { 60, 65, 69 } }, { 43, { 59, 62, 67 } }, { 36, { 60, 64, 67 } },
};
// clang-format on

struct Note {
    int bar;
    double beat, beats;
    int note;
};
// One bar a line.
// clang-format off
const Note kMelody[] = {
    { 0, 0, 1, 76 }, { 0, 1, .5, 79 }, { 0, 1.5, .5, 76 }, { 0, 2, 1, 74 }, { 0, 3, 1, 72 },
    { 1, 0, 1, 74 }, { 1, 1, .5, 71 }, { 1, 1.5, .5, 74 }, { 1, 2, 2, 79 },
    { 2, 0, 1, 72 }, { 2, 1, 1, 76 }, { 2, 2, 1.5, 81 }, { 2, 3.5, .5, 79 },
    { 3, 0, 1, 77 }, { 3, 1, .5, 76 }, { 3, 1.5, .5, 74 }, { 3, 2, 2, 72 },
    { 4, 0, 1, 79 }, { 4, 1, .5, 76 }, { 4, 1.5, .5, 79 }, { 4, 2, 1, 84 }, { 4, 3, 1, 79 },
    { 5, 0, 1.5, 74 }, { 5, 1.5, .5, 76 }, { 5, 2, 1, 74 }, { 5, 3, 1, 71 },
    { 6, 0, 1, 81 }, { 6, 1, .5, 79 }, { 6, 1.5, .5, 77 }, { 6, 2, 1, 76 }, { 6, 3, 1, 77 },
    { 7, 0, 3, 76 },
    { 8, 0, .5, 72 }, { 8, .5, .5, 76 }, { 8, 1, 1, 81 }, { 8, 2, .5, 79 }, { 8, 2.5, .5, 76 }, { 8, 3, 1, 81 },
    { 9, 0, 1, 84 }, { 9, 1, 1, 81 }, { 9, 2, 1, 77 }, { 9, 3, 1, 81 },
    { 10, 0, 1, 83 }, { 10, 1, .5, 79 }, { 10, 1.5, .5, 74 }, { 10, 2, 1, 79 }, { 10, 3, 1, 71 },
    { 11, 0, 4, 72 }, { 11, 0, 4, 76 },
};
// clang-format on

Stereo Compose()
{
    // The buffer is sized for the 12 bars plus the tail, 12 × 2.4 + 2.6 = 31.4 s, so the last
    // bar's pad and bass, held from 26.4 s for 3.4 s to 29.8 s, still end inside it.
    Synth synth(kRate, kBars * kBar + kTail);
    for (int bar = 0; bar < kBars; ++bar) {
        // Bar start in seconds, e.g. bar 3 starts at 3 × 2.4 = 7.2 s.
        const double at = bar * kBar;
        const Chord& chord = kChords[bar];
        // The last bar rings on for an extra second and gets no second bass note on beat 3, no
        // drums and no arpeggio.
        const bool last = bar == kBars - 1;
        const double hold = last ? kBar + 1.0 : kBar;
        for (int tone : chord.tones)
            synth.Pad(at, hold, tone, 0.11f);
        // Bass: root on beats 1 and 3, the fifth leading on into the next bar.
        synth.Bass(at, 1.8 * kBeat, chord.root, 0.24f);
        // On beat 3, even bars repeat the root and odd bars play root + 7, e.g. bar 1's root 43
        // becomes 50. In the last bar, a second root note held for `hold` is layered on the first
        // instead.
        if (!last)
            synth.Bass(at + 2 * kBeat, 1.8 * kBeat, chord.root + (bar % 2 ? 7 : 0), 0.2f);
        else
            synth.Bass(at, hold, chord.root, 0.22f);
        // Drums from the third bar: kick on 1 and 3, hats on the off-beats.
        if (bar >= 2 && !last) {
            // Drums play only in bars 2 to 10.
            synth.Kick(at, 0.32f);
            synth.Kick(at + 2 * kBeat, 0.24f);
            // Off-beats fall at 0.5, 1.5, 2.5 and 3.5 beats, i.e. 0.3, 0.9, 1.5 and 2.1 s into the
            // bar.
            for (int beat = 0; beat < 4; ++beat)
                synth.Hat(at + (beat + 0.5) * kBeat, 0.05f, -0.4f);
        }
        // Harp arpeggio in eighths over the second half.
        if (bar >= 4 && !last) {
            // Indexes into chord.tones: bottom, middle, top, middle, played twice in the bar.
            const int pattern[8] = { 0, 1, 2, 1, 0, 1, 2, 1 };
            for (int step = 0; step < 8; ++step) {
                // Only step 6 has pattern 2 in the second half, so the top tone goes up an octave
                // there; for C (60, 64, 67) the steps give 60 64 67 64 60 64 79 64.
                const int note = chord.tones[pattern[step]] + (step >= 4 && pattern[step] == 2 ? 12 : 0);
                // Each step is an eighth note, 0.3 s after the previous one.
                synth.Pluck(at + step * kBeat / 2, note, 0.12f, 0.45f);
            }
        }
    }
    // Start is bar × 2.4 s + beat × 0.6 s, and length is cut to 95 % so touching notes leave a
    // small gap, e.g. { 2, 2, 1.5, 81 } starts at 6.0 s and lasts 0.855 s.
    for (const Note& n : kMelody)
        synth.ElectricPiano(n.bar * kBar + n.beat * kBeat, n.beats * kBeat * 0.95, n.note, 0.3f, 0.2f);
    return synth.Mix(0.85f, 1.8);
}

// Always returns false, so callers can write `return Fail(...)`; an error of 0 means there is no
// libav code and only `what` is printed.
bool Fail(const char* what, int error = 0)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = "";
    if (error)
        av_strerror(error, text, sizeof text);
    std::fprintf(stderr, "make-music: %s%s%s\n", what, error ? ": " : "", text);
    return false;
}

// MP3 through libavcodec's libmp3lame, VBR at high quality, with a Xing header and a title tag.
bool WriteMp3(const std::string& path, const Stereo& music)
{
    using namespace slidecaster::audioconv;
    using namespace slidecaster::ffmpeg;
    AVFormatContext* raw = nullptr;
    if (int error = avformat_alloc_output_context2(&raw, nullptr, "mp3", path.c_str()); error < 0)
        return Fail("mp3 muxer", error);
    // avformat_free_context does not close the output file, so the deleter closes pb first; this
    // runs on every early return below.
    struct OutputDeleter {
        void operator()(AVFormatContext* c) const
        {
            avio_closep(&c->pb);
            avformat_free_context(c);
        }
    };
    std::unique_ptr<AVFormatContext, OutputDeleter> output(raw);
    // Fails when libavcodec was built without the LAME encoder.
    const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
    if (!codec)
        return Fail("libavcodec has no libmp3lame encoder");
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    // Planar float gives each channel its own plane, which is what the two memcpy calls into
    // data[0] and data[1] rely on.
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = kRate;
    encoder->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    // A time base of 1/44100 makes each pts a sample count, matching frame->pts = at below.
    encoder->time_base = { 1, kRate };
    // With QSCALE set, libmp3lame runs in VBR mode, with its quality level taken as global_quality
    // / FF_QP2LAMBDA, here 2.
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * 2; // about 190 kb/s
    if (int error = avcodec_open2(encoder.get(), codec, nullptr); error < 0)
        return Fail("opening libmp3lame", error);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!stream)
        return Fail("mp3 stream");
    // The stream's parameters must be filled from the opened encoder before the header is written.
    avcodec_parameters_from_context(stream->codecpar, encoder.get());
    stream->time_base = encoder->time_base;
    av_dict_set(&output->metadata, "title", "Slidecaster default melody", 0);
    av_dict_set(&output->metadata, "artist", "Slidecaster", 0);
    // The muxer only records the path; the file itself is created here, and it must be open before
    // the header is written.
    if (int error = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE); error < 0)
        return Fail("creating the mp3 file", error);
    if (int error = avformat_write_header(output.get(), nullptr); error < 0)
        return Fail("writing the mp3 header", error);

    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    // Pulls every packet the encoder has ready. EAGAIN (more input needed) and EOF (after the
    // flush) both end normally.
    auto drain = [&]() -> bool {
        for (;;) {
            const int error = avcodec_receive_packet(encoder.get(), packet.get());
            if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
                return true;
            if (error < 0)
                return Fail("encoding mp3", error);
            // Rescaling is needed because avformat_write_header may have changed the stream's time
            // base.
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (int written = av_interleaved_write_frame(output.get(), packet.get()); written < 0)
                return Fail("writing mp3", written);
        }
    };
    // Both channels are taken to have the same length; the right channel must hold at least
    // `total` samples.
    const size_t total = music.left.size();
    // Set by avcodec_open2; every pass but the last sends exactly this many samples, e.g. with
    // 1152 and 2000 samples the counts are 1152 then 848.
    const size_t frameSize = size_t(encoder->frame_size);
    for (size_t at = 0; at < total; at += frameSize) {
        const size_t count = std::min(frameSize, total - at);
        // Dropping the previous buffer means av_frame_get_buffer allocates a new one, instead of
        // this loop writing into data already handed to the encoder.
        av_frame_unref(frame.get());
        frame->format = encoder->sample_fmt;
        frame->nb_samples = int(count);
        frame->sample_rate = kRate;
        av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        if (int error = av_frame_get_buffer(frame.get(), 0); error < 0)
            return Fail("allocating a frame", error);
        std::memcpy(frame->data[0], music.left.data() + at, count * sizeof(float));
        std::memcpy(frame->data[1], music.right.data() + at, count * sizeof(float));
        frame->pts = int64_t(at);
        if (int error = avcodec_send_frame(encoder.get(), frame.get()); error < 0)
            return Fail("encoding mp3", error);
        if (!drain())
            return false;
    }
    // A null frame starts draining; the following drain() then ends on AVERROR_EOF once the last
    // packets are written.
    if (int error = avcodec_send_frame(encoder.get(), nullptr); error < 0)
        return Fail("flushing mp3", error);
    if (!drain())
        return false;
    // Completes the file; without the trailer the MP3 is left unfinished.
    if (int error = av_write_trailer(output.get()); error < 0)
        return Fail("finishing the mp3 file", error);
    return true;
}

// Silence through the converter's own writer, so the file is exactly the format converted music has.
bool WriteSilentMp2(const std::string& path)
{
    using namespace slidecaster::audioconv;
    using namespace slidecaster::ffmpeg;
    std::unique_ptr<Mp2Writer> writer;
    // Result converts to false on failure and carries its message in `detail`.
    if (Result created = Mp2Writer::Create(path, writer); !created)
        return Fail(created.detail.c_str());
    // One second of zero samples sized for all channels; Write is given the per-channel count.
    const std::vector<int16_t> second(size_t(XTOMP2_SAMPLE_RATE) * XTOMP2_CHANNELS, 0);
    // Ten one-second writes; any fractional part of kSilentSeconds would be dropped.
    for (int s = 0; s < int(kSilentSeconds); ++s) {
        if (Result written = writer->Write(second.data(), XTOMP2_SAMPLE_RATE); !written)
            return Fail(written.detail.c_str());
    }
    // The file is complete only after Finish.
    if (Result finished = writer->Finish(); !finished)
        return Fail(finished.detail.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-music DEFAULT.mp3 SILENT.mp2\n");
        return 1;
    }
    const std::string mp3 = argv[1];
    // The melody is written to a ".part" file and renamed only after it succeeds, so a failed run
    // never leaves a partial file at the final path; the ".part" file is removed on any failure.
    if (!WriteMp3(mp3 + ".part", Compose()) || std::rename((mp3 + ".part").c_str(), mp3.c_str()) != 0) {
        std::remove((mp3 + ".part").c_str());
        return 1;
    }
    // The silent file is only attempted after the MP3 succeeded, and is written straight to its
    // path.
    return WriteSilentMp2(argv[2]) ? 0 : 1;
}
