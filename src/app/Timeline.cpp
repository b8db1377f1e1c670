// The film strip: drawing, pointer and keyboard handling, drags and drops, in-place durations, menus.
#include "app/Timeline.h"

#include "app/ModelUndo.h"
#include "app/PictureListModel.h"
#include "app/ThumbnailLoader.h"
#include "app/TimelineIcons.h"
#include "model/ImageEffectKind.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDrag>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <set>

namespace slidecaster {

using namespace timeline;

namespace {

// Limits applied by ClampedDuration: a picture lasts 1 to 60 seconds and a transition 0 to 10.
constexpr int kMinPictureSeconds = 1;
constexpr int kMaxPictureSeconds = 60;
constexpr int kMaxTransitionSeconds = 10;
const QColor kSelectedBackground(0, 0, 255);
const QColor kDivider(211, 211, 211);
const QColor kDropMarker(255, 215, 0);
const QColor kTransitionHighlight(0, 0, 255, 128);
// Thumbnails are made at this size in logical pixels, and scaled by PixelRatio for the device.
const QSize kThumbnailSize = kThumbnailRect.size();
// Once the cache holds more entries than this, StoreThumbnail prunes it.
constexpr qsizetype kKeptThumbnails = 256;

// Typed text that is not a number counts as 0; then the element's limits apply.
int ClampedDuration(CellElement element, const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Example: "abc" gives 0, which becomes 1 for a picture and stays 0 for a transition; " 75 "
    // gives 75, which becomes 60 or 10.
    const int typed = ok ? value : 0;
    if (element == CellElement::PictureDuration)
        return std::clamp(typed, kMinPictureSeconds, kMaxPictureSeconds);
    return std::clamp(typed, 0, kMaxTransitionSeconds);
}

std::vector<int> SortedUnique(std::vector<int> indices)
{
    // Sorted ascending and without duplicates, so callers can bounds-check only the front and
    // back, and binary_search can work on the result.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

// The photos page's rows ("3,0,7"); empty when a piece is not a number.
std::vector<int> ParseRows(const QByteArray& bytes)
{
    std::vector<int> rows;
    for (const QByteArray& piece : bytes.split(',')) {
        bool ok = false;
        const int row = piece.trimmed().toInt(&ok);
        if (!ok)
            return {};
        rows.push_back(row);
    }
    return rows;
}

// The strip's own drag: a count and that many indices; empty when the count does not match the bytes.
std::vector<int> ParsePictures(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    qint32 count = 0;
    stream >> count;
    // A count of 3 needs exactly 4 + 3 * 4 = 16 bytes; any byte too many or too few refuses the
    // whole drag. The qint64 keeps the product from overflowing for a huge count.
    if (stream.status() != QDataStream::Ok || count < 0 || bytes.size() != 4 + qint64(count) * 4)
        return {};
    // After the size check, every value read below is backed by four bytes.
    std::vector<int> indices(static_cast<std::size_t>(count));
    for (int& index : indices) {
        qint32 value = 0;
        stream >> value;
        index = value;
    }
    return indices;
}

} // namespace

Timeline::Timeline(SlideshowProject& project, ModelUndo& undo, QWidget* parent)
    : QAbstractScrollArea(parent)
    , project_(project)
    , undo_(undo)
{
    setAccessibleName("Timeline");
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Drops arrive at the viewport, so it must accept them as well as the scroll area.
    viewport()->setAcceptDrops(true);
    // Without a button held, moves still reach mouseMoveEvent, which sets the Idle-mode cursor
    // shapes.
    viewport()->setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    // An arrow on the scroll bar moves exactly one cell.
    horizontalScrollBar()->setSingleStep(kCellWidth);

    // As a child of the viewport, the box's geometry uses viewport coordinates, the same ones
    // CellRect and EditBoxRect work in.
    editBox_ = new QLineEdit(viewport());
    editBox_->setAccessibleName("Duration");
    editBox_->setAlignment(Qt::AlignCenter);
    // A thin frame in the highlight colour: the box would vanish into the white cell otherwise.
    editBox_->setStyleSheet("QLineEdit { border: 1px solid palette(highlight); padding: 0px; }");
    editBox_->hide();
    // The filter lets eventFilter take Enter and Escape before the box handles them.
    editBox_->installEventFilter(this);
    // editingFinished also fires when the box loses focus, so clicking elsewhere stores the typed
    // value too.
    connect(editBox_, &QLineEdit::editingFinished, this, &Timeline::CommitEdit);

    autoScroll_.setInterval(kAutoScrollMs);
    connect(&autoScroll_, &QTimer::timeout, this, &Timeline::AutoScrollStep);

    loader_ = new ThumbnailLoader(2, this);
    // The queued connection means StoreThumbnail runs from the event loop and never inside a call
    // to Load.
    connect(loader_, &ThumbnailLoader::thumbnailReady, this, &Timeline::StoreThumbnail, Qt::QueuedConnection);
    // Every undo or redo that restores a slideshow reaches OnRestored, which decides whether the
    // strip switches, rebuilds or ignores it.
    connect(&undo_, &ModelUndo::restored, this, &Timeline::OnRestored);
    BuildMenus();
    // With no slideshow shown yet, PictureCount is 0, so this sets up the range for an empty
    // strip.
    UpdateScrollRange();
}

Timeline::~Timeline()
{
    // Nothing is stored on the way out: the model may already be going, and the box, deleted with the
    // base classes, must not call back into a strip that is half gone.
    edit_ = {};
    editBox_->removeEventFilter(this);
    disconnect(editBox_, nullptr, this, nullptr);
    disconnect(&undo_, nullptr, this, nullptr);
}

void Timeline::BuildMenus()
{
    // Each action is bound when the menu is built, but reads menuPicture_ only when it is
    // triggered. PrepareContextMenu sets menuPicture_ before the popup, and IndexOf finds the
    // picture again by address, so the action acts on the right picture even if it has moved.
    auto editOnMenuPicture = [this](CellElement element) {
        return [this, element] { StartEdit(IndexOf(menuPicture_), element); };
    };
    auto randomEffects
        = [this] { ChangeShown([this](Slideshow& s) { s.SetPicturesEffect(AllPictures(), 3); }); };
    auto randomTransitions = [this] {
        // Template can return null, and then the action does nothing.
        if (const TransitionSettings* random = project_.effectSet.Template(0))
            ChangeShown([&](Slideshow& s) { s.SetPicturesTransition(AllPictures(), *random); });
    };

    transitionMenu_ = new QMenu("Image line effect", this);
    transitionMenu_->addAction(
        "Edit transition duration", this, editOnMenuPicture(CellElement::TransitionDuration));
    transitionMenu_->addAction("Delete image", this, &Timeline::DeleteSelected);
    // The effects page previews the transition it is told of.
    transitionMenu_->addAction("Preview", this, [this] {
        const int index = IndexOf(menuPicture_);
        // Acts only if the picture is still in the shown slideshow; IndexOf returns -1 once it has
        // gone.
        if (index >= 0)
            emit transitionClicked(menuPicture_->settings.effect.transition->kind, index);
    });
    transitionMenu_->addAction("Randomize Image effect (Pan/Zoom/Rotate)", this, randomEffects);
    transitionMenu_->addAction("Randomize transition effect", this, randomTransitions);

    pictureMenu_ = new QMenu("Image Line Image", this);
    pictureMenu_->addAction("Edit image duration", this, editOnMenuPicture(CellElement::PictureDuration));
    pictureMenu_->addAction("Delete image", this, &Timeline::DeleteSelected);
    pictureMenu_->addAction("Delete Image effect (No Pan/Zoom/Ratate)", this,
        [this] { ChangeShown([this](Slideshow& s) { s.SetPicturesEffect(AllPictures(), 0); }); });
    pictureMenu_->addAction("Randomize Image effect (Pan/Zoom/Rotate)", this, randomEffects);
    pictureMenu_->addAction("Randomize transition effect", this, randomTransitions);
}

// Slideshow and pictures -------------------------------------------------------------------------------

Slideshow* Timeline::Shown() const
{
    // show_ is returned only while the project still owns it. A slideshow that has left the
    // project reads as none, so PictureCount, PictureAt and IndexOf return 0, null or -1 instead
    // of touching it.
    for (const auto& show : project_.slideshows)
        if (show.get() == show_)
            return show_;
    return nullptr;
}

int Timeline::PictureCount() const
{
    const Slideshow* show = Shown();
    return show ? static_cast<int>(show->pictures.size()) : 0;
}

const PictureItem* Timeline::PictureAt(int index) const
{
    const Slideshow* show = Shown();
    // Out-of-range indices, negative ones included, give null; callers rely on this for empty
    // cells beyond the last picture.
    if (!show || index < 0 || index >= static_cast<int>(show->pictures.size()))
        return nullptr;
    return show->pictures[static_cast<std::size_t>(index)].get();
}

int Timeline::IndexOf(const PictureItem* picture) const
{
    const Slideshow* show = Shown();
    if (!show || !picture)
        return -1;
    // This is a linear search by address, so an index is worked out again after every move or
    // removal.
    for (std::size_t i = 0; i < show->pictures.size(); ++i)
        if (show->pictures[i].get() == picture)
            return static_cast<int>(i);
    return -1;
}

std::vector<int> Timeline::AllPictures() const
{
    // Indices 0 to count - 1 in order, or an empty vector when no slideshow is shown.
    std::vector<int> all(static_cast<std::size_t>(PictureCount()));
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    return all;
}

std::vector<int> Timeline::Targets(bool selectedOnly) const
{
    return selectedOnly ? SelectedPictures() : AllPictures();
}

void Timeline::ShowSlideshow(Slideshow* show)
{
    // The pending edit is committed while show_ still names the old slideshow; CommitEdit refuses
    // to store into any other.
    CommitEdit();
    show_ = show;
    selected_.clear();
    baseSelection_.clear();
    anchor_ = -1;
    current_ = 0;
    mode_ = PointerMode::Idle;
    menuPicture_ = nullptr;
    ClearDropMarks();
    // The cache and the outstanding requests are keyed by picture address, which means nothing in
    // another slideshow, so both are cleared and the loader's queue is cancelled.
    thumbnails_.clear();
    requested_.clear();
    loader_->Cancel();
    UpdateScrollRange();
    // Set after UpdateScrollRange, so the new range already applies when the value is set.
    horizontalScrollBar()->setValue(0);
    RequestThumbnails();
    viewport()->update();
    emit selectionChanged();
}

void Timeline::Rebuild()
{
    // Pictures that left the slideshow leave the selection; the rest keep it wherever they moved.
    std::unordered_set<const PictureItem*> present;
    if (const Slideshow* show = Shown())
        for (const auto& picture : show->pictures)
            present.insert(picture.get());
    // The selection holds picture pointers rather than indices, which is why a reorder keeps it
    // intact.
    std::erase_if(selected_, [&](const PictureItem* p) { return !present.count(p); });
    // The Ctrl-drag base may hold pictures that are gone, so it is dropped.
    baseSelection_.clear();
    // Keeps the current cell on a picture: with 4 pictures a current_ of 7 becomes 3, and with
    // none it becomes 0.
    current_ = std::clamp(current_, 0, std::max(0, PictureCount() - 1));
    UpdateScrollRange();
    RequestThumbnails();
    viewport()->update();
}

bool Timeline::ChangeShown(const std::function<void(Slideshow&)>& change)
{
    // A typed duration still in the box is stored first, so it is not lost when the rebuild moves
    // or hides the box.
    CommitEdit();
    Slideshow* show = Shown();
    if (!show)
        return false;
    // undo_.Change reports whether anything changed. The strip is rebuilt either way, but the
    // signal goes out only on a change.
    const bool changed = undo_.Change(*show, change);
    Rebuild();
    if (changed)
        emit slideshowChanged();
    return changed;
}

bool Timeline::SetImageEffect(bool selectedOnly, int initType)
{
    // An empty target list returns false before the undo stack or the slideshow is touched; the
    // three setters below follow the same pattern.
    const std::vector<int> targets = Targets(selectedOnly);
    if (targets.empty())
        return false;
    return ChangeShown([&](Slideshow& s) { s.SetPicturesEffect(targets, initType); });
}

bool Timeline::SetPictureDuration(bool selectedOnly, int seconds)
{
    const std::vector<int> targets = Targets(selectedOnly);
    if (targets.empty())
        return false;
    return ChangeShown([&](Slideshow& s) { s.SetPicturesSingleTime(targets, seconds); });
}

bool Timeline::SetTransition(bool selectedOnly, const TransitionSettings& transition)
{
    const std::vector<int> targets = Targets(selectedOnly);
    if (targets.empty())
        return false;
    return ChangeShown([&](Slideshow& s) { s.SetPicturesTransition(targets, transition); });
}

bool Timeline::SetTransitionDuration(bool selectedOnly, int seconds)
{
    const std::vector<int> targets = Targets(selectedOnly);
    if (targets.empty())
        return false;
    return ChangeShown([&](Slideshow& s) { s.SetPicturesTransitionTime(targets, seconds); });
}

void Timeline::DeleteSelected()
{
    CommitEdit();
    Slideshow* show = Shown();
    const std::vector<int> selected = SelectedPictures();
    if (!show || selected.empty())
        return;
    // The first visible cell is read before the removal, so the view can be put back near where it
    // was.
    const int first = FirstVisibleCell();
    if (!undo_.RemovePictures(*show, selected))
        return;
    // Shown() is null here when the removal took the slideshow out of the project.
    if (!Shown()) {
        // The emptied slideshow left the project.
        ShowSlideshow(project_.Current());
        emit slideshowChanged();
        return;
    }
    selected_.clear();
    // Points at the first removed position, which now holds the picture that followed the removed
    // ones; Rebuild clamps it when the deletion reached the end.
    current_ = selected.front();
    Rebuild();
    // Scrolls to one cell before the old first visible cell: a first of 5 gives a value of 4 *
    // kCellWidth.
    horizontalScrollBar()->setValue(std::max(0, first - 1) * kCellWidth);
    ScrollToCell(std::min(current_, PictureCount() - 1));
    emit selectionChanged();
    emit slideshowChanged();
}

bool Timeline::Undo()
{
    // Committing first stores a typed value before the undo runs. OnRestored then brings the strip
    // up to date through the restored signal.
    CommitEdit();
    return undo_.Undo();
}

bool Timeline::Redo()
{
    CommitEdit();
    return undo_.Redo();
}

void Timeline::OnRestored(Slideshow* show)
{
    const bool inProject = std::any_of(project_.slideshows.begin(), project_.slideshows.end(),
        [show](const auto& s) { return s.get() == show; });
    // The restored slideshow is in the project but not shown, and either nothing valid is shown or
    // it is the project's current slideshow.
    if (inProject && show != show_ && (!Shown() || project_.Current() == show)) {
        // An undone removal brought the shown slideshow back.
        ShowSlideshow(show);
    } else if (show == show_ && !inProject) {
        // The shown slideshow itself has left the project, so the strip falls back to the
        // project's current one.
        ShowSlideshow(project_.Current());
    } else if (show == show_) {
        CommitEdit();
        Rebuild();
    } else {
        // The restored slideshow is not the shown one, so the strip does not change and no signal
        // is sent.
        return;
    }
    emit slideshowChanged();
}

void Timeline::RefreshThumbnails()
{
    // Every thumbnail is dropped and asked for again, at the pixel ratio that applies now.
    thumbnails_.clear();
    requested_.clear();
    RequestThumbnails();
    viewport()->update();
}

// Selection ---------------------------------------------------------------------------------------------

std::vector<int> Timeline::SelectedPictures() const
{
    // Results come in slideshow order, so they are ascending whatever the order of the pointer
    // set.
    std::vector<int> indices;
    if (const Slideshow* show = Shown())
        for (std::size_t i = 0; i < show->pictures.size(); ++i)
            if (selected_.count(show->pictures[i].get()))
                indices.push_back(static_cast<int>(i));
    return indices;
}

bool Timeline::IsSelected(int index) const
{
    const PictureItem* picture = PictureAt(index);
    return picture && selected_.count(picture);
}

void Timeline::Select(const std::vector<int>& indices)
{
    selected_.clear();
    // Indices outside the slideshow are skipped. The anchor is not touched; callers set it
    // themselves.
    for (const int index : indices)
        if (const PictureItem* picture = PictureAt(index))
            selected_.insert(picture);
    viewport()->update();
    emit selectionChanged();
}

void Timeline::SelectPictures(const std::vector<int>& indices)
{
    Select(indices);
    baseSelection_.clear();
    if (!indices.empty()) {
        // The anchor is the smallest index, whatever order the indices come in.
        anchor_ = *std::min_element(indices.begin(), indices.end());
        SetCurrent(anchor_);
    }
}

void Timeline::SelectAll()
{
    SelectPictures(AllPictures());
}

void Timeline::SelectRange(int anchor, int end)
{
    // The range is added to the Ctrl-press base selection, which is empty for a plain click or a
    // Shift click.
    selected_ = baseSelection_;
    const int last = PictureCount() - 1;
    // The range is inclusive, works in either direction, and is cut to the pictures that exist:
    // anchor 5, end 2 with 4 pictures selects 2 and 3. An anchor past the last picture selects
    // nothing from the range.
    for (int i = std::max(0, std::min(anchor, end)); i <= std::min(last, std::max(anchor, end)); ++i)
        selected_.insert(PictureAt(i));
    viewport()->update();
    emit selectionChanged();
}

void Timeline::SetCurrent(int cell)
{
    // Clamped to the pictures that exist, and 0 when there are none.
    current_ = std::clamp(cell, 0, std::max(0, PictureCount() - 1));
    ScrollToCell(current_);
    viewport()->update();
}

// Scrolling ---------------------------------------------------------------------------------------------

int Timeline::VisibleCells() const
{
    return timeline::VisibleCells(viewport()->width());
}

int Timeline::CellCount() const
{
    return timeline::CellCount(PictureCount(), VisibleCells());
}

int Timeline::FirstVisibleCell() const
{
    return timeline::FirstVisibleCell(horizontalScrollBar()->value(), CellCount(), VisibleCells());
}

void Timeline::UpdateScrollRange()
{
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, ScrollMaximum(CellCount(), VisibleCells()));
    // The page step is never less than one cell, even in a viewport narrower than a cell.
    bar->setPageStep(std::max(kCellWidth, viewport()->width()));
}

void Timeline::ScrollToCell(int cell)
{
    const int first = FirstVisibleCell();
    // The number of cells that fit completely, at least 1. With 3 of them and a first cell of 10,
    // asking for cell 14 scrolls to cell 12, so cells 12 to 14 show.
    const int whole = std::max(1, viewport()->width() / kCellWidth);
    if (cell < first)
        horizontalScrollBar()->setValue(cell * kCellWidth);
    else if (cell >= first + whole)
        horizontalScrollBar()->setValue((cell - whole + 1) * kCellWidth);
}

// The offsets are ignored: paintEvent redraws every cell from the scroll value. Thumbnails are
// asked for the cells that scrolled into view.
void Timeline::scrollContentsBy(int, int)
{
    // The box would otherwise float over another picture's cell.
    CommitEdit();
    RequestThumbnails();
    viewport()->update();
}

void Timeline::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The box's geometry was worked out for the old size, so the edit is committed and the box
    // hidden.
    CommitEdit();
    UpdateScrollRange();
    RequestThumbnails();
}

