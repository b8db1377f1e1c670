// `encode`: one slideshow from pictures straight into a video file, without a project file.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/ProgressReporter.h"
#include "cli/StopSignals.h"
#include "model/PictureFile.h"
#include "model/PictureImport.h"
#include "model/Random.h"
#include "model/TvStandard.h"
#include "output/AudioPreparation.h"
#include "output/EncodeSlideshow.h"
#include "output/PendingVideoFile.h"
#include "output/ProfileChoice.h"
#include "output/RunLog.h"
#include "output/VideoJob.h"
#include "platform/ProgramFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace slidecaster {
namespace {

// Reports a failure on standard error with the program's prefix and returns exit status 1, so a
// caller can end with a single `return Fail(...)`.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "slidecaster-cli: %s\n", message.c_str());
    return 1;
}

// A private folder for the converted and joined music, removed with everything in it.
class TemporaryFolder {
public:
    // mkdtemp rewrites the trailing XXXXXX of the pattern in place and creates the folder. If the
    // temporary directory cannot be found or mkdtemp fails, path_ stays empty, and callers must
    // check path().empty() before using it.
    TemporaryFolder()
    {
        std::error_code error;
        std::string pattern
            = (std::filesystem::temp_directory_path(error) / "slidecaster-audio-XXXXXX").string();
        if (!error && mkdtemp(pattern.data()))
            path_ = pattern;
    }
    // Removes the folder and everything in it, ignoring errors. An empty path means nothing was
    // created, so nothing is touched.
    ~TemporaryFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    // Copying is forbidden so that exactly one object owns the folder and removes it exactly once.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

// Builds a Slideshow in memory from the command line, prepares its music, encodes it into a
// temporary file beside OUT and renames that file over OUT. Returns 0 after printing OUT, 1 on a
// failure, 2 when stopped, or PrintUsage's result for bad arguments.
int RunEncodeCommand(int argc, char** argv)
{
    Arguments args(argc, argv, 2,
        { "profile", "seconds", "transition-seconds", "effect", "transition", "music", "seed", "fill" },
        { "loop-music", "no-loop-music" });
    const int seconds = args.Int("seconds", 3, 1, 3600);
    const int transitionSeconds = args.Int("transition-seconds", 2, 0, 3600);
    const int effect = args.Int("effect", 20, 0, 21);
    const int transition = args.Int("transition", -1, 0, 18);
    const int seed = args.Int("seed", -1, 0, INT32_MAX);
    const auto fillText = args.Value("fill");
    // With no --fill the colour fill is used. Unrecognised text gives an empty optional, which is
    // rejected just below before any other argument check.
    const std::optional<BackgroundFill> fill
        = fillText ? ParseBackgroundFill(*fillText) : BackgroundFill::Colour;
    if (!fill) {
        std::fprintf(stderr, "slidecaster-cli: --fill takes colour or blur\n");
        return PrintUsage();
    }
    // The first positional word is OUT and every later one is a picture, so at least two are
    // needed.
    if (!args.ok() || args.positional().size() < 2) {
        std::fprintf(stderr, "slidecaster-cli: %s\n",
            args.ok() ? "encode needs OUT and at least one PICTURE" : args.error().c_str());
        return PrintUsage();
    }
    if (seed >= 0)
        SharedRandom().Seed(static_cast<std::uint32_t>(seed));

    ProfileGroupSet profiles;
    (void)profiles.LoadProfileGroups(CurrentProgramFolders().data);
    const std::filesystem::path named = std::filesystem::absolute(args.positional().front());
    if (std::filesystem::is_directory(named))
        return Fail(named.string() + " is a folder; name the video file to write");
    const VideoFileChoice choice = ChooseProfileForFile(profiles, args.Value("profile"), named);
    if (!choice.profile)
        return Fail(choice.error);
    const OutputProfile* profile = choice.profile;
    const std::filesystem::path& out = choice.file;
    // A note from the profile choice is only reported; the run continues.
    if (!choice.note.empty())
        std::fprintf(stderr, "slidecaster-cli: note: %s\n", choice.note.c_str());
    if (std::filesystem::is_directory(out))
        return Fail(out.string() + " is a folder; name the video file to write");

    Slideshow show;
    // The slideshow takes its name from OUT: "trip.mp4" gives "trip".
    show.name = out.stem().string();
    show.outputFile = out.string();
    const std::vector<std::string> music = args.Values("music");
    // Every music file must be a regular file with a positive measured length. The first one that
    // fails ends the run before any picture is looked at.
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
    // Music loops unless --no-loop-music is given.
    const bool loopMusic = !args.Has("no-loop-music");
    const auto standard = TvStandardOfFrameRate(profile->videoFrameRate.current.value);
    auto chosen = transition >= 0 ? NewTransition(transition) : nullptr;
    // The picture types of folder imports. A picture that is missing or does not decode keeps its
    // slide (showing the background) and is named when the video is made; with no readable picture
    // at all there is nothing to make.
    std::string firstProblem;
    bool anyReadable = false;
    for (std::size_t i = 1; i < args.positional().size(); ++i) {
        const std::string& file = args.positional()[i];
        // A file of an unaccepted type gets no slide at all. A file that is accepted but
        // unreadable still gets a slide below.
        if (!IsAcceptedPictureFile(file)) {
            std::fprintf(stderr, "slidecaster-cli: skipped %s: %s\n", file.c_str(),
                UnacceptedTypeReason(file).c_str());
            continue;
        }
        const PictureCheck check = CheckPictureFile(file);
        if (check.verdict == PictureVerdict::Readable)
            anyReadable = true;
        else if (firstProblem.empty())
            firstProblem = file + ": " + PictureCheckText(check);
        auto picture = std::make_unique<PictureItem>();
        // Source and working file are the same path, so `info` shows no working_file for these
        // pictures.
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
    // If every picture was skipped by type, firstProblem is empty and the message has no
    // parenthesised part.
    if (!anyReadable)
        return Fail(
            "none of the pictures can be read" + (firstProblem.empty() ? "" : " (" + firstProblem + ")"));
    show.RecalcTiming();

    // A manual-reset event stays set once signalled. Audio preparation and encoding share it, so
    // one stop request ends whichever of the two is running.
    Event stop(Event::Reset::Manual);
    StopSignals stopSignals(stop);

    // The music goes through the job's own preparation: converted, joined, looped alike.
    TemporaryFolder audioFolder;
    if (show.tracks.empty()) {
        // As in a project without music: the silent track, used as it is and never deleted.
        const std::string silent = (CurrentProgramFolders().data / "menu_pic" / "silent.mp2").string();
        // When the silent track is missing, no audio file is set and encoding still goes ahead.
        if (std::filesystem::is_regular_file(silent))
            show.joinedAudioFile = ProjectAudioFile(nullptr, silent);
    } else {
        // The temporary folder is required only when there is music to convert.
        if (audioFolder.path().empty())
            return Fail("cannot create a temporary folder for the music");
        const JobAudio audio
            = PlanJobAudio(show, audioFolder.path().string(), loopMusic, show.DurationSeconds());
        WriteLog("Begin make slideshow audio");
        const int prepared = PrepareJobAudio(audio, stop);
        WriteLogFormat("End make slideshow audio return value:%d", prepared);
        // Stop is also checked after a successful preparation, so a late stop request still ends
        // with status 2.
        if (prepared == static_cast<int>(AudioResult::Cancelled) || stop.IsSet()) {
            std::fprintf(stderr, "slidecaster-cli: stopped while preparing the music\n");
            return 2;
        }
        if (prepared != 0)
            return Fail("preparing the music failed: " + AudioResultText(prepared));
    }

    // The video is written beside OUT and renamed over it only when it is complete.
    int errorNumber = 0;
    // On failure errorNumber holds an errno value, turned into readable text through the generic
    // category.
    std::optional<PendingVideoFile> pending = PendingVideoFile::Create(out, errorNumber);
    if (!pending)
        return Fail("cannot write in " + out.parent_path().string() + ": "
            + std::error_code(errorNumber, std::generic_category()).message());
    show.outputFile = pending->TemporaryPath();

    // The frame total lets the reporter turn the job's progress fraction into frames per second.
    ProgressReporter progress(out.filename().string(), EncodedFrameCount(show, *profile));
    EncodeRequest request;
    request.slideshow = &show;
    request.fill = *fill;
    request.stopEvent = &stop;
    // Both callbacks capture `progress` by reference; this is sound because EncodeSlideshow
    // returns within this scope. Notes go through Note so the progress bar line is cleared first.
    request.progress = [&](int value) { progress.Update(value); };
    request.pictureNotDrawn
        = [&](const std::string& message) { progress.Note("slidecaster-cli: " + message); };
    WriteLog("Begin encode " + out.string());
    std::string reason;
    const RenderResult result = EncodeSlideshow(request, profile, &reason);
    // Finish ends the progress line before any result message is printed.
    progress.Finish();
    WriteLogFormat("End encode return value:%d", result);

    if (result == kRenderOk) {
        if (const int error = pending->Commit(true); error != 0)
            return Fail("cannot put the video in place as " + out.string() + ": "
                + std::error_code(error, std::generic_category()).message());
        // Only OUT's path goes to standard output, so a script can read it.
        std::printf("%s\n", out.c_str());
        return 0;
    }
    // A received stop signal turns any failed result into status 2. The temporary file was never
    // committed, so OUT is unchanged.
    if (result == kRenderStopped || stopSignals.Received()) {
        std::fprintf(stderr, "slidecaster-cli: stopped; %s was left as it was\n", out.c_str());
        return 2;
    }
    return Fail("encoding failed: " + reason);
}

} // namespace slidecaster
