// The photos page: the project tree on the left, the current slideshow's pictures on the right as
// thumbnails or a detail list, and the row of buttons that make, remove, order and turn them.
#pragma once

#include "app/FileChooser.h"
#include "app/Prompter.h"
#include "model/PictureFile.h"
#include "model/SlideshowProject.h"

#include <QHash>
#include <QImage>
#include <QWidget>
#include <vector>

class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QToolButton;
class QTreeView;

namespace slidecaster {

class HintBalloon;
class PictureListModel;
class ProjectTree;
class ThumbnailDelegate;
class ThumbnailLoader;

// Folders in the order they are imported: each folder's chosen sub-folders before the folder itself,
// otherwise as chosen.
QStringList ImportOrder(const QStringList& folders);

// The file dialogs' filter of picture types, the supported ones first.
QString PictureFileFilter();

// Thumbnail size and the cell it sits in for size index 0..4 (index 1 outside); names hidden take 35
// pixels off the cell's height.
struct ThumbnailGeometry {
    QSize thumbnail;
    QSize cell;
};
ThumbnailGeometry ThumbnailGeometryOf(int sizeIndex, bool showNames);

// GUI thread only. Edits the project through its operations; keeps only view state of its own.
class PhotosPage final : public QWidget {
    Q_OBJECT
public:
    enum ViewMode { ThumbnailView = 0, DetailList = 1 };

    PhotosPage(SlideshowProject& project, Prompter& prompter, FileChooser& files, QWidget* parent = nullptr);
    ~PhotosPage() override;

    ProjectTree* Tree() const { return tree_; }
    QListView* Thumbnails() const { return thumbnails_; }
    QTreeView* Details() const { return details_; }
    PictureListModel* Pictures() const { return model_; }
    ThumbnailLoader& Loader() const { return *loader_; }
    QMenu* SortMenu() const { return sortMenu_; }
    QMenu* ViewMenu() const { return viewMenu_; }
    QMenu* PictureMenu() const { return pictureMenu_; }
    QString DurationText() const;
    ViewMode Mode() const { return mode_; }
    int ThumbnailSizeIndex() const { return sizeIndex_; }
    bool ShowsFileNames() const { return showNames_; }

    // Selected pictures of the current slideshow, ascending and each once.
    std::vector<int> SelectedPictures() const;
    void SelectPictures(const std::vector<int>& rows);
    // True when every picture of the current slideshow shows its drawn thumbnail.
    bool ThumbnailsComplete() const;

public slots:
    void ImportFolders();
    void AddSlideshowWithPictures();
    void DeleteSlideshow();
    void DeleteAllSlideshows();
    void MoveSlideshowUp();
    void MoveSlideshowDown();
    void AddPictures();
    void DeletePictures();
    void MovePictureUp();
    void MovePictureDown();
    void RotatePictures(bool left);
    void EditPicture();
    void SortPictures(slidecaster::PictureSortKey key, bool ascending);
    void ShowThumbnails();
    void ShowDetails();
    void ToggleFileNames();
    void SetThumbnailSize(int sizeIndex);
    // Pictures and folders dropped from the file manager: files join the current slideshow (a new one
    // when there is none), each folder becomes a slideshow.
    void AddDroppedFiles(const QStringList& paths);
    // The pictures at `rows` moved, in their order, before picture `target` (the end for the count).
    void MovePicturesBefore(const std::vector<int>& rows, int target);
    // Renames slideshow `index`; a refused name leaves the old one.
    void RenameSlideshow(int index, const QString& oldName, const QString& newName);
    // The balloon pointing at "Add Slideshow, Add picture file" that the first runs show.
    void ShowHint();
    HintBalloon* Hint() const { return hint_; }
    // The project was replaced or emptied: tree and view rebuilt from it.
    void Rebuild();
    // The project's slideshows are about to go: the views let go of them and loading stops.
    void Clear();

signals:
    void projectChanged(); // the project's length or contents changed
    void saveRequested();
    void loadRequested();
    void modifyRequested(int slideshow, int picture); // the Modify dialog on that picture
    void thumbnailsReady(); // every thumbnail of the view is drawn

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    QToolButton* AddButton(int x, const QString& tooltip, int glyph);
    void SelectSlideshow(int index);
    // After a change of the slideshows: tree, view, totals and the window told.
    void SlideshowsChanged();
    // After a change of the current slideshow's pictures: view, tree item, totals, the window told.
    void PicturesChanged(const std::vector<int>& select = {});
    void ShowCurrent();
    void StartThumbnails();
    void StoreThumbnail(quint64 generation, quintptr picture, const QImage& image);
    bool ThumbnailUsable(const PictureItem& picture) const;
    qreal DevicePixelRatio() const;
    QImage Placeholder() const;
    void UpdateGeometry();
    void UpdateDuration();
    void FitDetailColumns();
    void Report(const std::vector<SkippedFile>& skipped);
    void ApplyToSelected(const std::function<void(Slideshow&, const std::vector<int>&)>& change);

    SlideshowProject& project_;
    Prompter& prompter_;
    FileChooser& files_;

    ProjectTree* tree_ = nullptr;
    QListView* thumbnails_ = nullptr;
    QTreeView* details_ = nullptr;
    QStackedWidget* views_ = nullptr;
    QLabel* duration_ = nullptr;
    PictureListModel* model_ = nullptr;
    ThumbnailDelegate* delegate_ = nullptr;
    ThumbnailLoader* loader_ = nullptr;
    QMenu* sortMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* pictureMenu_ = nullptr;
    QAction* modifyAction_ = nullptr;
    QAction* coverAction_ = nullptr;
    HintBalloon* hint_ = nullptr;

    ViewMode mode_ = ThumbnailView;
    int sizeIndex_ = 1;
    bool showNames_ = true;
    QHash<quintptr, int> rows_; // picture identity -> row of the current slideshow
    mutable QImage placeholder_;
    mutable QSize placeholderSize_;
};

} // namespace slidecaster
