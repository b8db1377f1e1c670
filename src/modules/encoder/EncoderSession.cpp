// One video file being made: opened by initEncoder, fed by EncOneFrame, finished by closeEncoder.
#include "modules/encoder/EncoderSession.h"

#include "platform/ThreadPriority.h"

#include <algorithm>
#include <new>

namespace slidecaster::encoder {
namespace {

// Muxer options for avformat_write_header, which wants the address of the pointer.
struct DictionaryOwner {
    // Freed on every return path, including entries the muxer did not use.
    AVDictionary* dictionary = nullptr;
    ~DictionaryOwner() { av_dict_free(&dictionary); }
};

const AVCodec* FindByName(const std::string& name, AVMediaType type)
{
    // An encoder name is tried first, and a codec name only if that fails.
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec) {
        // A codec name rather than an encoder name ("h264", "mp3"): its default encoder.
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(name.c_str());
        codec = descriptor ? avcodec_find_encoder(descriptor->id) : nullptr;
    }
    // The type check keeps, for example, a video encoder from being returned for an audio name.
    return codec && codec->type == type ? codec : nullptr;
}

// The first candidate for `name` that this FFmpeg has and the container takes.
Status FindEncoder(const std::string& name, const std::string& extension, AVMediaType type,
    const AVOutputFormat* format, const AVCodec** found)
{
    const char* kind = type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
    const AVCodec* refused = nullptr;
    // Candidates are tried in order; the first that exists and that the container does not refuse
    // wins.
    for (const std::string& candidate : EncoderCandidates(name, extension)) {
        const AVCodec* codec = FindByName(candidate, type);
        if (!codec)
            continue;
        // avformat_query_codec gives 1 for supported, 0 for not, and a negative value when it
        // cannot tell. Only a definite 0 skips a candidate, and with no format, as on the first
        // video pass, no container check is made.
        if (format && avformat_query_codec(format, codec->id, FF_COMPLIANCE_NORMAL) == 0) {
            // Keeps the first refused codec for the error message.
            refused = refused ? refused : codec;
            continue;
        }
        *found = codec;
        return Status::Ok();
    }
    // A codec can only be refused when `format` is non-null, so format->name is valid here.
    if (refused)
        return Failure(FENWIX_ERROR_CODEC,
            std::string("the container ") + format->name + " cannot hold the " + kind + " codec "
                + refused->name);
    return Failure(FENWIX_ERROR_CODEC, std::string("no ") + kind + " encoder for \"" + name + "\"");
}

Status ArgumentError(const std::string& what, const std::string& text)
{
    return Failure(FENWIX_ERROR_ARGUMENT, what + " \"" + text + "\" is not understood");
}

} // namespace

