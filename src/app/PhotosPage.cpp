// The photos page: buttons, menus, tree and views wired to the project's operations.
#include "app/PhotosPage.h"

#include "app/HintBalloon.h"
#include "app/PhotosIcons.h"
#include "app/PictureListModel.h"
#include "app/ProjectCommands.h"
#include "app/ProjectTree.h"
#include "app/ThumbnailDelegate.h"
#include "app/ThumbnailLoader.h"
#include "app/ThumbnailView.h"
#include "model/PictureImport.h"
#include "model/QuickTurn.h"
#include "model/TimeText.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace slidecaster {
namespace {

// A wait cursor for the life of the scope.
class WaitCursor {
public:
    // Pushes the override cursor for as long as the object lives; Qt stacks override cursors, so
    // each push is matched by exactly one restore in the destructor.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Copying is deleted so that no second object can run the destructor and pop a cursor it never
    // pushed.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Converts each Qt path with QString::toStdString, which yields UTF-8, into the string list that
// the model's import functions take; the order of the list is kept.
std::vector<std::string> Paths(const QStringList& list)
{
    std::vector<std::string> paths;
    for (const QString& path : list)
        paths.push_back(path.toStdString());
    return paths;
}

// True only when folder lies strictly below ancestor. Both paths are cleaned first, and the prefix
// test includes the separator, so "/a/b" is inside "/a" but "/ab" is not, and a path is never
// inside itself. The endsWith check keeps the root "/" from becoming "//".
bool IsInside(const QString& folder, const QString& ancestor)
{
    const QString a = QDir::cleanPath(ancestor);
    const QString f = QDir::cleanPath(folder);
    return f != a && f.startsWith(a.endsWith('/') ? a : a + '/');
}

} // namespace

// Orders folders so that a folder is placed before the first already-ordered folder that contains
// it. For example, ["/a", "/a/b"] becomes ["/a/b", "/a"]: "/a" is placed first, then "/a/b" finds
// "/a" as its ancestor and is inserted ahead of it. The input ["/a/b", "/a"] stays as it is,
// because "/a" is not inside "/a/b" and is appended.
QStringList ImportOrder(const QStringList& folders)
{
    QStringList ordered;
    for (const QString& folder : folders) {
        const auto ancestor = std::find_if(
            ordered.begin(), ordered.end(), [&](const QString& other) { return IsInside(folder, other); });
        ordered.insert(ancestor, folder);
    }
    return ordered;
}

// Builds a Qt file-dialog filter string. ";;" separates the entries, and the first entry, which
// lists every supported extension, is the one selected when the dialog opens.
QString PictureFileFilter()
{
    return QStringLiteral(
        "Supported files (*.bmp *.gif *.jpg *.jpeg *.png *.ico *.tif *.tiff *.wmf *.emf *.xif "
        "*.webp *.heic *.heif);;BMP files (*.bmp);;GIF files (*.gif);;JPG files (*.jpg *.jpeg);;PNG files "
        "(*.png);;TIF files (*.tif *.tiff *.xif);;ICON files (*.ico);;WMF EMF files (*.wmf "
        "*.emf);;WebP files (*.webp);;HEIC files (*.heic *.heif)");
}

ThumbnailGeometry ThumbnailGeometryOf(int sizeIndex, bool showNames)
{
    static const ThumbnailGeometry kSizes[] = {
        { { 60, 45 }, { 76, 95 } },
        { { 80, 60 }, { 96, 110 } },
        { { 160, 120 }, { 176, 170 } },
        { { 320, 240 }, { 336, 290 } },
        { { 80, 60 }, { 200, 100 } },
    };
    ThumbnailGeometry geometry = kSizes[sizeIndex >= 0 && sizeIndex <= 4 ? sizeIndex : 1];
    // The 35 pixels reserved for the file name are removed when names are hidden. For example,
    // index 2 turns a 176x170 cell into a 176x135 cell.
    if (!showNames)
        geometry.cell.rheight() -= 35;
    return geometry;
}

PhotosPage::PhotosPage(SlideshowProject& project, Prompter& prompter, FileChooser& files, QWidget* parent)
    : QWidget(parent)
    , project_(project)
    , prompter_(prompter)
    , files_(files)
{
    setAccessibleName("Photos page");
    setObjectName("childdialog1");
    // The loader reports from its workers. Both connections are queued, so results arrive on the
    // page's thread.
    loader_ = new ThumbnailLoader(0, this);
    connect(
        loader_, &ThumbnailLoader::thumbnailReady, this, &PhotosPage::StoreThumbnail, Qt::QueuedConnection);
    connect(
        loader_, &ThumbnailLoader::finished, this,
        [this](quint64 generation) {
            // A finished signal from an earlier generation is ignored. thumbnailsReady is emitted
            // only once every picture of the current slideshow has a thumbnail matching the
            // current size and pixel ratio.
            if (generation == loader_->Generation() && ThumbnailsComplete())
                emit thumbnailsReady();
        },
        Qt::QueuedConnection);
    // The controls must exist before Rebuild runs, because Rebuild uses the tree, the model and
    // the label.
    BuildControls();
    BuildMenus();
    Rebuild();
    // Replaces the text that UpdateDuration set during Rebuild.
    duration_->setText("Slideshow Duration: 00:00:00");
}

PhotosPage::~PhotosPage()
{
    delete loader_; // its workers are joined while the page they report to is whole
}

// Makes a 34x34 auto-raise button with a 24x24 icon in the top row at x. The tooltip also becomes
// the accessible name, and BuildControls and ShowHint look buttons up by that name.
QToolButton* PhotosPage::AddButton(int x, const QString& tooltip, int glyph)
{
    auto* button = new QToolButton(this);
    button->setIcon(PhotosIcon(static_cast<PhotosGlyph>(glyph)));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setGeometry(x, 14, 34, 34);
    return button;
}

void PhotosPage::BuildControls()
{
    // Describes one toolbar button per row. A null command means the click is connected separately
    // below, because those buttons need an argument or must open a menu.
    const struct {
        int x;
        const char* tooltip;
        PhotosGlyph glyph;
        void (PhotosPage::*command)();
    } buttons[] = {
        { 22, "Add Slideshow, Import Images From Folder", PhotosGlyph::ImportFolder,
            &PhotosPage::ImportFolders },
        { 59, "Add Slideshow, Add picture file", PhotosGlyph::AddSlideshow,
            &PhotosPage::AddSlideshowWithPictures },
        { 96, "Delete Slideshow", PhotosGlyph::DeleteSlideshow, &PhotosPage::DeleteSlideshow },
        { 133, "Move Up Slideshow", PhotosGlyph::SlideshowUp, &PhotosPage::MoveSlideshowUp },
        { 170, "Move Down Slideshow", PhotosGlyph::SlideshowDown, &PhotosPage::MoveSlideshowDown },
        { 240, "Add Picture", PhotosGlyph::AddPicture, &PhotosPage::AddPictures },
        { 277, "Delete Picture", PhotosGlyph::DeletePicture, &PhotosPage::DeletePictures },
        { 314, "Move Up Picture", PhotosGlyph::PictureUp, &PhotosPage::MovePictureUp },
        { 351, "Move Down Picture", PhotosGlyph::PictureDown, &PhotosPage::MovePictureDown },
        { 388, "Arrange Picture", PhotosGlyph::Arrange, nullptr },
        { 425, "Rotate left Picture", PhotosGlyph::RotateLeft, nullptr },
        { 462, "Rotate right Picture", PhotosGlyph::RotateRight, nullptr },
        { 499, "Edit Picture", PhotosGlyph::Edit, &PhotosPage::EditPicture },
        { 536, "Look up mode", PhotosGlyph::ViewMode, nullptr },
        { 573, "Hide file name or not", PhotosGlyph::FileNames, &PhotosPage::ToggleFileNames },
    };
    for (const auto& b : buttons) {
        QToolButton* button = AddButton(b.x, b.tooltip, static_cast<int>(b.glyph));
        if (b.command)
            connect(button, &QToolButton::clicked, this, b.command);
    }
    // Looks a button up by its accessible name. The names passed to it below must match the
    // tooltips in the table exactly.
    auto find = [this](const QString& name) {
        for (QToolButton* button : findChildren<QToolButton*>())
            if (button->accessibleName() == name)
                return button;
        return static_cast<QToolButton*>(nullptr);
    };
    connect(find("Rotate left Picture"), &QToolButton::clicked, this, [this] { RotatePictures(true); });
    connect(find("Rotate right Picture"), &QToolButton::clicked, this, [this] { RotatePictures(false); });
    // The menu opens just below the button's bottom-left corner, mapped to screen coordinates.
    connect(find("Arrange Picture"), &QToolButton::clicked, this, [this, find] {
        QToolButton* button = find("Arrange Picture");
        sortMenu_->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    connect(find("Look up mode"), &QToolButton::clicked, this, [this, find] {
        QToolButton* button = find("Look up mode");
        viewMenu_->popup(button->mapToGlobal(QPoint(0, button->height())));
    });

    duration_ = new QLabel(this);
    duration_->setAccessibleName("Total duration");
    duration_->setGeometry(630, 19, 210, 24);

    tree_ = new ProjectTree(this);
    model_ = new PictureListModel(this);
    // The model asks the page whether a picture's stored thumbnail fits the current size and pixel
    // ratio.
    model_->SetThumbnailTest([this](const PictureItem& picture) { return ThumbnailUsable(picture); });
    model_->rowsDropped = [this](const std::vector<int>& rows, int target) {
        // Queued: the view that started the drag is still inside it.
        QMetaObject::invokeMethod(
            this, [this, rows, target] { MovePicturesBefore(rows, target); }, Qt::QueuedConnection);
    };
    // File drops are also deferred until the drop handling has returned.
    model_->filesDropped = [this](const QStringList& paths) {
        QMetaObject::invokeMethod(
            this, [this, paths] { AddDroppedFiles(paths); }, Qt::QueuedConnection);
    };

    thumbnails_ = new slidecaster::ThumbnailView(this);
    thumbnails_->setAccessibleName("Thumbnails");
    thumbnails_->setViewMode(QListView::IconMode);
    thumbnails_->setMovement(QListView::Static);
    thumbnails_->setResizeMode(QListView::Adjust);
    // Uniform sizes and batched layout of 200 items at a time keep layout cheap for long picture
    // lists.
    thumbnails_->setUniformItemSizes(true);
    thumbnails_->setLayoutMode(QListView::Batched);
    thumbnails_->setBatchSize(200);
    thumbnails_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    thumbnails_->setDragDropMode(QAbstractItemView::DragDrop);
    thumbnails_->setDragEnabled(true);
    // Drops arrive through the viewport, which the static movement above made refuse them.
    thumbnails_->viewport()->setAcceptDrops(true);
    thumbnails_->setDropIndicatorShown(true);
    // Copy is the default drop action, so files dropped from outside are taken as additions.
    thumbnails_->setDefaultDropAction(Qt::CopyAction);
    thumbnails_->setMouseTracking(true);
    thumbnails_->setContextMenuPolicy(Qt::CustomContextMenu);
    thumbnails_->setModel(model_);
    // The delegate belongs to the view. UpdateGeometry gives it the thumbnail and cell sizes.
    delegate_ = new ThumbnailDelegate(thumbnails_);
    thumbnails_->setItemDelegate(delegate_);
    thumbnails_->viewport()->setAutoFillBackground(true);

    details_ = new QTreeView(this);
    details_->setAccessibleName("Detail list");
    details_->setRootIsDecorated(false);
    details_->setUniformRowHeights(true);
    details_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    details_->setSelectionBehavior(QAbstractItemView::SelectRows);
    details_->setAcceptDrops(true);
    details_->setDragDropMode(QAbstractItemView::DropOnly);
    details_->setDefaultDropAction(Qt::CopyAction);
    details_->setContextMenuPolicy(Qt::CustomContextMenu);
    details_->setModel(model_);
    // Both views share one selection model. SelectedPictures and SelectPictures therefore work on
    // the thumbnails' selection model whichever view is shown.
    details_->setSelectionModel(thumbnails_->selectionModel());
    details_->header()->setStretchLastSection(false);

    views_ = new QStackedWidget(this);
    views_->addWidget(thumbnails_);
    views_->addWidget(details_);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 9, 9);
    body->setSpacing(13);
    tree_->setFixedWidth(202);
    body->addWidget(tree_);
    body->addWidget(views_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 57, 0, 0);
    layout->addLayout(body);

    connect(tree_, &ProjectTree::slideshowSelected, this, &PhotosPage::SelectSlideshow);
    connect(tree_, &ProjectTree::renameRequested, this, &PhotosPage::RenameSlideshow);
    connect(tree_, &ProjectTree::saveProjectRequested, this, &PhotosPage::saveRequested);
    connect(tree_, &ProjectTree::loadProjectRequested, this, &PhotosPage::loadRequested);
    connect(tree_, &ProjectTree::addSlideshowRequested, this, &PhotosPage::AddSlideshowWithPictures);
    connect(tree_, &ProjectTree::deleteAllRequested, this, &PhotosPage::DeleteAllSlideshows);
    connect(tree_, &ProjectTree::deleteRequested, this, &PhotosPage::DeleteSlideshow);
    connect(tree_, &ProjectTree::moveUpRequested, this, &PhotosPage::MoveSlideshowUp);
    connect(tree_, &ProjectTree::moveDownRequested, this, &PhotosPage::MoveSlideshowDown);

    // The same key filter, context menu and double-click-to-edit apply to both views.
    for (QAbstractItemView* view :
        { static_cast<QAbstractItemView*>(thumbnails_), static_cast<QAbstractItemView*>(details_) }) {
        view->installEventFilter(this);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
            // The context menu opens only when at least one picture is selected.
            if (!SelectedPictures().empty())
                pictureMenu_->popup(view->viewport()->mapToGlobal(at));
        });
        connect(view, &QAbstractItemView::doubleClicked, this, &PhotosPage::EditPicture);
    }
    // Applies the initial size index and the file-name setting to the delegate and the grid.
    UpdateGeometry();
}

