// The "Settings" dialog: two pages of preferences, applied to the project on "Save".
#include "app/SettingsDialog.h"

#include "app/Prompter.h"
#include "model/Preferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace slidecaster {
namespace {

// A list of whole seconds, each item's data its number, followed by the word "Seconds".
QWidget* SecondsList(QComboBox*& list, int minimum, int maximum, const QString& name, QWidget* parent)
{
    // The list goes back through the reference parameter and the row holding it goes back as the
    // result. One call therefore stores the list in the caller's member and hands the form a
    // single widget that carries the list and its "Seconds" label.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // Zero margins keep the row's list aligned with the plain fields of the form it is placed in.
    layout->setContentsMargins(0, 0, 0, 0);
    list = new QComboBox(row);
    list->setAccessibleName(name);
    // Both ends are included: minimum 1 and maximum 5 give five items with data 1 to 5. The text
    // and the data carry the same number, so a time is found and read back by its data, not by its
    // row.
    for (int seconds = minimum; seconds <= maximum; ++seconds)
        list->addItem(QString::number(seconds), seconds);
    // Twelve rows show at once; a longer range scrolls in the popup.
    list->setMaxVisibleItems(12);
    layout->addWidget(list);
    layout->addWidget(new QLabel(QObject::tr("Seconds"), row));
    layout->addStretch();
    return row;
}

// Puts the list on the item whose data is `value`.
void Select(QComboBox* list, int value)
{
    const int index = list->findData(value);
    // A value with no item, for example a time outside the list's range, selects the first item,
    // which is the range's minimum, so the list is never left without a choice.
    list->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

// Both pages are built first, then the buttons, and the controls are filled from the project last.
SettingsDialog::SettingsDialog(SlideshowProject& project, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , project_(project)
    , prompter_(prompter)
{
    setWindowTitle(tr("Settings"));
    setAccessibleName(windowTitle());

    tabs_ = new QTabWidget(this);
    tabs_->setAccessibleName(tr("Settings pages"));
    tabs_->addTab(BuildNormalPage(), tr("Normal"));
    tabs_->addTab(BuildOptionPage(), tr("Option"));
    tabs_->setCurrentIndex(0);

    auto* buttons = new QDialogButtonBox(this);
    // Save has the accept role, but its click goes to Save() instead of closing the dialog
    // directly. Save() applies the choices and only then calls accept().
    QPushButton* save = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    save->setAccessibleName(save->text());
    // Default button, so Enter in the dialog runs Save.
    save->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setAccessibleName(tr("Cancel"));
    connect(save, &QPushButton::clicked, this, &SettingsDialog::Save);
    // Cancel only rejects: nothing shown in the controls reaches the project.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);

    // ShowChoices uses the button group, check boxes and lists that the two page builders create,
    // so it can only run after both addTab calls.
    ShowChoices(CurrentSettingsChoices(project_));
}

QWidget* SettingsDialog::BuildNormalPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout;
    // The folder is read once, when the dialog is built, and cannot be edited on this page.
    folder_ = new QLineEdit(QString::fromStdString(project_.paths.projectFolder), page);
    folder_->setReadOnly(true);
    folder_->setAccessibleName(tr("Output Folder:"));
    // Wide enough for about 48 average characters of path.
    folder_->setMinimumWidth(folder_->fontMetrics().averageCharWidth() * 48);
    // With the cursor at the start, a long path shows its beginning.
    folder_->setCursorPosition(0);
    auto* folderLabel = new QLabel(tr("Output Folder:"), page);
    folderLabel->setBuddy(folder_);
    form->addRow(folderLabel, folder_);

    auto* aspectBox = new QGroupBox(tr("Aspect Ratio:"), page);
    aspectBox->setAccessibleName(aspectBox->title());
    auto* aspectRow = new QHBoxLayout(aspectBox);
    // Button ids are the table values 0 and 1. ShowChoices and ShownChoices use these ids as the
    // stored aspect ratio.
    aspect_ = new QButtonGroup(aspectBox);
    const struct {
        int value;
        const char* caption;
    } ratios[] = { { 0, "4:3" }, { 1, "16:9" } };
    for (const auto& ratio : ratios) {
        // The caption goes through tr() at run time, so each ratio label can be translated.
        auto* button = new QRadioButton(tr(ratio.caption), aspectBox);
        button->setAccessibleName(button->text());
        aspect_->addButton(button, ratio.value);
        aspectRow->addWidget(button);
    }
    aspectRow->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(aspectBox);
    layout->addStretch();
    return page;
}

QWidget* SettingsDialog::BuildOptionPage()
{
    auto* page = new QWidget(this);
    // Makes the box, stores it in the member passed by reference, and returns it, so each box is
    // created and laid out in one expression.
    const auto check = [page](QCheckBox*& box, const QString& text) {
        box = new QCheckBox(text, page);
        box->setAccessibleName(text);
        return box;
    };
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(check(loopAudio_, tr("Loop audio")));
    layout->addWidget(check(randomTransition_, tr("Random Transition Effect")));
    layout->addWidget(check(randomImageEffect_, tr("Random Image Effect")));

    auto* form = new QFormLayout;
    form->addRow(tr("Photo Duration:"),
        SecondsList(photoSeconds_, kMinDisplaySeconds, kMaxDisplaySeconds, tr("Photo Duration:"), page));
    form->addRow(tr("Transition Duration:"),
        SecondsList(transitionSeconds_, kMinTransitionSeconds, kMaxTransitionSeconds,
            tr("Transition Duration:"), page));
    background_ = new QComboBox(page);
    background_->setAccessibleName(tr("Background:"));
    // Item data is the fill's integer value. ShowChoices looks it up and ShownChoices converts it
    // back.
    background_->addItem(tr("Colour"), static_cast<int>(BackgroundFill::Colour));
    background_->addItem(tr("Blurred picture"), static_cast<int>(BackgroundFill::Blur));
    form->addRow(tr("Background:"), background_);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

void SettingsDialog::ShowChoices(const SettingsChoices& choices)
{
    // Every stored ratio other than 1 checks the first button. A stored 2, for example, shows 4:3.
    // The group is exclusive, so checking one button clears the other.
    aspect_->button(choices.aspectRatio == 1 ? 1 : 0)->setChecked(true);
    loopAudio_->setChecked(choices.loopAudio);
    randomTransition_->setChecked(choices.randomTransition);
    randomImageEffect_->setChecked(choices.randomImageEffect);
    // A stored time outside the list's range shows the minimum (see Select).
    Select(photoSeconds_, choices.singleSeconds);
    Select(transitionSeconds_, choices.transitionSeconds);
    background_->setCurrentIndex(background_->findData(static_cast<int>(choices.backgroundFill)));
}

SettingsChoices SettingsDialog::ShownChoices() const
{
    SettingsChoices choices;
    // checkedId() is -1 when no button is checked, and that reads as ratio 0, as would any id
    // other than 1.
    choices.aspectRatio = aspect_->checkedId() == 1 ? 1 : 0;
    // The item's data, not its text, gives the seconds.
    choices.singleSeconds = photoSeconds_->currentData().toInt();
    choices.transitionSeconds = transitionSeconds_->currentData().toInt();
    choices.loopAudio = loopAudio_->isChecked();
    choices.randomTransition = randomTransition_->isChecked();
    choices.randomImageEffect = randomImageEffect_->isChecked();
    choices.backgroundFill = BackgroundFillFromInt(background_->currentData().toInt());
    return choices;
}

void SettingsDialog::Save()
{
    // The choices shown are handed to the project in one call.
    const SettingsApplyResult result = ApplySettingsChoices(project_, ShownChoices());
    // Times refused for the size limit show the ones in force again.
    ShowChoices(CurrentSettingsChoices(project_));
    // Emitted on every Save, whether or not the preferences could be written.
    emit applied(result);
    // The warning comes before accept(), so it is raised while the dialog is still open.
    if (!result.preferencesSaved)
        prompter_.Ask({ tr("The settings apply to this project, but they could not be saved for the next "
                           "start:\n%1")
                            .arg(QString::fromStdString(result.preferencesError)),
            tr("Settings"), PromptButtons::Ok, PromptIcon::Warning });
    // Closes with accept even after a failed write, because the choices are already applied to the
    // project.
    accept();
}

} // namespace slidecaster
