// The Modify dialog.
#include "app/ModifyDialog.h"

#include "app/Prompter.h"
#include "editing/Decoration.h"
#include "editing/PictureBake.h"
#include "model/SlideshowProject.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace slidecaster {
namespace {

const QString kQuery = QStringLiteral("Query");
const QString kSaveQuestion = QStringLiteral("Do you want to save the pic modify?");
constexpr int kPhaseSteps = 6;
constexpr int kAnimationMs = 50;
constexpr int kIconSide = 70;

// Maps the canvas's pointer shapes to Qt cursors. Arrow and any shape not listed fall through to
// the plain arrow.
Qt::CursorShape CursorOf(PointerShape shape)
{
    switch (shape) {
    case PointerShape::Move:
        return Qt::SizeAllCursor;
    case PointerShape::ResizeDiagonal:
        return Qt::SizeFDiagCursor;
    case PointerShape::ResizeAntiDiagonal:
        return Qt::SizeBDiagCursor;
    case PointerShape::ResizeWidth:
        return Qt::SizeHorCursor;
    case PointerShape::ResizeHeight:
        return Qt::SizeVerCursor;
    case PointerShape::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}

// Shows the font dialog starting from the current style. Returns nullopt on cancel, otherwise a
// TextStyle copied from the chosen font.
std::optional<TextStyle> AskFont(const TextStyle& start, QWidget* parent)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, OverlayFont(start), parent, "Font");
    if (!ok)
        return std::nullopt;
    TextStyle style;
    style.face = chosen.family().toStdString();
    // Fonts chosen by point size report pixelSize -1, so the height is converted at 96 dpi. For
    // example, 12 pt gives qRound(12 * 96 / 72) = 16 pixels.
    style.height = chosen.pixelSize() > 0 ? chosen.pixelSize() : qRound(chosen.pointSizeF() * 96.0 / 72.0);
    style.weight = chosen.weight();
    style.italic = chosen.italic();
    style.underline = chosen.underline();
    style.strikeOut = chosen.strikeOut();
    return style;
}

// An invalid colour is how QColorDialog reports a cancel, so it becomes nullopt here.
std::optional<std::uint32_t> AskColour(std::uint32_t start, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(ColourFromReference(start), parent, "Colour");
    if (!chosen.isValid())
        return std::nullopt;
    return ReferenceFromColour(chosen);
}

} // namespace

// The timer runs for the view's whole life. Animate decides on each tick whether anything needs
// repainting.
EditCanvasView::EditCanvasView(EditCanvas& canvas, QWidget* parent)
    : QWidget(parent)
    , canvas_(canvas)
    , timer_(new QTimer(this))
{
    setAccessibleName("Picture");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_->setInterval(kAnimationMs);
    connect(timer_, &QTimer::timeout, this, &EditCanvasView::Animate);
    timer_->start();
}

void EditCanvasView::Follow()
{
    // The canvas's origin counts from the dialog; this view sits in the frame, which starts at (20, 20).
    setGeometry(QRect(canvas_.Origin() - QPoint(kEditFrameLeft, kEditFrameTop), canvas_.DisplaySize()));
    update();
}

// Makes the selection outline pulse by bouncing phase_ between 0 and kPhaseSteps. From 0 with step
// 1, it climbs 1..6, turns at 6, falls back to 0 and turns again. With nothing selected the phase
// freezes and no repaint is asked for.
void EditCanvasView::Animate()
{
    const bool anySelected = std::any_of(canvas_.Overlays().begin(), canvas_.Overlays().end(),
        [](const CanvasOverlay& overlay) { return overlay.selected; });
    if (!anySelected)
        return;
    phase_ += step_;
    if (phase_ == kPhaseSteps || phase_ == 0)
        step_ = -step_;
    update();
}

// On high-density screens, a copy of the picture at the device ratio is kept and rebuilt only when
// the picture's cache key or the display size changes. This spares a rescale on every animation
// tick. At ratio 1.0 no backdrop is passed.
void EditCanvasView::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    const QImage* backdrop = nullptr;
    if (ratio > 1.0) {
        const qint64 key = canvas_.DisplayImage().cacheKey();
        if (key != sharpFor_ || canvas_.DisplaySize() != sharpSize_) {
            sharp_ = canvas_.DisplayImageAt(ratio);
            sharpFor_ = key;
            sharpSize_ = canvas_.DisplaySize();
        }
        backdrop = &sharp_;
    }
    QPainter painter(this);
    canvas_.Paint(painter, phase_, backdrop);
}

