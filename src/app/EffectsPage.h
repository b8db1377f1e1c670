// The effects page: the image effect, display time, transition and transition time of the current
// slideshow's pictures, chosen, previewed and applied to all or to the selected pictures; the film
// strip of the slideshow fills its lower part.
#pragma once

#include "app/EffectsPageLayout.h"
#include "app/Prompter.h"
#include "app/Timeline.h"
#include "model/SlideshowProject.h"
#include "preview/TransitionPreview.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class QUndoStack;

namespace slidecaster {

class ModelUndo;
class PreviewPane;
class ProjectTree;

// Indices as the core wants them: ascending, each once, each naming a picture of a list of `count`.
std::vector<int> CleanPictureIndices(std::vector<int> indices, int count);

// The catalogue entry a Random click previews: a draw 0..32767 mapped to a concrete entry 1..18.
int RandomPreviewEntry(int draw);

// GUI thread only. Edits the project through its slideshow operations; the preview runs on copies.
class EffectsPage final : public QWidget {
    Q_OBJECT
public:
    // The drag format of a transition entry: its catalogue index as decimal text.
    // A transition dragged from the list is one the film strip takes.
    static constexpr const char* kTransitionMimeType = Timeline::kTransitionMimeType;

    EffectsPage(SlideshowProject& project, Prompter& prompter, QWidget* parent = nullptr);
    ~EffectsPage() override;

    // Where the film strip goes: an empty child with the strip's geometry, for the strip to fill.
    QWidget* TimelineSlot() const { return timelineSlot_; }
    // The film strip of the current slideshow, in the slot.
    Timeline* Strip() const { return strip_; }
    // Who tells which pictures of the current slideshow are selected (the film strip). Without one,
    // nothing counts as selected.
    void SetSelectionSource(std::function<std::vector<int>()> source) { selection_ = std::move(source); }

    ProjectTree* Tree() const { return tree_; }
    QListWidget* Transitions() const { return transitions_; }
    PreviewPane* Pane() const { return pane_; }
    TransitionPreview& Preview() { return preview_; }
    QComboBox* EffectList() const { return effects_; }
    QComboBox* DurationList() const { return durations_; }
    QComboBox* TransitionTimeList() const { return transitionTimes_; }
    QMenu* EffectMenu() const { return menus_[0]; }
    QMenu* DurationMenu() const { return menus_[1]; }
    QMenu* TransitionMenu() const { return menus_[2]; }
    QMenu* TransitionTimeMenu() const { return menus_[3]; }
    const EffectsPageGeometry& Geometry() const { return geometry_; }
    // The catalogue entry the last preview played (a Random click: the entry drawn); -1 before any.
    int LastPreviewedEntry() const { return lastPreviewed_; }
    // Every change this page made to the pictures, for Ctrl+Z and Ctrl+Shift+Z.
    QUndoStack* UndoStack() const { return undo_; }

public slots:
    // Plays the selected transition entry, again on every call (a Random entry draws anew).
    void PreviewSelectedTransition();
    // Selects the entry of picture `index`'s transition kind in the list and plays it.
    void ShowTransitionOfPicture(int index);
    void EditSelectedTransition();
    void ApplyImageEffect(bool selectedOnly);
    void ApplyDisplayTime(bool selectedOnly);
    void ApplyTransition(bool selectedOnly);
    void ApplyTransitionTime(bool selectedOnly);
    // The project was changed elsewhere: the tree read again.
    void Rebuild();
    // New or Open replaced the project: the undo history goes with the old one.
    void ProjectReplaced();
    // The project's slideshows are about to go: nothing may refer to them any more.
    void Clear();

signals:
    void projectChanged(); // length or contents of the project changed
    void picturesChanged(); // the current slideshow's pictures changed: the strip redraws
    void currentSlideshowChanged(int index); // the strip shows the new current slideshow

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillTransitions();
    void PlaceControls();
    QMenu* MakeApplyMenu(const QString& title, const QString& allText, void (EffectsPage::*apply)(bool));
    // The pictures a command acts on; empty when there are none (nothing is then changed).
    std::vector<int> Targets(bool selectedOnly) const;
    void AfterChange(bool timesChanged);
    // Applies `change` to the targets of a command and records it for undo.
    void Change(bool selectedOnly, const QString& text, bool timesChanged,
        const std::function<void(Slideshow&, const std::vector<int>&)>& change);
    void SelectSlideshow(int index);
    void BuildStrip();

    SlideshowProject& project_;
    Prompter& prompter_;
    TransitionPreview preview_;
    TransitionPreviewRequest request_;
    std::function<std::vector<int>()> selection_;

    std::array<QToolButton*, 4> slideshowButtons_ {};
    ProjectTree* tree_ = nullptr;
    QLabel* effectLabel_ = nullptr;
    QComboBox* effects_ = nullptr;
    QLabel* durationLabel_ = nullptr;
    QComboBox* durations_ = nullptr;
    QListWidget* transitions_ = nullptr;
    QFrame* previewFrame_ = nullptr;
    PreviewPane* pane_ = nullptr;
    QPushButton* custom_ = nullptr;
    QLabel* transitionTimeLabel_ = nullptr;
    QComboBox* transitionTimes_ = nullptr;
    std::array<QPushButton*, 4> applyButtons_ {};
    std::array<QMenu*, 4> menus_ {};
    QWidget* timelineSlot_ = nullptr;
    std::unique_ptr<ModelUndo> stripUndo_; // outlives the strip, which the destructor deletes first
    Timeline* strip_ = nullptr;
    QUndoStack* undo_ = nullptr;
    EffectsPageGeometry geometry_;
    int lastPreviewed_ = -1;
};

} // namespace slidecaster
