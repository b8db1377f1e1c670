// The edit canvas: one picture at full size and fitted for display, the geometry edits made to it, the
// crop selection, the text and decoration boxes, the pointer's drags, drawing and the bake. The dialog
// only forwards events here and draws what Paint draws. GUI thread or one worker; not shared.
#pragma once

#include "editing/EditGeometry.h"
#include "editing/TextLayout.h"
#include "model/EditOperation.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace slidecaster {

struct CanvasOverlay {
    enum class Kind { Text, Decoration };
    Kind kind = Kind::Text;
    QRect box; // display pixels
    bool selected = false;
    // Text boxes.
    QString text;
    TextStyle style;
    std::uint32_t colour = 0; // 0x00BBGGRR
    int measuredWidth = 0; // the text on one line in its font
    // Decorations.
    std::string file;
    QImage picture; // prepared by LoadDecoration
};

enum class PointerShape { Arrow, Move, ResizeDiagonal, ResizeAntiDiagonal, ResizeWidth, ResizeHeight };

// What a replay left out of an edit list, for the run log.
struct ReplayReport {
    int dropped = 0; // records beyond the bounds
    std::vector<std::string> missingDecorations; // kept in the list, not drawn
};

class EditCanvas {
public:
    static constexpr int kMaxTexts = 30;
    static constexpr int kMaxDecorations = 30;
    // Longer lists (from a hostile project file) are cut here.
    static constexpr int kMaxReplayedEdits = 256;

    // `aspectPreference` 0 for 4:3, 1 for 16:9, anything else turns the lock off. A canvas nobody looks
    // at (a headless bake) scales its display image coarsely: only its size counts there.
    explicit EditCanvas(int aspectPreference = 0, bool smoothDisplay = true);

    // Loads the picture upright and fits it; drops overlays, pending edits and the changed flag. False
    // when the file does not decode: the canvas is then empty and every tool refuses.
    bool Open(const std::string& sourceFile);
    bool IsLoaded() const { return !master_.isNull(); }
    // Opens the source again without edits; marks the canvas changed when it held any.
    bool Reset();

    // Applies an edit list from its first record: geometry edits on the picture, overlays as boxes.
    // Bounded: at most kMaxReplayedEdits records and 30 boxes of each kind, rectangles put inside
    // the canvas, sizes at least 6, font heights 1 to the canvas height. Decorations whose file is gone
    // are looked for by category and name under `decorationFolder`. Does not mark the canvas changed.
    ReplayReport Replay(
        const std::vector<EditOperation>& edits, const std::filesystem::path& decorationFolder);

    // Geometry edits; each is recorded and marks the canvas changed. False on an empty canvas.
    bool Rotate180();
    bool FlipRows(); // upside down
    bool MirrorRows(); // left and right swapped
    bool TurnLeft();
    bool TurnRight();
    // Crops to the selection (the whole canvas outside selection mode); leaves selection mode.
    bool Crop();

    void StartSelection(bool aspectLock);
    bool InSelectionMode() const { return selecting_; }
    void SetAspectLock(bool lock);
    QRect Selection() const { return selection_; }

    // Overlays. Adding refuses past 30 of a kind per opening; deleting gives decorations back their
    // places, not texts.
    bool AddText();
    bool AddDecoration(const std::string& file);
    bool DeleteSelected();
    // Changes the text of the one selected box when exactly one overlay, a text box, is selected.
    bool SetSelectedText(const QString& text);
    // The chosen font becomes the default, and the selected text boxes take it and resize to it.
    bool SetSelectedFont(const TextStyle& style);
    bool SetSelectedColour(std::uint32_t colour);
    // The text of the one selected text box; empty otherwise.
    QString SelectedText() const;
    bool HasSingleTextSelected() const;
    TextStyle DefaultStyle() const;
    std::uint32_t TextColour() const { return textColour_; }

    // The left button, in canvas (display) pixels.
    void Press(QPoint point);
    void Move(QPoint point);
    void Release(QPoint point);
    PointerShape ShapeAt(QPoint point) const;

    // Draws the display image, the overlays, the selected boxes' frames (dashes offset by `phase`) and,
    // in selection mode, the shade outside the selection. Canvas pixels from (0, 0).
    // `backdrop`, when given, is drawn over the canvas in place of the display image (a sharper one for
    // high-density screens).
    void Paint(QPainter& painter, int phase = 0, const QImage* backdrop = nullptr) const;
    // The picture as the canvas shows it, at `ratio` device pixels per canvas pixel (the display image
    // itself at 1 or less).
    QImage DisplayImageAt(qreal ratio) const;

    // Set by every change of the canvas, cleared by the caller once saved or discarded.
    bool Changed() const { return changed_; }
    void ClearChanged() { changed_ = false; }

    // The edit list a save records: the geometry edits in order, then the overlays in list order.
    std::vector<EditOperation> EditList() const;
    // The full-size picture with every overlay drawn in.
    QImage Bake() const;
    // The same, reusing the canvas's picture (the canvas is empty afterwards).
    QImage TakeBaked();

    QSize DisplaySize() const { return display_.size(); }
    QSize MasterSize() const { return master_.size(); }
    QPoint Origin() const { return origin_; }
    const QImage& DisplayImage() const { return display_; }
    const std::vector<CanvasOverlay>& Overlays() const { return overlays_; }
    const std::string& SourceFile() const { return source_; }

private:
    enum class Drag { None, SelectionCorner, SelectionMove, Overlays, OverlayResize, Band };

    void Clear();
    void Refit(); // the display image from the master after a change of shape
    void Record(EditOperation edit);
    void ApplyCrop(const QRect& displayRect);
    void AddTextBox(CanvasOverlay box);
    void FitSelection();
    void SelectOnly(int index);
    void PaintOverlays(QPainter& painter, float xScale, float yScale) const;
    float XScale() const;
    float YScale() const;

    int aspectPreference_ = 0;
    bool smoothDisplay_ = true;
    std::string source_;
    QImage master_; // Format_RGB32
    QImage display_;
    QPoint origin_;
    QRect selection_;
    bool selecting_ = false;
    bool lock_ = false;
    std::vector<CanvasOverlay> overlays_;
    std::vector<EditOperation> pending_;
    int textsAdded_ = 0;
    int decorationsAdded_ = 0;
    TextStyle defaultStyle_;
    int currentFontHeight_ = 16;
    std::uint32_t textColour_ = 0;
    bool changed_ = false;

    Drag drag_ = Drag::None;
    SelectionCorner corner_ = SelectionCorner::None;
    BoxHandle handle_ = BoxHandle::None;
    int dragged_ = -1;
    QPoint last_;
    QPoint bandStart_;
};

} // namespace slidecaster
