// The project tree: items from the project, tooltips, renaming in place and the context menus.
#include "app/ProjectTree.h"

#include "model/TimeText.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>

namespace slidecaster {
namespace {

// Role under which each item stores its slideshow's index into project.slideshows; the root stores
// -1, so the delegate, selection handling and context menus all read the index from here.
constexpr int kIndexRole = Qt::UserRole + 1;

// The editor of a slideshow's label: at most 15 characters. What is typed goes to the tree as a rename
// request, never straight into the label, so a refused name leaves the old label; Escape commits nothing.
class NameDelegate final : public QStyledItemDelegate {
public:
    NameDelegate(ProjectTree* tree)
        : QStyledItemDelegate(tree)
        , tree_(tree)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        // The limit applies to typing only: whatever the editor holds when it commits is sent on,
        // even if nothing was changed.
        editor->setMaxLength(ProjectTree::kMaxNameLength);
        editor->setAccessibleName("Slideshow name");
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const QString typed = static_cast<QLineEdit*>(editor)->text();
        const QString old = index.data(Qt::DisplayRole).toString();
        const int slideshow = index.data(kIndexRole).toInt();
        // Committing the unchanged name emits nothing, so opening and closing the editor without
        // typing asks for no rename.
        if (typed != old)
            emit tree_->renameRequested(slideshow, old, typed);
    }

private:
    ProjectTree* tree_;
};

} // namespace

QString RootInfoText(int slideshows)
{
    return QString("Slideshow: %1").arg(slideshows);
}

QString SlideshowInfoText(int pictures, int seconds)
{
    return QString("Image: %1\nDuration: %2").arg(pictures).arg(QString::fromStdString(TimeText(seconds)));
}

namespace {

QString InfoTooltip(const QString& body)
{
    // The body is escaped before the newlines become <br>, so the inserted tags stay markup;
    // "Image: 4\nDuration: …" shows as two lines.
    return QString("<b>Slideshow Info</b><br>%1").arg(body.toHtmlEscaped().replace('\n', "<br>"));
}

} // namespace

ProjectTree::ProjectTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setAccessibleName("Project tree");
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the platform's edit key opens the editor; double clicks and selection changes never
    // start a rename.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setItemDelegate(new NameDelegate(this));
    BuildMenus();
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // Selection changes made while rebuilding_ is set, and selecting the root, are not
        // reported as a user's choice.
        if (rebuilding_ || !current || current == Root())
            return;
        emit slideshowSelected(current->data(0, kIndexRole).toInt());
    });
}

