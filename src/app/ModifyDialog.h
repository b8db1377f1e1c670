// The Modify dialog: turns, flips and crops a picture and places texts and decorations on it, shown on
// the edit canvas and baked into the picture's own bitmap on Save. The canvas model does the work;
// this dialog forwards the pointer and the buttons to it and paints what it says.
#pragma once

#include "editing/EditCanvas.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;

namespace slidecaster {

class Prompter;
class SlideshowProject;

// Draws the canvas and hands it the left button's presses, moves and releases. GUI thread only.
class EditCanvasView final : public QWidget {
    Q_OBJECT
public:
    explicit EditCanvasView(EditCanvas& canvas, QWidget* parent = nullptr);
    // The canvas changed shape or place: follow it.
    void Follow();

signals:
    void edited(); // the pointer changed the canvas or its selection

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Animate();

    EditCanvas& canvas_;
    QTimer* timer_;
    // The picture at the screen's pixel density, made again when the canvas's picture changes.
    QImage sharp_;
    qint64 sharpFor_ = 0;
    QSize sharpSize_;
    int phase_ = 0;
    int step_ = 1;
    bool pressed_ = false;
};

// GUI thread only; modal, opened on one picture of one slideshow.
class ModifyDialog final : public QDialog {
    Q_OBJECT
public:
    // Font and colour choices, injectable so tests answer them; nullopt when the user cancels.
    using FontChooser = std::function<std::optional<TextStyle>(const TextStyle& start, QWidget* parent)>;
    using ColourChooser = std::function<std::optional<std::uint32_t>(std::uint32_t start, QWidget* parent)>;

    ModifyDialog(
        SlideshowProject& project, int slideshow, int picture, Prompter& prompter, QWidget* parent = nullptr);
    ~ModifyDialog() override;

    void SetFontChooser(FontChooser chooser) { chooseFont_ = std::move(chooser); }
    void SetColourChooser(ColourChooser chooser) { chooseColour_ = std::move(chooser); }

    EditCanvas& Canvas() { return canvas_; }
    EditCanvasView* View() const { return view_; }
    int PictureIndex() const { return picture_; }
    QTabWidget* Pages() const { return pages_; }

public slots:
    void Previous();
    void Next();
    void ResetPicture();
    void Save();
    // Escape, Enter and the close box: ask first when there is something to save.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* BuildTransformPage();
    QWidget* BuildTextPage();
    QWidget* BuildImagePage();
    QPushButton* Button(const QString& caption, QWidget* parent);
    void Open(int picture);
    // After every change of the canvas: the picture's flags, the text box and the controls follow.
    void CanvasChanged();
    void EnableTools();
    // Saves, discards or keeps the changes after asking; false when the user cancelled.
    bool SettleChanges();
    bool Bake();
    void LoadCategory(int index);
    void ChooseFont();
    void ChooseColour();
    void ShowColour(std::uint32_t colour = 0);

    SlideshowProject& project_;
    int slideshow_;
    int picture_;
    Prompter& prompter_;
    EditCanvas canvas_;
    EditCanvasView* view_ = nullptr;
    QWidget* frame_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QCheckBox* tvRatio_ = nullptr;
    QLineEdit* textEdit_ = nullptr;
    QPushButton* colourButton_ = nullptr;
    QComboBox* categories_ = nullptr;
    QListWidget* decorations_ = nullptr;
    QList<QWidget*> tools_;
    QPushButton* saveButton_ = nullptr;
    FontChooser chooseFont_;
    ColourChooser chooseColour_;
};

} // namespace slidecaster
