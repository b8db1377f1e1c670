// `make` and `demo`: the make-video job driven from the command line, with progress on standard
// error, Ctrl-C as Cancel, and the video paths on standard output.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/ProgressReporter.h"
#include "cli/StderrNotifier.h"
#include "cli/StopSignals.h"
#include "editing/Decoration.h"
#include "editing/PictureBake.h"
#include "model/MarkupDocument.h"
#include "model/PictureImport.h"
#include "model/ProjectFile.h"
#include "model/WorkingFolders.h"
#include "output/EncodeSlideshow.h"
#include "output/ProfileChoice.h"
#include "output/ProfileGroup.h"
#include "output/ProjectWiring.h"
#include "output/VideoJob.h"
#include "platform/ProgramFolders.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace slidecaster {
namespace fs = std::filesystem;
namespace {

class CommandLineObserver final : public VideoJobObserver {
public:
    explicit CommandLineObserver(ProgressReporter& progress)
        : progress_(progress)
    {
    }
    // One line each: a message's own line breaks become blanks.
    void JobMessage(JobNotice kind, std::string_view text, std::string_view) override
    {
        if (kind == JobNotice::Success)
            return;
        std::string line(text);
        std::replace(line.begin(), line.end(), '\n', ' ');
        progress_.Note("slidecaster-cli: " + line);
    }
    void JobProgress(int position) override { progress_.Update(position); }

private:
    ProgressReporter& progress_;
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "slidecaster-cli: %s\n", message.c_str());
    return 1;
}

// Runs the job over the loaded project and prints the videos it made.
int MakeVideos(SlideshowProject& project, const OutputProfile& profile)
{
    for (auto& slideshow : project.slideshows)
        slideshow->RecalcTiming();
    project.CheckOutputSize();
    std::int64_t frames = 0;
    for (const auto& slideshow : project.slideshows)
        if (!slideshow->pictures.empty())
            frames += EncodedFrameCount(*slideshow, profile);

    Event interrupted(Event::Reset::Manual);
    StopSignals stopSignals(interrupted);
    ProgressReporter progress("making videos", frames);
    CommandLineObserver observer(progress);
    VideoJob job(project, profile, observer, {});
    switch (job.Start()) {
    case VideoJob::StartStatus::Started:
        break;
    case VideoJob::StartStatus::NoSlideshow:
        return Fail("the project has no slideshow");
    default:
        return 1; // the observer has said why
    }
    while (job.IsRunning())
        if (interrupted.Wait(std::chrono::milliseconds(100)))
            job.Stop();
    const int result = job.Wait();
    progress.Finish();
    if (result == 2 || stopSignals.Received()) {
        std::fprintf(stderr, "slidecaster-cli: STOPED! (the output folder was left as it was)\n");
        return 2;
    }
    if (result != 0)
        return 1; // the observer has said why
    for (const auto& slideshow : project.slideshows)
        if (!slideshow->pictures.empty())
            std::printf("%s\n", slideshow->outputFile.c_str());
    return 0;
}

// The profile chosen with --profile, or the current one suited to the project's TV standard; applied
// to the project.
const OutputProfile* UseProfile(SlideshowProject& project, ProjectWiring& wiring, const Arguments& args)
{
    std::string error;
    ProfileGroupSet* profiles = wiring.Profiles();
    const OutputProfile* profile
        = profiles ? ChooseProjectProfile(project, *profiles, args.Value("profile"), error) : nullptr;
    if (!profile)
        Fail(error.empty() ? "no output profiles in the program folder" : error);
    return profile;
}

void UseOutputFolder(SlideshowProject& project, const Arguments& args)
{
    if (const auto output = args.Value("output"))
        project.defaults.outputFolder = fs::absolute(*output).lexically_normal().string();
}

// The project folder an earlier demo saved in `file` worked in, when it is one of the program folder's
// own and still there.
std::optional<std::string> EarlierDemoFolder(const fs::path& file)
{
    std::error_code error;
    MarkupDocument document;
    if (!fs::is_regular_file(file, error) || !document.LoadFile(file) || !document.FindElement("rudadir")
        || !document.EnterElement() || !document.FindElement("Working Path"))
        return std::nullopt;
    const fs::path folder = fs::path(document.ElementText()).lexically_normal();
    if (folder.parent_path() != CurrentProgramFolders().work.lexically_normal()
        || !folder.filename().string().starts_with("Project_")
        || !fs::is_directory(fs::symlink_status(folder, error)))
        return std::nullopt;
    return folder.string();
}

} // namespace

