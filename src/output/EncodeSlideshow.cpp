// Encodes one slideshow into one video file.
#include "output/EncodeSlideshow.h"

#include "model/PictureFile.h"
#include "modules/encoder/FenwixEncoder.h"
#include "output/FrameRateText.h"
#include "output/I420Conversion.h"
#include "output/LibraryMessages.h"
#include "output/PixelAspect.h"
#include "output/ResolutionTable.h"
#include "output/RunLog.h"
#include "output/WidthResampler.h"
#include "platform/ProgramFolders.h"
#include "platform/SharedModule.h"
#include "render/PoolThread.h"
#include "render/RenderSteps.h"
#include "render/SlideshowSource.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace slidecaster {
namespace {

// The encoder's entry points, resolved together right after loading.
constexpr const char* kEncoderModuleFile = "libFenwixEncoder.so";

struct EncoderEntries {
    FenwixInitEncoderFunction init = nullptr;
    FenwixEncOneFrameFunction encodeFrame = nullptr;
    FenwixCloseEncoderFunction close = nullptr;
    FenwixLastErrorFunction lastError = nullptr; // optional
    FenwixSetDisplayAspectFunction setDisplayAspect = nullptr; // optional
    FenwixSampleAspectFunction sampleAspect = nullptr; // optional

    std::string LastError() const { return lastError && lastError() ? lastError() : ""; }

    // The open stream's pixel shape; square when the module does not say.
    PixelAspect StreamPixelAspect() const
    {
        std::int32_t num = 1, den = 1;
        if (!sampleAspect || sampleAspect(&num, &den) != 0)
            return {};
        return { num, den };
    }
};

bool Resolve(const SharedModule& module, EncoderEntries& entries)
{
    std::string error;
    entries.init = reinterpret_cast<FenwixInitEncoderFunction>(module.Symbol("initEncoder", &error));
    if (entries.init)
        entries.encodeFrame
            = reinterpret_cast<FenwixEncOneFrameFunction>(module.Symbol("EncOneFrame", &error));
    if (entries.encodeFrame)
        entries.close = reinterpret_cast<FenwixCloseEncoderFunction>(module.Symbol("closeEncoder", &error));
    entries.lastError = reinterpret_cast<FenwixLastErrorFunction>(module.Symbol("encoderLastError"));
    entries.setDisplayAspect
        = reinterpret_cast<FenwixSetDisplayAspectFunction>(module.Symbol("setDisplayAspect"));
    entries.sampleAspect = reinterpret_cast<FenwixSampleAspectFunction>(module.Symbol("encoderSampleAspect"));
    if (!entries.close) {
        WriteLog("Missing encoder entry point: " + error);
        return false;
    }
    return true;
}

// The texts "initEncoder" takes, from the profile's current values with the codec names mapped to
// the encoder's.
struct EncoderArguments {
    std::string audioCodec, audioBitRate, audioSampleRate, audioChannels, videoCodec, videoBitRate;
};

EncoderArguments ArgumentsOf(const OutputProfile& profile)
{
    EncoderArguments a;
    a.audioCodec = profile.audioCodec.current.value;
    a.audioBitRate = profile.audioBitrate.current.value + "kb";
    a.audioSampleRate = profile.audioSampleRate.current.value;
    const std::string& channels = profile.audioChannel.current.value;
    a.audioChannels = channels.empty() ? std::string() : std::string(1, channels.front());
    a.videoCodec = profile.videoCodec.current.value;
    a.videoBitRate = profile.videoBitrate.current.value + "kb";
    if (a.audioCodec == "aac") {
        a.audioCodec = "libfaac";
    } else if (a.audioCodec == "mp3") {
        a.audioCodec = "libmp3lame";
    } else if (a.audioCodec == "amr_nb") {
        a.audioCodec = "libamr_nb";
        a.audioChannels = std::string(1, '1');
        a.audioSampleRate = "8000";
        a.audioBitRate = "12.2k";
    }
    if (a.videoCodec == "xvid")
        a.videoCodec = "libxvid";
    else if (a.videoCodec == "h263")
        a.videoCodec = "h263p";
    return a;
}

// Why a picture the renderer could not draw failed, in the user's words.
std::string NotDrawnReason(const std::string& file)
{
    const PictureCheck check = CheckPictureFile(file);
    return check.verdict == PictureVerdict::Readable ? "it does not decode" : PictureCheckText(check);
}

} // namespace

