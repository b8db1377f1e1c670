// The edit canvas.
#include "editing/EditCanvas.h"

#include "editing/Decoration.h"
#include "model/PictureFile.h"
#include "model/QuickTurn.h"

#include <QPen>
#include <QTransform>
#include <algorithm>
#include <cstdlib>

namespace slidecaster {
namespace {

// Translucent black laid over the area outside the crop selection.
constexpr QRgb kShade = 0x60000000;
const QString kNewText = QStringLiteral("Insert text here!");

EditRect ToEditRect(const QRect& box)
{
    return { box.x(), box.y(), box.width(), box.height() };
}
QRect FromEditRect(const EditRect& rect)
{
    return QRect(rect.left, rect.top, rect.width, rect.height);
}

// Scales a display-space box to master pixels, truncating, with each side at least 1: (10, 20, 30,
// 40) at scale 2.5 gives (25, 50, 75, 100).
QRect MapToMaster(const QRect& box, float xScale, float yScale)
{
    return QRect(static_cast<int>(static_cast<float>(box.x()) * xScale),
        static_cast<int>(static_cast<float>(box.y()) * yScale),
        std::max(1, static_cast<int>(static_cast<float>(box.width()) * xScale)),
        std::max(1, static_cast<int>(static_cast<float>(box.height()) * yScale)));
}

// Uses the stored face name first, then the fixed font array up to its first zero (or its full
// length if there is none), and finally "Arial".
std::string FaceOf(const TextOverlay& text)
{
    if (!text.faceName.empty())
        return text.faceName;
    const std::string face(
        text.font.faceName.data(), strnlen(text.font.faceName.data(), text.font.faceName.size()));
    return face.empty() ? std::string("Arial") : face;
}

} // namespace

EditCanvas::EditCanvas(int aspectPreference, bool smoothDisplay)
    : aspectPreference_(aspectPreference)
    , smoothDisplay_(smoothDisplay)
{
}

// source_ is left alone so Reset can reopen the same file. The aspect lock, the default style, the
// colour and the current font height also survive.
void EditCanvas::Clear()
{
    master_ = QImage();
    display_ = QImage();
    overlays_.clear();
    pending_.clear();
    textsAdded_ = 0;
    decorationsAdded_ = 0;
    selecting_ = false;
    changed_ = false;
    drag_ = Drag::None;
}

bool EditCanvas::Open(const std::string& sourceFile)
{
    // Cleared first, so a failed load leaves nothing loaded while source_ still names the file.
    Clear();
    source_ = sourceFile;
    QImage picture = LoadUprightPicture(sourceFile);
    if (picture.isNull())
        return false;
    // The working copy at full resolution; Refit derives display_ from it.
    master_ = picture.convertToFormat(QImage::Format_RGB32);
    Refit();
    return true;
}

// Reopens source_, discarding every pending edit and overlay. changed_ stays true when there was
// something to discard or it was already set.
bool EditCanvas::Reset()
{
    const bool hadEdits = !pending_.empty() || !overlays_.empty();
    const bool wasChanged = changed_;
    const bool loaded = Open(source_);
    changed_ = loaded && (hadEdits || wasChanged);
    return loaded;
}

void EditCanvas::Refit()
{
    // display_ shares master_ when no scaling is needed; otherwise it is scaled to the fitted size
    // with the configured filter.
    const FrameFit fit = FitIntoFrame(master_.size());
    display_ = master_.size() == fit.display
        ? master_
        : master_.scaled(fit.display, Qt::IgnoreAspectRatio,
            smoothDisplay_ ? Qt::SmoothTransformation : Qt::FastTransformation);
    origin_ = fit.origin;
    // Each fit resets the crop selection to the whole display and pulls every overlay box back
    // inside it.
    selection_ = QRect(QPoint(0, 0), display_.size());
    for (CanvasOverlay& overlay : overlays_)
        overlay.box = BoundBox(overlay.box, display_.size());
}

// Master pixels per display pixel across: a 4000-pixel master over an 800-pixel display gives 5.
// Returns 1 when nothing is loaded.
float EditCanvas::XScale() const
{
    return display_.isNull() ? 1.0f
                             : static_cast<float>(master_.width()) / static_cast<float>(display_.width());
}

float EditCanvas::YScale() const
{
    return display_.isNull() ? 1.0f
                             : static_cast<float>(master_.height()) / static_cast<float>(display_.height());
}

// Every transform and crop passes through here, so EditList gives them back in the order they
// happened.
void EditCanvas::Record(EditOperation edit)
{
    pending_.push_back(std::move(edit));
    changed_ = true;
}

bool EditCanvas::Rotate180()
{
    if (!IsLoaded())
        return false;
    // Both images turn in step, so no refit is needed and overlay boxes keep their display
    // positions.
    master_ = master_.mirrored(true, true);
    display_ = display_.mirrored(true, true);
    Record(SimpleEdit { EditOperationKind::Rotate180 });
    return true;
}

bool EditCanvas::FlipRows()
{
    if (!IsLoaded())
        return false;
    // Mirrors top to bottom in both images, as Rotate180 does.
    master_ = master_.mirrored(false, true);
    display_ = display_.mirrored(false, true);
    Record(SimpleEdit { EditOperationKind::FlipHorizontal });
    return true;
}

bool EditCanvas::MirrorRows()
{
    if (!IsLoaded())
        return false;
    // Mirrors left to right in both images.
    master_ = master_.mirrored(true, false);
    display_ = display_.mirrored(true, false);
    Record(SimpleEdit { EditOperationKind::FlipVertical });
    return true;
}

bool EditCanvas::TurnLeft()
{
    if (!IsLoaded())
        return false;
    // Captured before Refit replaces display_, because TurnEditRect needs the old size to move
    // each box.
    const QSize before = display_.size();
    // Turning swaps width and height, so the display is refitted from the turned master.
    master_ = master_.transformed(QTransform().rotate(-90));
    Refit();
    for (CanvasOverlay& overlay : overlays_)
        overlay.box
            = BoundBox(FromEditRect(TurnEditRect(ToEditRect(overlay.box), before, display_.size(), true)),
                display_.size());
    Record(SimpleEdit { EditOperationKind::RotateLeft });
    return true;
}

bool EditCanvas::TurnRight()
{
    if (!IsLoaded())
        return false;
    const QSize before = display_.size();
    master_ = master_.transformed(QTransform().rotate(90));
    Refit();
    for (CanvasOverlay& overlay : overlays_)
        overlay.box
            = BoundBox(FromEditRect(TurnEditRect(ToEditRect(overlay.box), before, display_.size(), false)),
                display_.size());
    Record(SimpleEdit { EditOperationKind::RotateRight });
    return true;
}

void EditCanvas::ApplyCrop(const QRect& rect)
{
    // Computed before display_ changes, because the mapping uses the current display and master
    // sizes.
    const QRect masterRect = MapCropToMaster(rect, display_.size(), master_.size());
    display_ = display_.copy(rect);
    master_ = master_.copy(masterRect);
    // The cropped display is centred in the edit frame rather than refitted, so it keeps its
    // scale.
    origin_ = QPoint((kEditFrameWidth - display_.width()) / 2 + kEditFrameLeft,
        (kEditFrameHeight - display_.height()) / 2 + kEditFrameTop);
    selection_ = QRect(QPoint(0, 0), display_.size());
    selecting_ = false;
    // Boxes stay over the same part of the photo.
    for (CanvasOverlay& overlay : overlays_)
        overlay.box = BoundBox(overlay.box.translated(-rect.topLeft()), display_.size());
    // Stored as corners with exclusive right and bottom, so rect (10, 20, 100, 50) is recorded as
    // (10, 20, 110, 70).
    Record(CropRect { rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height() });
}

bool EditCanvas::Crop()
{
    if (!IsLoaded())
        return false;
    // The selection is clipped to the display before cropping.
    ApplyCrop(selection_.intersected(QRect(QPoint(0, 0), display_.size())));
    return true;
}

void EditCanvas::StartSelection(bool aspectLock)
{
    if (!IsLoaded())
        return;
    selecting_ = true;
    lock_ = aspectLock;
    FitSelection();
}

void EditCanvas::SetAspectLock(bool lock)
{
    lock_ = lock;
    if (selecting_)
        FitSelection();
}

void EditCanvas::FitSelection()
{
    // Without the lock, the selection is left as it is.
    if (lock_)
        selection_ = FitSelectionToAspect(selection_, aspectPreference_);
}

void EditCanvas::AddTextBox(CanvasOverlay box)
{
    box.kind = CanvasOverlay::Kind::Text;
    // The width of the text on one line in the box's style, used later when the box is resized.
    box.measuredWidth = MeasureSingleLine(box.text, box.style);
    overlays_.push_back(std::move(box));
}

bool EditCanvas::AddText()
{
    // textsAdded_ counts every text ever added, so deleting a text does not free a slot.
    if (!IsLoaded() || textsAdded_ >= kMaxTexts)
        return false;
    CanvasOverlay box;
    // The placement steps with the number of texts added so far.
    box.box = TextBoxPlacement(display_.size(), textsAdded_);
    box.text = kNewText;
    // New boxes take only weight and italic from the last chosen font.
    box.style.weight = defaultStyle_.weight;
    box.style.italic = defaultStyle_.italic;
    box.colour = textColour_;
    AddTextBox(std::move(box));
    ++textsAdded_;
    SelectOnly(static_cast<int>(overlays_.size()) - 1);
    changed_ = true;
    return true;
}

bool EditCanvas::AddDecoration(const std::string& file)
{
    if (!IsLoaded() || decorationsAdded_ >= kMaxDecorations)
        return false;
    // Loaded first, so a file that fails to load changes no count.
    QImage picture = LoadDecoration(file);
    if (picture.isNull())
        return false;
    CanvasOverlay box;
    box.kind = CanvasOverlay::Kind::Decoration;
    box.box = DecorationPlacement(display_.size(), decorationsAdded_);
    box.file = file;
    box.picture = std::move(picture);
    overlays_.push_back(std::move(box));
    ++decorationsAdded_;
    SelectOnly(static_cast<int>(overlays_.size()) - 1);
    changed_ = true;
    return true;
}

// An index outside the list leaves every overlay unselected.
void EditCanvas::SelectOnly(int index)
{
    for (int i = 0; i < static_cast<int>(overlays_.size()); ++i)
        overlays_[static_cast<std::size_t>(i)].selected = i == index;
}

// The decoration count is lowered before erase_if removes the selected entries.
bool EditCanvas::DeleteSelected()
{
    // Deleted decorations may be added again; deleted texts still count towards their thirty.
    for (const CanvasOverlay& overlay : overlays_)
        if (overlay.selected && overlay.kind == CanvasOverlay::Kind::Decoration)
            --decorationsAdded_;
    const auto removed = std::erase_if(overlays_, [](const CanvasOverlay& o) { return o.selected; });
    if (removed > 0)
        changed_ = true;
    return removed > 0;
}

// True only when exactly one overlay is selected and that overlay is a text.
bool EditCanvas::HasSingleTextSelected() const
{
    const CanvasOverlay* only = nullptr;
    for (const CanvasOverlay& overlay : overlays_) {
        if (!overlay.selected)
            continue;
        if (only)
            return false;
        only = &overlay;
    }
    return only && only->kind == CanvasOverlay::Kind::Text;
}

QString EditCanvas::SelectedText() const
{
    if (!HasSingleTextSelected())
        return {};
    for (const CanvasOverlay& overlay : overlays_)
        if (overlay.selected)
            return overlay.text;
    return {};
}

// Returns false, leaving changed_ as it was, when the new text equals the old one.
bool EditCanvas::SetSelectedText(const QString& text)
{
    if (!HasSingleTextSelected())
        return false;
    for (CanvasOverlay& overlay : overlays_) {
        if (overlay.selected && overlay.text != text) {
            overlay.text = text;
            overlay.measuredWidth = MeasureSingleLine(text, overlay.style);
            changed_ = true;
            return true;
        }
    }
    return false;
}

TextStyle EditCanvas::DefaultStyle() const
{
    // The height comes from the last resize drag rather than from the stored default.
    TextStyle style = defaultStyle_;
    style.height = currentFontHeight_;
    return style;
}

bool EditCanvas::SetSelectedFont(const TextStyle& chosen)
{
    TextStyle style = chosen;
    // The height is made positive and kept between 1 and the display height: -12 becomes 12, and
    // 5000 on a 600-pixel display becomes 600.
    style.height = std::clamp(std::abs(style.height), 1, std::max(1, display_.height()));
    // Becomes the default even when no text is selected.
    defaultStyle_ = style;
    bool any = false;
    for (CanvasOverlay& overlay : overlays_) {
        if (!overlay.selected || overlay.kind != CanvasOverlay::Kind::Text)
            continue;
        overlay.style = style;
        overlay.measuredWidth = MeasureSingleLine(overlay.text, style);
        // The box is resized for the new font from its top-left corner, then kept inside the
        // display.
        const QSize size = SizeForChosenFont(overlay.box.size(), style.height, overlay.measuredWidth);
        overlay.box = BoundBox(QRect(overlay.box.topLeft(), size), display_.size());
        any = true;
    }
    if (any)
        changed_ = true;
    return any;
}

bool EditCanvas::SetSelectedColour(std::uint32_t colour)
{
    bool any = false;
    for (CanvasOverlay& overlay : overlays_) {
        // Only boxes whose colour actually changes count, so choosing the same colour returns
        // false.
        if (overlay.selected && overlay.kind == CanvasOverlay::Kind::Text && overlay.colour != colour) {
            overlay.colour = colour;
            any = true;
        }
    }
    if (any)
        changed_ = true;
    return any;
}

// Decides what a drag starting at point will do, in this order: a handle or the body of a selected
// overlay, then any overlay under the point, then the crop selection, and finally a rubber band.
void EditCanvas::Press(QPoint point)
{
    if (!IsLoaded())
        return;
    last_ = point;
    drag_ = Drag::None;
    // Topmost first: the list is drawn in order.
    for (int i = static_cast<int>(overlays_.size()) - 1; i >= 0; --i) {
        const CanvasOverlay& overlay = overlays_[static_cast<std::size_t>(i)];
        if (!overlay.selected)
            continue;
        const BoxHandle handle = HandleAt(overlay.box, point);
        // Only the right, bottom and lower-right handles start a resize.
        if (handle == BoxHandle::Right || handle == BoxHandle::Bottom || handle == BoxHandle::LowerRight) {
            drag_ = Drag::OverlayResize;
            handle_ = handle;
            dragged_ = i;
            return;
        }
        // Pressing inside any selected box drags the whole selection without changing it.
        if (overlay.box.contains(point)) {
            drag_ = Drag::Overlays;
            return;
        }
    }
    bool hit = false;
    // Otherwise every overlay under the point becomes selected, not only the topmost one, and all
    // others are deselected.
    for (CanvasOverlay& overlay : overlays_) {
        overlay.selected = overlay.box.contains(point);
        hit = hit || overlay.selected;
    }
    if (hit) {
        drag_ = Drag::Overlays;
        return;
    }
    if (selecting_) {
        // Corners take priority over the selection's interior.
        corner_ = CornerAt(selection_, point);
        if (corner_ != SelectionCorner::None)
            drag_ = Drag::SelectionCorner;
        else if (selection_.contains(point))
            drag_ = Drag::SelectionMove;
        if (drag_ != Drag::None)
            return;
    }
    // Nothing else was hit, so a rubber band starts; Release turns it into a selection.
    drag_ = Drag::Band;
    bandStart_ = point;
}

void EditCanvas::Move(QPoint point)
{
    // Each case moves by the step since last_, which is updated at the end whatever the drag is.
    const QSize canvas = display_.size();
    switch (drag_) {
    case Drag::SelectionCorner:
        selection_ = ResizeSelection(selection_, corner_, point, canvas, lock_, aspectPreference_);
        break;
    case Drag::SelectionMove:
        selection_ = MoveSelection(selection_, point - last_, canvas);
        break;
    case Drag::Overlays:
        for (CanvasOverlay& overlay : overlays_) {
            if (!overlay.selected)
                continue;
            const bool decoration = overlay.kind == CanvasOverlay::Kind::Decoration;
            // Decorations keep a gap from the right and bottom edges; texts may reach those edges.
            const QRect moved = ClampBoxInto(overlay.box.translated(point - last_), canvas,
                decoration ? kDecorationRightGap : 0, decoration ? kDecorationBottomGap : 0);
            if (moved != overlay.box) {
                overlay.box = moved;
                changed_ = true;
            }
        }
        break;
    case Drag::OverlayResize: {
        CanvasOverlay& overlay = overlays_[static_cast<std::size_t>(dragged_)];
        QRect box = overlay.box;
        if (overlay.kind == CanvasOverlay::Kind::Text) {
            // ResizeTextBox may also change the font height, in which case the measured width is
            // recomputed.
            const TextBoxResize resized
                = ResizeTextBox(box, handle_, point, overlay.style.height, overlay.measuredWidth, canvas);
            box.setSize(resized.size);
            if (resized.fontHeight != overlay.style.height) {
                overlay.style.height = resized.fontHeight;
                overlay.measuredWidth = MeasureSingleLine(overlay.text, overlay.style);
            }
            // A right-edge drag changes only the width, so it does not set the font height used
            // for new texts.
            if (handle_ != BoxHandle::Right)
                currentFontHeight_ = overlay.style.height;
        } else {
            QSize size = box.size();
            // The size follows the pointer, measured from the box's corner, on the axes the handle
            // controls.
            if (handle_ != BoxHandle::Bottom)
                size.setWidth(point.x() - box.x());
            if (handle_ != BoxHandle::Right)
                size.setHeight(point.y() - box.y());
            // Each side is at least kMinimumBoxSide and at most the room left to the canvas edge.
            // On an 800-wide canvas, a box at x 750 dragged to x 900 becomes 50 wide, unless
            // kMinimumBoxSide is larger.
            size.setWidth(std::clamp(
                size.width(), kMinimumBoxSide, std::max(kMinimumBoxSide, canvas.width() - box.x())));
            size.setHeight(std::clamp(
                size.height(), kMinimumBoxSide, std::max(kMinimumBoxSide, canvas.height() - box.y())));
            box.setSize(size);
        }
        // changed_ is set only when the box really changed.
        if (box != overlay.box) {
            overlay.box = box;
            changed_ = true;
        }
        break;
    }
    default:
        break;
    }
    last_ = point;
}

void EditCanvas::Release(QPoint point)
{
    // A band no more than one pixel across, such as a plain click, deselects everything; otherwise
    // every overlay touching the band becomes selected.
    if (drag_ == Drag::Band) {
        const QRect band = QRect(bandStart_, point).normalized();
        for (CanvasOverlay& overlay : overlays_)
            overlay.selected = band.width() > 1 && band.height() > 1 && overlay.box.intersects(band);
    }
    drag_ = Drag::None;
}

// Follows the same order as Press, so the pointer shows what a press at that point would do;
// unselected overlays change nothing.
PointerShape EditCanvas::ShapeAt(QPoint point) const
{
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
        if (!it->selected)
            continue;
        switch (HandleAt(it->box, point)) {
        case BoxHandle::Right:
            return PointerShape::ResizeWidth;
        case BoxHandle::Bottom:
            return PointerShape::ResizeHeight;
        case BoxHandle::LowerRight:
            return PointerShape::ResizeDiagonal;
        default:
            break;
        }
        if (it->box.contains(point))
            return PointerShape::Move;
    }
    if (selecting_) {
        switch (CornerAt(selection_, point)) {
        case SelectionCorner::UpperLeft:
        case SelectionCorner::LowerRight:
            return PointerShape::ResizeDiagonal;
        case SelectionCorner::UpperRight:
        case SelectionCorner::LowerLeft:
            return PointerShape::ResizeAntiDiagonal;
        default:
            break;
        }
        if (selection_.contains(point))
            return PointerShape::Move;
    }
    return PointerShape::Arrow;
}

