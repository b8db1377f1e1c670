// Audio preparation: converts the music tracks through the audio converter module and joins them.
#include "output/AudioPreparation.h"

#include "model/Slideshow.h"
#include "modules/audioconv/xToMp2.h"
#include "output/LibraryMessages.h"
#include "output/RunLog.h"
#include "platform/ProgramFolders.h"
#include "platform/SharedModule.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

namespace slidecaster {
namespace fs = std::filesystem;
namespace {

// The module and both entry points, resolved together right after loading. A missing entry point is
// named in the run log and left null; the module's handle closes with this object.
struct AudioConverterModule {
    SharedModule module;
    XToMp2Function* convert = nullptr;
    GetFileTimeLengthFunction* length = nullptr;

    static AudioConverterModule Load()
    {
        AudioConverterModule bound;
        std::string error;
        bound.module = SharedModule::Open(CurrentProgramFolders().modules / XTOMP2_MODULE_FILE, &error);
        if (!bound.module) {
            WriteLog("Cannot load " XTOMP2_MODULE_FILE ": " + error);
            return bound;
        }
        bound.convert = bound.module.Entry<XToMp2Function>(XTOMP2_CONVERT_ENTRY, &error);
        if (!bound.convert)
            WriteLog("Missing audio converter entry point: " + error);
        bound.length = bound.module.Entry<GetFileTimeLengthFunction>(XTOMP2_LENGTH_ENTRY, &error);
        if (!bound.length)
            WriteLog("Missing audio converter entry point: " + error);
        return bound;
    }
    explicit operator bool() const { return static_cast<bool>(module); }
};

bool Cancelled(const Event* event)
{
    return event && event->IsSet();
}

// Handed to the module: it only looks at the event, so the caller still sees the signal afterwards.
int IsCancelled(void* user)
{
    return static_cast<const Event*>(user)->IsSet() ? 1 : 0;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    return fs::absolute(a, error).lexically_normal() == fs::absolute(b, error).lexically_normal();
}

constexpr std::size_t kMaxTitleBytes = 200;

constexpr std::int32_t ToCode(AudioResult result)
{
    return static_cast<std::int32_t>(result);
}

// Appends the whole of `source` to `output`; false when it cannot be read or written.
bool AppendFile(const std::string& source, std::FILE* output, std::vector<char>& buffer)
{
    File input(std::fopen(source.c_str(), "rb"));
    if (!input)
        return false;
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), input.get());
        if (got > 0 && std::fwrite(buffer.data(), 1, got, output) != got)
            return false;
        if (got < buffer.size())
            return !std::ferror(input.get());
    }
}

} // namespace

std::string ConvertedAudioFile(const AudioTrack& track, std::size_t index, const std::string& outputFile)
{
    const fs::path folder = !track.convertedFile.empty() ? fs::path(track.convertedFile).parent_path()
                                                         : fs::path(outputFile).parent_path();
    // Names stay within the file system's 255 bytes with the prefix and extension added;
    // the title is cut on a UTF-8 character boundary.
    std::string title = track.title;
    if (title.size() > kMaxTitleBytes) {
        std::size_t cut = kMaxTitleBytes;
        while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
            --cut;
        title.resize(cut);
    }
    std::string name = std::to_string(index + 1) + "-" + title;
    std::string path = (folder / (name + ".mp2")).string();
    // A slideshow may be called "1-song" too: the joined file must stay apart.
    while (!outputFile.empty() && SameFile(path, outputFile)) {
        name += "-";
        path = (folder / (name + ".mp2")).string();
    }
    return path;
}

std::int64_t AudioPassCount(bool loopAudio, std::int64_t projectSeconds, std::int64_t totalTrackSeconds)
{
    // Without music there is nothing to repeat: one (empty) pass rather than a division by zero.
    if (!loopAudio || totalTrackSeconds <= 0 || projectSeconds <= 0)
        return 1;
    return projectSeconds / totalTrackSeconds + 1;
}

