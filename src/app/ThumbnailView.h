// The thumbnail grid: a list view in icon mode whose drags reorder pictures through the model (never by
// moving icons about), with an orange insertion line before the picture under the pointer.
#pragma once

#include <QListView>
#include <QPersistentModelIndex>

namespace slidecaster {

// GUI thread only.
class ThumbnailView final : public QListView {
public:
    explicit ThumbnailView(QWidget* parent = nullptr);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetInsertion(const QModelIndex& index);

    QPersistentModelIndex insertion_; // the insertion line is drawn at its left edge
};

} // namespace slidecaster