void EditCanvas::PaintOverlays(QPainter& painter, float xScale, float yScale) const
{
    // Drawn in list order, so later overlays cover earlier ones. The scales convert display boxes
    // to the painter's target.
    for (const CanvasOverlay& overlay : overlays_) {
        if (overlay.kind == CanvasOverlay::Kind::Text)
            DrawOverlayText(
                painter, overlay.box, overlay.text, overlay.style, overlay.colour, xScale, yScale);
        else
            StampDecoration(painter, MapToMaster(overlay.box, xScale, yScale), overlay.picture);
    }
}

// Above ratio 1, the display image is rebuilt from the master for a sharper picture. A display of
// 800 x 600 at 1.5 gives 1200 x 900, tagged with that ratio so it paints at display size.
QImage EditCanvas::DisplayImageAt(qreal ratio) const
{
    if (ratio <= 1.0 || master_.isNull())
        return display_;
    const QSize size(qRound(display_.width() * ratio), qRound(display_.height() * ratio));
    QImage sharp = master_.size() == size
        ? master_
        : master_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    sharp.setDevicePixelRatio(ratio);
    return sharp;
}

void EditCanvas::Paint(QPainter& painter, int phase, const QImage* backdrop) const
{
    if (display_.isNull())
        return;
    // A backdrop, when given, is stretched over the display area in place of display_.
    if (backdrop && !backdrop->isNull())
        painter.drawImage(QRect(QPoint(0, 0), display_.size()), *backdrop);
    else
        painter.drawImage(0, 0, display_);
    PaintOverlays(painter, 1.0f, 1.0f);
    for (const CanvasOverlay& overlay : overlays_) {
        if (!overlay.selected)
            continue;
        QPen dots(Qt::white, 1, Qt::DotLine);
        // phase shifts the dots, so repainting with a changing phase makes the outline crawl.
        dots.setDashOffset(phase);
        painter.setPen(dots);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(overlay.box.adjusted(0, 0, -1, -1));
        const QRect& b = overlay.box;
        const int r = b.x() + b.width(), bottom = b.y() + b.height();
        const int mx = b.x() + b.width() / 2, my = b.y() + b.height() / 2;
        painter.save();
        // The handles invert whatever is under them, so they stay visible on any colour.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        // Eight 6 x 6 handles, on the corners and the edge midpoints.
        for (QPoint centre : { QPoint(b.x(), b.y()), QPoint(mx, b.y()), QPoint(r, b.y()), QPoint(b.x(), my),
                 QPoint(r, my), QPoint(b.x(), bottom), QPoint(mx, bottom), QPoint(r, bottom) })
            painter.fillRect(QRect(centre - QPoint(3, 3), QSize(6, 6)), Qt::black);
        painter.restore();
    }
    if (selecting_) {
        const int w = display_.width(), h = display_.height();
        const int l = selection_.x(), t = selection_.y();
        const int r = l + selection_.width(), b = t + selection_.height();
        // Four bands are drawn around the selection. QRect built from two points is inclusive,
        // hence the - 1, and a selection touching an edge leaves that band empty.
        const QColor shade = QColor::fromRgba(kShade);
        painter.fillRect(QRect(QPoint(0, 0), QPoint(w - 1, t - 1)), shade);
        painter.fillRect(QRect(QPoint(0, t), QPoint(l - 1, b - 1)), shade);
        painter.fillRect(QRect(QPoint(0, b), QPoint(w - 1, h - 1)), shade);
        painter.fillRect(QRect(QPoint(r, t), QPoint(w - 1, b - 1)), shade);
    }
}

