// Thumbnail cells: the picture centred at the top, the name under it, framed when selected or hovered.
#include "app/ThumbnailDelegate.h"

#include "app/PictureListModel.h"

#include <QApplication>
#include <QPainter>

namespace slidecaster {

void ThumbnailDelegate::SetGeometry(QSize thumbnail, QSize cell, bool showNames)
{
    thumbnail_ = thumbnail;
    cell_ = cell;
    showNames_ = showNames;
}

// Every item reports the same cell size, so the view lays out a uniform grid.
QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return cell_;
}

void ThumbnailDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // save and restore keep this cell's pens and brushes from reaching the next cell.
    painter->save();
    const QRect cell = option.rect;
    // The image is centred horizontally, 6 px below the cell top. Example: a 96 px cell and an 80
    // px thumbnail put the image 8 px in from the left edge.
    const QRect image(cell.left() + (cell.width() - thumbnail_.width()) / 2, cell.top() + 6,
        thumbnail_.width(), thumbnail_.height());
    const QImage thumbnail = index.data(PictureListModel::kThumbnailRole).value<QImage>();
    // A null image gets a white box of the same size, so the frame and the name keep their places.
    if (!thumbnail.isNull())
        painter->drawImage(image, thumbnail);
    else
        painter->fillRect(image, Qt::white);

    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        painter->setPen(QPen(QColor(0, 0, 139), 2));
        painter->setBrush(Qt::NoBrush);
        // The frame sits 2 px outside the image on the top and left but 1 px on the right and
        // bottom, because QRect's right and bottom are the last pixels inside.
        painter->drawRect(image.adjusted(-2, -2, 1, 1));
    } else if (option.state & QStyle::State_MouseOver) {
        painter->setPen(QPen(Qt::white, 3));
        painter->drawRect(image.adjusted(-2, -2, 1, 1));
    }
    if (option.state & QStyle::State_HasFocus) {
        QPen focus(option.palette.color(QPalette::WindowText), 1, Qt::DotLine);
        painter->setPen(focus);
        painter->drawRect(cell.adjusted(1, 1, -2, -2));
    }
    if (showNames_) {
        // The text area starts 6 px below the image and fills the rest of the cell. With the
        // default geometry that is 92 px wide and 38 px high: image bottom at 65, cell bottom at
        // 109.
        const QRect text(
            cell.left() + 2, image.bottom() + 6, cell.width() - 4, cell.bottom() - image.bottom() - 6);
        // ElideMiddle keeps both ends of the name and cuts the middle to fit the width.
        const QString name = option.fontMetrics.elidedText(
            index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, text.width());
        if (selected) {
            // The highlight covers only the drawn text's box, widened by 3 px on each side, not
            // the whole text area.
            const QRect back = option.fontMetrics.boundingRect(text, Qt::AlignHCenter | Qt::AlignTop, name)
                                   .adjusted(-3, 0, 3, 0);
            painter->fillRect(back, option.palette.color(QPalette::Highlight));
            painter->setPen(option.palette.color(QPalette::HighlightedText));
        } else {
            painter->setPen(option.palette.color(QPalette::Text));
        }
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop, name);
    }
    painter->restore();
}

} // namespace slidecaster
