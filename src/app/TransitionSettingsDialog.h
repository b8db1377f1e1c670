// The settings dialog of a transition kind, built from the kind's row of the parameter table.
#pragma once

#include "model/TransitionParamTable.h"

#include <QDialog>
#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QComboBox;

namespace slidecaster {

class SlideshowProject;

// One group of controls per parameter: radio buttons whose ids are the values they store, or a list of
// numbers. "Random" and "Default" only change what the controls show; the caller stores ShownParams()
// after OK. GUI thread only.
class TransitionSettingsDialog final : public QDialog {
    Q_OBJECT

public:
    // Shows the values of `settings`, each moved to the nearest one the controls offer. `settings` must be
    // of a concrete kind; it is only read here.
    explicit TransitionSettingsDialog(const TransitionSettings& settings, QWidget* parent = nullptr);
    ~TransitionSettingsDialog() override;

    int kind() const { return kind_; }
    // The values the controls show: what OK stores. Slots the kind does not use are 0.
    TransitionParams ShownParams() const;

public slots:
    void ShowParams(slidecaster::TransitionParams params);
    void ShowRandomParams();
    void ShowDefaultParams();

private:
    struct FieldControls {
        const TransitionParamField* field = nullptr;
        QButtonGroup* buttons = nullptr; // a choice: button ids are the stored values
        QComboBox* list = nullptr; // a count: item data are the stored values
    };

    QWidget* BuildField(const TransitionParamField& field);
    void ShowValue(const FieldControls& controls, int value);
    static int ShownValue(const FieldControls& controls);

    const int kind_;
    std::unique_ptr<TransitionSettings> sample_; // of the same kind, for its default and random values
    std::vector<FieldControls> fields_;
};

// Opens the settings dialog of `settings`' kind on a copy; on OK the copy, holding the values shown,
// replaces `settings` and true comes back. Cancel, a null slot or the Random placeholder leave the slot
// as it was and give false. Whoever reads the old object on another thread must own a copy of its own.
bool EditTransition(QWidget* parent, std::unique_ptr<TransitionSettings>& settings);

} // namespace slidecaster