// Pending transforms and crops come first, then one entry per overlay in list order, so a replay
// rebuilds the picture before placing the overlays on it.
std::vector<EditOperation> EditCanvas::EditList() const
{
    std::vector<EditOperation> list = pending_;
    for (const CanvasOverlay& overlay : overlays_) {
        if (overlay.kind == CanvasOverlay::Kind::Decoration) {
            list.emplace_back(DecorationImage { overlay.file, ToEditRect(overlay.box) });
            continue;
        }
        TextOverlay text;
        text.text = overlay.text.toStdString();
        text.rect = ToEditRect(overlay.box);
        // The face name is cut to 31 characters and also copied into the fixed font array.
        text.faceName = overlay.style.face.substr(0, 31);
        text.fontHeight = overlay.style.height;
        text.fontWeight = overlay.style.weight;
        text.italic = overlay.style.italic ? 1 : 0;
        text.colour = overlay.colour;
        text.font.height = overlay.style.height;
        text.font.weight = overlay.style.weight;
        text.font.italic = text.italic;
        text.font.underline = overlay.style.underline ? 1 : 0;
        text.font.strikeOut = overlay.style.strikeOut ? 1 : 0;
        text.font.charSet = 1;
        std::copy_n(text.faceName.begin(), text.faceName.size(), text.font.faceName.begin());
        list.emplace_back(std::move(text));
    }
    return list;
}

