// The tip of the day: a tip from the tips file with its header and footer, the next one on request, and
// whether it shows at start-up.
#pragma once

#include "app/TipsFile.h"

#include <QDialog>
#include <QSettings>

class QCheckBox;
class QLabel;

namespace slidecaster {

class TipDialog final : public QDialog {
    Q_OBJECT
public:
    // Reads "Tips.txt" in the program folder.
    explicit TipDialog(QWidget* parent = nullptr);
    ~TipDialog() override;

    // The user's "Show Tips on StartUp" choice; not shown when never made.
    static bool ShowAtStartUp();

    void ShowNextTip();

protected:
    void done(int result) override;

private:
    QSettings settings_;
    TipsFile tips_;
    QLabel* header_;
    QLabel* text_;
    QLabel* footer_;
    QCheckBox* showAtStartUp_;
};

} // namespace slidecaster
