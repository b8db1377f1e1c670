// The project the user edits and the operations on its list of slideshows.
#include "model/SlideshowProject.h"

#include "model/ImageEffectKind.h"
#include "model/Random.h"

#include <algorithm>
#include <cstdio>

namespace slidecaster {

SlideshowProject::SlideshowProject(const std::filesystem::path& programFolder)
    : effectSet(programFolder)
{
    // Seeding the shared generator from the clock makes random effects and transitions differ
    // between runs unless something reseeds it later.
    SharedRandom().SeedWithTime();
}

// Counts UTF-8 characters, not bytes, so no multi-byte character is split: fifteen two-byte
// letters keep all 30 bytes, and a sixteenth is cut.
std::string SlideshowProject::CutName(std::string_view name)
{
    std::size_t bytes = 0;
    std::size_t characters = 0;
    while (bytes < name.size() && characters < Slideshow::kMaxNameLength) {
        ++bytes; // the lead byte, then its continuation bytes
        while (bytes < name.size() && (static_cast<unsigned char>(name[bytes]) & 0xC0) == 0x80)
            ++bytes;
        ++characters;
    }
    return std::string(name.substr(0, bytes));
}

bool SlideshowProject::IsSafeName(std::string_view name)
{
    if (name == "." || name == "..")
        return false;
    // The three-byte view takes in the NUL, which a plain literal would drop; the name must hold
    // no slash, backslash or NUL.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string SlideshowProject::NextSlideshowName() const
{
    // The search starts at the current count: with two shows where Slideshow_2 already exists, the
    // result is Slideshow_3.
    for (std::size_t n = slideshows.size();; ++n) {
        const std::string name = "Slideshow_" + std::to_string(n);
        const bool taken = std::any_of(
            slideshows.begin(), slideshows.end(), [&](const auto& show) { return show->name == name; });
        if (!taken)
            return name;
    }
}

// The name is cut before checking, so a long name that cuts to an existing one is a duplicate;
// modified is set even when the request is refused.
SlideshowNameStatus SlideshowProject::AddSlideshowChecked(std::string_view requested)
{
    const std::string name = CutName(requested);
    modified = true;
    for (const auto& show : slideshows)
        if (show->name == name)
            return SlideshowNameStatus::Duplicate;
    if (name.empty())
        return SlideshowNameStatus::Empty;
    if (!IsSafeName(name))
        return SlideshowNameStatus::Invalid;
    // The limit is checked after the name checks and is the only refusal that notifies the user.
    if (static_cast<int>(slideshows.size()) >= kMaxSlideshows) {
        char text[64];
        std::snprintf(text, sizeof text, "get to Max slideshow count %d!", kMaxSlideshows);
        services.Notify(NoticeKind::Warning, text);
        return SlideshowNameStatus::TooMany;
    }
    auto show = std::make_unique<Slideshow>(name, paths.projectFolder);
    show->project_ = this;
    slideshows.push_back(std::move(show));
    currentSlideshow = static_cast<int>(slideshows.size()) - 1;
    RefreshPositions();
    return SlideshowNameStatus::Ok;
}

int SlideshowProject::RemoveSlideshow(int index)
{
    if (index < 0 || index >= static_cast<int>(slideshows.size()))
        return 1;
    modified = true;
    const bool wasOnly = slideshows.size() == 1;
    slideshows.erase(slideshows.begin() + index);
    // A removal at or before the current show moves the selection back one, except at 0: removing
    // show 1 while 2 is current leaves 1 current; removing show 0 while 0 is current selects the
    // show that slid into 0.
    if (wasOnly)
        currentSlideshow = -1;
    else if (currentSlideshow >= index && currentSlideshow != 0)
        --currentSlideshow;
    RefreshPositions();
    return 0;
}

int SlideshowProject::MoveSlideshowUp(int index)
{
    // modified is set before the range check, so a move that cannot happen also marks the project
    // changed.
    modified = true;
    if (index <= 0 || index >= static_cast<int>(slideshows.size()))
        return 0;
    std::swap(slideshows[static_cast<std::size_t>(index)], slideshows[static_cast<std::size_t>(index - 1)]);
    if (currentSlideshow == index)
        --currentSlideshow;
    RefreshPositions();
    return 0;
}

int SlideshowProject::MoveSlideshowDown(int index)
{
    modified = true;
    if (index < 0 || index + 1 >= static_cast<int>(slideshows.size()))
        return 0;
    std::swap(slideshows[static_cast<std::size_t>(index)], slideshows[static_cast<std::size_t>(index + 1)]);
    if (currentSlideshow == index)
        ++currentSlideshow;
    RefreshPositions();
    return 0;
}

int SlideshowProject::RenameSlideshow(const std::string& oldName, std::string_view requested)
{
    const std::string newName = CutName(requested);
    if (newName.empty() || !IsSafeName(newName))
        return -1;
    Slideshow* target = nullptr;
    // One pass both rejects a name already in use, the old name included, and finds the show to
    // rename.
    for (const auto& show : slideshows) {
        if (show->name == newName)
            return -1;
        if (show->name == oldName)
            target = show.get();
    }
    if (!target)
        return -1;
    target->name = newName;
    modified = true; // otherwise a save right after a rename would write nothing
    return 0;
}

int SlideshowProject::SetCurrentSlideshow(int index)
{
    if (index < 0 || index >= static_cast<int>(slideshows.size()))
        return 1;
    currentSlideshow = index;
    RefreshPositions();
    return 0;
}

void SlideshowProject::TakeLoadedContent(SlideshowProject& loaded)
{
    slideshows = std::move(loaded.slideshows);
    loaded.slideshows.clear();
    for (auto& show : slideshows)
        show->project_ = this;
    currentSlideshow = loaded.currentSlideshow;
    loaded.currentSlideshow = -1;
    defaults = loaded.defaults;
    paths = loaded.paths;
    effectSet = std::move(loaded.effectSet);
    totalFrames = loaded.totalFrames;
    estimatedSizeMB = loaded.estimatedSizeMB;
    modified = loaded.modified;
    // Created folders are merged with this project's, not replaced.
    createdFolders.insert(loaded.createdFolders.begin(), loaded.createdFolders.end());
    RefreshPositions();
}

void SlideshowProject::RemoveAllSlideshows()
{
    while (!slideshows.empty())
        RemoveSlideshow(0);
}

Slideshow* SlideshowProject::Current() const
{
    if (currentSlideshow < 0 || currentSlideshow >= static_cast<int>(slideshows.size()))
        return nullptr;
    return slideshows[static_cast<std::size_t>(currentSlideshow)].get();
}

int SlideshowProject::TotalPictureCount() const
{
    std::size_t count = 0;
    for (const auto& show : slideshows)
        count += show->pictures.size();
    return static_cast<int>(count);
}

// Every picture gets a full copy of the defaults, replacing its own times, effect and standard;
// timing and the size estimate follow.
void SlideshowProject::ApplyDefaultsToAllPictures()
{
    for (auto& show : slideshows) {
        for (auto& picture : show->pictures)
            picture->settings = defaults;
        show->RecalcTiming();
    }
    modified = true;
    CheckOutputSize();
}

void SlideshowProject::ApplyTvStandardToAllPictures()
{
    for (auto& show : slideshows) {
        for (auto& picture : show->pictures)
            picture->settings.tvStandard = defaults.tvStandard;
        show->RecalcTiming();
    }
    modified = true;
    CheckOutputSize();
}

void SlideshowProject::ApplyAdvancedSettings(std::string_view frameRate)
{
    // Any other rate string leaves the standard as it was, though it is still pushed to every
    // picture.
    if (frameRate == "29.97")
        defaults.tvStandard = ToInt(TvStandard::Ntsc);
    else if (frameRate == "25")
        defaults.tvStandard = ToInt(TvStandard::Pal);
    ApplyTvStandardToAllPictures();
}

void SlideshowProject::CheckOutputSize()
{
    std::int64_t frames = 0;
    for (const auto& show : slideshows)
        frames += show->frameCount;
    totalFrames = static_cast<int>(std::clamp<std::int64_t>(frames, INT32_MIN, INT32_MAX));
    // Without a profile the frame total is updated but the previous estimate is kept;
    // DurationSeconds below relies on totalFrames being current.
    if (!profile)
        return;
    const int kbps = profile->videoBitrateKbps + profile->audioBitrateKbps;
    const int seconds = DurationSeconds();
    // Kilobits per second, plus 5%, over 8192 gives megabytes per second: 8000 kbps gives about
    // 1.03 MB a second, about 3691 MB for an hour.
    const float factor = static_cast<float>(kbps) * 1.05f * (1.0f / 8192.0f);
    estimatedSizeMB = static_cast<float>(seconds) * factor;
    if (estimatedSizeMB > kWarnSizeMB)
        services.Notify(NoticeKind::Warning,
            "Length Is over 4000M! Please delete some Image or change Image "
            "display time in Preference Screen!");
}

// Only the first slideshow's music is used; with no tracks there the silent audio path is
// returned.
std::string SlideshowProject::ProjectAudioFile() const
{
    if (slideshows.empty())
        return {};
    const Slideshow& first = *slideshows.front();
    return first.tracks.empty() ? paths.silentAudio : first.joinedAudioFile;
}

void SlideshowProject::SetOutputFileNames()
{
    if (!profile)
        return;
    for (auto& show : slideshows)
        show->SetOutputFile(defaults.outputFolder, profile->extension);
}

int SlideshowProject::DurationSeconds() const
{
    return static_cast<int>(static_cast<float>(totalFrames) / ModelFrameRate(defaults.Standard()));
}

// Only initType, effectId and the transition are replaced; the display and transition times are
// left to the caller.
void SlideshowProject::SetDefaultEffectFromPreferences()
{
    EffectInfo& effect = defaults.effect;
    effect.initType = paths.randomImageEffect ? 3 : 0;
    effect.effectId = ImageEffectIdFromInitType(effect.initType);
    effect.transition.reset();
    if (paths.randomTransition) {
        effect.transition = NewTransition(TransitionKind::Random);
    } else {
        effect.transition = NewTransition(TransitionKind::Alpha);
        // NextRandom gives 0..32767, so dividing by 10920 gives 0 to 3, and the min folds 3 (only
        // 32760 and up) into 2: 25000 gives 2, 5000 gives 0.
        effect.transition->param = std::min(NextRandom() / 10920, 2);
    }
}

// position mirrors each show's index for SetCover's callback; each call here that adds, removes,
// reorders or loads shows refreshes it.
void SlideshowProject::RefreshPositions()
{
    for (std::size_t i = 0; i < slideshows.size(); ++i)
        slideshows[i]->position = static_cast<std::int32_t>(i);
}

} // namespace slidecaster