void Timeline::UpdateAutoScroll(QPoint position)
{
    pointer_ = position;
    const int width = viewport()->width();
    // Within kEdgeScrollZone of the left edge the strip scrolls back, within it of the right edge
    // forward, and elsewhere it stays still.
    autoScrollDirection_ = position.x() < kEdgeScrollZone ? -1
        : position.x() >= width - kEdgeScrollZone         ? 1
                                                          : 0;
    if (autoScrollDirection_ == 0)
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start();
}

void Timeline::AutoScrollStep()
{
    const bool selecting = mode_ == PointerMode::RangeSelecting;
    // The timer stops itself once neither a range selection nor a drag is going on.
    if (autoScrollDirection_ == 0 || (!selecting && drag_.kind == DragKind::None)) {
        autoScroll_.stop();
        return;
    }
    QScrollBar* bar = horizontalScrollBar();
    // One cell per tick; the scroll bar clamps the value to its range, so at either end this does
    // nothing.
    bar->setValue(bar->value() + autoScrollDirection_ * kCellWidth);
    if (selecting) {
        const CellHit hit
            = HitTest({ std::clamp(pointer_.x(), 0, viewport()->width() - 1), 0 }, FirstVisibleCell());
        SelectRange(anchor_, hit.cell);
    } else {
        // The pointer has not moved but the cell under it has, so the drop marks are worked out
        // again.
        drag_.position = pointer_;
        UpdateDropMarks();
    }
}

