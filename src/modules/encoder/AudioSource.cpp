// The sound track's source: an audio file decoded and resampled on demand, then silence for ever.
#include "modules/encoder/AudioSource.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

namespace slidecaster::encoder {

std::unique_ptr<AudioSource> AudioSource::Open(const std::string& path)
{
    std::error_code error;
    // Rejects an empty path, anything that is not a regular file, and zero-length files. An error
    // reported by either filesystem call also rejects the path.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)
        || std::filesystem::file_size(path, error) == 0 || error)
        return nullptr;
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<AudioSource> source(new AudioSource());
    AVFormatContext* input = nullptr;
    // Local files only: a playlist or a reference file must not pull anything from the network.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // With the "file:" prefix, a path containing a colon, such as "a:b.mp3", is never read as a
    // different protocol.
    const std::string url = "file:" + path;
    const int opened = avformat_open_input(&input, url.c_str(), nullptr, &options);
    // Freed whether or not the open succeeded, so the dictionary never leaks.
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;
    // Ownership is taken at once, so each later return of null also closes the input through the
    // deleter.
    source->input_.reset(input);
    if (avformat_find_stream_info(input, nullptr) < 0)
        return nullptr;
    const AVCodec* codec = nullptr;
    // Gives a stream index, or a negative error, together with a decoder for that stream.
    source->streamIndex_ = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (source->streamIndex_ < 0 || !codec)
        return nullptr;
    // Other streams are discarded so the demuxer skips them; the stream check in DecodeMore still
    // filters any packet that gets through.
    for (unsigned i = 0; i < input->nb_streams; ++i)
        if (static_cast<int>(i) != source->streamIndex_)
            input->streams[i]->discard = AVDISCARD_ALL;
    source->decoder_.reset(avcodec_alloc_context3(codec));
    if (!source->decoder_
        || avcodec_parameters_to_context(
               source->decoder_.get(), input->streams[source->streamIndex_]->codecpar)
            < 0
        || avcodec_open2(source->decoder_.get(), codec, nullptr) < 0)
        return nullptr;
    // The first frame is decoded now, so a file with nothing decodable at the start yields null.
    // firstPending_ then tells Pump to use that frame before decoding more.
    if (!source->DecodeMore())
        return nullptr;
    source->firstPending_ = true;
    return source;
}

bool AudioSource::DecodeMore()
{
    if (ended_)
        return false;
    for (;;) {
        int result = avcodec_receive_frame(decoder_.get(), decoded_.get());
        // EAGAIN means the decoder needs another packet; every other error is treated as the end.
        if (result >= 0)
            return true;
        if (result != AVERROR(EAGAIN)) {
            ended_ = true; // AVERROR_EOF, or a decoder that gave up: the rest is silence
            return false;
        }
        result = av_read_frame(input_.get(), packet_.get());
        if (result < 0) {
            // At the end of input, a null packet switches the decoder to draining. The next
            // receives give back the frames it still holds, then AVERROR_EOF, which ends the loop.
            avcodec_send_packet(decoder_.get(), nullptr); // drain what the decoder still holds
            continue;
        }
        if (packet_->stream_index == streamIndex_) {
            result = avcodec_send_packet(decoder_.get(), packet_.get());
            // A damaged packet is skipped; the decoder goes on with the next one.
            (void)result;
        }
        // Unreferenced on every path, including foreign streams, so packet_ can be reused for the
        // next read.
        av_packet_unref(packet_.get());
    }
}

ffmpeg::ResampledSink AudioSource::IntoFifo()
{
    // Captures the raw FIFO pointer, so the sink is only valid while fifo_ is not replaced.
    return [fifo = fifo_.get()](const uint8_t* const* data, int samples) {
        void** planes = reinterpret_cast<void**>(const_cast<uint8_t**>(data));
        return av_audio_fifo_write(fifo, planes, samples) < samples ? AVERROR(ENOMEM) : 0;
    };
}

Status AudioSource::SetTarget(const ffmpeg::AudioFormat& target)
{
    resampler_ = std::make_unique<ffmpeg::AudioResampler>(target);
    // 4096 is the starting capacity; writes grow the FIFO as needed.
    fifo_.reset(av_audio_fifo_alloc(target.sampleFormat, target.channels, 4096));
    if (!fifo_)
        throw std::bad_alloc();
    return Status::Ok();
}

Status AudioSource::Pump(int wanted)
{
    // Whole frames are converted, so the FIFO can end up holding more than `wanted`; the surplus
    // waits for the next Read.
    while (av_audio_fifo_size(fifo_.get()) < wanted) {
        // The first pass uses the frame decoded in Open instead of decoding another one.
        if (firstPending_)
            firstPending_ = false;
        else if (!DecodeMore()) {
            if (resampler_) {
                const ffmpeg::ResampleResult result = resampler_->Flush(IntoFifo());
                // Because resampler_ is reset, the flush happens only once. Later Pumps find
                // ended_ and no resampler, and return right away.
                resampler_.reset(); // flushed once; what it held is in the FIFO
                if (!result.ok())
                    return FfmpegError(FENWIX_ERROR_CODEC, "resampling the sound", result.error);
            }
            return Status::Ok();
        }
        // Without a resampler (no SetTarget yet), the decoded frame is not converted and the FIFO
        // is served as it is.
        if (!resampler_)
            return Status::Ok();
        if (const ffmpeg::ResampleResult result = resampler_->Convert(*decoded_, IntoFifo()); !result.ok())
            return FfmpegError(FENWIX_ERROR_CODEC, "resampling the sound", result.error);
        // Released before DecodeMore reuses decoded_ for the next frame.
        av_frame_unref(decoded_.get());
    }
    return Status::Ok();
}

Status AudioSource::Read(AVFrame* frame)
{
    if (Status status = Pump(frame->nb_samples); !status) {
        // ended_ stops further decoding and the reset skips the final flush. Samples already in
        // the FIFO are still delivered, and silence follows them.
        ended_ = true; // a conversion failure ends the file's part; silence follows
        resampler_.reset();
    }
    const int got
        = av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->extended_data), frame->nb_samples);
    const int filled = std::max(got, 0);
    // For example, if 1024 samples are asked for and 300 are read, samples 300 to 1023 are set to
    // silence.
    if (filled < frame->nb_samples)
        av_samples_set_silence(frame->extended_data, filled, frame->nb_samples - filled,
            frame->ch_layout.nb_channels, static_cast<AVSampleFormat>(frame->format));
    // Always Ok: problems with the file only shorten its part of the track.
    return Status::Ok();
}

} // namespace slidecaster::encoder
