// The "Settings" dialog: aspect ratio, default times, music looping, the random-effect switches and the
// background around pictures.
#pragma once

#include "model/SettingsChoices.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace slidecaster {

class Prompter;

// Shows the project's preferences; "Save" applies them to every picture and writes the preferences
// file (a failed write is told through the prompter), then closes. GUI thread only.
class SettingsDialog final : public QDialog {
    Q_OBJECT

public:
    SettingsDialog(SlideshowProject& project, Prompter& prompter, QWidget* parent = nullptr);

    // The choices the controls show.
    SettingsChoices ShownChoices() const;

public slots:
    // Applies the choices shown and closes the dialog (the "Save" button).
    void Save();

signals:
    // After every "Save": the project's length and defaults changed, pages showing them refresh.
    void applied(const slidecaster::SettingsApplyResult& result);

private:
    QWidget* BuildNormalPage();
    QWidget* BuildOptionPage();
    void ShowChoices(const SettingsChoices& choices);

    SlideshowProject& project_;
    Prompter& prompter_;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QButtonGroup* aspect_ = nullptr; // ids are the stored aspect ratios
    QCheckBox* loopAudio_ = nullptr;
    QCheckBox* randomTransition_ = nullptr;
    QCheckBox* randomImageEffect_ = nullptr;
    QComboBox* photoSeconds_ = nullptr; // item data are the seconds
    QComboBox* transitionSeconds_ = nullptr;
    QComboBox* background_ = nullptr; // item data are the stored fills
};

} // namespace slidecaster