// Pointer -----------------------------------------------------------------------------------------------

void Timeline::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const CellHit hit = HitTest(event->position().toPoint(), FirstVisibleCell());
    // A negative cell means the press hit no cell at all, so nothing happens.
    if (hit.cell < 0)
        return;
    // Only picture cells have clickable parts; presses on empty cells go on to the selection code.
    if (const PictureItem* picture = PictureAt(hit.cell)) {
        if (hit.element == CellElement::TransitionIcon) {
            CommitEdit();
            // A click on the transition icon reports that transition and leaves the selection
            // alone.
            emit transitionClicked(picture->settings.effect.transition->kind, hit.cell);
            return;
        }
        if (hit.element == CellElement::PictureDuration || hit.element == CellElement::TransitionDuration) {
            StartEdit(hit.cell, hit.element);
            return;
        }
    }
    CommitEdit();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    pressPosition_ = event->position().toPoint();
    pressCell_ = hit.cell;
    // Empty cells past the last picture do not become current, but they still serve as the anchor.
    if (hit.cell < PictureCount())
        current_ = hit.cell;
    // A press on a selected picture without Shift decides nothing yet: a drag or the release
    // settles what it means.
    if (IsSelected(hit.cell) && !(modifiers & Qt::ShiftModifier)) {
        mode_ = PointerMode::PressedOnSelected;
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        // Ctrl keeps the existing selection as the base and adds the dragged range to it.
        baseSelection_ = selected_;
        anchor_ = hit.cell;
    } else if (modifiers & Qt::ShiftModifier) {
        const std::vector<int> selected = SelectedPictures();
        baseSelection_.clear();
        // Shift anchors on the first selected picture. With {4, 6} selected, Shift-clicking 9
        // selects 4 to 9.
        anchor_ = selected.empty() ? hit.cell : selected.front();
    } else {
        baseSelection_.clear();
        anchor_ = hit.cell;
    }
    // A plain press on an empty cell sets an anchor beyond the last picture, so the selection
    // becomes empty.
    SelectRange(anchor_, hit.cell);
    mode_ = PointerMode::RangeSelecting;
}

