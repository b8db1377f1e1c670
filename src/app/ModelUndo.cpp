// The undo stack of slideshow changes.
#include "app/ModelUndo.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace slidecaster {

PictureEffectState PictureEffectState::Of(const PictureItem& picture)
{
    const EffectInfo& effect = picture.settings.effect;
    return { effect.singleSeconds, effect.transitionSeconds, effect.effectId, effect.initType,
        CloneTransition(*effect.transition) };
}

void PictureEffectState::ApplyTo(PictureItem& picture) const
{
    EffectInfo& effect = picture.settings.effect;
    effect.singleSeconds = singleSeconds;
    effect.transitionSeconds = transitionSeconds;
    effect.effectId = effectId;
    effect.initType = initType;
    effect.transition = CloneTransition(*transition);
}

// Transitions are compared by kind and Params rather than by address, so two snapshots with equal
// transitions count as the same.
bool PictureEffectState::operator==(const PictureEffectState& other) const
{
    return singleSeconds == other.singleSeconds && transitionSeconds == other.transitionSeconds
        && effectId == other.effectId && initType == other.initType
        && transition->kind == other.transition->kind && transition->Params() == other.transition->Params();
}

// order keeps picture addresses, so moving pictures counts as a change even when every effect
// stays equal. Apply also uses these addresses to find the pictures again.
SlideshowState SlideshowState::Of(const Slideshow& show)
{
    SlideshowState state;
    state.coverIndex = show.coverIndex;
    for (const auto& picture : show.pictures) {
        state.order.push_back(picture.get());
        state.effects.push_back(PictureEffectState::Of(*picture));
    }
    return state;
}

bool SlideshowState::operator==(const SlideshowState& other) const
{
    return order == other.order && effects == other.effects && coverIndex == other.coverIndex;
}

struct ModelUndo::Step {
    Slideshow* show = nullptr;
    SlideshowState before;
    SlideshowState after;
    // Pictures of either state that the slideshow does not hold in the state now applied.
    std::vector<std::unique_ptr<PictureItem>> detached;
    // A removal that emptied the slideshow took it out of the project at `slideshowIndex`.
    bool removesSlideshow = false;
    int slideshowIndex = -1;
    int currentBefore = -1;
    std::unique_ptr<Slideshow> detachedShow;
};

ModelUndo::ModelUndo(SlideshowProject& project, QObject* parent)
    : QObject(parent)
    , project_(project)
{
}

ModelUndo::~ModelUndo() = default;

int ModelUndo::IndexOf(const Slideshow* show) const
{
    for (std::size_t i = 0; i < project_.slideshows.size(); ++i)
        if (project_.slideshows[i].get() == show)
            return static_cast<int>(i);
    return -1;
}

bool ModelUndo::Change(Slideshow& show, const std::function<void(Slideshow&)>& change)
{
    // A slideshow outside the project is changed but not recorded, since Apply refuses any
    // slideshow it cannot find there.
    if (IndexOf(&show) < 0) {
        change(show);
        return false;
    }
    auto step = std::make_unique<Step>();
    step->show = &show;
    step->before = SlideshowState::Of(show);
    change(show);
    step->after = SlideshowState::Of(show);
    // A change that left order, effects and cover as they were pushes nothing, so the redo steps
    // survive.
    if (step->before == step->after)
        return false;
    Push(std::move(step));
    return true;
}

bool ModelUndo::RemovePictures(Slideshow& show, const std::vector<int>& indices)
{
    const int showIndex = IndexOf(&show);
    // The set drops out-of-range and duplicate indices and sorts the rest. For example, {3, 1, 3,
    // -1} on four pictures gives {1, 3}.
    std::set<int> valid;
    for (const int index : indices)
        if (index >= 0 && index < static_cast<int>(show.pictures.size()))
            valid.insert(index);
    if (showIndex < 0 || valid.empty())
        return false;
    auto step = std::make_unique<Step>();
    step->show = &show;
    step->before = SlideshowState::Of(show);
    // The model's removal only erases the slots, so the pictures are taken out first and live on in the step.
    for (const int index : valid)
        step->detached.push_back(std::move(show.pictures[static_cast<std::size_t>(index)]));
    (void)show.RemovePictures({ valid.begin(), valid.end() });
    // Emptying the slideshow also removes it from the project. The step keeps it through
    // detachedShow, so step->show still points at a live slideshow for undo.
    if (show.pictures.empty()) {
        step->removesSlideshow = true;
        step->slideshowIndex = showIndex;
        step->currentBefore = project_.currentSlideshow;
        step->detachedShow = std::move(project_.slideshows[static_cast<std::size_t>(showIndex)]);
        (void)project_.RemoveSlideshow(showIndex);
    }
    step->after = SlideshowState::Of(show);
    Push(std::move(step));
    return true;
}

