// The effects page: choices wired to the slideshow operations, the transition list to the preview.
#include "app/EffectsPage.h"

#include "app/EffectsUndo.h"
#include "app/ModelUndo.h"
#include "app/PhotosIcons.h"
#include "app/PreviewPane.h"
#include "app/ProjectCommands.h"
#include "app/ProjectTree.h"
#include "app/TemplateEditing.h"
#include "app/Timeline.h"
#include "app/TimelineGeometry.h"
#include "model/ImageEffectKind.h"
#include "model/Random.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace slidecaster {
namespace {

// Both the list's icon size and its grid use this size; the grid adds 16 pixels across and 28 down
// for the name under each cover.
constexpr QSize kCoverIconSize(72, 54);

// The transition list hands its entry's catalogue index to a drop on the film strip.
class TransitionListWidget final : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override { return { EffectsPage::kTransitionMimeType }; }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        if (items.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        // The row number travels as decimal text. Rows match effect set indices because
        // FillTransitions adds one item per template in index order.
        data->setData(EffectsPage::kTransitionMimeType, QByteArray::number(row(items.front())));
        return data;
    }
};

// A cover scaled to fit the icon with its shape kept, centred on white, drawn at twice the size so it
// stays sharp on a scaled screen. A missing cover leaves the icon white.
QIcon CoverIcon(const std::string& file)
{
    const qreal ratio = 2.0;
    // At a ratio of 2 the image is 144x108 pixels and shows as 72x54.
    QImage icon(kCoverIconSize * ratio, QImage::Format_RGB32);
    icon.fill(Qt::white);
    QImageReader reader(QString::fromStdString(file));
    reader.setAutoTransform(true);
    const QImage cover = reader.read();
    if (!cover.isNull()) {
        // The cover keeps its shape inside 144x108 and is centred. For example, a 300x300 cover
        // becomes 108x108 and is drawn 18 pixels in from the left.
        const QImage scaled = cover.scaled(icon.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&icon);
        painter.drawImage(
            QPoint((icon.width() - scaled.width()) / 2, (icon.height() - scaled.height()) / 2), scaled);
    }
    icon.setDevicePixelRatio(ratio);
    return QIcon(QPixmap::fromImage(icon));
}

