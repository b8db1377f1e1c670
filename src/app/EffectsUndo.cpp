// Undo and redo of changes to the pictures' effects.
#include "app/EffectsUndo.h"

#include <algorithm>

namespace slidecaster {
namespace {

// Captures and restores the effect fields of one slideshow's pictures, matching pictures by their
// pointer rather than their position, and wraps a before and after capture in a QUndoCommand. A
// change is captured with CaptureEffects before and after it is made, and both captures go to an
// EffectsChangeCommand. Undo restores the before capture and redo restores the after one. If the
// slideshow has left the project, the command marks itself obsolete so QUndoStack can drop it.
bool SameTransition(const TransitionSettings* a, const TransitionSettings* b)
{
    // Two missing transitions count as the same; one missing and one present never do.
    if (!a || !b)
        return a == b;
    // The transitions are compared by kind and parameters rather than by pointer, because each
    // capture holds its own transition objects.
    return a->kind == b->kind && a->Params() == b->Params();
}

} // namespace

bool SlideshowEffects::operator==(const SlideshowEffects& other) const
{
    return slideshow == other.slideshow
        && std::equal(pictures.begin(), pictures.end(), other.pictures.begin(), other.pictures.end(),
            [](const Picture& a, const Picture& b) {
                return a.identity == b.identity && a.effectId == b.effectId
                    && a.singleSeconds == b.singleSeconds && a.transitionSeconds == b.transitionSeconds
                    && SameTransition(a.transition.get(), b.transition.get());
            });
}

SlideshowEffects CaptureEffects(const Slideshow& slideshow)
{
    SlideshowEffects effects;
    effects.slideshow = &slideshow;
    for (const auto& picture : slideshow.pictures) {
        const EffectInfo& effect = picture->settings.effect;
        effects.pictures.push_back({ picture.get(), effect.effectId, effect.singleSeconds,
            effect.transitionSeconds,
            effect.transition ? std::shared_ptr<const TransitionSettings>(CloneTransition(*effect.transition))
                              : nullptr });
    }
    return effects;
}

bool RestoreEffects(SlideshowProject& project, const SlideshowEffects& effects)
{
    const auto owner = std::find_if(project.slideshows.begin(), project.slideshows.end(),
        [&](const std::unique_ptr<Slideshow>& show) { return show.get() == effects.slideshow; });
    if (owner == project.slideshows.end())
        return false;
    Slideshow& show = **owner;
    for (const SlideshowEffects::Picture& saved : effects.pictures) {
        const auto picture = std::find_if(show.pictures.begin(), show.pictures.end(),
            [&](const std::unique_ptr<PictureItem>& item) { return item.get() == saved.identity; });
        // A picture removed since the capture is skipped, and the remaining pictures are still
        // restored.
        if (picture == show.pictures.end())
            continue;
        EffectInfo& effect = (*picture)->settings.effect;
        effect.effectId = saved.effectId;
        effect.singleSeconds = saved.singleSeconds;
        effect.transitionSeconds = saved.transitionSeconds;
        // When the capture had no transition, the picture keeps whatever transition it has now.
        if (saved.transition)
            effect.transition = CloneTransition(*saved.transition);
    }
    // The seconds may have changed, so the timing is recalculated before the output size is
    // checked.
    show.RecalcTiming();
    project.CheckOutputSize();
    project.modified = true;
    return true;
}

EffectsChangeCommand::EffectsChangeCommand(SlideshowProject& project, SlideshowEffects before,
    SlideshowEffects after, const QString& text, std::function<void()> changed)
    : QUndoCommand(text)
    , project_(project)
    , before_(std::move(before))
    , after_(std::move(after))
    , changed_(std::move(changed))
{
}

void EffectsChangeCommand::undo()
{
    // Clearing done_ lets the next redo apply the after capture again.
    done_ = false;
    if (!RestoreEffects(project_, before_))
        setObsolete(true);
    if (changed_)
        changed_();
}

void EffectsChangeCommand::redo()
{
    // QUndoStack calls redo when the command is pushed, and at that point the change has already
    // been made, so only that first call is skipped.
    if (done_)
        return;
    done_ = true;
    if (!RestoreEffects(project_, after_))
        setObsolete(true);
    if (changed_)
        changed_();
}

} // namespace slidecaster