// Draws the overlays onto a copy of master_ at master scale and leaves the canvas unchanged.
QImage EditCanvas::Bake() const
{
    QImage baked = master_;
    if (!baked.isNull() && !overlays_.empty()) {
        QPainter painter(&baked);
        PaintOverlays(painter, XScale(), YScale());
    }
    return baked;
}

// Draws the overlays into master_ itself, hands master_ over, and clears the canvas, so nothing is
// loaded afterwards.
QImage EditCanvas::TakeBaked()
{
    if (!master_.isNull() && !overlays_.empty()) {
        QPainter painter(&master_);
        PaintOverlays(painter, XScale(), YScale());
    }
    QImage baked = std::move(master_);
    Clear();
    return baked;
}

// Rebuilds saved edits on the loaded picture, in order, through the same methods the user
// triggers, so pending_ is recorded again. The report counts the edits skipped and lists
// decorations that could not be loaded.
ReplayReport EditCanvas::Replay(
    const std::vector<EditOperation>& edits, const std::filesystem::path& decorationFolder)
{
    ReplayReport report;
    if (!IsLoaded())
        return report;
    const bool wasChanged = changed_;
    const std::size_t count = std::min(edits.size(), static_cast<std::size_t>(kMaxReplayedEdits));
    // Edits beyond kMaxReplayedEdits are counted as dropped before the loop starts.
    report.dropped = static_cast<int>(edits.size() - count);
    for (std::size_t i = 0; i < count; ++i) {
        const EditOperation& edit = edits[i];
        // Read again on every step, because crops and turns change the display size.
        const QSize canvas = display_.size();
        if (const auto* text = std::get_if<TextOverlay>(&edit)) {
            if (textsAdded_ >= kMaxTexts) {
                ++report.dropped;
                continue;
            }
            CanvasOverlay box;
            box.box = BoundBox(FromEditRect(text->rect), canvas);
            box.text = QString::fromStdString(text->text);
            box.style.face = FaceOf(*text);
            // Stored heights and weights are brought into range, and the colour keeps only its low
            // 24 bits.
            box.style.height = std::clamp(std::abs(text->fontHeight), 1, std::max(1, canvas.height()));
            box.style.weight = std::clamp(text->fontWeight, 0, 1000);
            box.style.italic = text->italic != 0;
            box.style.underline = text->font.underline != 0;
            box.style.strikeOut = text->font.strikeOut != 0;
            box.colour = text->colour & 0xFFFFFFu;
            AddTextBox(std::move(box));
            ++textsAdded_;
        } else if (const auto* decoration = std::get_if<DecorationImage>(&edit)) {
            if (decorationsAdded_ >= kMaxDecorations) {
                ++report.dropped;
                continue;
            }
            CanvasOverlay box;
            box.kind = CanvasOverlay::Kind::Decoration;
            box.box = BoundBox(FromEditRect(decoration->rect), canvas);
            const std::filesystem::path found = FindDecoration(decoration->pictureFile, decorationFolder);
            // A decoration that cannot be loaded is still added, with its stored path and a null
            // picture, so it stays in the edit list but draws nothing; it is also reported as
            // missing.
            box.file = found.empty() ? decoration->pictureFile : found.string();
            if (!found.empty())
                box.picture = LoadDecoration(box.file);
            if (box.picture.isNull())
                report.missingDecorations.push_back(decoration->pictureFile);
            overlays_.push_back(std::move(box));
            ++decorationsAdded_;
        } else if (const auto* crop = std::get_if<CropRect>(&edit)) {
            // Corners may come in either order and are clamped to the canvas: (120, -5) and (20,
            // 300) on a 100 x 200 canvas give a crop of (20, 0, 80, 200).
            const int left = std::clamp(std::min(crop->upperLeftX, crop->lowerRightX), 0, canvas.width());
            const int right = std::clamp(std::max(crop->upperLeftX, crop->lowerRightX), 0, canvas.width());
            const int top = std::clamp(std::min(crop->upperLeftY, crop->lowerRightY), 0, canvas.height());
            const int bottom = std::clamp(std::max(crop->upperLeftY, crop->lowerRightY), 0, canvas.height());
            // A crop with no area is dropped.
            if (right - left < 1 || bottom - top < 1) {
                ++report.dropped;
                continue;
            }
            ApplyCrop(QRect(QPoint(left, top), QSize(right - left, bottom - top)));
        } else {
            // Transform edits call the public methods, which record them again in pending_.
            switch (KindOf(edit)) {
            case EditOperationKind::RotateLeft:
                TurnLeft();
                break;
            case EditOperationKind::RotateRight:
                TurnRight();
                break;
            case EditOperationKind::Rotate180:
                Rotate180();
                break;
            case EditOperationKind::FlipHorizontal:
                FlipRows();
                break;
            case EditOperationKind::FlipVertical:
                MirrorRows();
                break;
            default:
                ++report.dropped;
                break;
            }
        }
    }
    // Replay leaves nothing selected and restores changed_, so loading saved edits does not mark
    // the picture as changed.
    for (CanvasOverlay& overlay : overlays_)
        overlay.selected = false;
    changed_ = wasChanged;
    return report;
}

} // namespace slidecaster