void Timeline::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (mode_ == PointerMode::RangeSelecting) {
        const CellHit hit
            = HitTest({ std::clamp(position.x(), 0, viewport()->width() - 1), 0 }, FirstVisibleCell());
        SelectRange(anchor_, hit.cell);
        UpdateAutoScroll(position);
    } else if (mode_ == PointerMode::PressedOnSelected
        && (position - pressPosition_).manhattanLength() >= QApplication::startDragDistance()) {
        // Set before the drag starts. StartPictureDrag resets it to Idle when the drag returns.
        mode_ = PointerMode::Dragging;
        StartPictureDrag();
    } else if (mode_ == PointerMode::Idle) {
        // What a click would do: preview a transition, or type a time.
        const CellHit hit = HitTest(position, FirstVisibleCell());
        const bool onPicture = PictureAt(hit.cell) != nullptr;
        if (onPicture && hit.element == CellElement::TransitionIcon)
            viewport()->setCursor(Qt::PointingHandCursor);
        else if (onPicture && hit.element != CellElement::None)
            viewport()->setCursor(Qt::IBeamCursor);
        else
            viewport()->unsetCursor();
    }
}

void Timeline::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Still PressedOnSelected only if no drag started, because StartPictureDrag returns the mode
    // to Idle.
    if (mode_ == PointerMode::PressedOnSelected) {
        // A click on a selected picture: with Ctrl it alone leaves the selection, otherwise all do.
        if (event->modifiers() & Qt::ControlModifier)
            selected_.erase(PictureAt(pressCell_));
        else
            selected_.clear();
        viewport()->update();
        emit selectionChanged();
    }
    mode_ = PointerMode::Idle;
    baseSelection_.clear();
    autoScroll_.stop();
}