Status EncoderSession::Open(const EncoderArguments& arguments, std::unique_ptr<EncoderSession>* session)
{
    // The texts first: a value that does not parse fails whatever else is right.
    const int width = arguments.width, height = arguments.height;
    // Both sides must be even and between 2 and 8192; for example, 1921x1080 is rejected.
    if (width < 2 || height < 2 || width % 2 || height % 2 || width > 8192 || height > 8192)
        return Failure(FENWIX_ERROR_ARGUMENT,
            "the frame size " + std::to_string(width) + "x" + std::to_string(height) + " is not usable");
    if (arguments.outputFile.empty())
        return Failure(FENWIX_ERROR_ARGUMENT, "no output file");
    // Every text is parsed before any file is created, so a bad argument leaves nothing behind.
    const auto frameRate = ParseFrameRate(arguments.frameRate);
    if (!frameRate)
        return ArgumentError("the frame rate", arguments.frameRate);
    const auto videoBitRate = ParseBitRate(arguments.videoBitRate);
    if (!videoBitRate)
        return ArgumentError("the video bit rate", arguments.videoBitRate);
    const auto audioBitRate = ParseBitRate(arguments.audioBitRate);
    if (!audioBitRate)
        return ArgumentError("the audio bit rate", arguments.audioBitRate);
    const auto sampleRate = ParseSampleRate(arguments.audioSampleRate);
    if (!sampleRate)
        return ArgumentError("the audio sample rate", arguments.audioSampleRate);
    const auto channels = ParseChannels(arguments.audioChannels);
    if (!channels)
        return ArgumentError("the audio channels", arguments.audioChannels);

    // The codecs and the container.
    const std::string extension = LowerExtension(arguments.outputFile);
    VideoSettings video;
    video.width = width;
    video.height = height;
    video.frameRate = *frameRate;
    video.bitRate = *videoBitRate;
    video.display = arguments.display;
    // The first pass runs without a container, only to learn the codec id that ChooseContainer
    // needs.
    if (Status status
        = FindEncoder(arguments.videoCodec, extension, AVMEDIA_TYPE_VIDEO, nullptr, &video.codec);
        !status)
        return status;
    video.container = ChooseContainer(extension, avcodec_get_name(video.codec->id), width, height);

    std::unique_ptr<EncoderSession> made(new EncoderSession());
    if (Status status = OutputFile::Create(arguments.outputFile, video.container.muxer, &made->output_);
        !status)
        return status;
    const AVOutputFormat* format = made->output_->Format();
    // The second pass checks against the actual muxer and may settle on a different candidate.
    if (Status status
        = FindEncoder(arguments.videoCodec, extension, AVMEDIA_TYPE_VIDEO, format, &video.codec);
        !status)
        return status;
    const bool xvidRequested = arguments.videoCodec == "libxvid" || arguments.videoCodec == "xvid";
    video.xvidTag
        = xvidRequested && video.codec->id == AV_CODEC_ID_MPEG4 && std::string(format->name) == "avi";
    if (Status status = VideoTrack::Create(video, *made->output_, &made->video_); !status)
        return status;

    // The sound track: the file's, or silence where the container needs one, or none.
    std::unique_ptr<AudioSource> source = AudioSource::Open(arguments.audioFile);
    // A track exists when there is a source or the container requires one; with no source,
    // AudioTrack encodes silence.
    if (source || video.container.needsAudio) {
        AudioSettings audio;
        audio.bitRate = *audioBitRate;
        audio.sampleRate = *sampleRate;
        audio.channels = *channels;
        std::string audioCodec = arguments.audioCodec;
        if (video.container.system == MpegSystem::Dvd) {
            // DVD players take 48 kHz MP2 or AC-3 only, whatever the profile asks for.
            audio.sampleRate = 48000;
            // Any other codec is replaced by mp2, and channels are capped at 2 unless AC-3 is
            // used. For example, 6 channels with mp2 become 2.
            if (audioCodec != "mp2" && audioCodec != "ac3" && audioCodec != "libtwolame")
                audioCodec = "mp2";
            if (audioCodec != "ac3")
                audio.channels = std::min(audio.channels, 2);
        }
        if (Status status = FindEncoder(audioCodec, extension, AVMEDIA_TYPE_AUDIO, format, &audio.codec);
            !status)
            return status;
        // The source is moved in; if Create fails, it is destroyed with the unfinished track.
        if (Status status = AudioTrack::Create(audio, std::move(source), *made->output_, &made->audio_);
            !status)
            return status;
    }

    // The file itself.
    DictionaryOwner options;
    if (video.container.faststart)
        av_dict_set(&options.dictionary, "movflags", "+faststart", 0);
    // The option is set only when the video track reports a positive rate.
    if (made->video_->MuxRate() > 0)
        av_dict_set_int(&options.dictionary, "muxrate", made->video_->MuxRate(), 0);
    if (Status status = made->output_->Open(&options.dictionary, made->video_->PacketSize()); !status)
        return status;

    made->pool_ = std::make_unique<FramePool>(width, height);
    // The queue's depth follows the frame size; see QueuedFrames.
    made->queue_ = std::make_unique<FrameQueue>(QueuedFrames(width, height));
    // Starting a thread can throw. Only a thread that actually started is stopped, and a failed
    // audio thread leaves audioThread_ not joinable.
    try {
        made->thread_ = std::thread([raw = made.get()] { raw->Run(); });
        if (made->audio_)
            made->audioThread_ = std::thread([raw = made.get()] { raw->RunAudio(); });
    } catch (const std::exception&) {
        if (made->thread_.joinable()) {
            // Abort wakes the worker blocked in Pop, so the join can finish.
            made->queue_->Abort();
            made->thread_.join();
        }
        made->output_->Abandon();
        return Failure(FENWIX_ERROR_MEMORY, "starting the encoder thread");
    }
    *session = std::move(made);
    return Status::Ok();
}

size_t EncoderSession::QueuedFrames(int width, int height)
{
    // Counts 1.5 bytes per pixel; for example, 1920x1080 gives 3110400 bytes. The result is
    // clamped to between 3 and 32 frames.
    const size_t frameBytes
        = static_cast<size_t>(std::max(width, 2)) * static_cast<size_t>(std::max(height, 2)) * 3 / 2;
    return std::clamp<size_t>(kQueuedBytes / frameBytes, 3, 32);
}

EncoderSession::~EncoderSession()
{
    // The video thread is joined before the audio one is stopped, because Run calls AdvanceAudio.
    if (thread_.joinable()) {
        queue_->Abort();
        thread_.join();
    }
    StopAudio();
    // A session that was never closed leaves its output abandoned.
    if (!closed_ && output_)
        output_->Abandon();
}

void EncoderSession::Fail(Status status)
{
    std::lock_guard lock(failureMutex_);
    // Only the first failure is kept and later ones are dropped, but failed_ is set every time.
    if (failure_.ok())
        failure_ = std::move(status);
    failed_ = true;
}