// The menus are created after the buttons that open them, but the buttons use them only when
// clicked.
void PhotosPage::BuildMenus()
{
    sortMenu_ = new QMenu("Picture Rearrange", this);
    sortMenu_->setAccessibleName("Picture Rearrange");
    sortMenu_->addAction("Ascending by Name", this, [this] { SortPictures(PictureSortKey::FileName, true); });
    sortMenu_->addAction(
        "Descending by Name", this, [this] { SortPictures(PictureSortKey::FileName, false); });
    sortMenu_->addSeparator();
    sortMenu_->addAction(
        "Ascending by Date", this, [this] { SortPictures(PictureSortKey::CreationTime, true); });
    sortMenu_->addAction(
        "Descending by Date", this, [this] { SortPictures(PictureSortKey::CreationTime, false); });

    viewMenu_ = new QMenu("Display Mode", this);
    viewMenu_->setAccessibleName("Display Mode");
    viewMenu_->addAction("Big thumbnail", this, &PhotosPage::ShowThumbnails);
    viewMenu_->addAction("Detail list", this, &PhotosPage::ShowDetails);

    pictureMenu_ = new QMenu(this);
    pictureMenu_->setAccessibleName("Picture menu");
    modifyAction_ = pictureMenu_->addAction("Modify pic", this, &PhotosPage::EditPicture);
    pictureMenu_->addAction("Delete", this, &PhotosPage::DeletePictures);
    pictureMenu_->addSeparator();
    // The effect values passed to SetPicturesEffect apply to every selected row, and the timing is
    // recalculated afterwards in ApplyToSelected.
    pictureMenu_->addAction("Reset image effect(No Pan/Zoom/Rotate)", this, [this] {
        ApplyToSelected(
            [](Slideshow& show, const std::vector<int>& rows) { show.SetPicturesEffect(rows, 0); });
    });
    pictureMenu_->addAction("Randomize image effect (Pan/Zoom/Rotate)", this, [this] {
        ApplyToSelected(
            [](Slideshow& show, const std::vector<int>& rows) { show.SetPicturesEffect(rows, 3); });
    });
    pictureMenu_->addAction("Randomize transition effect", this, [this] {
        ApplyToSelected([this](Slideshow& show, const std::vector<int>& rows) {
            // When the effect set has no template 0, nothing changes, but the list is still
            // refreshed.
            if (const TransitionSettings* random = project_.effectSet.Template(0))
                show.SetPicturesTransition(rows, *random);
        });
    });
    pictureMenu_->addSeparator();
    // Uses only the first selected row. The aboutToShow handler below enables this action only
    // when exactly one picture is selected.
    coverAction_ = pictureMenu_->addAction("Set as menu thumbnail", this, [this] {
        ApplyToSelected(
            [](Slideshow& show, const std::vector<int>& rows) { (void)show.SetCover(rows.front()); });
    });
    // Editing and setting the cover need exactly one picture, so both actions are enabled or
    // disabled each time the menu opens.
    connect(pictureMenu_, &QMenu::aboutToShow, this, [this] {
        const bool one = SelectedPictures().size() == 1;
        modifyAction_->setEnabled(one);
        coverAction_->setEnabled(one);
    });
}

