// The output page's "Advanced Settings": the eight settings of a profile, each with its list of values
// offered in its "Value" cell.
#pragma once

#include "output/OutputProfile.h"

#include <QTableWidget>
#include <array>
#include <string>

class QComboBox;

namespace slidecaster {

// GUI thread only.
class AdvancedSettingsList final : public QTableWidget {
    Q_OBJECT
public:
    explicit AdvancedSettingsList(QWidget* parent = nullptr);

    // Shows `profile`'s current values and their lists. Emits nothing.
    void Fill(const OutputProfile& profile);
    // The eight "Value" texts in setting order.
    std::array<std::string, kProfileSettingCount> Values() const;
    QComboBox* ValueBox(ProfileSetting setting) const;
    static int RowOf(ProfileSetting setting);

signals:
    // The user chose a value (never while the list is filled).
    void valueChosen();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitColumns();
    std::array<QComboBox*, kProfileSettingCount> boxes_ {};
};

} // namespace slidecaster