int RunMakeCommand(int argc, char** argv)
{
    Arguments args(argc, argv, 2, { "output", "profile", "fill" }, {});
    const auto fillText = args.Value("fill");
    const std::optional<BackgroundFill> fill = fillText ? ParseBackgroundFill(*fillText) : std::nullopt;
    if (fillText && !fill) {
        std::fprintf(stderr, "slidecaster-cli: --fill takes colour or blur\n");
        return PrintUsage();
    }
    if (!args.ok() || args.positional().size() != 1) {
        std::fprintf(
            stderr, "slidecaster-cli: %s\n", args.ok() ? "make needs one FILE.prg" : args.error().c_str());
        return PrintUsage();
    }
    const std::string file = fs::absolute(args.positional().front()).lexically_normal().string();
    if (!fs::is_regular_file(file))
        return Fail("no such project file: " + file);
    SlideshowProject project(CurrentProgramFolders().data);
    StderrNotifier notifier;
    ProjectWiring wiring(notifier);
    StartWiredProject(project, wiring, -1);
    // The project works in the folder it was saved with: the start-up's own folder is not needed.
    DiscardUnsavedProjectFolder(project);
    std::vector<SkippedFile> skipped;
    if (!OpenProject(project, file, &skipped)) {
        DiscardUnsavedProjectFolder(project);
        return Fail("cannot read the project " + file);
    }
    for (const SkippedFile& picture : skipped)
        std::fprintf(stderr, "slidecaster-cli: left out picture %s: %s\n", picture.path.c_str(),
            picture.reason.c_str());
    // Edited pictures whose baked copies are gone are baked again (or show their sources).
    (void)RestoreMissingWorkingFiles(project, DecorationFolder());
    const OutputProfile* profile = UseProfile(project, wiring, args);
    if (!profile)
        return 1;
    UseOutputFolder(project, args);
    if (fill)
        project.paths.backgroundFill = *fill; // this run only: the preference stays as it is
    return MakeVideos(project, *profile);
}

int RunDemoCommand(int argc, char** argv)
{
    Arguments args(argc, argv, 2, { "output", "profile", "seed" }, {});
    const int seed = args.Int("seed", -1, 0, INT32_MAX);
    if (!args.ok() || !args.positional().empty()) {
        std::fprintf(
            stderr, "slidecaster-cli: %s\n", args.ok() ? "demo takes only options" : args.error().c_str());
        return PrintUsage();
    }
    SlideshowProject project(CurrentProgramFolders().data);
    StderrNotifier notifier;
    ProjectWiring wiring(notifier);
    StartWiredProject(project, wiring, seed);
    const OutputProfile* profile = UseProfile(project, wiring, args);
    if (!profile)
        return 1;
    UseOutputFolder(project, args);
    // A demo made into this folder before is the same project made again: it works in the earlier
    // project folder, whose record says which videos in the output folder are its own to replace.
    if (const auto earlier = EarlierDemoFolder(fs::path(project.defaults.outputFolder) / "demo.prg")) {
        DiscardUnsavedProjectFolder(project);
        project.paths.projectFolder = *earlier;
        SetWorkingFolder(project, *earlier);
        CreateProjectFolder(project, project.defaults.tempFolder);
        UseOutputFolder(project, args);
    }

    // Two slideshows of the sample pictures, random image effects and transitions, the sample music.
    EffectInfo& defaults = project.defaults.effect;
    defaults.initType = 3;
    defaults.singleSeconds = 4;
    defaults.transitionSeconds = 2;
    defaults.transition = NewTransition(TransitionKind::Random);
    const fs::path samples = CurrentProgramFolders().data / "menu_pic";
    const std::vector<std::vector<std::string>> shows = {
        { (samples / "0.jpg").string(), (samples / "1.jpg").string(), (samples / "2.jpg").string() },
        { (samples / "3.jpg").string(), (samples / "4.jpg").string(), (samples / "5.jpg").string() },
    };
    for (const auto& pictures : shows)
        if (AddSlideshowWithPictures(project, pictures, true).status != ImportStatus::Added) {
            DiscardUnsavedProjectFolder(project);
            return Fail("the sample pictures in " + samples.string() + " cannot be read");
        }
    fs::create_directories(project.defaults.outputFolder);
    project.paths.projectFile = (fs::path(project.defaults.outputFolder) / "demo.prg").string();
    project.CheckOutputSize();
    if (!SaveProjectSilently(project))
        return Fail("cannot write " + project.paths.projectFile);
    std::fprintf(stderr, "slidecaster-cli: project saved as %s\n", project.paths.projectFile.c_str());
    return MakeVideos(project, *profile);
}

} // namespace slidecaster
