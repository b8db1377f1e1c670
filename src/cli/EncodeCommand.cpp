// `encode`: one slideshow from pictures straight into a video file, without a project file.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/ProgressReporter.h"
#include "cli/StopSignals.h"
#include "model/Random.h"
#include "model/TvStandard.h"
#include "output/AudioPreparation.h"
#include "output/EncodeSlideshow.h"
#include "output/FrameRateText.h"
#include "output/ProfileChoice.h"
#include "output/RunLog.h"
#include "platform/BaseFolder.h"
#include "render/PictureDecoder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace slidecaster {
namespace {

int Fail(const std::string& message)
{
    std::fprintf(stderr, "slidecaster-cli: %s\n", message.c_str());
    return 1;
}

// A private folder for the converted and joined music, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::error_code error;
        std::string pattern
            = (std::filesystem::temp_directory_path(error) / "slidecaster-audio-XXXXXX").string();
        if (!error && mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

int RunEncodeCommand(int argc, char** argv)
{
    Arguments args(argc, argv, 2,
        { "profile", "seconds", "transition-seconds", "effect", "transition", "music", "seed" },
        { "loop-music", "no-loop-music" });
    const int seconds = args.Int("seconds", 3, 1, 3600);
    const int transitionSeconds = args.Int("transition-seconds", 2, 0, 3600);
    const int effect = args.Int("effect", 20, 0, 21);
    const int transition = args.Int("transition", -1, 0, 18);
    const int seed = args.Int("seed", -1, 0, INT32_MAX);
    if (!args.ok() || args.positional().size() < 2) {
        std::fprintf(stderr, "slidecaster-cli: %s\n",
            args.ok() ? "encode needs OUT and at least one PICTURE" : args.error().c_str());
        return PrintUsage();
    }
    if (seed >= 0)
        SharedRandom().Seed(static_cast<std::uint32_t>(seed));

    ProfileGroupSet profiles;
    (void)profiles.LoadProfileGroups(BaseFolder());
    std::string error;
    const OutputProfile* profile = ChooseProfile(profiles, args.Value("profile"), error);
    if (!profile)
        return Fail(error);

    const std::filesystem::path out = std::filesystem::absolute(args.positional().front());
    if (out.extension() != "." + profile->ext)
        std::fprintf(stderr, "slidecaster-cli: note: %s is written as %s (profile \"%s\")\n", out.c_str(),
            profile->ext.c_str(), profile->shortDescription.c_str());

    Slideshow show;
    show.name = out.stem().string();
    show.outputFile = out.string();
    const std::vector<std::string> music = args.Values("music");
    for (const std::string& file : music) {
        if (!std::filesystem::is_regular_file(file))
            return Fail("cannot read the music file " + file);
        auto track = std::make_unique<AudioTrack>();
        track->sourceFile = std::filesystem::absolute(file).string();
        track->title = std::filesystem::path(file).stem().string();
        track->durationSeconds = MeasureAudioLength(track->sourceFile);
        if (track->durationSeconds <= 0)
            return Fail("the music file " + file + " holds no sound the audio converter reads");
        show.tracks.push_back(std::move(track));
    }
    show.RecalcAudioStarts();
    const bool loopMusic = !args.Has("no-loop-music");
    const auto standard = TvStandardOfFrameRate(profile->videoFrameRate.current.value);
    auto chosen = transition >= 0 ? NewTransition(transition) : nullptr;
    for (std::size_t i = 1; i < args.positional().size(); ++i) {
        const std::string& file = args.positional()[i];
        if (ReadPictureSize(file).isEmpty())
            return Fail("cannot read the picture " + file);
        auto picture = std::make_unique<PictureItem>();
        picture->sourceFile = picture->workingFile = std::filesystem::absolute(file).string();
        picture->settings.tvStandard = standard ? ToInt(*standard) : 0;
        EffectInfo& info = picture->settings.effect;
        info.singleSeconds = seconds;
        info.transitionSeconds = transitionSeconds;
        info.effectId = effect;
        if (chosen)
            info.transition = CopyTransition(*chosen);
        show.pictures.push_back(std::move(picture));
    }
    show.RecalcTiming();

    Event stop(Event::Reset::Manual);
    StopSignals stopSignals(stop);

    // The music goes through the same preparation as a project's: converted, joined, looped.
    TemporaryFolder audioFolder;
    if (show.tracks.empty()) {
        // As in a project without music: the silent track, used as it is and never deleted.
        const std::string silent = (BaseFolder() / "menu_pic" / "silent.mp2").string();
        if (std::filesystem::is_regular_file(silent))
            show.joinedAudioFile = ProjectAudioFile(nullptr, silent);
    } else {
        if (audioFolder.path().empty())
            return Fail("cannot create a temporary folder for the music");
        show.SetJoinedAudioPath(audioFolder.path().string(), "mp2");
        // The video may run a little longer than the model's count at the profile's rate: cover both.
        const float modelRate = ModelFrameRate(standard ? *standard : TvStandard::Ntsc);
        std::int64_t seconds = static_cast<std::int64_t>(static_cast<float>(show.frameCount) / modelRate);
        if (const auto rate = ParseFrameRate(profile->videoFrameRate.current.value); rate && rate->num > 0)
            seconds = std::max<std::int64_t>(
                seconds, (EncodedFrameCount(show, *profile) * rate->den + rate->num - 1) / rate->num);
        AudioRequest audio;
        audio.tracks = show.tracks;
        audio.outputFile = show.joinedAudioFile;
        audio.cancelEvent = &stop;
        audio.loopAudio = loopMusic;
        audio.projectSeconds = seconds;
        WriteLog("Begin make slideshow audio");
        const std::int32_t prepared = PrepareAudio(audio);
        WriteLogFormat("End make slideshow audio return value:%d", prepared);
        if (prepared == static_cast<std::int32_t>(AudioResult::Cancelled) || stop.IsSet()) {
            std::fprintf(stderr, "slidecaster-cli: stopped while preparing the music\n");
            return 2;
        }
        if (prepared != 0)
            return Fail("preparing the music failed with code " + std::to_string(prepared)
                + " (see log.txt in the program folder)");
    }

    ProgressReporter progress(out.filename().string(), EncodedFrameCount(show, *profile));
    EncodeRequest request;
    request.tvStandard = standard ? ToInt(*standard) : 0;
    request.slideshow = &show;
    request.stopEvent = &stop;
    request.progress = [&](int value, void*) { progress.Update(value); };
    WriteLog("Begin encode " + out.string());
    const RenderResult result = EncodeSlideshow(request, profile);
    progress.Finish();
    WriteLogFormat("End encode return value:%d", result);

    if (result == kRenderOk) {
        std::printf("%s\n", out.c_str());
        return 0;
    }
    std::error_code ignored;
    std::filesystem::remove(out, ignored); // a partial video must not pass for a finished one
    if (result == kRenderStopped || stopSignals.Received()) {
        std::fprintf(stderr, "slidecaster-cli: stopped; the partial video was removed\n");
        return 2;
    }
    return Fail(result == kRenderDidNotStart
            ? "the encoder could not start (see log.txt in the program folder)"
            : "encoding failed with code " + std::to_string(result) + " (see log.txt in the program folder)");
}

} // namespace slidecaster
