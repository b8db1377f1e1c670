// Editing a catalogue template: the dialog on a copy, the copy swapped in, the preferences written.
#include "app/TemplateEditing.h"

#include "app/Prompter.h"
#include "app/TransitionSettingsDialog.h"
#include "model/Preferences.h"

namespace slidecaster {

bool EditEffectSetTemplate(QWidget* parent, SlideshowProject& project, int index, Prompter& prompter)
{
    // A null template ends the edit with false before any dialog opens.
    const TransitionSettings* current = project.effectSet.Template(index);
    if (!current)
        return false;
    // The dialog works on a clone, so Cancel leaves the stored template untouched.
    std::unique_ptr<TransitionSettings> copy = CloneTransition(*current);
    if (!EditTransition(parent, copy))
        return false;
    (void)project.effectSet.SetTemplate(index, std::move(copy));
    std::string error;
    // The copy is already swapped in when the write fails, so the warning says the change applies
    // now and the function still returns true.
    if (SavePreferences(project, &error) != 0)
        prompter.Ask({ QObject::tr("The transition settings apply now, but they could not be saved for the "
                                   "next start:\n%1")
                           .arg(QString::fromStdString(error)),
            QObject::tr("Settings"), PromptButtons::Ok, PromptIcon::Warning });
    return true;
}

} // namespace slidecaster
