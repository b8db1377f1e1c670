// Undo and redo of changes to a slideshow's pictures: their order, timing, effects and transitions, and
// their removal (with the slideshow itself when it ended up empty).
#pragma once

#include "model/SlideshowProject.h"

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace slidecaster {

// What a change may alter in one picture, copied exactly (a Random transition stays Random).
struct PictureEffectState {
    int singleSeconds = 0;
    int transitionSeconds = 0;
    int effectId = 0;
    int initType = 0;
    std::unique_ptr<TransitionSettings> transition;

    static PictureEffectState Of(const PictureItem& picture);
    void ApplyTo(PictureItem& picture) const;
    bool operator==(const PictureEffectState& other) const;
};

// A slideshow's pictures by identity, in order, with their effect states.
struct SlideshowState {
    std::vector<const PictureItem*> order;
    std::vector<PictureEffectState> effects;
    int coverIndex = 0;

    static SlideshowState Of(const Slideshow& show);
    bool operator==(const SlideshowState& other) const;
};

// GUI thread only. Pages share one stack per project. Steps are kept as states before and after, and
// the pictures a step removed are owned by that step, so undoing a removal brings back the very
// objects (thumbnails, edits, identity). A slideshow changed behind the stack's back makes the steps
// about it meaningless: Undo and Redo then clear the stack and change nothing. Whoever replaces the
// project's content (New, Open) clears the stack.
class ModelUndo final : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxSteps = 100;

    explicit ModelUndo(SlideshowProject& project, QObject* parent = nullptr);
    ~ModelUndo() override;

    // Runs `change` on `show` and records one step when it altered the pictures' order or settings (of a
    // slideshow of the project). Pictures must not be removed inside: RemovePictures keeps them. True
    // when a step was recorded.
    bool Change(Slideshow& show, const std::function<void(Slideshow&)>& change);
    // Removes the pictures at `indices` (any order, duplicates and bad indices ignored) as one step; an
    // emptied slideshow leaves the project too. True when a picture was removed.
    bool RemovePictures(Slideshow& show, const std::vector<int>& indices);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // True when a step was undone or redone.
    bool Undo();
    bool Redo();
    void Clear();

signals:
    // CanUndo or CanRedo may have changed.
    void stackChanged();
    // An undo or redo changed `show`; it may have left the project or come back into it.
    void restored(Slideshow* show);

private:
    struct Step;

    void Push(std::unique_ptr<Step> step);
    bool Apply(Step& step, bool forward);
    int IndexOf(const Slideshow* show) const;

    SlideshowProject& project_;
    std::deque<std::unique_ptr<Step>> steps_;
    std::size_t done_ = 0; // steps_[0, done_) are applied
};

} // namespace slidecaster