Status EncoderSession::FirstFailure()
{
    std::lock_guard lock(failureMutex_);
    return failure_;
}

void EncoderSession::Run()
{
    // The loop ends when Pop yields null.
    while (ffmpeg::FramePtr frame = queue_->Pop()) {
        // After a failure, frames are still popped and dropped, so Push never blocks on a full
        // queue.
        if (failed_)
            continue; // drained so the caller never waits on a dead encoder
        try {
            video_->Describe(frame.get());
            Status status = video_->Encode(frame.get());
            // The frame is released as soon as it is encoded, before any audio work.
            frame.reset();
            if (!status)
                Fail(std::move(status));
            else if (audio_)
                AdvanceAudio(video_->Duration());
        } catch (const std::bad_alloc&) {
            Fail(Failure(FENWIX_ERROR_MEMORY, "out of memory while encoding"));
        }
    }
}

void EncoderSession::AdvanceAudio(AVRational videoSeconds)
{
    // The sound runs in steps of a quarter second or more, not one wake-up per frame.
    {
        std::lock_guard lock(audioMutex_);
        // Example: with the target at 2.0 s, a video time of 2.2 s (a 0.2 s step) does not wake
        // the audio thread, but 2.25 s does.
        if (av_cmp_q(av_sub_q(videoSeconds, audioTarget_), AVRational { 1, 4 }) < 0)
            return;
        audioTarget_ = videoSeconds;
    }
    audioWake_.notify_one();
}

void EncoderSession::RunAudio()
{
    // The sound costs a few percent of the video and has the whole run to keep up: it takes only the
    // moments the video's threads leave, never a core a slice of the video is waiting for.
    LowerCurrentThreadPriority();
    AVRational done { 0, 1 };
    for (;;) {
        AVRational target;
        {
            std::unique_lock lock(audioMutex_);
            // The predicate guards against spurious wake-ups and against targets set before this
            // thread started waiting.
            audioWake_.wait(lock, [&] { return audioStop_ || av_cmp_q(audioTarget_, done) > 0; });
            // Stop takes priority over a pending target; the rest of the sound is encoded by
            // Finish in Close.
            if (audioStop_)
                return;
            target = audioTarget_;
        }
        // Updated even after a failure, so the wait does not return again at once for the same
        // target.
        done = target;
        if (failed_)
            continue; // the session has failed: only wait for the stop
        try {
            if (Status status = audio_->EncodeUpTo(target); !status)
                Fail(std::move(status));
        } catch (const std::bad_alloc&) {
            Fail(Failure(FENWIX_ERROR_MEMORY, "out of memory while encoding the sound"));
        }
    }
}

void EncoderSession::StopAudio()
{
    {
        std::lock_guard lock(audioMutex_);
        // Set under the mutex, so the audio thread cannot miss it between checking the predicate
        // and going to sleep.
        audioStop_ = true;
    }
    audioWake_.notify_one();
    // There is no thread without an audio track. A second call, as Close followed by the
    // destructor makes, skips the join.
    if (audioThread_.joinable())
        audioThread_.join();
}

Status EncoderSession::Push(const uint8_t* pixels)
{
    // After a failure, the first failure is reported rather than the frame being queued.
    if (failed_)
        return FirstFailure();
    if (!pixels)
        return Failure(FENWIX_ERROR_ARGUMENT, "no frame");
    // The pixels are copied into a pooled frame, so the caller may reuse its buffer at once. A
    // false from Push means the queue no longer accepts frames.
    if (!queue_->Push(pool_->Copy(pixels)))
        return Failure(FENWIX_ERROR_STATE, "the encoder has stopped");
    return Status::Ok();
}

Status EncoderSession::Close()
{
    if (closed_)
        return Failure(FENWIX_ERROR_STATE, "the encoder is already closed");
    // Lets the worker run to a null Pop; the join then waits for it to finish.
    queue_->Close();
    if (thread_.joinable())
        thread_.join();
    // The audio thread is stopped before this thread calls Finish, so the two never drive the
    // audio encoder at the same time.
    StopAudio(); // the rest of the sound is encoded here, once the video's length is known
    // Set before finishing, so the destructor never abandons the file; a failure below abandons it
    // here instead.
    closed_ = true;
    if (!failed_) {
        try {
            // A null frame flushes the video encoder, after which Duration gives the final length
            // for the sound.
            Status status = video_->Encode(nullptr);
            if (status && audio_)
                status = audio_->Finish(video_->Duration());
            if (status)
                status = output_->Finish();
            if (!status)
                Fail(std::move(status));
        } catch (const std::bad_alloc&) {
            Fail(Failure(FENWIX_ERROR_MEMORY, "out of memory while finishing the file"));
        }
    }
    // Any failure, whether from the worker threads or from finishing, abandons the output file.
    if (failed_) {
        output_->Abandon();
        return FirstFailure();
    }
    return Status::Ok();
}

} // namespace slidecaster::encoder