// The sample picture the pane shows while no preview has drawn: letterboxed on a 4:3 black canvas.
QImage IdlePicture(const std::string& file)
{
    // 448x336 is a 4:3 canvas.
    QImage canvas(448, 336, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QImageReader reader(QString::fromStdString(file));
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // An unreadable file has no size, so a null image goes to the pane and it has no idle picture.
    if (size.isEmpty())
        return {};
    // The decoder scales the picture as it reads. For example, 1000x500 becomes 448x224 and is
    // drawn 56 pixels down.
    reader.setScaledSize(size.scaled(canvas.size(), Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    QPainter painter(&canvas);
    painter.drawImage(
        QPoint((canvas.width() - picture.width()) / 2, (canvas.height() - picture.height()) / 2), picture);
    return canvas;
}

QComboBox* NumberList(QWidget* parent, int from, int to, const QString& name)
{
    auto* list = new QComboBox(parent);
    // Each item's index is its value minus `from`. The constructor and the apply and preview
    // methods rely on this when they turn indices into seconds.
    for (int value = from; value <= to; ++value)
        list->addItem(QString::number(value), value);
    list->setAccessibleName(name);
    list->setMaxVisibleItems(12);
    return list;
}

int TextWidth(const QLabel* label)
{
    // The 4 extra pixels leave a small margin beyond the text's advance.
    return label->fontMetrics().horizontalAdvance(label->text()) + 4;
}

} // namespace

std::vector<int> CleanPictureIndices(std::vector<int> indices, int count)
{
    // Out of range indices are dropped, then the rest are sorted and duplicates removed. For
    // example, {3, -1, 1, 3, 7} with a count of 5 gives {1, 3}.
    std::erase_if(indices, [count](int index) { return index < 0 || index >= count; });
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

int RandomPreviewEntry(int draw)
{
    // Quotients 0 to 17 move up by one to entries 1 to 18, and a quotient of 18 stays 18. Entry 0,
    // the "Random" entry, is never returned, so the preview always plays a concrete transition.
    const int value = std::clamp(draw, 0, RandomGenerator::kMax) / 1820;
    return value == 18 ? 18 : value + 1;
}

EffectsPage::EffectsPage(SlideshowProject& project, Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , project_(project)
    , prompter_(prompter)
    , preview_(SharedPreviewGate(), this)
{
    setAccessibleName("Effects page");
    setObjectName("childdialog2");
    setMinimumSize(EffectsPageGeometry::kBaseSize);

    const std::filesystem::path base(project_.paths.baseFolder);
    // Both preview pictures and the idle picture come from the program's menu_pic folder under the
    // base folder.
    request_.pictureA = (base / "menu_pic" / "0.jpg").string();
    request_.pictureB = (base / "menu_pic" / "1.jpg").string();
    // Opaque black, written as ARGB.
    request_.background = 0xFF000000;

    BuildControls();
    // The controls must exist before the list is filled and before the preview's frames are routed
    // to the pane.
    FillTransitions();
    connect(&preview_, &TransitionPreview::frameReady, pane_,
        [this](quint64, const QImage& frame) { pane_->ShowFrame(frame); });

    const EffectInfo& defaults = project_.defaults.effect;
    // Stored defaults are clamped into the lists' ranges before they become indices. For example,
    // 5 photo seconds selects index 4, and transition seconds select the index equal to their
    // value.
    effects_->setCurrentIndex(std::clamp(defaults.initType, 0, 3));
    durations_->setCurrentIndex(std::clamp(defaults.singleSeconds, 1, 60) - 1);
    transitionTimes_->setCurrentIndex(std::clamp(defaults.transitionSeconds, 0, 10));
    // Rebuild selects a slideshow and fills the tree and strip; then the controls are placed for
    // the current size.
    Rebuild();
    PlaceControls();
}

EffectsPage::~EffectsPage()
{
    // The preview run is stopped before the widgets it draws into are destroyed.
    preview_.Stop();
    delete strip_; // before the undo history it refers to
}

void EffectsPage::BuildControls()
{
    const struct {
        const char* name;
        PhotosGlyph glyph;
    } buttons[] = {
        { "Add Slideshow", PhotosGlyph::AddSlideshow },
        { "Delete Slideshow", PhotosGlyph::DeleteSlideshow },
        { "Move Up Slideshow", PhotosGlyph::SlideshowUp },
        { "Move Down Slideshow", PhotosGlyph::SlideshowDown },
    };
    for (std::size_t i = 0; i < slideshowButtons_.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setIcon(PhotosIcon(buttons[i].glyph));
        button->setIconSize(QSize(20, 20));
        button->setAutoRaise(true);
        button->setToolTip(buttons[i].name);
        button->setAccessibleName(buttons[i].name);
        // These buttons stay disabled on this page for as long as it exists.
        button->setEnabled(false); // slideshows are made on the photos page
        slideshowButtons_[i] = button;
    }

    tree_ = new ProjectTree(this);
    // The tree here only selects slideshows; it offers no menus.
    tree_->SetContextMenusEnabled(false);
    connect(tree_, &ProjectTree::slideshowSelected, this, &EffectsPage::SelectSlideshow);

    effectLabel_ = new QLabel("Effet:", this);
    effects_ = new QComboBox(this);
    effects_->addItems({ "None", "Pan", "Pan/Zoom", "Pan/Zoom/Rotate" });
    effects_->setAccessibleName("Image effect");
    effectLabel_->setBuddy(effects_);
    durationLabel_ = new QLabel("Photo Duration:", this);
    durations_ = NumberList(this, 1, 60, "Photo duration");
    durationLabel_->setBuddy(durations_);
    transitionTimeLabel_ = new QLabel("Effect Duration:", this);
    transitionTimes_ = NumberList(this, 0, 10, "Effect duration");
    transitionTimeLabel_->setBuddy(transitionTimes_);

    // Every menu's first action applies to all pictures, its second only to the pictures selected
    // on the strip.
    menus_[0] = MakeApplyMenu("Single effect apply", "Apply to all images", &EffectsPage::ApplyImageEffect);
    menus_[1]
        = MakeApplyMenu("Single Effect time apply", "Apply to all images", &EffectsPage::ApplyDisplayTime);
    menus_[2]
        = MakeApplyMenu("Transition effect apply", "Apply to all images", &EffectsPage::ApplyTransition);
    menus_[3] = MakeApplyMenu(
        "Transition effect time apply", "Apply to all imges", &EffectsPage::ApplyTransitionTime);
    const char* applyNames[]
        = { "Apply image effect", "Apply photo duration", "Apply transition", "Apply effect duration" };
    for (std::size_t i = 0; i < applyButtons_.size(); ++i) {
        auto* button = new QPushButton("Apply to ...", this);
        button->setAccessibleName(applyNames[i]);
        QMenu* menu = menus_[i];
        // The menu opens just below its button.
        connect(button, &QPushButton::clicked, this,
            [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
        applyButtons_[i] = button;
    }

    auto* list = new TransitionListWidget(this);
    transitions_ = list;
    transitions_->setAccessibleName("Transitions");
    transitions_->setViewMode(QListView::IconMode);
    transitions_->setMovement(QListView::Static);
    transitions_->setResizeMode(QListView::Adjust);
    transitions_->setWrapping(true);
    transitions_->setIconSize(kCoverIconSize);
    transitions_->setGridSize(QSize(kCoverIconSize.width() + 16, kCoverIconSize.height() + 28));
    transitions_->setUniformItemSizes(true);
    transitions_->setSelectionMode(QAbstractItemView::SingleSelection);
    transitions_->setDragEnabled(true);
    transitions_->setDragDropMode(QAbstractItemView::DragOnly);
    transitions_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Key presses on the list pass through eventFilter, which queues a preview.
    transitions_->installEventFilter(this);
    // Every click plays, the same entry again too; a right click selects its entry first.
    connect(transitions_, &QListWidget::clicked, this, &EffectsPage::PreviewSelectedTransition);
    connect(transitions_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = transitions_->indexAt(at);
        // A right click on empty space between entries does nothing.
        if (!index.isValid())
            return;
        transitions_->setCurrentRow(index.row());
        PreviewSelectedTransition();
    });

    previewFrame_ = new QFrame(this);
    previewFrame_->setFrameShape(QFrame::StyledPanel);
    previewFrame_->setFrameShadow(QFrame::Sunken);
    pane_ = new PreviewPane(this);
    pane_->setAccessibleName("Transition preview");
    pane_->setToolTip("Click left list to preview Transition Effect!");
    pane_->SetIdleText("Select left effect item to preview");
    pane_->SetIdlePicture(IdlePicture(request_.pictureA));

    custom_ = new QPushButton("Transition Effect Custom", this);
    custom_->setAccessibleName("Transition Effect Custom");
    connect(custom_, &QPushButton::clicked, this, &EffectsPage::EditSelectedTransition);

    undo_ = new QUndoStack(this);
    QAction* undo = undo_->createUndoAction(this);
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = undo_->createRedoAction(this);
    redo->setShortcuts({ QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) });
    for (QAction* action : { undo, redo }) {
        // Limited to this page and its children, so these shortcuts act only while focus is inside
        // the page.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }

    timelineSlot_ = new QWidget(this);
    timelineSlot_->setObjectName("timelineSlot");
    timelineSlot_->setAccessibleName("Timeline");
    BuildStrip();
}

void EffectsPage::BuildStrip()
{
    // The strip keeps its own undo history, apart from undo_. Because the strip refers to that
    // history, the destructor deletes the strip first.
    stripUndo_ = std::make_unique<ModelUndo>(project_);
    strip_ = new Timeline(project_, *stripUndo_, timelineSlot_);
    // As tall as its cells and scroll bar: a taller slot leaves the page's background below it.
    strip_->setMaximumHeight(timeline::kCellHeight + strip_->horizontalScrollBar()->sizeHint().height()
        + 2 * strip_->frameWidth());
    auto* layout = new QVBoxLayout(timelineSlot_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(strip_);
    layout->addStretch();
    // Targets reads the strip's selected pictures through this source whenever "Apply to selected
    // images" runs.
    SetSelectionSource([this] { return strip_->SelectedPictures(); });
    connect(strip_, &Timeline::transitionClicked, this,
        [this](int, int picture) { ShowTransitionOfPicture(picture); });
    // An edit made on the strip can change the total running time, so the output size is checked
    // again and the tree refreshed.
    connect(strip_, &Timeline::slideshowChanged, this, [this] {
        project_.CheckOutputSize();
        tree_->Refresh(project_);
        emit projectChanged();
    });
    // After any change from this page, or a change of slideshow, the strip redraws the current
    // slideshow.
    connect(
        this, &EffectsPage::picturesChanged, strip_, [this] { strip_->ShowSlideshow(project_.Current()); });
    connect(this, &EffectsPage::currentSlideshowChanged, strip_,
        [this] { strip_->ShowSlideshow(project_.Current()); });
}

QMenu* EffectsPage::MakeApplyMenu(
    const QString& title, const QString& allText, void (EffectsPage::*apply)(bool))
{
    auto* menu = new QMenu(title, this);
    menu->setAccessibleName(title);
    // `apply` is called on this page with false for all pictures and with true for the selected
    // ones only.
    menu->addAction(allText, this, [this, apply] { (this->*apply)(false); });
    menu->addAction("Apply to selected images", this, [this, apply] { (this->*apply)(true); });
    return menu;
}

void EffectsPage::FillTransitions()
{
    transitions_->clear();
    for (int index = 0; index < EffectSet::kTemplateCount; ++index) {
        const int kind = KindOfEffectSetIndex(index);
        // A non-concrete kind, as in the entry that RandomPreviewEntry stands in for, is listed as
        // "Random".
        const QString name = IsConcreteTransitionKind(kind) ? QString::fromUtf8(TransitionListName(kind))
                                                            : QStringLiteral("Random");
        auto* item = new QListWidgetItem(CoverIcon(project_.effectSet.CoverPath(index)), name, transitions_);
        item->setToolTip(name);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
}

void EffectsPage::PlaceControls()
{
    EffectsPageLabelWidths labels;
    labels.effect = std::max(30, TextWidth(effectLabel_));
    labels.photoDuration = std::max(80, TextWidth(durationLabel_));
    labels.effectDuration = std::max(80, TextWidth(transitionTimeLabel_));
    // Each width has a floor, so short label texts still get the room the layout expects.
    labels.customButton = std::max(120, custom_->sizeHint().width());
    geometry_ = LayoutEffectsPage(size(), labels);
    const EffectsPageGeometry& g = geometry_;
    for (std::size_t i = 0; i < slideshowButtons_.size(); ++i)
        slideshowButtons_[i]->setGeometry(g.slideshowButtons[i]);
    tree_->setGeometry(g.tree);
    effectLabel_->setGeometry(g.effectLabel);
    effects_->setGeometry(g.effectList);
    applyButtons_[0]->setGeometry(g.effectApply);
    durationLabel_->setGeometry(g.durationLabel);
    durations_->setGeometry(g.durationList);
    applyButtons_[1]->setGeometry(g.durationApply);
    transitions_->setGeometry(g.transitions);
    previewFrame_->setGeometry(g.previewFrame);
    pane_->setGeometry(g.preview);
    // The pane sits inside the frame's area and is raised so the frame is never drawn over it.
    pane_->raise();
    custom_->setGeometry(g.custom);
    applyButtons_[2]->setGeometry(g.transitionApply);
    transitionTimeLabel_->setGeometry(g.transitionTimeLabel);
    transitionTimes_->setGeometry(g.transitionTimeList);
    applyButtons_[3]->setGeometry(g.transitionTimeApply);
    timelineSlot_->setGeometry(g.timeline);
}

void EffectsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceControls();
}

void EffectsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Any preview still running is stopped. The TV standard, layout, tree and strip are brought up
    // to date with the project as it is now.
    preview_.Stop();
    request_.tvStandard = project_.defaults.Standard();
    PlaceControls();
    Rebuild();
    transitions_->setFocus();
}

void EffectsPage::hideEvent(QHideEvent* event)
{
    // Nobody sees the preview on another page; it would only take time from the page shown.
    preview_.Stop();
    QWidget::hideEvent(event);
}

bool EffectsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == transitions_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Played once the list has moved its selection (Enter plays the entry again).
            QMetaObject::invokeMethod(this, &EffectsPage::PreviewSelectedTransition, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EffectsPage::Rebuild()
{
    // When there are slideshows but none is current, the first becomes current so the strip has
    // something to show.
    if (project_.currentSlideshow < 0 && !project_.slideshows.empty())
        (void)project_.SetCurrentSlideshow(0);
    tree_->Rebuild(project_);
    strip_->ShowSlideshow(project_.Current());
}

void EffectsPage::SelectSlideshow(int index)
{
    // Out of range indices are ignored.
    if (index < 0 || index >= static_cast<int>(project_.slideshows.size()))
        return;
    const bool changed = index != project_.currentSlideshow;
    // A nonzero result means the switch failed: the tree keeps its selection and nothing is
    // emitted.
    if (project_.SetCurrentSlideshow(index) != 0)
        return;
    tree_->SelectSlideshow(index);
    // The signal fires only when the index differs from the one that was current before.
    if (changed)
        emit currentSlideshowChanged(index);
}

void EffectsPage::PreviewSelectedTransition()
{
    int entry = transitions_->currentRow();
    // Both a current row and a selected item are needed; a current row with nothing selected plays
    // nothing.
    if (entry < 0 || transitions_->selectedItems().isEmpty())
        return;
    // While an earlier run is still stopping, the click is dropped and no second run starts.
    if (preview_.IsStopping())
        return;
    preview_.Stop();
    // Seconds come from the list indices: a photo index of 4 means 5 seconds. max(0, ...) covers
    // the -1 that a list with no current item reports.
    request_.imageSeconds = durations_->currentIndex() + 1;
    request_.transitionSeconds = std::max(0, transitionTimes_->currentIndex());
    request_.imageEffect = ImageEffectIdFromInitType(std::max(0, effects_->currentIndex()));
    if (entry == 0)
        entry = RandomPreviewEntry(NextRandom());
    request_.transition = project_.effectSet.Template(entry);
    request_.tvStandard = project_.defaults.Standard();
    request_.frameSize = pane_->FramePixelSize();
    lastPreviewed_ = entry;
    (void)preview_.Start(request_);
    request_.transition = nullptr; // the run holds its own copy
}

void EffectsPage::ShowTransitionOfPicture(int index)
{
    const Slideshow* show = project_.Current();
    if (!show || index < 0 || index >= static_cast<int>(show->pictures.size()))
        return;
    const TransitionSettings* transition
        = show->pictures[static_cast<std::size_t>(index)]->settings.effect.transition.get();
    if (!transition)
        return;
    // The list row for the picture's transition kind is selected, then played like a click.
    transitions_->setCurrentRow(EffectSetIndexOfKind(transition->kind));
    PreviewSelectedTransition();
}

void EffectsPage::EditSelectedTransition()
{
    const int entry = transitions_->currentRow();
    // Nothing is edited without a selected entry; the user gets a warning instead.
    if (entry < 0 || transitions_->selectedItems().isEmpty()) {
        prompter_.Ask(
            { "No select Transtion Effect in list!", kAppCaption, PromptButtons::Ok, PromptIcon::Warning });
        return;
    }
    (void)EditEffectSetTemplate(this, project_, entry, prompter_);
}

std::vector<int> EffectsPage::Targets(bool selectedOnly) const
{
    const Slideshow* show = project_.Current();
    // With no current slideshow there are no targets, so every apply does nothing.
    if (!show)
        return {};
    const int count = static_cast<int>(show->pictures.size());
    if (!selectedOnly) {
        // All pictures in order: a count of 3 gives {0, 1, 2}.
        std::vector<int> all(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            all[static_cast<std::size_t>(i)] = i;
        return all;
    }
    // Without a selection source the list is empty and nothing changes.
    return CleanPictureIndices(selection_ ? selection_() : std::vector<int> {}, count);
}

void EffectsPage::AfterChange(bool timesChanged)
{
    // Only duration changes alter the running time, so only they check the output size again and
    // refresh the tree.
    if (timesChanged) {
        project_.CheckOutputSize();
        tree_->Refresh(project_);
    }
    // picturesChanged redraws the strip; projectChanged tells the owner the project was edited.
    emit picturesChanged();
    emit projectChanged();
}

void EffectsPage::Change(bool selectedOnly, const QString& text, bool timesChanged,
    const std::function<void(Slideshow&, const std::vector<int>&)>& change)
{
    const std::vector<int> targets = Targets(selectedOnly);
    if (targets.empty())
        return;
    Slideshow& show = *project_.Current();
    SlideshowEffects before = CaptureEffects(show);
    change(show, targets);
    SlideshowEffects after = CaptureEffects(show);
    // A step is pushed only when the effects actually differ. QUndoStack::push runs the command's
    // redo at once, which applies the after state already in place. On undo or redo the callback
    // refreshes the tree and the strip.
    if (!(before == after))
        undo_->push(new EffectsChangeCommand(project_, std::move(before), std::move(after), text, [this] {
            tree_->Refresh(project_);
            AfterChange(false);
        }));
    // This runs even when nothing differed, so the page and the strip are always refreshed after
    // an apply.
    AfterChange(timesChanged);
}

void EffectsPage::ApplyImageEffect(bool selectedOnly)
{
    // -1, meaning no current item, is taken as the first effect.
    const int initType = std::max(0, effects_->currentIndex());
    Change(selectedOnly, "Image effect", false, [initType](Slideshow& show, const std::vector<int>& targets) {
        show.SetPicturesEffect(targets, initType);
    });
}

void EffectsPage::ApplyDisplayTime(bool selectedOnly)
{
    const int seconds = durations_->currentIndex() + 1;
    Change(selectedOnly, "Photo duration", true, [seconds](Slideshow& show, const std::vector<int>& targets) {
        show.SetPicturesSingleTime(targets, seconds);
    });
}

void EffectsPage::ApplyTransition(bool selectedOnly)
{
    const TransitionSettings* transition = project_.effectSet.Template(transitions_->currentRow());
    // With no selected entry nothing is applied. The template pointer is only used within Change,
    // before this method returns.
    if (!transition || transitions_->selectedItems().isEmpty())
        return;
    Change(selectedOnly, "Transition", false, [transition](Slideshow& show, const std::vector<int>& targets) {
        show.SetPicturesTransition(targets, *transition);
    });
}

void EffectsPage::ApplyTransitionTime(bool selectedOnly)
{
    // -1, meaning no current item, is taken as 0 seconds.
    const int seconds = std::max(0, transitionTimes_->currentIndex());
    Change(
        selectedOnly, "Effect duration", true, [seconds](Slideshow& show, const std::vector<int>& targets) {
            show.SetPicturesTransitionTime(targets, seconds);
        });
}

void EffectsPage::Clear()
{
    // Both histories are emptied along with the strip and the tree.
    undo_->clear();
    stripUndo_->Clear();
    strip_->Clear();
    tree_->clear();
}

void EffectsPage::ProjectReplaced()
{
    undo_->clear(); // the pictures the steps name are gone
    // The strip's history names the old pictures too, so it is emptied before the page is rebuilt
    // for the new project.
    stripUndo_->Clear();
    Rebuild();
}

} // namespace slidecaster
