// The preferences file: reading, applying and writing the user's standing choices.
#include "model/Preferences.h"

#include "model/EffectSetStorage.h"
#include "model/MarkupFile.h"
#include "model/MarkupNumber.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace slidecaster {
namespace {

// Written as "1" or "0". Reader::Bool reads any non-zero number back as true.
std::string Flag(bool value)
{
    return value ? "1" : "0";
}

// Reads the elements of the root in their fixed order; false as soon as one is missing.
class Reader {
public:
    explicit Reader(MarkupDocument& document)
        : document_(document)
    {
    }

    // When the element is missing, `text_` keeps the previous element's text.
    bool Next(std::string_view name)
    {
        if (!document_.FindElement(name))
            return false;
        text_ = document_.ElementText();
        return true;
    }
    const std::string& Text() const { return text_; }
    std::int32_t Int() const { return ParseMarkupInt(text_); }
    bool Bool() const { return Int() != 0; }

private:
    MarkupDocument& document_;
    std::string text_;
};

// Each missing element ends reading with Incomplete. Fields read before that point stay applied,
// and the rest keep their current values.
PreferencesReadStatus ReadElements(SlideshowProject& project, MarkupDocument& document)
{
    ProjectPaths& paths = project.paths;
    PictureSettings& defaults = project.defaults;
    Reader read(document);

    if (!read.Next("VERSION") || read.Text() != kPreferencesVersion)
        return PreferencesReadStatus::WrongVersion;
    if (!read.Next("RunTimes"))
        return PreferencesReadStatus::Incomplete;
    // The count wraps like the 32-bit counter it always was; a negative count restarts at 3.
    const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(read.Int()) + 1u);
    paths.runTimes = next < 0 ? 3 : next;
    if (!read.Next("AppPath"))
        return PreferencesReadStatus::Incomplete;
    // The file was written from another base folder, so it is deleted. LoadPreferences then writes
    // a fresh one from the current values.
    if (read.Text() != paths.baseFolder) {
        std::error_code error;
        std::filesystem::remove(paths.preferenceFile, error);
        return PreferencesReadStatus::OtherFolder;
    }
    // Both elements must be present, but their text is not applied here.
    if (!read.Next("workingPath") || !read.Next("outputPath"))
        return PreferencesReadStatus::Incomplete;
    if (!read.Next("isNtsc"))
        return PreferencesReadStatus::Incomplete;
    // The value is passed through TvStandard, so any non-zero stored value is saved back in its
    // normalised form.
    defaults.tvStandard = ToInt(TvStandardFromInt(read.Int()));
    if (!read.Next("AspectRatio"))
        return PreferencesReadStatus::Incomplete;
    paths.aspectRatio = read.Int();
    if (!read.Next("transmitTime"))
        return PreferencesReadStatus::Incomplete;
    // Out-of-range seconds are clamped rather than rejected, so a hand-edited file cannot push
    // durations past the limits.
    defaults.effect.transitionSeconds = std::clamp(read.Int(), kMinTransitionSeconds, kMaxTransitionSeconds);
    if (!read.Next("singleTime"))
        return PreferencesReadStatus::Incomplete;
    defaults.effect.singleSeconds = std::clamp(read.Int(), kMinDisplaySeconds, kMaxDisplaySeconds);
    if (!read.Next("FDSearchPath"))
        return PreferencesReadStatus::Incomplete;
    paths.searchFolder = read.Text();
    if (!read.Next("IsUseNation"))
        return PreferencesReadStatus::Incomplete;
    paths.useNation = read.Bool();
    if (!read.Next("NationName"))
        return PreferencesReadStatus::Incomplete;
    paths.nationName = read.Text();
    if (!read.Next("NationTVFormat"))
        return PreferencesReadStatus::Incomplete;
    paths.nationTvStandard = read.Int();
    if (!read.Next("TVFormat"))
        return PreferencesReadStatus::Incomplete;
    paths.tvFormat = read.Int();
    if (!read.Next("LoopAudio"))
        return PreferencesReadStatus::Incomplete;
    paths.loopAudio = read.Bool();
    if (!read.Next("RandomImageEffect"))
        return PreferencesReadStatus::Incomplete;
    paths.randomImageEffect = read.Bool();
    if (!read.Next("RandomTransition"))
        return PreferencesReadStatus::Incomplete;
    paths.randomTransition = read.Bool();
    if (!read.Next("DefaultImage"))
        return PreferencesReadStatus::Incomplete;
    paths.defaultImage = read.Text();