void ProjectTree::Rebuild(const SlideshowProject& project)
{
    // clear() and the new items move the current item, which would otherwise emit
    // slideshowSelected for stale indices.
    rebuilding_ = true;
    clear();
    auto* root = new QTreeWidgetItem(this, QStringList { "VideoDisc" });
    root->setData(0, kIndexRole, -1);
    for (std::size_t i = 0; i < project.slideshows.size(); ++i) {
        auto* item = new QTreeWidgetItem(root);
        item->setData(0, kIndexRole, static_cast<int>(i));
        // Only slideshow items are editable; the root's label is fixed.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    expandAll();
    rebuilding_ = false;
    // Rebuild has just made exactly slideshows.size() children, so Refresh finds matching counts
    // and does not call Rebuild again.
    Refresh(project);
    SelectSlideshow(project.currentSlideshow);
}

void ProjectTree::Refresh(const SlideshowProject& project)
{
    QTreeWidgetItem* root = Root();
    // A count mismatch means items were added or removed: with 2 items and 3 slideshows the whole
    // tree is rebuilt rather than patched.
    if (!root || root->childCount() != static_cast<int>(project.slideshows.size())) {
        Rebuild(project);
        return;
    }
    root->setToolTip(0, InfoTooltip(RootInfoText(static_cast<int>(project.slideshows.size()))));
    for (int i = 0; i < root->childCount(); ++i) {
        const Slideshow& show = *project.slideshows[static_cast<std::size_t>(i)];
        QTreeWidgetItem* item = root->child(i);
        item->setText(0, QString::fromStdString(show.name));
        item->setToolTip(0,
            InfoTooltip(SlideshowInfoText(static_cast<int>(show.pictures.size()), show.DurationSeconds())));
    }
}

void ProjectTree::SelectSlideshow(int index)
{
    QTreeWidgetItem* root = Root();
    if (!root)
        return;
    rebuilding_ = true;
    // Any index outside the children, such as -1, or 5 with 3 slideshows, selects the root.
    setCurrentItem(index >= 0 && index < root->childCount() ? root->child(index) : root);
    rebuilding_ = false;
}

int ProjectTree::SelectedSlideshow() const
{
    const QTreeWidgetItem* item = currentItem();
    // With no current item the result is -1, the same as for the root.
    return item ? item->data(0, kIndexRole).toInt() : -1;
}

void ProjectTree::StartRename(int index)
{
    QTreeWidgetItem* root = Root();
    if (!root || index < 0 || index >= root->childCount())
        return;
    // Selected as a click would select it, so the pictures shown are the renamed slideshow's.
    setCurrentItem(root->child(index));
    // rebuilding_ is not set here, so the setCurrentItem above does emit slideshowSelected.
    editItem(root->child(index), 0);
}

void ProjectTree::keyPressEvent(QKeyEvent* event)
{
    // F2 edits a slideshow's label; the root's label is not a name.
    if (event->key() == Qt::Key_F2 && SelectedSlideshow() < 0)
        return;
    // Returning before this call swallows F2 on the root; every other key takes the default
    // handling.
    QTreeWidget::keyPressEvent(event);
}

void ProjectTree::contextMenuEvent(QContextMenuEvent* event)
{
    // On pages that switch menus off, a right click does nothing, not even select.
    if (!menusEnabled_)
        return;
    QTreeWidgetItem* item = itemAt(event->pos());
    if (!item)
        return;
    // The item clicked becomes the selected one first, as a left click would make it.
    setCurrentItem(item);
    (item->data(0, kIndexRole).toInt() < 0 ? rootMenu_ : slideshowMenu_)->popup(event->globalPos());
}

void ProjectTree::BuildMenus()
{
    rootMenu_ = new QMenu(this);
    rootMenu_->setAccessibleName("Project menu");
    rootMenu_->addAction("Save Project", this, &ProjectTree::saveProjectRequested);
    rootMenu_->addAction("Load Project", this, &ProjectTree::loadProjectRequested);
    rootMenu_->addSeparator();
    rootMenu_->addAction("Add Slideshow", this, &ProjectTree::addSlideshowRequested);
    rootMenu_->addSeparator();
    rootMenu_->addAction("Del All Slideshow", this, &ProjectTree::deleteAllRequested);

    slideshowMenu_ = new QMenu(this);
    slideshowMenu_->setAccessibleName("Slideshow menu");
    auto selected = [this](void (ProjectTree::*request)(int)) {
        // Wraps an int-taking request signal so that it reads the selection when the entry is
        // triggered; with the root selected nothing is emitted.
        return [this, request] {
            if (SelectedSlideshow() >= 0)
                emit(this->*request)(SelectedSlideshow());
        };
    };
    // StartRename returns at once for -1, so this entry is harmless when the root is selected.
    slideshowMenu_->addAction("Edit capture", this, [this] { StartRename(SelectedSlideshow()); });
    slideshowMenu_->addAction("Del", this, selected(&ProjectTree::deleteRequested));
    slideshowMenu_->addSeparator();
    slideshowMenu_->addAction("Move Up", this, selected(&ProjectTree::moveUpRequested));
    slideshowMenu_->addAction("Move Down", this, selected(&ProjectTree::moveDownRequested));
}

} // namespace slidecaster
