// Where the effects page puts its controls.
#include "app/EffectsPageLayout.h"

#include <algorithm>
#include <initializer_list>

namespace slidecaster {
namespace {

constexpr int kGap = 4;
constexpr int kRowY = 17;
constexpr int kRowHeight = 24;
constexpr int kRightMargin = 13; // from the preview frame to the page's right edge
constexpr int kTimelineTop = 280;

constexpr int kRowStart = 144; // just after the slideshow buttons

// Places `width` at `wanted` or, when the control before it reaches there, `gap` after it. A label
// touches the control it names (gap 0).
QRect After(const QRect& before, int wanted, int y, int width, int gap = kGap)
{
    const int x = before.isNull() ? wanted : std::max(wanted, before.right() + 1 + gap);
    return QRect(x, y, width, kRowHeight);
}

} // namespace

std::vector<std::pair<QString, QRect>> EffectsPageGeometry::Named() const
{
    std::vector<std::pair<QString, QRect>> named;
    for (std::size_t i = 0; i < slideshowButtons.size(); ++i)
        named.emplace_back(QString("slideshow button %1").arg(i), slideshowButtons[i]);
    named.insert(named.end(),
        { { "tree", tree }, { "effect label", effectLabel }, { "effect list", effectList },
            { "effect apply", effectApply }, { "duration label", durationLabel },
            { "duration list", durationList }, { "duration apply", durationApply },
            { "transitions", transitions }, { "preview frame", previewFrame }, { "custom", custom },
            { "transition apply", transitionApply }, { "transition time label", transitionTimeLabel },
            { "transition time list", transitionTimeList }, { "transition time apply", transitionTimeApply },
            { "timeline", timeline } });
    return named;
}

EffectsPageGeometry LayoutEffectsPage(QSize page, const EffectsPageLabelWidths& labels)
{
    page = page.expandedTo(EffectsPageGeometry::kBaseSize);
    const int extraWidth = page.width() - EffectsPageGeometry::kBaseSize.width();
    const int extraHeight = page.height() - EffectsPageGeometry::kBaseSize.height();
    EffectsPageGeometry g;

    // The preview grows with half the extra width, as long as it leaves the timeline most of the extra
    // height; its width stays a multiple of 4 so the 4:3 frame has whole pixels.
    const int growth = std::min(extraWidth / 2, extraHeight * 2 / 3) / 4 * 4;
    const int paneWidth = 224 + growth;
    const int paneHeight = paneWidth * 3 / 4;
    g.previewFrame = QRect(page.width() - kRightMargin - (paneWidth + 6), 2, paneWidth + 6, paneHeight + 11);
    g.preview = QRect(g.previewFrame.x() + 3, g.previewFrame.y() + 8, paneWidth, paneHeight);

    // Compact slideshow buttons, so the row after them starts where it always did.
    for (int i = 0; i < 4; ++i)
        g.slideshowButtons[static_cast<std::size_t>(i)] = QRect(22 + i * 30, 15, 28, 28);
    g.tree = QRect(8, 57, 202, page.height() - 67);

    // The top row, each control at its classic place unless the one before reaches there; a row that
    // would run into the preview is pulled back from its right end, the effect list giving way last.
    g.effectLabel = After({}, 150, kRowY + 2, labels.effect);
    g.effectList = After(g.effectLabel, 180, kRowY, 120, 0);
    g.effectApply = After(g.effectList, 305, kRowY, 80);
    g.durationLabel = After(g.effectApply, 395, kRowY + 2, labels.photoDuration);
    g.durationList = After(g.durationLabel, 478, kRowY, 40, 0);
    g.durationApply = After(g.durationList, 523, kRowY, 80);
    QRect* pulled[] = { &g.durationApply, &g.durationList, &g.durationLabel, &g.effectApply };
    const int gaps[] = { kGap, 0, kGap, kGap };
    int limit = g.previewFrame.x() - kGap;
    for (int i = 0; i < 4; ++i) {
        QRect& rect = *pulled[i];
        if (rect.right() + 1 > limit)
            rect.moveRight(limit - 1);
        limit = rect.x() - gaps[i];
    }
    if (g.effectList.right() + 1 > limit) {
        g.effectList.setRight(std::max(g.effectList.x() + 56, limit - 1));
        if (g.effectList.right() + 1 > limit) {
            g.effectList.moveRight(limit - 1);
            g.effectLabel.moveRight(g.effectList.x() - 1);
        }
    }
    g.effectLabel.moveLeft(std::max(g.effectLabel.x(), kRowStart));

    // Under the preview: the custom button and the transition's apply, then the transition time. A
    // wide label takes room from the transition list rather than pushing past the page.
    const int columnX = g.previewFrame.x() + 8;
    const int columnRight = g.previewFrame.right() + 1;
    const int below = g.previewFrame.bottom() + 1;
    g.custom = QRect(columnX, below + 36, labels.customButton, kRowHeight);
    g.transitionApply = After(g.custom, columnX + 130, g.custom.y(), 80);
    const int timeY = g.custom.bottom() + 1 + 8;
    g.transitionTimeLabel = QRect(columnX, timeY + 2, labels.effectDuration, kRowHeight);
    g.transitionTimeList = After(g.transitionTimeLabel, columnX + 82, timeY, 40, 0);
    g.transitionTimeApply = After(g.transitionTimeList, g.transitionApply.x(), timeY, 80);
    // A row that would leave the page moves left as a whole.
    const auto keepOnPage = [columnRight](std::initializer_list<QRect*> row) {
        const int overflow = (*(row.end() - 1))->right() + 1 - columnRight;
        if (overflow > 0)
            for (QRect* rect : row)
                rect->translate(-overflow, 0);
    };
    keepOnPage({ &g.custom, &g.transitionApply });
    keepOnPage({ &g.transitionTimeLabel, &g.transitionTimeList, &g.transitionTimeApply });
    const int timelineTop
        = std::max(kTimelineTop + (paneHeight - 168), g.transitionTimeApply.bottom() + 1 + 7);
    g.timeline = QRect(215, timelineTop, page.width() - 15 - 215, page.height() - 28 - timelineTop);
    const int listRight = std::min({ g.previewFrame.x(), g.custom.x(), g.transitionTimeLabel.x() }) - 7;
    g.transitions = QRect(220, 57, listRight - 220, timelineTop - 8 - 57);
    return g;
}

} // namespace slidecaster