std::int64_t EncodedFrameCount(const Slideshow& slideshow, const OutputProfile& profile)
{
    const auto rate = ParseFrameRate(profile.videoFrameRate.current.value);
    if (!rate)
        return 0;
    return TotalRunFrames(SlideshowSource(slideshow, 0xFF000000), *rate);
}

RenderResult EncodeSlideshow(const EncodeRequest& request, const OutputProfile* profile, std::string* reason)
{
    auto fail = [reason](RenderResult result, std::string text) {
        if (reason)
            *reason = std::move(text);
        return result;
    };
    if (!request.slideshow)
        return kRenderDidNotStart;
    RouteLibraryMessagesToRunLog();
    WriteLog("begin Load FenwixEncoder");
    std::string error;
    const SharedModule module
        = SharedModule::Open(CurrentProgramFolders().modules / kEncoderModuleFile, &error);
    if (!module) {
        WriteLog("Cannot load the encoder module: " + error);
        return fail(kRenderDidNotStart, "cannot load the encoder module: " + error);
    }
    EncoderEntries encoder;
    if (!Resolve(module, encoder))
        return fail(kRenderDidNotStart, "the encoder module lacks an entry point (see log.txt)");
    WriteLog("End Load FenwixEncoder");

    if (!profile) {
        WriteLog("No current output profile");
        return fail(kRenderDidNotStart, "no output profile");
    }
    const FrameSizeEntry* size = FindFrameSize(profile->videoSize.current.value);
    const auto rate = ParseFrameRate(profile->videoFrameRate.current.value);
    if (!size || !rate) {
        WriteLog("Unknown frame size or frame rate: " + profile->videoSize.current.value + " "
            + profile->videoFrameRate.current.value);
        return fail(kRenderDidNotStart,
            "the profile's frame size or frame rate is unknown: " + profile->videoSize.current.value + " "
                + profile->videoFrameRate.current.value);
    }

    const Slideshow& slideshow = *request.slideshow;
    const EncoderArguments args = ArgumentsOf(*profile);
    const ProgramFolders folders = CurrentProgramFolders();
    if (folders.perUser) {
        std::error_code folderError;
        std::filesystem::create_directories(folders.scratch, folderError);
    }
    const std::string rawVideo = (folders.scratch / "in.yuv").string();
    char line[4096];
    std::snprintf(line, sizeof line,
        "Begin init encoder rectScreen:%d,%d. m2vFile:%s, strAudioPath:%s, strACodec:%s, strARate:%s, "
        "strASample:%s, strAChannel:%s, strVCodec:%s, strVRate:%s",
        size->width, size->height, slideshow.outputFile.c_str(), slideshow.joinedAudioFile.c_str(),
        args.audioCodec.c_str(), args.audioBitRate.c_str(), args.audioSampleRate.c_str(),
        args.audioChannels.c_str(), args.videoCodec.c_str(), args.videoBitRate.c_str());
    WriteLog(line);
    if (encoder.setDisplayAspect) {
        const bool wide = request.aspectRatio == AspectRatio::SixteenByNine;
        (void)encoder.setDisplayAspect(wide ? 16 : 4, wide ? 9 : 3);
    }
    const int opened = encoder.init(size->width, size->height, slideshow.outputFile.c_str(), rawVideo.c_str(),
        slideshow.joinedAudioFile.c_str(), args.audioCodec.c_str(), args.audioBitRate.c_str(),
        args.audioSampleRate.c_str(), args.audioChannels.c_str(), args.videoCodec.c_str(),
        args.videoBitRate.c_str(), std::string(size->name).c_str(),
        profile->videoFrameRate.current.value.c_str());
    WriteLog("End init encoder");
    if (opened != 0) {
        const std::string why = encoder.LastError();
        WriteLog("The encoder refused its settings: " + std::to_string(opened) + " " + why);
        encoder.close();
        return fail(kRenderDidNotStart, why.empty() ? "the encoder refused its settings" : why);
    }

    // Frames are drawn with square pixels, so that a circle stays round, and resampled to the stored
    // width where the stream's pixels are not square. The height never changes.
    const PixelAspect pixel = encoder.StreamPixelAspect();
    const int drawnWidth = SquarePixelWidth(size->width, pixel);
    std::optional<WidthResampler> toStoredWidth;
    QImage stored;
    if (drawnWidth != size->width) {
        toStoredWidth.emplace(drawnWidth, size->width);
        stored = QImage(size->width, size->height, QImage::Format_RGB32);
        WriteLogFormat(
            "Frames drawn at %dx%d for pixels of %d:%d", drawnWidth, size->height, pixel.num, pixel.den);
    }

    // Everything the worker reads is copied before the first frame.
    SlideshowSource source(slideshow, request.background);
    source.SetFill(request.fill);
    source.SetNotDrawnHandler([&request](int index, const std::string& file) {
        const std::string message = "Picture " + std::to_string(index + 1) + " (" + file
            + ") cannot be drawn: " + NotDrawnReason(file) + "; its slide shows the background";
        WriteLog(message);
        if (request.pictureNotDrawn)
            request.pictureNotDrawn(message);
    });
    std::vector<std::uint8_t> i420(I420FrameSize(size->width, size->height));
    const YuvMatrix matrix = MatrixForFrameHeight(size->height);
    RenderResult result = kRenderOk;
    {
        RenderContext context(RenderMode::Encode, drawnWidth, size->height, source);
        context.encode.encodeFrame = [&](const QImage& frame) {
            if (toStoredWidth) {
                if (!toStoredWidth->Resample(frame, stored))
                    return static_cast<int>(FENWIX_ERROR_ARGUMENT); // not the size the context draws
                ConvertToI420(stored, i420, matrix);
            } else {
                ConvertToI420(frame, i420, matrix);
            }
            return encoder.encodeFrame(i420.data());
        };
        const std::int64_t total = TotalRunFrames(source, *rate);
        context.encode.progressStep = total > 0 ? 65535.0 / static_cast<double>(total) : 0.0;
        if (request.progress)
            context.encode.progressCallback = [&](int progress) { request.progress(progress); };
        context.pacing.stopEvent = request.stopEvent;
        // Standard-definition frames encode in a couple of milliseconds, so decoding a photo (tens of
        // them) would leave the encoder idle: decode the next step's photo while a step renders. HD
        // frames take longer to encode than a photo to decode, and there the second photo in memory
        // is better saved.
        context.decodeAhead.enabled = size->height <= 576;
        // The renderer runs at the lowest priority, off the caller's thread. The encoder's threads (some
        // codecs meet at a barrier on every frame) then never wait for a core it holds, and it still
        // has every moment they leave, which is plenty: rendering costs a fraction of encoding. It
        // runs on a thread of Qt's pool so that Qt draws on that thread alone.
        RunOnPoolThreadAtLowestPriority(
            [&] { result = RunRenderSteps(context, *rate, source.PictureCount()); });
    }
    const int closed = encoder.close();
    if (closed != 0) {
        WriteLog(
            "The encoder could not finish the file: " + std::to_string(closed) + " " + encoder.LastError());
        if (result == kRenderOk)
            result = closed;
    }
    if (result != kRenderOk && result != kRenderStopped)
        return fail(result,
            encoder.LastError().empty() ? "the encoder failed with code " + std::to_string(result)
                                        : encoder.LastError());
    return result;
}

} // namespace slidecaster