void ModelUndo::Push(std::unique_ptr<Step> step)
{
    // A new step drops every step past done_, so redo is lost once a new change is made.
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
    steps_.push_back(std::move(step));
    // Past kMaxSteps the oldest step is dropped, and done_ then points at the end again.
    if (steps_.size() > kMaxSteps)
        steps_.pop_front();
    done_ = steps_.size();
    emit stackChanged();
}

bool ModelUndo::Apply(Step& step, bool forward)
{
    // Redo goes from before to after and undo the other way. The slideshow must match the starting
    // state exactly, or the step is refused.
    const SlideshowState& expected = forward ? step.before : step.after;
    const SlideshowState& target = forward ? step.after : step.before;
    // Only undoing a removal that took the slideshow out of the project finds it outside the
    // project.
    const bool showOutside = step.removesSlideshow && !forward;
    // The slideshow is only looked into once it is known to be alive: in the project or held here.
    if (showOutside ? (!step.detachedShow || IndexOf(step.show) >= 0) : IndexOf(step.show) < 0)
        return false;
    Slideshow& show = *step.show;
    if (!(SlideshowState::Of(show) == expected))
        return false;
    // A slideshow brought back must still fit: names stay unique, the count within its limit.
    if (showOutside
        && (static_cast<int>(project_.slideshows.size()) >= SlideshowProject::kMaxSlideshows
            || std::any_of(project_.slideshows.begin(), project_.slideshows.end(),
                [&](const auto& other) { return other->name == show.name; })))
        return false;
    // Every picture of the target must be in the slideshow now or held by the step. This is what
    // lets each pool lookup below succeed.
    std::set<const PictureItem*> held(expected.order.begin(), expected.order.end());
    for (const auto& picture : step.detached)
        held.insert(picture.get());
    if (!std::all_of(target.order.begin(), target.order.end(), [&](auto* p) { return held.count(p) > 0; }))
        return false;

    // All pictures are pooled by address and placed in target order with their recorded effects.
    // Those left over go back into the step.
    std::unordered_map<const PictureItem*, std::unique_ptr<PictureItem>> pool;
    for (auto& picture : show.pictures)
        pool.emplace(picture.get(), std::move(picture));
    for (auto& picture : step.detached)
        pool.emplace(picture.get(), std::move(picture));
    show.pictures.clear();
    step.detached.clear();
    for (std::size_t i = 0; i < target.order.size(); ++i) {
        auto found = pool.find(target.order[i]);
        show.pictures.push_back(std::move(found->second));
        pool.erase(found);
        target.effects[i].ApplyTo(*show.pictures.back());
    }
    for (auto& [key, picture] : pool)
        step.detached.push_back(std::move(picture));

    if (showOutside) {
        // The index is clamped to the current count, then positions are renumbered from 0. The
        // current slideshow is restored if it is still in range, otherwise it becomes the
        // reinserted one.
        const int index = std::min(step.slideshowIndex, static_cast<int>(project_.slideshows.size()));
        project_.slideshows.insert(project_.slideshows.begin() + index, std::move(step.detachedShow));
        for (std::size_t i = 0; i < project_.slideshows.size(); ++i)
            project_.slideshows[i]->position = static_cast<std::int32_t>(i);
        const int count = static_cast<int>(project_.slideshows.size());
        project_.currentSlideshow
            = step.currentBefore >= 0 && step.currentBefore < count ? step.currentBefore : index;
    }
    // SetCover is called only when the cover differs.
    if (show.coverIndex != target.coverIndex)
        (void)show.SetCover(target.coverIndex);
    show.RecalcTiming();
    // Redoing a removal that emptied the slideshow takes it out again, recording its index and the
    // current slideshow afresh.
    if (step.removesSlideshow && forward) {
        const int index = IndexOf(&show);
        step.slideshowIndex = index;
        step.currentBefore = project_.currentSlideshow;
        step.detachedShow = std::move(project_.slideshows[static_cast<std::size_t>(index)]);
        (void)project_.RemoveSlideshow(index);
    }
    project_.modified = true;
    emit restored(&show);
    return true;
}

bool ModelUndo::Undo()
{
    if (!CanUndo())
        return false;
    // A refused step means the project no longer matches the stack, so the whole stack is cleared
    // instead of keeping steps that cannot apply.
    if (!Apply(*steps_[done_ - 1], false)) {
        Clear();
        return false;
    }
    --done_;
    emit stackChanged();
    return true;
}

bool ModelUndo::Redo()
{
    if (!CanRedo())
        return false;
    // As in Undo, a step that no longer fits clears the stack.
    if (!Apply(*steps_[done_], true)) {
        Clear();
        return false;
    }
    ++done_;
    emit stackChanged();
    return true;
}

void ModelUndo::Clear()
{
    steps_.clear();
    done_ = 0;
    emit stackChanged();
}

} // namespace slidecaster
