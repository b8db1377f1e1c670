// Rows of pictures for the photos page's views.
#include "app/PictureListModel.h"

#include "model/ImageEffectKind.h"
#include "model/PictureFile.h"
#include "model/TransitionKind.h"

#include <QApplication>
#include <QDateTime>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QStyle>
#include <QUrl>
#include <set>

namespace slidecaster {

// A std::set both sorts the rows and drops repeats, since a selection gives one index per column
// of a row and lists them in click order; for example, indexes at rows 5, 2 and 5 (two cells of
// row 5) give {2, 5}. Invalid indexes are skipped.
std::vector<int> SortedUniqueRows(const QModelIndexList& indexes)
{
    std::set<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid())
            rows.insert(index.row());
    return { rows.begin(), rows.end() };
}

// Returns an empty list for null data or data without URLs. Non-local URLs are skipped, and the
// suffix test ignores case, so "show.PRG" is left out like "show.prg". The remaining paths keep
// the order in which they were dropped.
QStringList DroppedPictureFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString file = url.toLocalFile();
        if (QFileInfo(file).suffix().compare("prg", Qt::CaseInsensitive) != 0)
            files << file;
    }
    return files;
}

PictureListModel::PictureListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Swapping the pointer between beginResetModel and endResetModel makes attached views drop every
// index into the old slideshow first. The model keeps only a raw pointer, so the slideshow must
// outlive its display or be replaced by Reset(nullptr) before it goes.
void PictureListModel::Reset(const Slideshow* show)
{
    beginResetModel();
    show_ = show;
    endResetModel();
}

// Reversed or out-of-range requests are ignored; for example, with 3 rows, RowsChanged(0, 3) emits
// nothing. The signal spans every column, so both the thumbnail view and the detail list repaint.
void PictureListModel::RowsChanged(int first, int last)
{
    if (first > last || first < 0 || last >= rowCount())
        return;
    emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
}

// Null for no slideshow or a row outside it, which is what makes data() answer an empty QVariant
// for such rows.
const PictureItem* PictureListModel::Picture(int row) const
{
    if (!show_ || row < 0 || row >= static_cast<int>(show_->pictures.size()))
        return nullptr;
    return show_->pictures[static_cast<std::size_t>(row)].get();
}

// Flat table: any valid parent has no children.
int PictureListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !show_ ? 0 : static_cast<int>(show_->pictures.size());
}

int PictureListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PictureListModel::data(const QModelIndex& index, int role) const
{
    const PictureItem* picture = Picture(index.row());
    if (!picture)
        return {};
    // The drawn thumbnail is shown only when a test is set and accepts the picture, so without
    // SetThumbnailTest every row shows the placeholder.
    if (role == kThumbnailRole)
        return usable_ && usable_(*picture) ? picture->thumbnail : placeholder_;
    if (role == Qt::ToolTipRole) {
        // Built on every tooltip request; an empty size from ReadPictureSize leaves the pixel line
        // out.
        const QSize size = ReadPictureSize(picture->workingFile);
        QString tip = QString::fromStdString(picture->sourceFile) + "\n"
            + QLocale().formattedDataSize(static_cast<qint64>(picture->fileSize));
        if (!size.isEmpty())
            tip += QString("\n%1 × %2 pixels").arg(size.width()).arg(size.height());
        return tip;
    }
    if (role == Qt::DecorationRole && index.column() == FileName) {
        // Made once, on first use, and shared by all rows.
        static const QIcon icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
        return icon;
    }
    if (role == Qt::TextAlignmentRole && index.column() == Time)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // Display and accessible text share the same column texts; every other role is empty.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const EffectInfo& effect = picture->settings.effect;
    switch (index.column()) {
    case FileName:
        return QString::fromStdString(picture->fileName);
    case Size:
        return QString::fromStdString(picture->sizeText);
    case Time:
        return QDateTime::fromSecsSinceEpoch(picture->created).toString("MMMM dd HH:mm:ss");
    case Type:
        return QString::fromStdString(picture->typeName);
    case Duration:
        return QString("%1sec.").arg(effect.singleSeconds);
    case Transition: {
        // A picture without a transition passes -1 for the name lookup.
        const std::string_view name = TransitionListName(effect.transition ? effect.transition->kind : -1);
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    case ImageEffect: {
        const std::string_view name = ImageEffectName(effect.effectId);
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    default:
        return {};
    }
}

QVariant PictureListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Indexed by the Column enum, so the order must match it; a section outside 0..ColumnCount-1
    // gives a null variant.
    static const char* const kHeaders[ColumnCount]
        = { "FileName", "Size", "Time", "Type", "Duration", "Transition Effect", "Image Effect" };
    return section >= 0 && section < ColumnCount ? QString(kHeaders[section]) : QVariant();
}

Qt::ItemFlags PictureListModel::flags(const QModelIndex& index) const
{
    // An invalid index is the empty area of the view: it accepts drops only, which dropMimeData
    // places at the end.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList PictureListModel::mimeTypes() const
{
    return { kRowsMimeType, "text/uri-list" };
}

// Only row numbers are carried, as comma-separated Latin-1 text; for example, rows 4, 1 and 4 give
// "1,4".
QMimeData* PictureListModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList rows;
    for (const int row : SortedUniqueRows(indexes))
        rows << QString::number(row);
    auto* data = new QMimeData;
    data->setData(kRowsMimeType, rows.join(',').toLatin1());
    return data;
}

bool PictureListModel::canDropMimeData(
    const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    // Accepts the internal row list, or outside data holding at least one local non-project path.
    return data && (data->hasFormat(kRowsMimeType) || !DroppedPictureFiles(data).isEmpty());
}

bool PictureListModel::dropMimeData(
    const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // The model does not move anything itself: the owner of rowsDropped reorders the slideshow.
    // For example, a drop on row 3 gives target 3, a drop between rows 1 and 2 gives 2, and with 6
    // rows a drop on empty space gives 6.
    if (data->hasFormat(kRowsMimeType)) {
        std::vector<int> rows;
        for (const QByteArray& text : data->data(kRowsMimeType).split(','))
            if (!text.isEmpty())
                rows.push_back(text.toInt());
        // Dropped on a picture: before it; between pictures: before the next; elsewhere: at the end.
        const int target = parent.isValid() ? parent.row() : row >= 0 ? row : rowCount();
        // With no callback set, the drop is still reported as handled.
        if (rowsDropped)
            rowsDropped(rows, target);
        return true;
    }
    if (filesDropped)
        filesDropped(DroppedPictureFiles(data));
    return true;
}

Qt::DropActions PictureListModel::supportedDropActions() const
{
    // Both actions are accepted so file-manager drops are taken whichever action they carry.
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions PictureListModel::supportedDragActions() const
{
    // A reorder is carried out by the drop itself; a move action would make the view remove the rows.
    return Qt::CopyAction;
}

} // namespace slidecaster
