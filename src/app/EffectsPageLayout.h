// Where the effects page puts its controls: the classic arrangement at 850 x 428, moved just enough
// that nothing overlaps, and grown on larger pages (the preview and the timeline take the room).
#pragma once

#include <QRect>
#include <QString>
#include <array>
#include <utility>
#include <vector>

namespace slidecaster {

// Widths the labels' texts need in the page's font, so a larger font pushes the row instead of clipping.
struct EffectsPageLabelWidths {
    int effect = 30;
    int photoDuration = 80;
    int effectDuration = 80;
    int customButton = 120; // "Transition Effect Custom" with the button's margins
};

struct EffectsPageGeometry {
    static constexpr QSize kBaseSize { 850, 428 };

    std::array<QRect, 4> slideshowButtons;
    QRect tree;
    QRect effectLabel, effectList, effectApply;
    QRect durationLabel, durationList, durationApply;
    QRect transitions;
    QRect previewFrame, preview;
    QRect custom, transitionApply;
    QRect transitionTimeLabel, transitionTimeList, transitionTimeApply;
    QRect timeline;

    // Every rectangle with a name, for checks and debugging.
    std::vector<std::pair<QString, QRect>> Named() const;
};

// Pages smaller than the base size are laid out as the base size.
EffectsPageGeometry LayoutEffectsPage(QSize page, const EffectsPageLabelWidths& labels = {});

} // namespace slidecaster
