// The start of the desktop application: one running copy, the run log, the main window.
#pragma once

namespace slidecaster {

// Sets the application's names for QSettings ("Fenwix", "Slidecaster").
void SetApplicationNames();

// The whole life of the process; the exit code.
int RunApplication(int argc, char** argv);

} // namespace slidecaster
