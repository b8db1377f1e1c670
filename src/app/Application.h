// The start of the desktop application: one running copy, the run log, the main window.
#pragma once

#include "app/AppEnvironment.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"

#include <QStringList>
#include <memory>

namespace slidecaster {

// Sets the application's names for QSettings ("Fenwix", "Slidecaster").
void SetApplicationNames();

struct StartOptions {
    QString runtimeFolder; // where the single-instance lock and socket live
    AppEnvironment environment;
    QStringList arguments; // after the program name: at most a project file to open
    bool catchTerminationSignals = true;
};

// One start of the application, in order: claim the single instance (or hand the project file to the
// running copy and stop), the optional skin, "Software start!" in the run log, the main window shown,
// then the tip of the day and the project named on the command line. GUI thread only.
class AppSession {
public:
    explicit AppSession(const StartOptions& options);
    ~AppSession();

    // False when another copy runs: the file went to it (or could not reach it) and this start ends.
    bool IsRunningCopy() const { return window_ != nullptr; }
    MainWindow* Window() const { return window_.get(); }

private:
    SingleInstance instance_;
    std::unique_ptr<TerminationSignals> signals_;
    std::unique_ptr<MainWindow> window_;
};

// The whole life of the process; the exit code.
int RunApplication(int argc, char** argv);

} // namespace slidecaster
