// Undo and redo of changes to the pictures' effects: what a change replaced and what it made, per picture
// identity, so a step back never lands on another picture after the list changed.
#pragma once

#include "model/SlideshowProject.h"

#include <QUndoCommand>
#include <functional>
#include <memory>
#include <vector>

namespace slidecaster {

// The effect fields of every picture of one slideshow.
struct SlideshowEffects {
    struct Picture {
        const PictureItem* identity = nullptr;
        int effectId = 0;
        int singleSeconds = 0;
        int transitionSeconds = 0;
        std::shared_ptr<const TransitionSettings> transition;
    };
    const Slideshow* slideshow = nullptr;
    std::vector<Picture> pictures;

    bool operator==(const SlideshowEffects& other) const;
};

SlideshowEffects CaptureEffects(const Slideshow& slideshow);
// Puts the captured fields back into the pictures still in the slideshow (others are skipped) and marks
// the project modified. False when the slideshow is no longer in the project.
bool RestoreEffects(SlideshowProject& project, const SlideshowEffects& effects);

// One change of the effects page. GUI thread only.
class EffectsChangeCommand final : public QUndoCommand {
public:
    // `changed` runs after every undo and redo (tree, strip and window refreshed).
    EffectsChangeCommand(SlideshowProject& project, SlideshowEffects before, SlideshowEffects after,
        const QString& text, std::function<void()> changed);

    void undo() override;
    void redo() override; // the first redo is the change already made

private:
    SlideshowProject& project_;
    SlideshowEffects before_;
    SlideshowEffects after_;
    std::function<void()> changed_;
    bool done_ = true;
};

} // namespace slidecaster