QString PhotosPage::DurationText() const
{
    return duration_->text();
}

// The selection covers every column of a row, so a row appears once per column among the indexes.
// SortedUniqueRows collapses them, and callers treat front() as the lowest selected row.
std::vector<int> PhotosPage::SelectedPictures() const
{
    return SortedUniqueRows(thumbnails_->selectionModel()->selectedIndexes());
}

// Rows outside the model are skipped. Each row is selected across all its columns, replacing any
// earlier selection.
void PhotosPage::SelectPictures(const std::vector<int>& rows)
{
    QItemSelection selection;
    for (const int row : rows)
        if (row >= 0 && row < model_->rowCount())
            selection.select(model_->index(row, 0), model_->index(row, PictureListModel::ColumnCount - 1));
    QItemSelectionModel* selected = thumbnails_->selectionModel();
    selected->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.empty() && rows.front() >= 0 && rows.front() < model_->rowCount()) {
        const QModelIndex current = model_->index(rows.front(), 0);
        // NoUpdate moves the current index to the first row without changing the selection that
        // was just set.
        selected->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        // The list was rebuilt: the pictures just changed stay in sight.
        (mode_ == ThumbnailView ? static_cast<QAbstractItemView*>(thumbnails_) : details_)->scrollTo(current);
    }
}