std::int32_t PrepareAudio(const AudioRequest& request)
{
    RouteLibraryMessagesToRunLog();
    std::vector<std::string> converted;
    converted.reserve(request.tracks.size());
    for (std::size_t i = 0; i < request.tracks.size(); ++i) {
        if (!request.tracks[i])
            return ToCode(AudioResult::Failed);
        converted.push_back(ConvertedAudioFile(*request.tracks[i], i, request.outputFile));
    }
    // Truncating the output or converting over a source would destroy the user's music.
    for (const auto& track : request.tracks) {
        bool written = SameFile(track->sourceFile, request.outputFile);
        for (const std::string& file : converted)
            written = written || SameFile(track->sourceFile, file);
        if (written) {
            WriteLog("The music file " + track->sourceFile + " is also a file audio preparation writes");
            return ToCode(AudioResult::Failed);
        }
    }

    for (std::size_t i = 0; i < request.tracks.size(); ++i) {
        const AudioTrack& track = *request.tracks[i];
        std::int32_t result = ToCode(AudioResult::Failed);
        {
            const AudioConverterModule module = AudioConverterModule::Load();
            if (!module) {
                WriteLog("Load audio converter module error");
                return ToCode(AudioResult::Failed);
            }
            WriteLog("Load audio converter module ok");
            // Without the entry point the track stays unconverted; a stale file of an earlier run must
            // not be joined in its place, so this fails here rather than at the join.
            if (!module.convert)
                return ToCode(AudioResult::Failed);
            WriteLogFormat("convering mp3 file %s", track.sourceFile.c_str());
            const XToMp2Cancel cancel { IsCancelled, const_cast<Event*>(request.cancelEvent) };
            result = module.convert(
                track.sourceFile.c_str(), converted[i].c_str(), request.cancelEvent ? &cancel : nullptr);
            WriteLogFormat("converted mp3 file resault: %d", result);
        }
        if (result != 0)
            return result;
        if (Cancelled(request.cancelEvent))
            return ToCode(AudioResult::Cancelled);
    }

    WriteLog("begin join all mp2 file");
    File output(std::fopen(request.outputFile.c_str(), "wb"));
    if (!output)
        return ToCode(AudioResult::Failed);
    auto abandon = [&](AudioResult result) {
        output.reset();
        std::error_code ignored;
        fs::remove(request.outputFile, ignored); // a partial sound track must not pass for a whole one
        return ToCode(result);
    };

    std::int64_t totalSeconds = 0;
    for (const auto& track : request.tracks)
        totalSeconds += std::max<std::int32_t>(track->durationSeconds, 0);
    const std::int64_t passes = AudioPassCount(request.loopAudio, request.projectSeconds, totalSeconds);

    std::vector<char> buffer(64 * 1024); // the one copy buffer
    for (std::int64_t pass = 0; pass < passes; ++pass) {
        for (const std::string& file : converted) {
            if (!AppendFile(file, output.get(), buffer)) {
                WriteLog("Cannot join " + file + " into " + request.outputFile);
                return abandon(AudioResult::Failed);
            }
            if (Cancelled(request.cancelEvent))
                return abandon(AudioResult::Cancelled);
        }
    }
    // A full disk shows at the last flush: never report such a file as made.
    if (std::fflush(output.get()) != 0 || std::ferror(output.get()))
        return abandon(AudioResult::Failed);
    if (std::fclose(output.release()) != 0) {
        std::error_code ignored;
        fs::remove(request.outputFile, ignored);
        return ToCode(AudioResult::Failed);
    }
    for (const std::string& file : converted) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
    WriteLog("end join all mp2 file");
    return ToCode(AudioResult::Ok);
}

std::string AudioResultText(std::int32_t result)
{
    switch (result) {
    case ToCode(AudioResult::Ok):
        return "done";
    case ToCode(AudioResult::Failed):
        return "the audio converter module is missing, or the music could not be converted or joined "
               "(see log.txt)";
    case ToCode(AudioResult::Cancelled):
        return "stopped";
    case XTOMP2_CANNOT_OPEN_SOURCE:
        return "a music file cannot be opened or is not a format the audio converter reads";
    case XTOMP2_NO_AUDIO:
        return "a music file holds no sound";
    case XTOMP2_CANNOT_DECODE:
        return "a music file cannot be decoded";
    case XTOMP2_CANNOT_CREATE_DESTINATION:
        return "the converted music cannot be created in the temp folder";
    case XTOMP2_WRITE_FAILED:
        return "the converted music could not be written completely (is the disk full?)";
    default:
        return "the audio converter failed with code " + std::to_string(result);
    }
}

int MeasureAudioLength(const std::string& path)
{
    RouteLibraryMessagesToRunLog();
    const AudioConverterModule module = AudioConverterModule::Load();
    if (!module) {
        // A length of 1 s for an unmeasured file would let anything in as music; 0 refuses it.
        WriteLog("Load audio converter module error");
        return 0;
    }
    return module.length ? std::max(module.length(path.c_str()), 0) : 0;
}

std::string ProjectAudioFile(const Slideshow* first, const std::string& silentAudio)
{
    if (!first || first->tracks.empty())
        return silentAudio;
    return first->joinedAudioFile;
}

} // namespace slidecaster
