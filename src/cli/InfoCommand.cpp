// `info`: what a project file holds: slideshows, pictures, times, frame counts, size estimate, profile.
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/JsonString.h"
#include "cli/StderrNotifier.h"
#include "model/ImageEffectKind.h"
#include "model/ProjectFile.h"
#include "model/WorkingFolders.h"
#include "output/ProfileChoice.h"
#include "output/ProjectWiring.h"
#include "platform/ProgramFolders.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace slidecaster {
namespace fs = std::filesystem;

namespace {

// Formats with one decimal, so 12.34 gives "12.3".
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Builds the whole JSON object by concatenation. All text goes through JsonString and numbers
// through std::to_string, and the result ends in a newline.
std::string Json(const SlideshowProject& project, const std::string& file)
{
    std::string out = "{\"project\": " + JsonString(file);
    // Any standard other than PAL is reported as "ntsc".
    out += ", \"tv_standard\": "
        + std::string(project.defaults.Standard() == TvStandard::Pal ? "\"pal\"" : "\"ntsc\"");
    if (project.profile)
        out += ", \"profile\": {\"desc_s\": " + JsonString(project.profile->description)
            + ", \"ext\": " + JsonString(project.profile->extension)
            + ", \"frame_rate\": " + JsonString(project.profile->frameRate)
            + ", \"video_bitrate\": " + std::to_string(project.profile->videoBitrateKbps)
            + ", \"audio_bitrate\": " + std::to_string(project.profile->audioBitrateKbps) + "}";
    else
        out += ", \"profile\": null";
    out += ", \"total_frames\": " + std::to_string(project.totalFrames);
    out += ", \"seconds\": " + std::to_string(project.DurationSeconds());
    out += ", \"estimated_size_mb\": " + Number(project.estimatedSizeMB);
    out += ", \"slideshows\": [";
    for (std::size_t s = 0; s < project.slideshows.size(); ++s) {
        const Slideshow& show = *project.slideshows[s];
        // A comma is placed before every element except the first, so no trailing comma appears.
        out += s ? ", " : "";
        out += "{\"name\": " + JsonString(show.name) + ", \"pictures\": [";
        for (std::size_t p = 0; p < show.pictures.size(); ++p) {
            const PictureItem& picture = *show.pictures[p];
            const EffectInfo& effect = picture.settings.effect;
            // A picture without a transition reports kind 0, and its name is looked up the same
            // way as any other kind.
            const int kind = effect.transition ? effect.transition->kind : 0;
            out += p ? ", " : "";
            out += "{\"path\": " + JsonString(picture.sourceFile);
            // working_file appears only when the picture works from a different file than its
            // source, such as a baked edited copy.
            if (picture.workingFile != picture.sourceFile)
                out += ", \"working_file\": " + JsonString(picture.workingFile);
            out += ", \"start_seconds\": " + std::to_string(picture.startSeconds);
            out += ", \"display_seconds\": " + std::to_string(effect.singleSeconds);
            out += ", \"transition_seconds\": " + std::to_string(effect.transitionSeconds);
            out += ", \"transition\": " + std::to_string(kind);
            out += ", \"transition_name\": " + JsonString(TransitionListName(kind));
            out += ", \"effect\": " + std::to_string(effect.effectId);
            out += ", \"effect_name\": " + JsonString(ImageEffectName(effect.effectId));
            out += ", \"edits\": " + std::to_string(picture.edits.size()) + "}";
        }
        out += "], \"music\": [";
        for (std::size_t t = 0; t < show.tracks.size(); ++t)
            out += (t ? ", " : "") + JsonString(show.tracks[t]->sourceFile);
        out += "], \"frame_count\": " + std::to_string(show.frameCount);
        out += ", \"seconds\": " + std::to_string(show.DurationSeconds());
        out += ", \"output_file\": " + JsonString(show.outputFile) + "}";
    }
    return out + "]}\n";
}

// Produces the human-readable form: a project summary, then for each slideshow a header line, its
// music lines, and one line per picture with start, display and transition seconds, transition
// name, effect name and source path.
std::string Text(const SlideshowProject& project, const std::string& file)
{
    std::string out = "project " + file + "\n";
    out += "profile "
        + (project.profile ? project.profile->description + " (" + project.profile->extension + ", "
                    + project.profile->frameRate + " fps)"
                           : std::string("none"))
        + "\n";
    out += std::to_string(project.slideshows.size()) + " slideshows, "
        + std::to_string(project.TotalPictureCount()) + " pictures, " + std::to_string(project.totalFrames)
        + " frames, " + std::to_string(project.DurationSeconds()) + " s, about "
        + Number(project.estimatedSizeMB) + " MB\n";
    for (const auto& show : project.slideshows) {
        out += "\n" + show->name + ": " + std::to_string(show->pictures.size()) + " pictures, "
            + std::to_string(show->frameCount) + " frames, " + std::to_string(show->DurationSeconds())
            + " s -> " + show->outputFile + "\n";
        for (const auto& track : show->tracks)
            out += "  music " + track->startText + " " + track->durationText + " " + track->sourceFile + "\n";
        for (const auto& picture : show->pictures) {
            const EffectInfo& effect = picture->settings.effect;
            const int kind = effect.transition ? effect.transition->kind : 0;
            out += "  " + picture->startText + " " + std::to_string(effect.singleSeconds) + " s + "
                + std::to_string(effect.transitionSeconds) + " s " + std::string(TransitionListName(kind))
                + ", " + std::string(ImageEffectName(effect.effectId)) + "  " + picture->sourceFile + "\n";
        }
    }
    return out;
}

} // namespace