// With no current slideshow there is nothing to wait for, so the thumbnails count as complete.
bool PhotosPage::ThumbnailsComplete() const
{
    const Slideshow* show = project_.Current();
    if (!show)
        return true;
    return std::all_of(show->pictures.begin(), show->pictures.end(),
        [this](const std::unique_ptr<PictureItem>& picture) { return ThumbnailUsable(*picture); });
}

// Remembers the slideshow and the rows shown before the rebuild. The selection is restored only
// when the same slideshow is still current afterwards.
void PhotosPage::Rebuild()
{
    // Shown again after another page: the same slideshow keeps its selection.
    const Slideshow* before = model_->Shown();
    const std::vector<int> selected = SelectedPictures();
    // A project with slideshows but no current one gets the first slideshow made current.
    if (project_.currentSlideshow < 0 && !project_.slideshows.empty())
        (void)project_.SetCurrentSlideshow(0);
    tree_->Rebuild(project_);
    ShowCurrent();
    UpdateDuration();
    if (before && before == project_.Current())
        SelectPictures(selected);
}

// Looks up the add-slideshow button by its accessible name and returns quietly when it is not
// found.
void PhotosPage::ShowHint()
{
    const QToolButton* add = nullptr;
    for (const QToolButton* button : findChildren<QToolButton*>())
        if (button->accessibleName() == "Add Slideshow, Add picture file")
            add = button;
    if (!add)
        return;
    // The balloon is created once. A click on the button it points at hides it.
    if (!hint_) {
        hint_ = new HintBalloon("Please add slideshow here!", this);
        connect(add, &QToolButton::clicked, hint_, &QWidget::hide);
    }
    hint_->PointAt(add->geometry().center());
}

// Cancels pending thumbnails and empties the row map, so a late result finds no row to store into;
// the model and the tree are left empty.
void PhotosPage::Clear()
{
    loader_->Cancel();
    rows_.clear();
    model_->Reset(nullptr);
    tree_->clear();
}

void PhotosPage::SelectSlideshow(int index)
{
    // A nonzero result from SetCurrentSlideshow is treated as a refusal, and the shown list is
    // left as it was.
    if (project_.SetCurrentSlideshow(index) != 0)
        return;
    ShowCurrent();
}

void PhotosPage::ShowCurrent()
{
    // The model is reset to the slideshow before thumbnails are requested, so rows_ and the model
    // describe the same pictures.
    model_->Reset(project_.Current());
    if (mode_ == DetailList)
        FitDetailColumns();
    StartThumbnails();
}

