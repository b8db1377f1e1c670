// The module's C entry points: one encoder session at a time, no exception crosses the boundary.
#include "modules/encoder/FenwixEncoder.h"

#include "modules/encoder/EncoderSession.h"

#include <atomic>
#include <cstdarg>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>

using namespace slidecaster::encoder;

namespace {

// Every entry point except encoderSetLog locks the mutex, so the session and error state are only
// changed under it.
struct ModuleState {
    std::mutex mutex;
    std::unique_ptr<EncoderSession> session; // the open file, if any
    Status initFailure; // a failed initEncoder, reported again by closeEncoder and EncOneFrame
    std::string lastError;
    DisplayAspect nextDisplay = DisplayAspect::FourByThree; // for the next initEncoder only
};

ModuleState& State()
{
    // The module is never unloaded, so this lives until the process exits: a session still open then
    // is stopped and its file removed.
    static ModuleState state;
    return state;
}

// The message is stored only on failure, so a later success keeps the previous error text. Only
// initEncoder clears it.
int32_t Report(ModuleState& state, const Status& status)
{
    if (!status.ok())
        state.lastError = status.message;
    return status.code;
}

// A null argument becomes an empty text, and Open decides what empty means.
std::string Text(const char* text)
{
    return text ? text : "";
}

// FFmpeg's chatter stays quiet unless someone asked for it.
void QuietFfmpeg()
{
    // FFmpeg starts at the INFO level, so only that level is lowered. Any other level set in the
    // process is kept.
    if (av_log_get_level() == AV_LOG_INFO)
        av_log_set_level(AV_LOG_ERROR);
}

// FFmpeg's messages, line by line, to the writer the binding set. A line may come in pieces; each
// thread gathers its own. Repeats are counted, and a session's flood is cut short: the run log is
// never rotated.
class LogRoute {
public:
    static LogRoute& Instance()
    {
        static LogRoute route; // never destroyed: FFmpeg threads may log while the process exits
        return route;
    }

    // The writer is stored before the callback is installed. When clearing, a callback that runs
    // before the default is restored sees null and drops the line.
    void Set(FenwixLogWriter write)
    {
        writer_.store(write);
        av_log_set_callback(write ? &LogRoute::Callback : av_log_default_callback);
    }
    // The line budget restarts with each initEncoder, so every video gets its own 200 lines.
    void NewSession()
    {
        std::lock_guard lock(mutex_);
        lines_ = 0;
    }

private:
    static constexpr int kMaxLinesPerSession = 200;

    static void Callback(void* object, int level, const char* format, va_list arguments)
    {
        // FFmpeg's levels grow less severe as they rise, so INFO, VERBOSE and DEBUG are dropped
        // here.
        if (level > AV_LOG_WARNING)
            return;
        // Each thread keeps its own pending line, so pieces from different FFmpeg threads never
        // mix. printPrefix carries av_log_format_line2's state between calls, telling it whether
        // the next piece starts a line and gets its "[name @ ...]" prefix.
        thread_local std::string pending;
        thread_local int printPrefix = 1;
        char piece[1024];
        av_log_format_line2(object, level, format, arguments, piece, sizeof piece, &printPrefix);
        pending += piece;
        // A line goes out on its line feed, or once 4096 bytes have gathered, so an unterminated
        // message cannot grow without bound.
        if (pending.empty() || (pending.back() != '\n' && pending.size() < 4096))
            return;
        if (pending.back() == '\n')
            pending.pop_back();
        Instance().Emit(pending);
        pending.clear();
    }

    void Emit(const std::string& line)
    {
        const FenwixLogWriter write = writer_.load();
        if (!write || line.empty())
            return;
        std::lock_guard lock(mutex_);
        // Only consecutive duplicates are counted. A, A, A, B writes A, then "repeated 2 times",
        // then B.
        if (line == last_) {
            ++repeats_;
            return;
        }
        if (repeats_ > 0)
            Write(write, "    last message repeated " + std::to_string(repeats_) + " times");
        repeats_ = 0;
        last_ = line;
        Write(write, line);
    }

    void Write(FenwixLogWriter write, const std::string& line)
    {
        // The counter keeps rising past the cap, so the notice is written exactly once at 200 and
        // later lines are dropped. Repeat summaries count toward the budget too.
        if (lines_ < kMaxLinesPerSession)
            write(line.c_str());
        else if (lines_ == kMaxLinesPerSession)
            write("further FFmpeg messages of this video are left out");
        ++lines_;
    }

    std::atomic<FenwixLogWriter> writer_ { nullptr };
    std::mutex mutex_;
    std::string last_;
    int repeats_ = 0;
    int lines_ = 0;
};

} // namespace