// Accepts exactly one project file plus an optional --json flag. Returns 0, 1, or PrintUsage's
// result.
int RunInfoCommand(int argc, char** argv)
{
    Arguments args(argc, argv, 2, {}, { "json" });
    if (!args.ok() || args.positional().size() != 1) {
        if (!args.ok())
            std::fprintf(stderr, "slidecaster-cli: %s\n", args.error().c_str());
        return PrintUsage();
    }
    // The path is made absolute with "." and ".." removed, and that form is what both outputs
    // print.
    const std::string file = fs::absolute(args.positional()[0]).lexically_normal().string();
    std::error_code error;
    // The error_code overload makes unreadable paths report "no such project file" instead of
    // throwing.
    if (!fs::is_regular_file(file, error)) {
        std::fprintf(stderr, "slidecaster-cli: no such project file: %s\n", file.c_str());
        return 1;
    }

    SlideshowProject project(CurrentProgramFolders().data);
    StderrNotifier notifier;
    ProjectWiring wiring(notifier);
    // -1 is the seed value `demo` uses when no --seed is given.
    StartWiredProject(project, wiring, -1);
    // Opening a project leaves the start-up's own (empty, unsaved) project folder behind.
    DiscardUnsavedProjectFolder(project);
    if (!OpenProject(project, file)) {
        std::fprintf(stderr, "slidecaster-cli: cannot read the project file %s\n", file.c_str());
        return 1;
    }
    // The profile `make` would use, with the frame counts and size it gives.
    std::string ignored;
    // The choice's error text is discarded, so info prints even when no profile fits.
    if (ProfileGroupSet* profiles = wiring.Profiles())
        (void)ChooseProjectProfile(project, *profiles, std::nullopt, ignored);
    // Frame counts are recomputed before CheckOutputSize and the file names are set, so the totals
    // and size estimate printed below reflect the chosen profile.
    for (auto& show : project.slideshows)
        show->RecalcTiming();
    project.CheckOutputSize();
    project.SetOutputFileNames();
    const std::string out = args.Has("json") ? Json(project, file) : Text(project, file);
    std::fputs(out.c_str(), stdout);
    return 0;
}

} // namespace slidecaster
