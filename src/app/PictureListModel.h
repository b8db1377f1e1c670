// The pictures of one slideshow as rows for the thumbnail view and the detail list, with the drags that
// reorder them and the drops of files from the file manager.
#pragma once

#include "model/Slideshow.h"

#include <QAbstractTableModel>
#include <QImage>
#include <functional>

namespace slidecaster {

// Index rows as the model's operations want them: ascending and each once (selections come in click order).
std::vector<int> SortedUniqueRows(const QModelIndexList& indexes);

// GUI thread only. Reads the slideshow it is given; changes it only through the callbacks' owners.
class PictureListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FileName, Size, Time, Type, Duration, Transition, ImageEffect, ColumnCount };
    static constexpr int kThumbnailRole = Qt::UserRole + 1; // QImage: the thumbnail or the placeholder
    static constexpr const char* kRowsMimeType = "application/x-slidecaster-thumbnailclipbrd";

    explicit PictureListModel(QObject* parent = nullptr);

    // Shows `show` (null for none) from scratch.
    void Reset(const Slideshow* show);
    const Slideshow* Shown() const { return show_; }
    // Every row's texts and pictures may have changed (same number of rows).
    void RowsChanged(int first, int last);
    // The image shown until a picture's thumbnail is drawn, and the test whether one is usable.
    void SetPlaceholder(const QImage& placeholder) { placeholder_ = placeholder; }
    void SetThumbnailTest(std::function<bool(const PictureItem&)> usable) { usable_ = std::move(usable); }

    // Drops: selected rows dragged before `target` (rowCount() for the end); files from outside.
    std::function<void(const std::vector<int>& rows, int target)> rowsDropped;
    std::function<void(const QStringList& files)> filesDropped;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

private:
    const PictureItem* Picture(int row) const;

    const Slideshow* show_ = nullptr;
    QImage placeholder_;
    std::function<bool(const PictureItem&)> usable_;
};

// The local files and folders among dropped URLs, project files left out (the window opens those).
QStringList DroppedPictureFiles(const QMimeData* data);

} // namespace slidecaster
