// `create`: a project file from pictures and folders, with the preferences' defaults unless told otherwise.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/StderrNotifier.h"
#include "model/ImageEffectKind.h"
#include "model/MusicFit.h"
#include "model/PictureImport.h"
#include "model/Preferences.h"
#include "model/ProjectFile.h"
#include "model/WorkingFolders.h"
#include "output/ProjectWiring.h"
#include "platform/ProgramFolders.h"

#include <cstdio>
#include <filesystem>

namespace slidecaster {
namespace fs = std::filesystem;

namespace {

void ReportSkipped(const ImportResult& result)
{
    for (const SkippedFile& file : result.skipped)
        std::fprintf(stderr, "slidecaster-cli: skipped %s: %s\n", file.path.c_str(), file.reason.c_str());
}

// Every failure after the project is created goes through here, so DiscardUnsavedProjectFolder
// runs before the exit code 1.
int Fail(SlideshowProject& project, const std::string& reason)
{
    std::fprintf(stderr, "slidecaster-cli: %s\n", reason.c_str());
    DiscardUnsavedProjectFolder(project);
    return 1;
}

} // namespace

int RunCreateCommand(int argc, char** argv)
{
    // Reading starts at argv[2] because argv[1] is the command's name.
    Arguments args(argc, argv, 2,
        { "music", "seconds", "transition-seconds", "effect", "transition", "tv", "seed", "fill" },
        { "loop-music", "no-loop-music", "overwrite", "fit-music" });
    // Each numeric option falls back to -1 when absent, and the code below reads a negative value
    // as "not given".
    const int seconds = args.Int("seconds", -1, kMinDisplaySeconds, kMaxDisplaySeconds);
    const int transitionSeconds
        = args.Int("transition-seconds", -1, kMinTransitionSeconds, kMaxTransitionSeconds);
    const int effect = args.Int("effect", -1, 0, kImageEffectKindCount - 1);
    const int transition = args.Int("transition", -1, 0, kTransitionKindCount - 1);
    // The seed is read through Int, so it is limited to 0..INT32_MAX and then widened. When
    // absent, -1 is passed on to StartWiredProject.
    const long long seed = args.Int("seed", -1, 0, INT32_MAX);
    const auto tv = args.Value("tv");
    const auto fillText = args.Value("fill");
    const std::optional<BackgroundFill> fill = fillText ? ParseBackgroundFill(*fillText) : std::nullopt;
    // The usage text is shown for bad options, for fewer than two positional words (the project
    // file plus at least one picture or folder), for a tv value other than ntsc or pal, for both
    // loop options at once, or for a fill that ParseBackgroundFill rejects. Only option errors
    // print a message first.
    if (!args.ok() || args.positional().size() < 2 || (tv && *tv != "ntsc" && *tv != "pal")
        || (args.Has("loop-music") && args.Has("no-loop-music")) || (fillText && !fill)) {
        if (!args.ok())
            std::fprintf(stderr, "slidecaster-cli: %s\n", args.error().c_str());
        return PrintUsage();
    }
    const std::string projectFile = fs::absolute(args.positional()[0]).lexically_normal().string();
    std::vector<std::string> paths(args.positional().begin() + 1, args.positional().end());
    const std::vector<std::string> music = args.Values("music");
    std::error_code error;
    // The error_code overloads report a failed query as false instead of throwing.
    if (fs::is_directory(projectFile, error)) {
        std::fprintf(stderr, "slidecaster-cli: %s is a folder\n", projectFile.c_str());
        return 1;
    }
    // symlink_status is used so that a dangling link at the path still counts as an existing file.
    if (fs::exists(fs::symlink_status(projectFile, error)) && !args.Has("overwrite")) {
        std::fprintf(stderr, "slidecaster-cli: %s already exists; give --overwrite to replace it\n",
            projectFile.c_str());
        return 1;
    }
    for (const std::string& path : paths)
        if (!fs::exists(path, error)) {
            std::fprintf(stderr, "slidecaster-cli: no such picture or folder: %s\n", path.c_str());
            return 1;
        }
    for (const std::string& track : music)
        if (!fs::is_regular_file(track, error)) {
            std::fprintf(stderr, "slidecaster-cli: no such music file: %s\n", track.c_str());
            return 1;
        }

    // All the checks above run before the project exists, so their early returns leave nothing to
    // discard.
    SlideshowProject project(CurrentProgramFolders().data);
    StderrNotifier notifier;
    ProjectWiring wiring(notifier);
    StartWiredProject(project, wiring, seed);

    // Music looping and the fill are preferences the make-video job reads: saved before the other options,
    // which hold for this project only (saving redraws the default effect and would write them too).
    if (args.Has("loop-music") || args.Has("no-loop-music") || fill) {
        if (args.Has("loop-music") || args.Has("no-loop-music"))
            project.paths.loopAudio = args.Has("loop-music");
        if (fill)
            project.paths.backgroundFill = *fill;
        (void)SavePreferences(project);
    }
    // The other options override the preferences for this project only.
    EffectInfo& defaults = project.defaults.effect;
    // These settings go on the project defaults after preferences have been saved, so they stay
    // out of the preferences.
    if (seconds >= 0)
        defaults.singleSeconds = seconds;
    if (transitionSeconds >= 0)
        defaults.transitionSeconds = transitionSeconds;
    // Random sets no effect id; the per-picture loop below skips it, so every picture draws its
    // own effect.
    if (effect == static_cast<int>(ImageEffectKind::Random))
        defaults.initType = 3; // each picture draws its own
    if (transition >= 0) {
        defaults.transition.reset();
        defaults.transition = NewTransition(transition); // 18 is the placeholder: a kind drawn per picture
    }
    if (tv)
        project.defaults.tvStandard = ToInt(*tv == "pal" ? TvStandard::Pal : TvStandard::Ntsc);

    // Files form one slideshow, placed where the first file was named; every folder makes its own.
    std::vector<std::string> files;
    // All non-folder paths are gathered first, so they form a single slideshow together.
    for (const std::string& path : paths)
        if (!fs::is_directory(path, error))
            files.push_back(fs::absolute(path).lexically_normal().string());
    bool filesDone = false;
    // Pictures bring their default music only when no --music is given.
    const bool defaultMusic = music.empty();
    // Paths are handled in the order given, and the files' slideshow is made when the first file
    // is reached. For example, "a/ x.jpg b/ y.jpg" gives the slideshows a, then {x, y}, then b.
    for (const std::string& path : paths) {
        if (fs::is_directory(path, error)) {
            const std::vector<ImportResult> results = ImportPictureFolders(
                project, { fs::absolute(path).lexically_normal().string() }, defaultMusic);
            for (const ImportResult& result : results)
                ReportSkipped(result);
            if (!results.empty() && results.front().status == ImportStatus::Empty)
                std::fprintf(stderr, "slidecaster-cli: no pictures in %s\n", path.c_str());
            // TooMany stops the whole loop, so later paths, files included, are not imported.
            if (!results.empty() && results.front().status == ImportStatus::TooMany)
                break;
        } else if (!filesDone) {
            filesDone = true;
            const ImportResult result = AddSlideshowWithPictures(project, files, defaultMusic);
            ReportSkipped(result);
            if (result.status == ImportStatus::Empty)
                std::fprintf(stderr, "slidecaster-cli: none of the pictures could be read\n");
        }
    }
    if (project.slideshows.empty())
        return Fail(project, "no slideshow could be made: no readable pictures");

    // Each --music track is added to every slideshow, in the order given.
    for (auto& show : project.slideshows) {
        for (const std::string& track : music)
            show->AddAudio(fs::absolute(track).lexically_normal().string(), project.paths.projectFolder);
        // A fixed image effect: effect ids 1 to 3 cannot be expressed as a family, so set them directly.
        if (effect >= 0 && effect != static_cast<int>(ImageEffectKind::Random))
            for (auto& picture : show->pictures) {
                picture->settings.effect.effectId = effect;
                // For example, effect 2 sets effectId 2 with initType 0, while an effect of 4 or
                // more other than None also becomes the initType.
                picture->settings.effect.initType
                    = effect >= 4 && effect != static_cast<int>(ImageEffectKind::None) ? effect : 0;
            }
    }
    // The output size is checked after music and effects are in place and before any fitting.
    project.CheckOutputSize();
    // Fitting is all or nothing: a slideshow the music cannot fit leaves every time as chosen.
    if (args.Has("fit-music")) {
        // Fitting works across all slideshows. A non-zero status fails the command before
        // projectFile is set or anything is saved.
        const MusicFitResult fit = FitSlideshowsToMusic(project);
        for (const std::string& message : fit.messages)
            std::fprintf(stderr, "slidecaster-cli: %s\n", message.c_str());
        if (fit.status != 0)
            return Fail(project, "the display times were not fitted to the music; no project was written");
    }
    project.paths.projectFile = projectFile;
    if (!SaveProjectSilently(project))
        return Fail(project, "cannot write " + projectFile);
    project.services.Log("Save project to " + projectFile);
    // The summary goes to standard error, one line per slideshow: its name, picture and track
    // counts, and duration in seconds.
    for (const auto& show : project.slideshows)
        std::fprintf(stderr, "%s: %zu pictures, %zu tracks, %d s\n", show->name.c_str(),
            show->pictures.size(), show->tracks.size(), show->DurationSeconds());
    return 0;
}

} // namespace slidecaster
