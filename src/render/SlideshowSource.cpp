// Render sources: a slideshow copied before the run, and a single pair of pictures.
#include "render/SlideshowSource.h"

namespace slidecaster {

// Copies each picture's file, effect, transition and timings up front, so later reads touch only
// this copy and never the slideshow.
SlideshowSource::SlideshowSource(const Slideshow& slideshow, QRgb background)
    : background_(background)
{
    pictures_.reserve(slideshow.pictures.size());
    for (const auto& picture : slideshow.pictures) {
        const EffectInfo& effect = picture->settings.effect;
        SourcePicture copy;
        copy.file = picture->workingFile;
        copy.effectId = effect.effectId;
        // The transition is cloned so this copy owns its settings; a picture without one keeps
        // nullptr, which Transition() returns as is.
        copy.transition = effect.transition ? CloneTransition(*effect.transition) : nullptr;
        copy.transitionSeconds = effect.transitionSeconds;
        // The display time is taken from the effect's singleSeconds.
        copy.displaySeconds = effect.singleSeconds;
        pictures_.push_back(std::move(copy));
    }
}

// Uses a picture list built by the caller, moved in as it stands.
SlideshowSource::SlideshowSource(std::vector<SourcePicture> pictures, QRgb background)
    : pictures_(std::move(pictures))
    , background_(background)
{
}

void SlideshowSource::PictureNotDrawn(int index, const std::string& file) const
{
    // With no handler set, the report of an undrawn picture is simply dropped.
    if (notDrawn_)
        notDrawn_(index, file);
}

const SourcePicture* SlideshowSource::At(int index) const
{
    // The one bounds check behind every per-index getter: for a show of 5 pictures, index 5 or -1
    // gives nullptr.
    if (index < 0 || index >= PictureCount())
        return nullptr;
    return &pictures_[static_cast<std::size_t>(index)];
}

const TransitionSettings* SlideshowSource::Transition(int index) const
{
    const SourcePicture* picture = At(index);
    return picture ? picture->transition.get() : nullptr;
}

int SlideshowSource::ImageEffect(int index) const
{
    const SourcePicture* picture = At(index);
    // An index with no picture reads as no image effect, just as the time getters give 0 and
    // PictureFile an empty string.
    return picture ? picture->effectId : ToInt(ImageEffectKind::None);
}

int SlideshowSource::TransitionSeconds(int index) const
{
    const SourcePicture* picture = At(index);
    return picture ? picture->transitionSeconds : 0;
}

int SlideshowSource::DisplaySeconds(int index) const
{
    const SourcePicture* picture = At(index);
    return picture ? picture->displaySeconds : 0;
}

std::string SlideshowSource::PictureFile(int index) const
{
    const SourcePicture* picture = At(index);
    return picture ? picture->file : std::string();
}

// The pair owns the transition settings handed in.
TransitionPairSource::TransitionPairSource(std::string from, std::string to, int effect,
    std::unique_ptr<TransitionSettings> transition, int transitionSeconds, int displaySeconds,
    QRgb background)
    : from_(std::move(from))
    , to_(std::move(to))
    , effect_(effect)
    , transition_(std::move(transition))
    , transitionSeconds_(transitionSeconds)
    , displaySeconds_(displaySeconds)
    , background_(background)
{
}

} // namespace slidecaster