// The common path after slideshows are added, removed or moved: check the output size, rebuild the
// tree and the list, then signal that the project changed.
void PhotosPage::SlideshowsChanged()
{
    project_.CheckOutputSize();
    Rebuild();
    emit projectChanged();
}

// The common path after pictures of the current slideshow change. The tree labels are refreshed,
// the list is reset, the given rows are selected, missing thumbnails are requested and the total
// is updated.
void PhotosPage::PicturesChanged(const std::vector<int>& select)
{
    Slideshow* show = project_.Current();
    if (show && show->pictures.empty()) {
        // A slideshow is never left empty.
        (void)project_.RemoveSlideshow(project_.currentSlideshow);
        SlideshowsChanged();
        return;
    }
    project_.CheckOutputSize();
    tree_->Refresh(project_);
    model_->Reset(show);
    SelectPictures(select);
    StartThumbnails();
    UpdateDuration();
    emit projectChanged();
}

void PhotosPage::UpdateDuration()
{
    // The total covers the whole project and is formatted by TimeText.
    duration_->setText(
        QString("Total Duration %1").arg(QString::fromStdString(TimeText(project_.DurationSeconds()))));
}

// Gathers every skipped file into one warning. Its detail text holds one "path: reason" line per
// file.
void PhotosPage::Report(const std::vector<SkippedFile>& skipped)
{
    if (skipped.empty())
        return;
    QStringList lines;
    for (const SkippedFile& file : skipped)
        lines << QString("%1: %2").arg(
            QString::fromStdString(file.path), QString::fromStdString(file.reason));
    const QString text = skipped.size() == 1 ? QString("1 file was not added.")
                                             : QString("%1 files were not added.").arg(skipped.size());
    prompter_.Ask({ text, kAppCaption, PromptButtons::Ok, PromptIcon::Warning, lines.join('\n') });
}

// Slideshows ------------------------------------------------------------------------------------------

void PhotosPage::ImportFolders()
{
    // Starts in the project's search folder. An empty choice, such as a cancelled dialog, does
    // nothing.
    const QStringList chosen
        = files_.Folders("Import photos from folder", QString::fromStdString(project_.paths.searchFolder));
    if (chosen.isEmpty())
        return;
    std::vector<ImportResult> results;
    {
        // The wait cursor covers only the import itself, not the prompts that follow.
        WaitCursor wait;
        results = ImportPictureFolders(project_, Paths(ImportOrder(chosen)));
    }
    std::vector<SkippedFile> skipped;
    int last = -1;
    // The last result that created a slideshow decides which slideshow becomes current. When none
    // did, the list is not rebuilt, but skipped files are still reported.
    for (const ImportResult& result : results) {
        skipped.insert(skipped.end(), result.skipped.begin(), result.skipped.end());
        if (result.slideshow >= 0)
            last = result.slideshow;
    }
    if (last >= 0) {
        (void)project_.SetCurrentSlideshow(last);
        SlideshowsChanged();
    }
    Report(skipped);
}

void PhotosPage::AddSlideshowWithPictures()
{
    const QStringList chosen = files_.OpenFiles(
        "Add picture file", QString::fromStdString(project_.paths.searchFolder), PictureFileFilter());
    if (chosen.isEmpty())
        return;
    // Creates one new slideshow from the chosen files and makes it current when it was created.
    const ImportResult result = slidecaster::AddSlideshowWithPictures(project_, Paths(chosen));
    if (result.slideshow >= 0) {
        (void)project_.SetCurrentSlideshow(result.slideshow);
        SlideshowsChanged();
    }
    Report(result.skipped);
}

void PhotosPage::DeleteSlideshow()
{
    // Acts on the slideshow selected in the tree, and only after a Yes answer.
    const int index = tree_->SelectedSlideshow();
    if (index < 0)
        return;
    if (prompter_.Ask({ "Do you want really want to del this slideshow?", kQueryCaption, PromptButtons::YesNo,
            PromptIcon::Question, {} })
        != PromptAnswer::Yes)
        return;
    (void)project_.RemoveSlideshow(index);
    SlideshowsChanged();
}

void PhotosPage::DeleteAllSlideshows()
{
    if (project_.slideshows.empty())
        return;
    if (prompter_.Ask({ "Do you want really want to del this slideshow?", kQueryCaption, PromptButtons::YesNo,
            PromptIcon::Question, {} })
        != PromptAnswer::Yes)
        return;
    // Also asks first, and does nothing on an empty project.
    project_.RemoveAllSlideshows();
    SlideshowsChanged();
}

void PhotosPage::MoveSlideshowUp()
{
    const int index = tree_->SelectedSlideshow();
    // The first slideshow cannot move up. The moved slideshow stays current at its new index.
    if (index <= 0)
        return;
    (void)project_.MoveSlideshowUp(index);
    (void)project_.SetCurrentSlideshow(index - 1);
    SlideshowsChanged();
}

void PhotosPage::MoveSlideshowDown()
{
    const int index = tree_->SelectedSlideshow();
    // The last slideshow cannot move down. Current follows the slideshow to index + 1.
    if (index < 0 || index + 1 >= static_cast<int>(project_.slideshows.size()))
        return;
    (void)project_.MoveSlideshowDown(index);
    (void)project_.SetCurrentSlideshow(index + 1);
    SlideshowsChanged();
}

