// Draws one cell of the thumbnail view: the thumbnail, its file name, the selection and hover frames.
#pragma once

#include <QStyledItemDelegate>

namespace slidecaster {

// GUI thread only.
class ThumbnailDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Logical thumbnail size and the cell (icon spacing) it sits in; names hidden leave the labels empty.
    void SetGeometry(QSize thumbnail, QSize cell, bool showNames);

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSize thumbnail_ { 80, 60 };
    QSize cell_ { 96, 110 };
    bool showNames_ = true;
};

} // namespace slidecaster
