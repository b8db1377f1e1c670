// `encode`: one slideshow from pictures straight into a video file, without a project file.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/ProfileChoice.h"
#include "cli/ProgressReporter.h"
#include "cli/StopSignals.h"
#include "model/Random.h"
#include "output/EncodeSlideshow.h"
#include "output/RunLog.h"
#include "platform/BaseFolder.h"
#include "render/PictureDecoder.h"

#include <cstdio>
#include <filesystem>

namespace slidecaster {
namespace {

int Fail(const std::string& message)
{
    std::fprintf(stderr, "slidecaster-cli: %s\n", message.c_str());
    return 1;
}

} // namespace

int RunEncodeCommand(int argc, char** argv)
{
    Arguments args(argc, argv, 2, {"profile", "seconds", "transition-seconds", "effect", "transition", "music", "seed"},
                   {"loop-music", "no-loop-music"});
    const int seconds = args.Int("seconds", 3, 1, 3600);
    const int transitionSeconds = args.Int("transition-seconds", 2, 0, 3600);
    const int effect = args.Int("effect", 20, 0, 21);
    const int transition = args.Int("transition", -1, 0, 18);
    const int seed = args.Int("seed", -1, 0, INT32_MAX);
    if (!args.ok() || args.positional().size() < 2) {
        std::fprintf(stderr, "slidecaster-cli: %s\n", args.ok() ? "encode needs OUT and at least one PICTURE" : args.error().c_str());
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
    if (!music.empty()) {
        if (!std::filesystem::is_regular_file(music.front()))
            return Fail("cannot read the music file " + music.front());
        show.joinedAudioFile = std::filesystem::absolute(music.front()).string();
    }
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