extern "C" {

FENWIX_API int32_t initEncoder(int32_t width, int32_t height, const char* outputFile,
    const char* /*rawVideoFile*/, const char* audioFile, const char* audioCodec, const char* audioBitRate,
    const char* audioSampleRate, const char* audioChannels, const char* videoCodec, const char* videoBitRate,
    const char* /*frameSizeName*/, const char* frameRate)
{
    ModuleState& state = State();
    std::lock_guard lock(state.mutex);
    // A second open is refused without touching the stored failure or the open session.
    if (state.session)
        return Report(state, Failure(FENWIX_ERROR_STATE, "initEncoder while another video is open"));
    state.lastError.clear();
    state.initFailure = Status::Ok();
    // The display aspect is consumed here, so it applies to this attempt only, even if the attempt
    // fails.
    const DisplayAspect display = std::exchange(state.nextDisplay, DisplayAspect::FourByThree);
    QuietFfmpeg();
    LogRoute::Instance().NewSession();
    Status status;
    try {
        EncoderArguments arguments;
        arguments.width = width;
        arguments.height = height;
        arguments.outputFile = Text(outputFile);
        arguments.audioFile = Text(audioFile);
        arguments.audioCodec = Text(audioCodec);
        arguments.audioBitRate = Text(audioBitRate);
        arguments.audioSampleRate = Text(audioSampleRate);
        arguments.audioChannels = Text(audioChannels);
        arguments.videoCodec = Text(videoCodec);
        arguments.videoBitRate = Text(videoBitRate);
        arguments.frameRate = Text(frameRate);
        arguments.display = display;
        // The lock stays held through Open, so other entry points wait for it to finish.
        status = EncoderSession::Open(arguments, &state.session);
    } catch (const std::bad_alloc&) {
        status = Failure(FENWIX_ERROR_MEMORY, "out of memory while preparing the video");
    } catch (const std::exception& error) {
        // Any other exception while preparing is also reported with the memory code.
        status = Failure(FENWIX_ERROR_MEMORY, std::string("preparing the video: ") + error.what());
    }
    if (!status.ok()) {
        // Resetting the session drops any session pointer Open left behind after a failure.
        state.session.reset();
        state.initFailure = status;
    }
    return Report(state, status);
}

FENWIX_API int32_t EncOneFrame(const uint8_t* frame)
{
    ModuleState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.session)
        return Report(state,
            state.initFailure.ok() ? Failure(FENWIX_ERROR_STATE, "EncOneFrame before initEncoder")
                                   : state.initFailure);
    try {
        return Report(state, state.session->Push(frame));
    } catch (const std::bad_alloc&) {
        return Report(state, Failure(FENWIX_ERROR_MEMORY, "out of memory while queueing a frame"));
    }
}

FENWIX_API int32_t closeEncoder(void)
{
    ModuleState& state = State();
    std::lock_guard lock(state.mutex);
    // Starting from the stored failure reports a failed initEncoder once. With no session and no
    // failure, the result is FENWIX_OK.
    Status status = state.initFailure;
    state.initFailure = Status::Ok();
    if (state.session) {
        try {
            status = state.session->Close();
        } catch (const std::exception&) {
            status = Failure(FENWIX_ERROR_MEMORY, "out of memory while finishing the video");
        }
        state.session.reset(); // removes the file if Close() did not finish it
    }
    return Report(state, status);
}

FENWIX_API int32_t setDisplayAspect(int32_t num, int32_t den)
{
    ModuleState& state = State();
    std::lock_guard lock(state.mutex);
    // Widening to 64 bits keeps the cross products from overflowing. Any multiple passes, so 8:6
    // is 4:3 since 8*3 == 6*4. A zero or negative denominator fails.
    const int64_t n = num, d = den;
    if (d > 0 && n * 3 == d * 4)
        state.nextDisplay = DisplayAspect::FourByThree;
    else if (d > 0 && n * 9 == d * 16)
        state.nextDisplay = DisplayAspect::SixteenByNine;
    else
        return Report(state,
            Failure(FENWIX_ERROR_ARGUMENT,
                "the display aspect " + std::to_string(num) + ":" + std::to_string(den)
                    + " is neither 4:3 nor 16:9"));
    return FENWIX_OK;
}

FENWIX_API int32_t encoderSampleAspect(int32_t* num, int32_t* den)
{
    ModuleState& state = State();
    std::lock_guard lock(state.mutex);
    if (!num || !den)
        return Report(
            state, Failure(FENWIX_ERROR_ARGUMENT, "encoderSampleAspect without a place for the answer"));
    if (!state.session)
        return Report(state, Failure(FENWIX_ERROR_STATE, "encoderSampleAspect with no video open"));
    // The aspect was fixed when the session opened, so it stays the same for the whole session.
    const Rational aspect = state.session->SampleAspect();
    *num = aspect.num;
    *den = aspect.den;
    return FENWIX_OK;
}

FENWIX_API void encoderSetLog(FenwixLogWriter write)
{
    // This does not lock the module mutex; LogRoute stores the writer atomically.
    LogRoute::Instance().Set(write);
}

FENWIX_API const char* encoderLastError(void)
{
    ModuleState& state = State();
    std::lock_guard lock(state.mutex);
    // The pointer points into lastError, so it changes whenever a later call stores or clears a
    // message.
    return state.lastError.c_str();
}

} // extern "C"