void PhotosPage::RenameSlideshow(int index, const QString& oldName, const QString& newName)
{
    // projectChanged is emitted only when the index is valid and RenameSlideshow returns 0.
    if (index >= 0 && index < static_cast<int>(project_.slideshows.size())
        && project_.RenameSlideshow(oldName.toStdString(), newName.toStdString()) == 0)
        emit projectChanged();
    // The label shows the project's name either way: the new one, or the old one when it was refused.
    tree_->Refresh(project_);
}

// Pictures --------------------------------------------------------------------------------------------

void PhotosPage::AddPictures()
{
    // Without a current slideshow, adding pictures creates a new slideshow instead.
    if (!project_.Current()) {
        AddSlideshowWithPictures();
        return;
    }
    const QStringList chosen = files_.OpenFiles(
        "Add Picture", QString::fromStdString(project_.paths.searchFolder), PictureFileFilter());
    if (chosen.isEmpty())
        return;
    const ImportResult result = AddPicturesToSlideshow(project_, project_.currentSlideshow, Paths(chosen));
    // A TooMany result still refreshes the list, so whatever was added is shown. The previous
    // selection is kept.
    if (result.status == ImportStatus::Added || result.status == ImportStatus::TooMany)
        PicturesChanged(SelectedPictures());
    Report(result.skipped);
}

void PhotosPage::AddDroppedFiles(const QStringList& paths)
{
    // Splits the dropped paths into folders and files by checking the file system.
    QStringList folders, pictures;
    for (const QString& path : paths)
        (QFileInfo(path).isDir() ? folders : pictures) << path;
    std::vector<SkippedFile> skipped;
    int select = -1;
    if (!pictures.isEmpty()) {
        // Files go into the current slideshow, or into a new one when there is none. Folders are
        // imported afterwards, so a slideshow created from a folder wins the selection.
        const ImportResult result = project_.Current()
            ? AddPicturesToSlideshow(project_, project_.currentSlideshow, Paths(pictures))
            : slidecaster::AddSlideshowWithPictures(project_, Paths(pictures));
        skipped = result.skipped;
        select = result.slideshow;
    }
    if (!folders.isEmpty()) {
        for (const ImportResult& result : ImportPictureFolders(project_, Paths(ImportOrder(folders)))) {
            skipped.insert(skipped.end(), result.skipped.begin(), result.skipped.end());
            if (result.slideshow >= 0)
                select = result.slideshow;
        }
    }
    if (select >= 0)
        (void)project_.SetCurrentSlideshow(select);
    // Rebuilds even when nothing was added, then reports every skipped file at once.
    SlideshowsChanged();
    Report(skipped);
}

void PhotosPage::DeletePictures()
{
    Slideshow* show = project_.Current();
    const std::vector<int> rows = SelectedPictures();
    if (!show || rows.empty())
        return;
    (void)show->RemovePictures(rows);
    // Selects the row where the first deleted picture was, or the new last row. For example,
    // deleting rows 3 and 4 of 5 leaves 3 pictures and selects row 2. When every picture is
    // deleted, the row is -1, and PicturesChanged then removes the empty slideshow.
    PicturesChanged({ std::min(rows.front(), static_cast<int>(show->pictures.size()) - 1) });
}

void PhotosPage::MovePictureUp()
{
    Slideshow* show = project_.Current();
    const std::vector<int> rows = SelectedPictures();
    // Only the lowest selected row moves up one place, and the selection follows it.
    if (!show || rows.empty() || rows.front() == 0)
        return;
    (void)show->MovePictureUp(rows.front());
    show->RecalcTiming();
    PicturesChanged({ rows.front() - 1 });
}

void PhotosPage::MovePictureDown()
{
    Slideshow* show = project_.Current();
    const std::vector<int> rows = SelectedPictures();
    // Moving down needs exactly one selected picture that is not the last one.
    if (!show || rows.size() != 1 || rows.front() + 1 >= static_cast<int>(show->pictures.size()))
        return;
    (void)show->MovePictureDown(rows.front());
    show->RecalcTiming();
    PicturesChanged({ rows.front() + 1 });
}