void Timeline::StartPictureDrag()
{
    QMimeData* data = PicturesMimeData(SelectedPictures());
    // When the startDrag callback is set, it gets the data in place of a real QDrag, and the data
    // is deleted as soon as it returns.
    if (startDrag) {
        startDrag(data);
        delete data;
    } else {
        auto* drag = new QDrag(this);
        // The QDrag takes ownership of the mime data.
        drag->setMimeData(data);
        if (const PictureItem* picture = PictureAt(pressCell_))
            drag->setPixmap(QPixmap::fromImage(ThumbnailOf(*picture)));
        // exec runs its own event loop until the drop ends, so a drop back onto this strip is
        // handled before this call returns.
        drag->exec(Qt::MoveAction);
    }
    mode_ = PointerMode::Idle;
    ClearDropMarks();
}

// Drag and drop -----------------------------------------------------------------------------------------

QMimeData* Timeline::PicturesMimeData(const std::vector<int>& indices)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The layout is a qint32 count followed by that many qint32 indices, 4 + 4 * n bytes, which is
    // exactly what ParsePictures checks.
    stream << qint32(indices.size());
    for (const int index : indices)
        stream << qint32(index);
    auto* data = new QMimeData;
    data->setData(kPicturesMimeType, bytes);
    return data;
}

QMimeData* Timeline::TransitionMimeData(int effectSetIndex)
{
    auto* data = new QMimeData;
    // The index is written as decimal text, which ReadDrag reads back with toInt.
    data->setData(kTransitionMimeType, QByteArray::number(effectSetIndex));
    return data;
}

Timeline::DragState Timeline::ReadDrag(const QMimeData* data, QPoint position) const
{
    DragState state;
    state.position = position;
    if (!data || !Shown())
        return state;
    // The photos page's rows name pictures of the current slideshow.
    const bool rows = data->hasFormat(PictureListModel::kRowsMimeType) && Shown() == project_.Current();
    if (data->hasFormat(kPicturesMimeType) || rows) {
        // When both formats are present, the strip's own format wins.
        const std::vector<int> indices = SortedUnique(data->hasFormat(kPicturesMimeType)
                ? ParsePictures(data->data(kPicturesMimeType))
                : ParseRows(data->data(PictureListModel::kRowsMimeType)));
        // Indices outside the slideshow would make the move stop half way: the whole drag is refused.
        if (indices.empty() || indices.front() < 0 || indices.back() >= PictureCount())
            return state;
        state.kind = DragKind::Pictures;
        state.pictures = indices;
    } else if (data->hasFormat(kTransitionMimeType)) {
        bool ok = false;
        const int index = data->data(kTransitionMimeType).trimmed().toInt(&ok);
        // Only an index that names an existing template is accepted.
        if (!ok || !project_.effectSet.Template(index))
            return state;
        state.kind = DragKind::Transition;
        state.transition = index;
    }
    return state;
}

void Timeline::ClearDropMarks()
{
    // The viewport is repainted only if a mark was actually shown.
    if (dropCell_ >= 0 || highlightCell_ >= 0)
        viewport()->update();
    dropCell_ = -1;
    highlightCell_ = -1;
}

void Timeline::UpdateDropMarks()
{
    ClearDropMarks();
    const CellHit hit = HitTest(drag_.position, FirstVisibleCell());
    // Over an empty cell no mark is shown, so dragMoveEvent refuses the drop there.
    if (!PictureAt(hit.cell))
        return;
    if (drag_.kind == DragKind::Pictures
        && !std::binary_search(drag_.pictures.begin(), drag_.pictures.end(), hit.cell)) {
        dropCell_ = hit.cell;
        dropSide_ = hit.side;
    } else if (drag_.kind == DragKind::Transition) {
        highlightCell_ = hit.cell;
    }
    viewport()->update();
}

void Timeline::dragEnterEvent(QDragEnterEvent* event)
{
    drag_ = ReadDrag(event->mimeData(), event->position().toPoint());
    if (drag_.kind == DragKind::None) {
        event->ignore();
        return;
    }
    // An open duration box would be left floating over cells that may move, so it is committed
    // before the drag is accepted.
    CommitEdit();
    event->acceptProposedAction();
    UpdateDropMarks();
}