// Only the left button edits. pressed_ records that this view saw the press, so moves and the
// release are routed to the canvas only during a drag that started here.
void EditCanvasView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    canvas_.Press(event->position().toPoint());
    update();
    emit edited();
}

// Mouse tracking is on, so moves also arrive with no button held. Those moves only update the
// cursor to show what a press at that point would do.
void EditCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (pressed_) {
        canvas_.Move(point);
        update();
        emit edited();
    } else {
        setCursor(CursorOf(canvas_.ShapeAt(point)));
    }
}

void EditCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without a matching left press is ignored, so the canvas never gets a Release
    // without a Press.
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    canvas_.Release(event->position().toPoint());
    update();
    emit edited();
}

ModifyDialog::ModifyDialog(
    SlideshowProject& project, int slideshow, int picture, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , project_(project)
    , slideshow_(slideshow)
    , picture_(picture)
    , prompter_(prompter)
    , canvas_(project.paths.aspectRatio)
    , chooseFont_(AskFont)
    , chooseColour_(AskColour)
{
    setWindowTitle("Modify");
    setAccessibleName("Modify");

    // The black frame has a fixed size. The view is its child and is placed inside it by Follow.
    frame_ = new QWidget(this);
    frame_->setFixedSize(kEditFrameWidth, kEditFrameHeight);
    frame_->setAutoFillBackground(true);
    QPalette black = frame_->palette();
    black.setColor(QPalette::Window, Qt::black);
    frame_->setPalette(black);
    view_ = new EditCanvasView(canvas_, frame_);
    connect(view_, &EditCanvasView::edited, this, &ModifyDialog::CanvasChanged);

    pages_ = new QTabWidget(this);
    pages_->setAccessibleName("Pages");
    pages_->addTab(BuildTransformPage(), "Transform");
    pages_->addTab(BuildTextPage(), "AddText");
    pages_->addTab(BuildImagePage(), "AddImage");

    auto* buttons = new QHBoxLayout;
    QPushButton* previous = Button("Previous Pic", this);
    QPushButton* next = Button("Next Pic", this);
    QPushButton* reset = Button("Reset", this);
    QPushButton* remove = Button("Remove", this);
    saveButton_ = Button("Save", this);
    QPushButton* cancel = Button("Cancel", this);
    // Every button is made by Button, so none is an auto-default. Enter therefore reaches
    // keyPressEvent instead of clicking one.
    for (QPushButton* button : { previous, next, reset, remove, saveButton_, cancel })
        buttons->addWidget(button);
    connect(previous, &QPushButton::clicked, this, &ModifyDialog::Previous);
    connect(next, &QPushButton::clicked, this, &ModifyDialog::Next);
    connect(reset, &QPushButton::clicked, this, &ModifyDialog::ResetPicture);
    connect(remove, &QPushButton::clicked, this, [this] {
        canvas_.DeleteSelected();
        CanvasChanged();
    });
    connect(saveButton_, &QPushButton::clicked, this, &ModifyDialog::Save);
    // Cancel drops what was not saved, without asking.
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    // tools_ collects every control that needs a loaded picture. EnableTools switches them all
    // together, and the page builders add their own controls to it.
    tools_ << reset << remove;

    auto* right = new QVBoxLayout;
    right->addWidget(pages_, 1);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(kEditFrameLeft, kEditFrameTop, kEditFrameLeft, kEditFrameTop);
    layout->setHorizontalSpacing(16);
    layout->addWidget(frame_, 0, 0);
    layout->addLayout(right, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
    layout->setColumnMinimumWidth(1, 260);

    // Open comes last because it uses tvRatio_, textEdit_ and view_, which the page builders and
    // the code above create.
    Open(picture_);
}

ModifyDialog::~ModifyDialog() = default;

QPushButton* ModifyDialog::Button(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    return button;
}

QWidget* ModifyDialog::BuildTransformPage()
{
    auto* page = new QWidget;
    auto* rotate = new QGroupBox("Rotate", page);
    auto* rotateLayout = new QVBoxLayout(rotate);
    // Each entry pairs a caption with an EditCanvas member that takes no arguments. Their bool
    // results are not used.
    const std::pair<QString, bool (EditCanvas::*)()> turns[] = {
        { "Rotate left 180", &EditCanvas::Rotate180 },
        { "Flip horizontally", &EditCanvas::FlipRows },
        { "Flip vertically", &EditCanvas::MirrorRows },
    };
    for (const auto& [caption, edit] : turns) {
        QPushButton* button = Button(caption, rotate);
        rotateLayout->addWidget(button);
        // The member pointer is copied into the lambda by name, because a structured binding
        // cannot be captured before C++20.
        connect(button, &QPushButton::clicked, this, [this, edit = edit] {
            (canvas_.*edit)();
            CanvasChanged();
        });
        tools_ << button;
    }
    auto* crop = new QGroupBox("Crop", page);
    auto* cropLayout = new QVBoxLayout(crop);
    QPushButton* circle = Button("Circle", crop);
    QPushButton* cut = Button("Crop", crop);
    tvRatio_ = new QCheckBox("TV's Screen Ratio", crop);
    tvRatio_->setAccessibleName("TV's Screen Ratio");
    cropLayout->addWidget(circle);
    cropLayout->addWidget(cut);
    cropLayout->addWidget(tvRatio_);
    connect(circle, &QPushButton::clicked, this, [this] {
        canvas_.StartSelection(tvRatio_->isChecked());
        CanvasChanged();
    });
    connect(cut, &QPushButton::clicked, this, [this] {
        canvas_.Crop();
        CanvasChanged();
    });
    // Toggling the lock only repaints and does not call CanvasChanged, so it never marks the
    // picture as changed.
    connect(tvRatio_, &QCheckBox::toggled, this, [this](bool on) {
        canvas_.SetAspectLock(on);
        view_->update();
    });
    tools_ << circle << cut << tvRatio_;

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(rotate);
    layout->addWidget(crop);
    layout->addStretch();
    return page;
}

QWidget* ModifyDialog::BuildTextPage()
{
    auto* page = new QWidget;
    auto* group = new QGroupBox("Ordinary Text", page);
    auto* grid = new QGridLayout(group);
    QPushButton* add = Button("Add", group);
    QPushButton* remove = Button("Delete", group);
    QPushButton* font = Button("Font", group);
    colourButton_ = new QPushButton(group);
    colourButton_->setAccessibleName("Colour");
    colourButton_->setAutoDefault(false);
    colourButton_->setFixedSize(48, 24);
    textEdit_ = new QLineEdit(group);
    textEdit_->setAccessibleName("Text");
    grid->addWidget(add, 0, 0);
    grid->addWidget(remove, 0, 1);
    grid->addWidget(font, 1, 0);
    grid->addWidget(colourButton_, 1, 1);
    grid->addWidget(textEdit_, 2, 0, 1, 2);
    connect(add, &QPushButton::clicked, this, [this] {
        canvas_.AddText();
        CanvasChanged();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        canvas_.DeleteSelected();
        CanvasChanged();
    });
    connect(font, &QPushButton::clicked, this, &ModifyDialog::ChooseFont);
    connect(colourButton_, &QPushButton::clicked, this, &ModifyDialog::ChooseColour);
    // textEdited fires only for typing, not for setText. The box can therefore be filled by
    // CanvasChanged without coming back here. The canvas is told of a change only when
    // SetSelectedText reports one.
    connect(textEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (canvas_.SetSelectedText(text))
            CanvasChanged();
    });
    tools_ << add << remove << font << colourButton_ << textEdit_;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    // Paints the colour button from reference 0 until a colour is chosen.
    ShowColour();
    return page;
}

QWidget* ModifyDialog::BuildImagePage()
{
    auto* page = new QWidget;
    categories_ = new QComboBox(page);
    categories_->setAccessibleName("Category");
    for (const std::string& category : DecorationCategories())
        categories_->addItem(QString::fromStdString(category));
    decorations_ = new QListWidget(page);
    decorations_->setAccessibleName("Decorations");
    decorations_->setViewMode(QListView::IconMode);
    decorations_->setIconSize(QSize(kIconSide, kIconSide));
    decorations_->setMovement(QListView::Static);
    decorations_->setResizeMode(QListView::Adjust);
    decorations_->setSpacing(4);
    QPushButton* add = Button("Add Pics", page);
    QPushButton* remove = Button("Del Pics", page);
    // Switching category rebuilds the icon list. LoadCategory(0) below fills it for the first
    // category when the page is built.
    connect(categories_, &QComboBox::currentIndexChanged, this, &ModifyDialog::LoadCategory);
    connect(add, &QPushButton::clicked, this, [this] {
        const QListWidgetItem* item = decorations_->currentItem();
        // Each item carries the decoration's full path under Qt::UserRole. Nothing is added
        // without a current item, or when the canvas refuses the file.
        if (item && canvas_.AddDecoration(item->data(Qt::UserRole).toString().toStdString()))
            CanvasChanged();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        canvas_.DeleteSelected();
        CanvasChanged();
    });
    tools_ << categories_ << decorations_ << add << remove;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(categories_);
    layout->addWidget(decorations_, 1);
    layout->addLayout(buttons);
    LoadCategory(0);
    return page;
}

// An index outside the category list, such as -1 from an emptied combo box, leaves the list empty.
void ModifyDialog::LoadCategory(int index)
{
    decorations_->clear();
    const auto& categories = DecorationCategories();
    if (index < 0 || index >= static_cast<int>(categories.size()))
        return;
    for (const auto& file :
        CategoryEntries(DecorationFolder(), categories[static_cast<std::size_t>(index)])) {
        const QImage picture = LoadDecoration(file.string());
        // The first file that fails to load ends the listing, so no files after it in that
        // category are shown.
        if (picture.isNull())
            break;
        auto* item
            = new QListWidgetItem(QIcon(QPixmap::fromImage(DecorationIcon(picture, devicePixelRatioF()))),
                QString::fromStdString(file.stem().string()), decorations_);
        item->setData(Qt::UserRole, QString::fromStdString(file.string()));
        item->setToolTip(QString::fromStdString(file.string()));
    }
    // Selecting the first entry lets Add Pics work without a click on the list.
    if (decorations_->count() > 0)
        decorations_->setCurrentRow(0);
}

// Loads the picture at index `picture` of the dialog's slideshow onto the canvas. The index must
// be valid, because it is not checked. A failed load is reported, but the dialog still switches to
// that picture, and EnableTools then disables the editing controls.
void ModifyDialog::Open(int picture)
{
    picture_ = picture;
    Slideshow& show = *project_.slideshows[static_cast<std::size_t>(slideshow_)];
    PictureItem& item = *show.pictures[static_cast<std::size_t>(picture)];
    if (!OpenForEditing(canvas_, item, DecorationFolder(), &project_.services))
        prompter_.Ask({ QString("Can not load file %1").arg(QString::fromStdString(item.sourceFile)),
            "Modify", PromptButtons::Ok, PromptIcon::Warning, {} });
    // A freshly opened picture starts unchanged in the model. Unchecking TV ratio also fires
    // toggled, which drops any aspect lock left from the previous picture.
    item.pictureChanged = false;
    tvRatio_->setChecked(false);
    textEdit_->clear();
    view_->Follow();
    EnableTools();
}

void ModifyDialog::EnableTools()
{
    const bool loaded = canvas_.IsLoaded();
    for (QWidget* tool : tools_)
        tool->setEnabled(loaded);
    saveButton_->setEnabled(loaded);
}

// Marks the picture as changed and unsaved only on the first change, so later edits don't touch
// the flags again. The text box is synced only when exactly one text is selected, and only if its
// text differs.
void ModifyDialog::CanvasChanged()
{
    PictureItem& item = *project_.slideshows[static_cast<std::size_t>(slideshow_)]
                             ->pictures[static_cast<std::size_t>(picture_)];
    if (canvas_.Changed() && !item.pictureChanged) {
        item.pictureChanged = true;
        item.saved = false;
    }
    if (canvas_.HasSingleTextSelected()) {
        if (textEdit_->text() != canvas_.SelectedText())
            textEdit_->setText(canvas_.SelectedText());
    }
    view_->Follow();
}

// Writes the edited picture into the project folder. It returns false without a prompt when
// nothing is loaded, and false after a warning that names the target path when writing fails.
bool ModifyDialog::Bake()
{
    Slideshow& show = *project_.slideshows[static_cast<std::size_t>(slideshow_)];
    PictureItem& item = *show.pictures[static_cast<std::size_t>(picture_)];
    const SaveStatus status = SaveEditedPicture(canvas_, item, project_.paths.projectFolder);
    if (status == SaveStatus::NotLoaded)
        return false;
    if (status == SaveStatus::WriteFailed) {
        prompter_.Ask(
            { "The edited picture could not be saved.", "Modify", PromptButtons::Ok, PromptIcon::Warning,
                QString::fromStdString(BakedPicturePath(item, project_.paths.projectFolder)) });
        return false;
    }
    project_.modified = true;
    // When this picture is the slideshow's cover, the cover is set again from it. The result is
    // discarded.
    if (show.coverIndex == picture_)
        (void)show.SetCover(picture_);
    return true;
}

// Save does nothing when the canvas reports no change. Bake's result is not used here.
void ModifyDialog::Save()
{
    if (canvas_.Changed())
        Bake();
}

// True means the caller may move on. Yes moves on only if baking succeeded. No clears the canvas's
// and the picture's change flags without saving. Cancel, or any other answer, returns false and
// keeps the dialog on this picture.
bool ModifyDialog::SettleChanges()
{
    if (!canvas_.Changed())
        return true;
    switch (prompter_.Ask({ kSaveQuestion, kQuery, PromptButtons::YesNoCancel, PromptIcon::Question, {} })) {
    case PromptAnswer::Yes:
        return Bake();
    case PromptAnswer::No:
        canvas_.ClearChanged();
        project_.slideshows[static_cast<std::size_t>(slideshow_)]
            ->pictures[static_cast<std::size_t>(picture_)]
            ->pictureChanged
            = false;
        return true;
    default:
        return false;
    }
}

// Changes are settled before the bounds check. On the first picture, a Yes or No has therefore
// already saved or dropped them before the notice appears.
void ModifyDialog::Previous()
{
    if (!SettleChanges())
        return;
    if (picture_ == 0) {
        prompter_.Ask(
            { "This is the first Picture!", "Modify", PromptButtons::Ok, PromptIcon::Information, {} });
        return;
    }
    Open(picture_ - 1);
}

void ModifyDialog::Next()
{
    if (!SettleChanges())
        return;
    const int count
        = static_cast<int>(project_.slideshows[static_cast<std::size_t>(slideshow_)]->pictures.size());
    // With 5 pictures and picture_ 4, 4 + 1 >= 5, so the dialog stays on the last picture and says
    // so.
    if (picture_ + 1 >= count) {
        prompter_.Ask(
            { "This is the last Picture!", "Modify", PromptButtons::Ok, PromptIcon::Information, {} });
        return;
    }
    Open(picture_ + 1);
}

// The text box is cleared as well, since a reset canvas has no text selected to show.
void ModifyDialog::ResetPicture()
{
    canvas_.Reset();
    textEdit_->clear();
    CanvasChanged();
}

void ModifyDialog::ChooseFont()
{
    // The font dialog starts from the canvas's default style, not from the selected text's style.
    const std::optional<TextStyle> chosen = chooseFont_(canvas_.DefaultStyle(), this);
    if (!chosen)
        return;
    canvas_.SetSelectedFont(*chosen);
    CanvasChanged();
}

void ModifyDialog::ChooseColour()
{
    // The chosen colour goes to the selection and to the button swatch before the canvas change is
    // processed.
    const std::optional<std::uint32_t> chosen = chooseColour_(canvas_.TextColour(), this);
    if (!chosen)
        return;
    canvas_.SetSelectedColour(*chosen);
    ShowColour(*chosen);
    CanvasChanged();
}

void ModifyDialog::ShowColour(std::uint32_t colour)
{
    colourButton_->setStyleSheet(QString("background-color: %1").arg(ColourFromReference(colour).name()));
}

// Escape and the close box arrive here and may be refused. The Cancel button calls QDialog::reject
// directly, skipping this.
void ModifyDialog::reject()
{
    if (SettleChanges())
        QDialog::reject();
}

void ModifyDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter settles like Close but accepts the dialog. Other keys, including Escape, take
    // QDialog's default path, which ends in reject.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (SettleChanges())
            accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace slidecaster
