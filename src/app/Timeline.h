// The film strip of one slideshow: a row of cells, each with the transition into a picture, the picture
// and their durations, where pictures are selected, reordered by dragging, given dropped transitions,
// timed in place and changed in bulk from a context menu.
#pragma once

#include "app/TimelineGeometry.h"
#include "model/SlideshowProject.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QTimer>
#include <array>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

class QLineEdit;
class QMenu;
class QMimeData;

namespace slidecaster {

class ModelUndo;
class ThumbnailLoader;

// GUI thread only. Changes the slideshow only through its operations, each recorded in `undo`.
class Timeline final : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Selected pictures dragged within the strip: a count, then the indices (qint32, big-endian).
    static constexpr const char* kPicturesMimeType = "application/x-slidecaster-imagelineclipbrd";
    // A transition dragged from the effects page: the catalogue index 0..18 as text.
    static constexpr const char* kTransitionMimeType = "application/x-slidecaster-transitioneffect";
    static constexpr int kAutoScrollMs = 100;

    Timeline(SlideshowProject& project, ModelUndo& undo, QWidget* parent = nullptr);
    ~Timeline() override;

    // Shows `show` (null for none) from its start; an edit in progress is committed first.
    void ShowSlideshow(Slideshow* show);
    void Clear() { ShowSlideshow(nullptr); }
    // The slideshow shown, or null (also once it has left the project).
    Slideshow* Shown() const;

    // Selected pictures, ascending and each once.
    std::vector<int> SelectedPictures() const;
    void SelectPictures(const std::vector<int>& indices);
    // The cell with the keyboard focus.
    int CurrentCell() const { return current_; }

    // The effects page's bulk operations: on the selected pictures or on all. Nothing happens without a
    // slideshow, or with `selectedOnly` and nothing selected. True when the slideshow changed.
    bool SetImageEffect(bool selectedOnly, int initType);
    bool SetPictureDuration(bool selectedOnly, int seconds);
    bool SetTransition(bool selectedOnly, const TransitionSettings& transition);
    bool SetTransitionDuration(bool selectedOnly, int seconds);
    // The pictures' thumbnails may have been drawn anew.
    void RefreshThumbnails();
    // Thumbnails of cells in or near the view are still being drawn.
    bool LoadingThumbnails() const { return !requested_.isEmpty(); }

    void DeleteSelected();
    void SelectAll();
    bool Undo();
    bool Redo();

    int VisibleCells() const;
    int CellCount() const;
    int FirstVisibleCell() const;
    // Scrolls as little as needed to show `cell` whole.
    void ScrollToCell(int cell);

    // The in-place duration editor over picture `picture`'s picture or transition duration.
    bool StartEdit(int picture, timeline::CellElement element);
    bool IsEditing() const { return edit_.picture != nullptr; }
    QLineEdit* EditBox() const { return editBox_; }
    // Stores the edited value (clamped) for the picture being edited, wherever it is now.
    void CommitEdit();
    void CancelEdit();

    // The menu for a right click at `point` (viewport coordinates), with the selection it implies made;
    // null off the pictures. The menu's commands act on the picture under `point`.
    QMenu* PrepareContextMenu(QPoint point);
    QMenu* TransitionPartMenu() const { return transitionMenu_; }
    QMenu* PicturePartMenu() const { return pictureMenu_; }
    QString ToolTipAt(QPoint point) const;

    // A drop marker or highlighted transition icon shown for a drag in progress; -1 for none.
    int DropMarkerCell() const { return dropCell_; }
    timeline::DropSide DropMarkerSide() const { return dropSide_; }
    int HighlightedTransitionCell() const { return highlightCell_; }
    bool IsAutoScrolling() const { return autoScroll_.isActive(); }

    static QMimeData* PicturesMimeData(const std::vector<int>& indices);
    static QMimeData* TransitionMimeData(int effectSetIndex);

    // Starts the drag of the selected pictures and returns when it ended. A real drag runs its own event
    // loop; tests put a recorder here.
    std::function<void(QMimeData* data)> startDrag;

signals:
    // The pictures, their order or their settings changed (or the slideshow left the project).
    void slideshowChanged();
    // The transition icon of `picture` was clicked (or its "Preview" chosen): `kind` 0..17.
    void transitionClicked(int kind, int picture);
    void selectionChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class PointerMode { Idle, RangeSelecting, PressedOnSelected, Dragging };
    enum class DragKind { None, Pictures, Transition };
    struct EditTarget {
        const Slideshow* show = nullptr;
        const PictureItem* picture = nullptr; // identity: cells may name other pictures by commit time
        timeline::CellElement element = timeline::CellElement::None;
    };
    struct DragState {
        DragKind kind = DragKind::None;
        std::vector<int> pictures; // dragged indices, ascending, each once
        int transition = -1; // catalogue index
        QPoint position;
    };
    struct CachedThumbnail {
        std::string file;
        QImage image;
    };

    void BuildMenus();
    void Rebuild();
    void UpdateScrollRange();
    int PictureCount() const;
    const PictureItem* PictureAt(int index) const;
    int IndexOf(const PictureItem* picture) const;
    std::vector<int> AllPictures() const;
    std::vector<int> Targets(bool selectedOnly) const;
    bool ChangeShown(const std::function<void(Slideshow&)>& change);
    void SetCurrent(int cell);
    void SelectRange(int anchor, int end);
    void Select(const std::vector<int>& indices);
    bool IsSelected(int index) const;
    void ClearDropMarks();
    DragState ReadDrag(const QMimeData* data, QPoint position) const;
    void UpdateDropMarks();
    void UpdateAutoScroll(QPoint position);
    void AutoScrollStep();
    void StartPictureDrag();
    void OnRestored(Slideshow* show);
    void PlaceEditBox();
    qreal PixelRatio() const;
    void DrawCell(QPainter& painter, int cell, int x);
    bool HasThumbnail(const PictureItem& picture) const;
    QImage ThumbnailOf(const PictureItem& picture) const;
    const QImage& TransitionIcon(int kind);
    void RequestThumbnails();
    void StoreThumbnail(quint64 generation, quintptr key, const QImage& image);
    void PruneThumbnails();

    SlideshowProject& project_;
    ModelUndo& undo_;
    Slideshow* show_ = nullptr;
    std::unordered_set<const PictureItem*> selected_;
    std::unordered_set<const PictureItem*> baseSelection_; // kept while a Ctrl range grows
    int anchor_ = -1;
    int current_ = 0;
    PointerMode mode_ = PointerMode::Idle;
    QPoint pressPosition_;
    int pressCell_ = -1;
    QPoint pointer_;
    int autoScrollDirection_ = 0; // -1 left, 1 right, 0 none
    QTimer autoScroll_;
    DragState drag_;
    int dropCell_ = -1;
    timeline::DropSide dropSide_ = timeline::DropSide::Before;
    int highlightCell_ = -1;
    QLineEdit* editBox_ = nullptr;
    EditTarget edit_;
    const PictureItem* menuPicture_ = nullptr;
    QMenu* transitionMenu_ = nullptr;
    QMenu* pictureMenu_ = nullptr;
    ThumbnailLoader* loader_ = nullptr;
    QHash<quintptr, CachedThumbnail> thumbnails_;
    QHash<quintptr, std::string> requested_;
    QImage placeholder_;
    std::array<QImage, kTransitionKindCount> icons_;
    qreal iconRatio_ = 0;
};

} // namespace slidecaster