void Timeline::dragMoveEvent(QDragMoveEvent* event)
{
    if (drag_.kind == DragKind::None) {
        event->ignore();
        return;
    }
    drag_.position = event->position().toPoint();
    UpdateDropMarks();
    UpdateAutoScroll(drag_.position);
    // Refused over empty cells and the dragged pictures themselves; the drag still goes on.
    if (dropCell_ >= 0 || highlightCell_ >= 0)
        event->acceptProposedAction();
    else
        event->ignore(QRect(drag_.position, QSize(1, 1)));
}

void Timeline::dragLeaveEvent(QDragLeaveEvent*)
{
    // drag_ is reset to the None kind, which makes the next AutoScrollStep stop the timer.
    drag_ = {};
    autoScroll_.stop();
    ClearDropMarks();
}

void Timeline::dropEvent(QDropEvent* event)
{
    autoScroll_.stop();
    // The data is read again at the drop point and the marks worked out afresh, so the target is
    // the cell under the pointer now.
    drag_ = ReadDrag(event->mimeData(), event->position().toPoint());
    UpdateDropMarks();
    const int target = drag_.kind == DragKind::Pictures ? dropCell_ : highlightCell_;
    // drag_ is cleared before the slideshow changes, so no later tick or paint sees the finished
    // drag.
    const DragState drag = std::exchange(drag_, {});
    const DropSide side = dropSide_;
    ClearDropMarks();
    Slideshow* show = Shown();
    if (!show || target < 0) {
        event->ignore();
        return;
    }
    if (drag.kind == DragKind::Pictures) {
        // Pointers are taken before the move, because the indices are no longer valid after it;
        // IndexOf finds the pictures again afterwards.
        std::vector<const PictureItem*> moved;
        for (const int index : drag.pictures)
            moved.push_back(PictureAt(index));
        ChangeShown(
            [&](Slideshow& s) { (void)s.MovePictures(drag.pictures, target, side == DropSide::Before); });
        selected_ = { moved.begin(), moved.end() };
        // Scrolling to the last moved picture and then to the first shows both when they fit, and
        // always the first.
        const int last = IndexOf(moved.back());
        current_ = IndexOf(moved.front());
        ScrollToCell(last);
        ScrollToCell(current_);
        viewport()->update();
        emit selectionChanged();
    } else if (const TransitionSettings* transition = project_.effectSet.Template(drag.transition)) {
        // A transition dropped on a picture applies to that one picture only.
        ChangeShown([&](Slideshow& s) { s.SetPicturesTransition({ target }, *transition); });
    }
    event->acceptProposedAction();
}

// In-place durations ------------------------------------------------------------------------------------

bool Timeline::StartEdit(int picture, CellElement element)
{
    CommitEdit();
    const PictureItem* item = PictureAt(picture);
    // Returns false for an index with no picture, or for any element other than the two durations.
    if (!item || (element != CellElement::PictureDuration && element != CellElement::TransitionDuration))
        return false;
    ScrollToCell(picture);
    // The slideshow and picture are recorded by pointer, not index, so CommitEdit can tell if
    // either has changed or gone since.
    edit_ = { Shown(), item, element };
    current_ = picture;
    const EffectInfo& effect = item->settings.effect;
    editBox_->setText(QString::number(
        element == CellElement::PictureDuration ? effect.singleSeconds : effect.transitionSeconds));
    PlaceEditBox();
    editBox_->show();
    editBox_->setFocus(Qt::OtherFocusReason);
    // With the text selected, the first key typed replaces the old value.
    editBox_->selectAll();
    return true;
}

void Timeline::PlaceEditBox()
{
    const int index = IndexOf(edit_.picture);
    // If the picture has gone, the box stays where it was.
    if (index < 0)
        return;
    editBox_->setGeometry(EditBoxRect(edit_.element, CellRect(index, FirstVisibleCell()).left()));
}

void Timeline::CommitEdit()
{
    if (!edit_.picture)
        return;
    // Cleared first: hiding the box takes its focus, which reports the end of editing again.
    const EditTarget target = std::exchange(edit_, {});
    const QString text = editBox_->text();
    editBox_->hide();
    Slideshow* show = Shown();
    const int index = IndexOf(target.picture);
    // Empty text cancels. So does a slideshow switched since the edit began, or a picture that has
    // left it.
    if (text.trimmed().isEmpty() || !show || show != target.show || index < 0)
        return;
    const int seconds = ClampedDuration(target.element, text);
    const EffectInfo& effect = target.picture->settings.effect;
    const bool picture = target.element == CellElement::PictureDuration;
    // An unchanged value does not call undo_.Change.
    if (seconds == (picture ? effect.singleSeconds : effect.transitionSeconds))
        return;
    const bool changed = undo_.Change(*show, [&](Slideshow& s) {
        if (picture)
            s.SetPicturesSingleTime({ index }, seconds);
        else
            s.SetPicturesTransitionTime({ index }, seconds);
    });
    // Every start time after the picture moved.
    viewport()->update();
    if (changed)
        emit slideshowChanged();
}

void Timeline::CancelEdit()
{
    // edit_ is cleared before the box is hidden, so the editingFinished that follows the lost
    // focus finds nothing to commit.
    edit_ = {};
    editBox_->hide();
    // Focus goes back to the strip, so keyboard navigation goes on from the current cell.
    setFocus(Qt::OtherFocusReason);
}

