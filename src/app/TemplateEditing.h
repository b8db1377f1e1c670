// Editing a template of the project's transition catalogue through its settings dialog.
#pragma once

#include <QWidget>

namespace slidecaster {

class Prompter;
class SlideshowProject;

// Opens the settings dialog of catalogue template `index` (0..18) on a copy; on OK the copy replaces the
// template and the preferences file is written at once, so a project opened later (which reloads the
// preferences) keeps the change. A failed write is told through the prompter. True when OK stored new
// values; false for Cancel, the Random placeholder or a bad index. GUI thread only.
bool EditEffectSetTemplate(QWidget* parent, SlideshowProject& project, int index, Prompter& prompter);

} // namespace slidecaster
