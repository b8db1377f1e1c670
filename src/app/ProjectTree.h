// The project tree: a root item for the project and one item per slideshow, always expanded, with an
// information tooltip, in-place renaming and (on the photos page) context menus.
#pragma once

#include "model/SlideshowProject.h"

#include <QTreeWidget>

class QMenu;

namespace slidecaster {

// Texts of the tree's information tooltip.
QString RootInfoText(int slideshows);
QString SlideshowInfoText(int pictures, int seconds);

// GUI thread only. Reads the project only when asked to rebuild or refresh; edits nothing itself.
class ProjectTree final : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 15;

    explicit ProjectTree(QWidget* parent = nullptr);

    // Items for every slideshow of `project`, the project's current slideshow selected.
    void Rebuild(const SlideshowProject& project);
    // The labels and tooltips of the existing items, from `project` (same number of slideshows).
    void Refresh(const SlideshowProject& project);
    // Selects slideshow `index` (the root for -1) without emitting slideshowSelected.
    void SelectSlideshow(int index);
    // The selected slideshow's index, -1 for the root or nothing.
    int SelectedSlideshow() const;
    // The root's and the slideshows' menus on a right click; the effects and music pages switch them off.
    void SetContextMenusEnabled(bool enabled) { menusEnabled_ = enabled; }
    // Opens the in-place editor on slideshow `index`'s label (at most 15 characters; Escape cancels).
    void StartRename(int index);

    QTreeWidgetItem* Root() const { return topLevelItem(0); }
    // The context menus; the slideshow menu acts on the selected slideshow.
    QMenu* RootMenu() const { return rootMenu_; }
    QMenu* SlideshowMenu() const { return slideshowMenu_; }

signals:
    void slideshowSelected(int index); // the user selected a slideshow
    void renameRequested(int index, const QString& oldName, const QString& newName);
    // Context menu entries.
    void saveProjectRequested();
    void loadProjectRequested();
    void addSlideshowRequested();
    void deleteAllRequested();
    void deleteRequested(int index);
    void moveUpRequested(int index);
    void moveDownRequested(int index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenus();

    QMenu* rootMenu_ = nullptr;
    QMenu* slideshowMenu_ = nullptr;
    bool menusEnabled_ = true;
    bool rebuilding_ = false;
};

} // namespace slidecaster
