// The advanced settings list: headings for video and audio, a value list per setting.
#include "app/AdvancedSettingsList.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>

namespace slidecaster {
namespace {

struct Row {
    const char* item;
    int setting; // -1 for a heading
};
// The item texts are indented under their heading; "Audio" is not, as the list has always shown it.
constexpr Row kRows[] = {
    { "  Video", -1 },
    { "  Video Codec", 0 },
    { "  Video Size", 1 },
    { "  Video Bitrate", 2 },
    { "  Video Frame Rate", 3 },
    { "Audio", -1 },
    { "  Audio Codec", 4 },
    { "  Audio Bitrate", 5 },
    { "  Sample Rate", 6 },
    { "  Audio Channel", 7 },
};

QString FromStd(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

AdvancedSettingsList::AdvancedSettingsList(QWidget* parent)
    : QTableWidget(static_cast<int>(std::size(kRows)), 2, parent)
{
    setAccessibleName("Advanced Settings");
    setHorizontalHeaderLabels({ "Item", "Value" });
    verticalHeader()->hide();
    // Rows only as tall as a frameless value box, so most of the ten fit without scrolling.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int row = 0; row < rowCount(); ++row) {
        auto* item = new QTableWidgetItem(kRows[row].item);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (kRows[row].setting < 0) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        } else {
            auto* box = new QComboBox(this);
            box->setAccessibleName(QString(kRows[row].item).trimmed());
            box->setFrame(false);
            boxes_[static_cast<std::size_t>(kRows[row].setting)] = box;
            setCellWidget(row, 1, box);
            // `activated` comes from the user only, so filling the list applies nothing.
            connect(box, &QComboBox::activated, this, [this] { emit valueChosen(); });
        }
        setItem(row, 0, item);
    }
    FitColumns();
}

int AdvancedSettingsList::RowOf(ProfileSetting setting)
{
    for (int row = 0; row < static_cast<int>(std::size(kRows)); ++row)
        if (kRows[row].setting == static_cast<int>(setting))
            return row;
    return -1;
}

QComboBox* AdvancedSettingsList::ValueBox(ProfileSetting setting) const
{
    return boxes_[static_cast<std::size_t>(setting)];
}

void AdvancedSettingsList::Fill(const OutputProfile& profile)
{
    for (std::size_t i = 0; i < kProfileSettingCount; ++i) {
        const ProfileParameter& parameter = profile.Parameter(static_cast<ProfileSetting>(i));
        QComboBox* box = boxes_[i];
        const QSignalBlocker quiet(box);
        box->clear();
        for (const ProfileValue& value : parameter.values)
            box->addItem(FromStd(value.value));
        const QString current = FromStd(parameter.current.value);
        int index = box->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0 && !current.isEmpty()) {
            // A value the file holds outside its list is still what the profile uses: shown as it is.
            box->insertItem(0, current);
            index = 0;
        }
        box->setCurrentIndex(index);
    }
}

std::array<std::string, kProfileSettingCount> AdvancedSettingsList::Values() const
{
    std::array<std::string, kProfileSettingCount> values;
    for (std::size_t i = 0; i < kProfileSettingCount; ++i)
        values[i] = boxes_[i]->currentText().toStdString();
    return values;
}

void AdvancedSettingsList::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    FitColumns();
}

void AdvancedSettingsList::FitColumns()
{
    // "Item" takes 27/64 of the width left beside the scroll bar, "Value" the rest.
    const int usable = width() - verticalScrollBar()->sizeHint().width() - 2;
    const int item = usable * 27 / 64;
    setColumnWidth(0, item);
    setColumnWidth(1, std::max(usable - item - 2, 0));
}

} // namespace slidecaster