// Moves the dropped rows ahead of targetRow. The rows are first cleaned to valid, unique,
// ascending indexes.
void PhotosPage::MovePicturesBefore(const std::vector<int>& requested, int targetRow)
{
    Slideshow* show = project_.Current();
    if (!show)
        return;
    std::vector<int> rows;
    const int count = static_cast<int>(show->pictures.size());
    for (const int row : requested)
        if (row >= 0 && row < count && std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    int target = targetRow;
    // Dropped on one of the moved pictures: nothing moves.
    if (rows.empty() || std::find(rows.begin(), rows.end(), target) != rows.end())
        return;
    std::vector<int> select;
    // For example, with 5 pictures, rows {1, 4} dropped past the end: row 4 is already last, so it
    // is popped and target becomes 4. Row 1 then moves before row 4 in the general path below.
    if (target >= count) {
        // To the end: moved pictures already at the end stay there and the others go before them.
        target = count;
        // Every trailing moved row that already sits at the end is popped, and target shrinks by
        // one each time. When all the moved rows were already at the end, nothing moves.
        while (!rows.empty() && rows.back() == target - 1) {
            rows.pop_back();
            --target;
            select.push_back(target);
        }
        if (rows.empty())
            return;
        // No moved row was already at the end, so the rows are moved after the last picture and
        // the last moved rows are selected. For example, rows {0, 2} of 5 end up as rows 3 and 4.
        if (target == count) {
            const int moved = static_cast<int>(rows.size());
            (void)show->MovePictures(rows, count - 1, false);
            for (int i = count - moved; i < count; ++i)
                select.push_back(i);
            PicturesChanged(select);
            return;
        }
    }
    const int moved = static_cast<int>(rows.size());
    // The returned row, less the number moved, is taken as the first row of the moved block.
    const int first = show->MovePictures(rows, target, true) - moved;
    select.clear(); // the pictures already at the end follow the moved ones
    const int kept = count - target;
    // For a drop past the end, the selection also extends over the kept trailing pictures. In the
    // example above, moved = 1 and kept = 1, so two rows are selected starting at first.
    for (int i = 0; i < moved + (targetRow >= count ? kept : 0); ++i)
        select.push_back(first + i);
    PicturesChanged(select);
}

void PhotosPage::SortPictures(PictureSortKey key, bool ascending)
{
    Slideshow* show = project_.Current();
    if (!show)
        return;
    // Sorting reorders the whole slideshow, so the timing is recalculated and the selection falls
    // back to PicturesChanged's default.
    show->SortPictures(key, ascending);
    show->RecalcTiming();
    PicturesChanged();
}

void PhotosPage::RotatePictures(bool left)
{
    Slideshow* show = project_.Current();
    const std::vector<int> rows = SelectedPictures();
    if (!show || rows.empty())
        return;
    QStringList failed;
    {
        WaitCursor wait;
        // Each selected picture is turned on its own. A failure is recorded by its working file,
        // and the remaining pictures are still turned.
        for (const int row : rows)
            if (!QuickTurnPicture(*show, row, left))
                failed << QString::fromStdString(show->pictures[static_cast<std::size_t>(row)]->workingFile);
    }
    // The list is refreshed before any prompt, so pictures that were turned already show their new
    // state.
    PicturesChanged(rows);
    if (!failed.isEmpty())
        prompter_.Ask({ failed.size() == 1 ? QString("The picture could not be turned.")
                                           : QString("%1 pictures could not be turned.").arg(failed.size()),
            kAppCaption, PromptButtons::Ok, PromptIcon::Warning, failed.join('\n') });
    else if (left && mode_ == DetailList)
        prompter_.Ask({ "Rotate successful!", kAppCaption, PromptButtons::Ok, PromptIcon::Information, {} });
}

// Emits the index of the current slideshow and the lowest selected row for the editor. Nothing is
// emitted without a selection.
void PhotosPage::EditPicture()
{
    const std::vector<int> rows = SelectedPictures();
    if (project_.Current() && !rows.empty())
        emit modifyRequested(project_.currentSlideshow, rows.front());
}

// The common path for context-menu changes: apply the change to the selected rows, recalculate the
// timing, then refresh with the same rows selected.
void PhotosPage::ApplyToSelected(const std::function<void(Slideshow&, const std::vector<int>&)>& change)
{
    Slideshow* show = project_.Current();
    const std::vector<int> rows = SelectedPictures();
    if (!show || rows.empty())
        return;
    change(*show, rows);
    show->RecalcTiming();
    PicturesChanged(rows);
}

// Views -----------------------------------------------------------------------------------------------

void PhotosPage::ShowThumbnails()
{
    // Switching back to thumbnails always resets the size to index 1. That also requests the
    // thumbnails, which the detail list does not load.
    mode_ = ThumbnailView;
    SetThumbnailSize(1);
    views_->setCurrentWidget(thumbnails_);
}

void PhotosPage::ShowDetails()
{
    mode_ = DetailList;
    views_->setCurrentWidget(details_);
    // Pending thumbnails are cancelled. StartThumbnails requests none while the detail list is
    // shown.
    loader_->Cancel();
    FitDetailColumns();
}

void PhotosPage::ToggleFileNames()
{
    // Only the cell height changes, by 35 pixels. The thumbnail size stays the same, so the images
    // already loaded remain usable.
    showNames_ = !showNames_;
    UpdateGeometry();
}

void PhotosPage::SetThumbnailSize(int sizeIndex)
{
    // SetThumbnailSize clamps the index to the five known sizes, then applies the new size and
    // requests the thumbnails that no longer fit.
    sizeIndex_ = std::clamp(sizeIndex, 0, 4);
    UpdateGeometry();
    StartThumbnails();
}

void PhotosPage::UpdateGeometry()
{
    const ThumbnailGeometry geometry = ThumbnailGeometryOf(sizeIndex_, showNames_);
    delegate_->SetGeometry(geometry.thumbnail, geometry.cell, showNames_);
    thumbnails_->setGridSize(geometry.cell);
    thumbnails_->setIconSize(geometry.thumbnail);
    // Forces the view to lay out again with the new grid size straight away.
    thumbnails_->doItemsLayout();
    thumbnails_->viewport()->update();
}

void PhotosPage::FitDetailColumns()
{
    // Shares of the width, widened where the header or the texts need more (the list then scrolls).
    static constexpr int kShares[PictureListModel::ColumnCount] = { 16, 6, 8, 8, 6, 10, 10 };
    // The shares add up to 64. For example, a viewport 642 pixels wide gives 640, and the first
    // column gets 640 * 16 / 64 = 160 pixels, unless its header or contents need more.
    const int width = details_->viewport()->width() - 2;
    for (int column = 0; column < PictureListModel::ColumnCount; ++column)
        details_->setColumnWidth(column,
            std::max({ width * kShares[column] / 64, details_->header()->sectionSizeHint(column),
                static_cast<QAbstractItemView*>(details_)->sizeHintForColumn(column) }));
}

bool PhotosPage::eventFilter(QObject* watched, QEvent* event)
{
    // Delete removes the selected pictures; F2 renames the slideshow they belong to.
    if (event->type() == QEvent::KeyPress && (watched == thumbnails_ || watched == details_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only keys without modifiers are handled here. Returning true keeps the view from acting
        // on the key too.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            DeletePictures();
            return true;
        }
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            tree_->StartRename(project_.currentSlideshow);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PhotosPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The columns are refitted on every resize, even while the thumbnails are shown.
    FitDetailColumns();
}

void PhotosPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The placeholder and any thumbnail drawn for another pixel ratio are drawn again.
    if (event->type() == QEvent::PaletteChange && model_)
        StartThumbnails();
}

// Thumbnails ------------------------------------------------------------------------------------------

qreal PhotosPage::DevicePixelRatio() const
{
    // Never below 1, so thumbnails are never rendered smaller than their logical size.
    return std::max<qreal>(1.0, thumbnails_->devicePixelRatioF());
}

bool PhotosPage::ThumbnailUsable(const PictureItem& picture) const
{
    const qreal ratio = DevicePixelRatio();
    const QSize size = ThumbnailGeometryOf(sizeIndex_, showNames_).thumbnail;
    // A thumbnail is usable only when it is set, was made for the current size index, and matches
    // the current pixel ratio and pixel size. For example, size index 1 at ratio 2 needs a 160x120
    // image.
    return !picture.thumbnail.isNull() && picture.thumbnailSize == sizeIndex_
        && qFuzzyCompare(picture.thumbnail.devicePixelRatio(), ratio)
        && picture.thumbnail.size() == QSize(qRound(size.width() * ratio), qRound(size.height() * ratio));
}

QImage PhotosPage::Placeholder() const
{
    const QSize size = ThumbnailGeometryOf(sizeIndex_, showNames_).thumbnail;
    const qreal ratio = DevicePixelRatio();
    const QSize pixels(qRound(size.width() * ratio), qRound(size.height() * ratio));
    // The cached placeholder is reused while its pixel size is unchanged.
    if (placeholderSize_ == pixels && !placeholder_.isNull())
        return placeholder_;
    // Renders the project's default image at the thumbnail size; a null result falls back to the
    // drawn card.
    placeholder_ = DrawThumbnail(project_.paths.defaultImage, size, ratio);
    if (placeholder_.isNull()) {
        // Without the default picture: a white card with a grey frame.
        placeholder_ = QImage(pixels, QImage::Format_RGB32);
        placeholder_.fill(Qt::white);
        QPainter painter(&placeholder_);
        // The pen width scales with the ratio, so the frame stays one logical pixel wide.
        painter.setPen(QPen(QColor(190, 190, 190), ratio));
        painter.drawRect(placeholder_.rect().adjusted(0, 0, -1, -1));
        painter.end();
        placeholder_.setDevicePixelRatio(ratio);
    }
    placeholderSize_ = pixels;
    return placeholder_;
}

void PhotosPage::StartThumbnails()
{
    // Maps every picture's address to its row, so a finished thumbnail can find its picture again.
    rows_.clear();
    model_->SetPlaceholder(Placeholder());
    const Slideshow* show = project_.Current();
    std::vector<ThumbnailRequest> requests;
    if (show) {
        const QSize size = ThumbnailGeometryOf(sizeIndex_, showNames_).thumbnail;
        const qreal ratio = DevicePixelRatio();
        for (std::size_t row = 0; row < show->pictures.size(); ++row) {
            const PictureItem& picture = *show->pictures[row];
            // The address of the picture object serves as the request key. StoreThumbnail checks
            // the address again before using a result.
            const auto key = reinterpret_cast<quintptr>(&picture);
            rows_.insert(key, static_cast<int>(row));
            if (mode_ == ThumbnailView && !ThumbnailUsable(picture))
                requests.push_back({ key, picture.workingFile, size, ratio });
        }
    }
    // Load is called even with an empty list of requests.
    loader_->Load(std::move(requests));
}

void PhotosPage::StoreThumbnail(quint64 generation, quintptr key, const QImage& image)
{
    // A result of an older list (pictures deleted, moved, turned, another slideshow or project since) is
    // dropped: the picture it was drawn for may be gone, or show another file.
    if (generation != loader_->Generation())
        return;
    Slideshow* show = project_.Current();
    const auto found = rows_.constFind(key);
    // Drops results for keys no longer mapped, or for rows beyond the current list.
    if (!show || found == rows_.constEnd() || *found >= static_cast<int>(show->pictures.size()))
        return;
    PictureItem& picture = *show->pictures[static_cast<std::size_t>(*found)];
    // The picture now at that row must be the same object the request was made for.
    if (reinterpret_cast<quintptr>(&picture) != key)
        return;
    // A null image is replaced by the placeholder and still marked with the current size, so the
    // picture is not requested again at that size.
    picture.thumbnail = image.isNull() ? Placeholder() : image;
    picture.thumbnailSize = sizeIndex_;
    // Only that row is redrawn in the views.
    model_->RowsChanged(*found, *found);
}

} // namespace slidecaster