bool Timeline::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editBox_ && event->type() == QEvent::KeyPress) {
        // Taken here: the box would pass Enter on to the strip, where it opens the box again.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            CancelEdit();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CommitEdit();
            // After a commit the box is hidden, and focus goes back to the strip instead of
            // wherever Qt would move it.
            setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// Keyboard and menus ------------------------------------------------------------------------------------

void Timeline::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo)) {
        Undo();
        return;
    }
    if (event->matches(QKeySequence::Redo)
        || event->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
        Redo();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    const int count = PictureCount();
    // With no pictures, every key other than the shortcuts above goes to the base class.
    if (count == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    int next = -1;
    switch (event->key()) {
    case Qt::Key_Delete:
        DeleteSelected();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        // These keys open the picture duration of the current cell, not its transition duration.
        StartEdit(current_, CellElement::PictureDuration);
        return;
    case Qt::Key_Left:
        next = current_ - 1;
        break;
    case Qt::Key_Right:
        next = current_ + 1;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = count - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Left at cell 0 gives -1, which is clamped back to 0; End on 5 pictures gives 4.
    next = std::clamp(next, 0, count - 1);
    if (event->modifiers() & Qt::ShiftModifier) {
        // An anchor from a longer slideshow is no longer valid, so the range starts at the current
        // cell.
        if (anchor_ < 0 || anchor_ >= count)
            anchor_ = current_;
        baseSelection_.clear();
        SelectRange(anchor_, next);
    } else if (!(event->modifiers() & Qt::ControlModifier)) {
        anchor_ = next;
        Select({ next });
    }
    SetCurrent(next);
}

QMenu* Timeline::PrepareContextMenu(QPoint point)
{
    CommitEdit();
    const CellHit hit = HitTest(point, FirstVisibleCell());
    const PictureItem* picture = PictureAt(hit.cell);
    if (!picture)
        return nullptr;
    // A right-click on an unselected picture selects it alone. On a selected one the selection is
    // kept, so Delete from the menu removes all of it.
    if (!IsSelected(hit.cell)) {
        anchor_ = hit.cell;
        Select({ hit.cell });
    }
    current_ = hit.cell;
    menuPicture_ = picture;
    // The part of the cell that was hit picks the menu: the transition part gets the transition
    // menu, anything else the picture menu.
    return hit.part == CellPart::Transition ? transitionMenu_ : pictureMenu_;
}

void Timeline::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = PrepareContextMenu(event->pos()))
        menu->popup(event->globalPos());
}

QString Timeline::ToolTipAt(QPoint point) const
{
    const CellHit hit = HitTest(point, FirstVisibleCell());
    const PictureItem* picture = PictureAt(hit.cell);
    if (!picture)
        return {};
    return QString("Index:%1   Single Effect: %2.")
        .arg(hit.cell)
        .arg(QString::fromUtf8(ImageEffectName(picture->settings.effect.effectId)));
}

bool Timeline::event(QEvent* event)
{
    // While the strip has the focus its own undo and redo come before any page-wide shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the ShortcutOverride makes Qt deliver these keys to keyPressEvent as ordinary
        // presses instead of firing a shortcut.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool Timeline::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipAt(help->pos());
        // An empty text hides any tip still showing, and returning true keeps the base class from
        // showing its own.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void Timeline::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The dotted focus rectangle is drawn only while the strip has focus, so focus changes need a
    // repaint.
    viewport()->update();
}

void Timeline::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void Timeline::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // A move to another screen can change the pixel ratio, so every thumbnail is made again.
    if (event->type() == QEvent::ScreenChangeInternal)
        RefreshThumbnails();
}

// Drawing -----------------------------------------------------------------------------------------------

qreal Timeline::PixelRatio() const
{
    // Never below 1, so images are never made smaller than their logical size.
    return std::max<qreal>(1.0, viewport()->devicePixelRatioF());
}

const QImage& Timeline::TransitionIcon(int kind)
{
    const qreal ratio = PixelRatio();
    // Icons made at another pixel ratio are thrown away and drawn again as they are needed.
    if (!qFuzzyCompare(iconRatio_, ratio)) {
        for (QImage& icon : icons_)
            icon = {};
        iconRatio_ = ratio;
    }
    // kind is clamped into 0 to kTransitionKindCount - 1, so the array index stays in bounds.
    const std::size_t slot = static_cast<std::size_t>(std::clamp(kind, 0, kTransitionKindCount - 1));
    if (icons_[slot].isNull())
        icons_[slot] = TransitionIconImage(kind, kTransitionIconRect.size(), ratio);
    return icons_[slot];
}

bool Timeline::HasThumbnail(const PictureItem& picture) const
{
    const auto found = thumbnails_.constFind(reinterpret_cast<quintptr>(&picture));
    // A cached entry counts only while the picture's working file is the one it was made from, so
    // a changed file asks again.
    if (found != thumbnails_.constEnd() && found->file == picture.workingFile)
        return true;
    // The photos page's big thumbnails have the strip's size.
    return !picture.thumbnail.isNull() && picture.thumbnail.size() == kThumbnailSize * PixelRatio();
}

QImage Timeline::ThumbnailOf(const PictureItem& picture) const
{
    const auto found = thumbnails_.constFind(reinterpret_cast<quintptr>(&picture));
    if (found != thumbnails_.constEnd() && found->file == picture.workingFile)
        return found->image;
    if (HasThumbnail(picture))
        return picture.thumbnail;
    // Shown until the loader delivers.
    return placeholder_;
}

void Timeline::RequestThumbnails()
{
    const Slideshow* show = Shown();
    if (!show)
        return;
    const qreal ratio = PixelRatio();
    // The placeholder is made again when the pixel ratio changes.
    if (placeholder_.isNull() || !qFuzzyCompare(placeholder_.devicePixelRatio(), ratio)) {
        placeholder_ = DrawThumbnail(project_.paths.defaultImage, kThumbnailSize, ratio);
        // When the default image cannot be drawn, a plain white image of the same size stands in.
        if (placeholder_.isNull()) {
            placeholder_ = QImage(kThumbnailSize * ratio, QImage::Format_RGB32);
            placeholder_.fill(Qt::white);
            placeholder_.setDevicePixelRatio(ratio);
        }
    }
    // The cells in view first, then a screen's width on either side.
    const int visible = VisibleCells();
    const int first = FirstVisibleCell();
    std::vector<int> order;
    for (int i = first; i < first + visible; ++i)
        order.push_back(i);
    // With first 10 and visible 4 the order is 10 to 13, then 14, 9, 15, 8, 16, 7, 17, 6. Indices
    // outside the slideshow are skipped below.
    for (int i = 1; i <= visible; ++i) {
        order.push_back(first + visible - 1 + i);
        order.push_back(first - i);
    }
    std::vector<ThumbnailRequest> requests;
    QHash<quintptr, std::string> asked;
    for (const int index : order) {
        const PictureItem* picture = PictureAt(index);
        if (!picture || HasThumbnail(*picture))
            continue;
        const auto key = reinterpret_cast<quintptr>(picture);
        asked.insert(key, picture->workingFile);
        requests.push_back({ key, picture->workingFile, kThumbnailSize, ratio });
    }
    // If nothing new is needed, requested_ keeps its earlier entries.
    if (requests.empty())
        return;
    // Load drops what still waits from earlier asks; only these are expected now.
    requested_ = std::move(asked);
    loader_->Load(std::move(requests));
}