    // Reaching this point means every required element was found. A damaged effect catalogue is
    // ignored.
    project.SetDefaultEffectFromPreferences();
    (void)LoadEffectSet(document, project.effectSet); // a bad catalogue falls back to the defaults alone
    // BackgroundFill is optional. An absent element means Colour, which matches SavePreferences
    // writing the element only for other fills.
    paths.backgroundFill
        = read.Next("BackgroundFill") ? BackgroundFillFromInt(read.Int()) : BackgroundFill::Colour;
    return PreferencesReadStatus::Complete;
}

} // namespace

PreferencesReadStatus LoadPreferences(SlideshowProject& project)
{
    const std::filesystem::path file = project.paths.preferenceFile;
    std::error_code error;
    // When no file exists, the current values are written out as a new preferences file.
    if (!std::filesystem::exists(file, error)) {
        (void)SavePreferences(project);
        return PreferencesReadStatus::Created;
    }
    MarkupDocument document;
    // An unreadable file returns without saving, so it is not overwritten.
    if (!document.LoadFile(file, MarkupLengthCheck::RejectShortText))
        return PreferencesReadStatus::Unreadable;
    PreferencesReadStatus status = PreferencesReadStatus::Incomplete;
    // A document without a "reference" root leaves the status at Incomplete.
    if (document.FindElement("reference") && document.EnterElement())
        status = ReadElements(project, document);
    (void)SavePreferences(project);
    return status;
}

int SavePreferences(SlideshowProject& project, std::string* error)
{
    const ProjectPaths& paths = project.paths;
    const PictureSettings& defaults = project.defaults;
    MarkupDocument document;
    (void)document.SetDocument();
    // Elements are written in the fixed order ReadElements expects. Moving one would make reading
    // stop at that element with Incomplete.
    document.AddElement("reference");
    document.AddChildElement("VERSION", kPreferencesVersion);
    document.AddChildElement("RunTimes", FormatMarkupInt(paths.runTimes));
    document.AddChildElement("AppPath", paths.baseFolder);
    document.AddChildElement("workingPath", paths.projectFolder);
    document.AddChildElement("outputPath", defaults.outputFolder);
    document.AddChildElement("isNtsc", FormatMarkupInt(defaults.tvStandard));
    document.AddChildElement("AspectRatio", FormatMarkupInt(paths.aspectRatio));
    document.AddChildElement("transmitTime", FormatMarkupInt(defaults.effect.transitionSeconds));
    document.AddChildElement("singleTime", FormatMarkupInt(defaults.effect.singleSeconds));
    document.AddChildElement("FDSearchPath", paths.searchFolder);
    document.AddChildElement("IsUseNation", Flag(paths.useNation));
    document.AddChildElement("NationName", paths.nationName);
    document.AddChildElement("NationTVFormat", FormatMarkupInt(paths.nationTvStandard));
    document.AddChildElement("TVFormat", FormatMarkupInt(paths.tvFormat));
    document.AddChildElement("LoopAudio", Flag(paths.loopAudio));
    document.AddChildElement("RandomImageEffect", Flag(paths.randomImageEffect));
    document.AddChildElement("RandomTransition", Flag(paths.randomTransition));
    document.AddChildElement("DefaultImage", paths.defaultImage);
    document.EnterElement();
    SaveEffectSet(document, project.effectSet);
    document.LeaveElement();
    if (paths.backgroundFill != BackgroundFill::Colour)
        document.AddChildElement("BackgroundFill", FormatMarkupInt(static_cast<int>(paths.backgroundFill)));
    // An empty preferences path fails with its own message instead of an attempted save.
    if (paths.preferenceFile.empty() || !document.SaveFile(paths.preferenceFile)) {
        if (error)
            *error = paths.preferenceFile.empty() ? "no preferences file is set" : document.LastError();
        return -1;
    }
    // The default effect is refreshed only after a successful save.
    project.SetDefaultEffectFromPreferences();
    return 0;
}

} // namespace slidecaster
