// Thumbnail grid drags: the generic item-view handling (the model carries out the reorder), an insertion
// line of its own.
#include "app/ThumbnailView.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>

namespace slidecaster {

ThumbnailView::ThumbnailView(QWidget* parent)
    : QListView(parent)
{
    setAutoScrollMargin(15);
}

void ThumbnailView::startDrag(Qt::DropActions supportedActions)
{
    // The icon mode's own drag would move icons about the grid instead of reordering the pictures.
    QAbstractItemView::startDrag(supportedActions);
    SetInsertion({});
}

void ThumbnailView::dragEnterEvent(QDragEnterEvent* event)
{
    QAbstractItemView::dragEnterEvent(event);
}

void ThumbnailView::dragMoveEvent(QDragMoveEvent* event)
{
    QAbstractItemView::dragMoveEvent(event);
    SetInsertion(event->isAccepted() ? indexAt(event->position().toPoint()) : QModelIndex());
}

void ThumbnailView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QAbstractItemView::dragLeaveEvent(event);
    SetInsertion({});
}

void ThumbnailView::dropEvent(QDropEvent* event)
{
    // Always before the picture under the pointer, where the line was drawn; past the last one, at the end.
    SetInsertion({});
    stopAutoScroll();
    setState(NoState);
    const QModelIndex under = indexAt(event->position().toPoint());
    const int row = under.isValid() ? under.row() : model()->rowCount();
    if (model()->dropMimeData(event->mimeData(), Qt::CopyAction, row, 0, {})) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    viewport()->update();
}

void ThumbnailView::SetInsertion(const QModelIndex& index)
{
    if (QPersistentModelIndex(index) == insertion_)
        return;
    insertion_ = index;
    viewport()->update();
}

void ThumbnailView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (!insertion_.isValid())
        return;
    const QRect cell = visualRect(insertion_);
    QPainter painter(viewport());
    painter.fillRect(QRect(cell.left(), cell.top(), 2, cell.height()), QColor(255, 140, 0));
}

} // namespace slidecaster
