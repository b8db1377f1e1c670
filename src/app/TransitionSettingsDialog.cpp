// The transition settings dialogs: one group of controls per parameter, from the kind's table row.
#include "app/TransitionSettingsDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace slidecaster {

// sample_ is a copy of the given settings, kept only to supply default and random values. The
// settings themselves are not kept.
TransitionSettingsDialog::TransitionSettingsDialog(const TransitionSettings& settings, QWidget* parent)
    : QDialog(parent)
    , kind_(settings.kind)
    , sample_(CloneTransition(settings))
{
    const TransitionKindInfo* info = FindTransitionKindInfo(kind_);
    const QString caption
        = info ? QString::fromUtf8(info->dialogCaption.data(), info->dialogCaption.size()) : QString();
    setWindowTitle(caption);
    setAccessibleName(caption);

    // Two groups sit side by side, as the Clock and Wipe dialogs always showed them.
    auto* groups = new QHBoxLayout;
    // BuildField appends to fields_ in the same order it builds the groups, so fields_[0] and
    // fields_[1] line up with params.first and params.second.
    for (const TransitionParamField& field : TransitionParamFields(kind_))
        groups->addWidget(BuildField(field), 0, Qt::AlignTop);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Cancel"));
    // Buttons with ResetRole do not trigger accepted or rejected, so Random and Default only
    // refresh the controls and the dialog stays open.
    QPushButton* random = buttons->addButton(tr("Random"), QDialogButtonBox::ResetRole);
    random->setAccessibleName(random->text());
    QPushButton* defaults = buttons->addButton(tr("Default"), QDialogButtonBox::ResetRole);
    defaults->setAccessibleName(defaults->text());
    connect(random, &QPushButton::clicked, this, &TransitionSettingsDialog::ShowRandomParams);
    connect(defaults, &QPushButton::clicked, this, &TransitionSettingsDialog::ShowDefaultParams);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addSpacing(layout->spacing()); // the button row apart from the groups above it
    layout->addWidget(buttons);
    // With SetFixedSize the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The starting values go through ShowParams, so they are moved to offered values before any
    // control is set.
    ShowParams(settings.Params());
}

TransitionSettingsDialog::~TransitionSettingsDialog() = default;

QWidget* TransitionSettingsDialog::BuildField(const TransitionParamField& field)
{
    const QString label = QString::fromUtf8(field.label.data(), field.label.size());
    auto* box = new QGroupBox(label, this);
    box->setAccessibleName(label);
    auto* column = new QVBoxLayout(box);
    FieldControls controls;
    controls.field = &field;
    if (field.control == TransitionParamControl::Choice) {
        controls.buttons = new QButtonGroup(box);
        for (const TransitionParamChoice& choice : field.choices) {
            const QString text = QString::fromUtf8(choice.caption.data(), choice.caption.size());
            auto* button = new QRadioButton(text, box);
            button->setAccessibleName(text);
            // The button id is the choice's value, so checkedId() gives the stored value directly
            // and button(value) finds the button to check.
            controls.buttons->addButton(button, choice.value);
            column->addWidget(button);
        }
    } else {
        controls.list = new QComboBox(box);
        controls.list->setAccessibleName(label);
        // Every integer from minimum to maximum, inclusive, becomes one item whose data is that
        // number; minimum 1 and maximum 4 give the items 1, 2, 3 and 4.
        for (int value = field.minimum; value <= field.maximum; ++value)
            controls.list->addItem(QString::number(value), value);
        controls.list->setMaxVisibleItems(12);
        column->addWidget(controls.list);
    }
    fields_.push_back(controls);
    return box;
}

TransitionParams TransitionSettingsDialog::ShownParams() const
{
    TransitionParams params;
    // Only the first two fields map to parameters. A kind with fewer fields leaves the unused
    // slots at their initial value.
    if (fields_.size() > 0)
        params.first = ShownValue(fields_[0]);
    if (fields_.size() > 1)
        params.second = ShownValue(fields_[1]);
    return params;
}

void TransitionSettingsDialog::ShowParams(TransitionParams params)
{
    // Values are moved to offered ones first: an unknown choice value has no button, and findData
    // on an unknown count returns -1.
    const TransitionParams offered = NearestOfferedParams(kind_, params);
    if (fields_.size() > 0)
        ShowValue(fields_[0], offered.first);
    if (fields_.size() > 1)
        ShowValue(fields_[1], offered.second);
}

void TransitionSettingsDialog::ShowRandomParams()
{
    ShowParams(sample_->RandomParams());
}

void TransitionSettingsDialog::ShowDefaultParams()
{
    ShowParams(sample_->DefaultParams());
}

void TransitionSettingsDialog::ShowValue(const FieldControls& controls, int value)
{
    if (controls.buttons) {
        // When no button has this id, whatever was checked before stays checked.
        if (QAbstractButton* button = controls.buttons->button(value))
            button->setChecked(true);
    } else if (controls.list) {
        // A value that is not in the list makes findData return -1, which clears the current item.
        controls.list->setCurrentIndex(controls.list->findData(value));
    }
}

int TransitionSettingsDialog::ShownValue(const FieldControls& controls)
{
    // A value is always shown: the dialog starts from one moved into the offered range.
    if (controls.buttons)
        return controls.buttons->checkedId();
    // With no current item, currentData() is an invalid QVariant and toInt() gives 0.
    return controls.list->currentData().toInt();
}

bool EditTransition(QWidget* parent, std::unique_ptr<TransitionSettings>& settings)
{
    // A null slot, or a kind that is not concrete, returns before any dialog is built.
    if (!settings || !IsConcreteTransitionKind(settings->kind))
        return false;
    TransitionSettingsDialog dialog(*settings, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The copy is made from the original, not from the dialog's sample, so anything besides the
    // two parameters carries over. The old object is released only by the move that replaces it.
    std::unique_ptr<TransitionSettings> edited = CloneTransition(*settings);
    const TransitionParams chosen = dialog.ShownParams();
    edited->SetParams(chosen.first, chosen.second);
    settings = std::move(edited);
    return true;
}

} // namespace slidecaster