void Timeline::StoreThumbnail(quint64, quintptr key, const QImage& image)
{
    // Results of any generation are kept while the picture that asked is shown with the same file: an
    // address taken over by another picture of that file would show the same thumbnail.
    const auto asked = requested_.constFind(key);
    // Results the strip is no longer waiting for are dropped.
    if (asked == requested_.constEnd())
        return;
    const std::string file = *asked;
    requested_.erase(asked);
    const PictureItem* picture = nullptr;
    if (const Slideshow* show = Shown())
        for (const auto& candidate : show->pictures)
            if (reinterpret_cast<quintptr>(candidate.get()) == key)
                picture = candidate.get();
    // The picture may have left, or its file may have changed while the load was running; either
    // way the result is not used.
    if (!picture || picture->workingFile != file)
        return;
    // A failed load stores the placeholder, so the picture is not asked for again.
    thumbnails_.insert(key, { file, image.isNull() ? placeholder_ : image });
    if (thumbnails_.size() > kKeptThumbnails)
        PruneThumbnails();
    viewport()->update();
}

void Timeline::PruneThumbnails()
{
    // Only pictures within a few screens of the view keep theirs: a thousand at scale 2 would hold 77 MB.
    const int visible = VisibleCells();
    const int first = FirstVisibleCell();
    QHash<quintptr, CachedThumbnail> kept;
    // Keeps cells from two screens before the first visible cell to three screens after it: first
    // 10 and visible 4 keep cells 2 to 21.
    for (int i = std::max(0, first - 2 * visible); i < first + 3 * visible; ++i) {
        const auto key = reinterpret_cast<quintptr>(PictureAt(i));
        const auto found = thumbnails_.constFind(key);
        // PictureAt returns null beyond the slideshow, which gives key 0, so those cells keep
        // nothing.
        if (key && found != thumbnails_.constEnd())
            kept.insert(key, *found);
    }
    thumbnails_.swap(kept);
}

void Timeline::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().window());
    QFont font("Arial");
    font.setPixelSize(12);
    painter.setFont(font);
    const int first = FirstVisibleCell();
    const int visible = VisibleCells();
    // Only the cells in view are drawn; those past the last picture appear as empty cells with
    // only their index.
    for (int i = 0; i < visible; ++i)
        DrawCell(painter, first + i, i * kCellWidth);
}

void Timeline::DrawCell(QPainter& painter, int cell, int x)
{
    const PictureItem* picture = PictureAt(cell);
    const bool selected = picture && selected_.count(picture);
    painter.fillRect(x, 0, kCellWidth, kCellHeight, selected ? kSelectedBackground : QColor(Qt::white));
    painter.setPen(kDivider);
    painter.drawLine(x + kPartDivider, 0, x + kPartDivider, kCellHeight - 2);
    painter.drawLine(x + kCellWidth - 1, 0, x + kCellWidth - 1, kCellHeight - 2);
    // White on the blue of a selection: black would hardly show.
    const QColor text = selected ? QColor(Qt::white) : QColor(Qt::black);
    painter.setPen(text);
    // The index is drawn even on empty cells.
    painter.drawText(kIndexRect.translated(x, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::number(cell));
    if (picture) {
        const EffectInfo& effect = picture->settings.effect;
        painter.drawText(kStartTimeRect.translated(x, 0), Qt::AlignRight | Qt::AlignVCenter,
            QString::fromStdString(picture->startText));
        painter.drawImage(kTransitionIconRect.translated(x, 0), TransitionIcon(effect.transition->kind));
        painter.drawText(kTransitionDurationRect.translated(x, 0), Qt::AlignCenter,
            QString::number(effect.transitionSeconds));
        const QRect frame = kThumbnailRect.translated(x, 0);
        // The white fill shows under any part of the frame the thumbnail does not cover.
        painter.fillRect(frame, Qt::white);
        const QImage thumbnail = ThumbnailOf(*picture);
        if (!thumbnail.isNull())
            painter.drawImage(frame, thumbnail);
        painter.setPen(Qt::black);
        // Shrunk by one pixel, so the one-pixel border falls inside the frame.
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        painter.setPen(text);
        painter.drawText(
            kPictureDurationRect.translated(x, 0), Qt::AlignCenter, QString::number(effect.singleSeconds));
    }
    if (cell == highlightCell_)
        painter.fillRect(kTransitionIconRect.translated(x, 0), kTransitionHighlight);
    if (cell == dropCell_)
        painter.fillRect(
            x + (dropSide_ == DropSide::Before ? 1 : kCellWidth - 2), 0, 2, kCellHeight, kDropMarker);
    // The focus rectangle marks the current cell, but only on a picture and only while the strip
    // has focus.
    if (hasFocus() && picture && cell == current_) {
        QPen focus(selected ? Qt::white : Qt::black, 1, Qt::DotLine);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(x + 1, 1, kCellWidth - 3, kCellHeight - 3));
    }
}

} // namespace slidecaster
