// The main window on a scratch program folder, with scripted prompts and file choosers and recorded
// URL openings: the set-up the GUI tests of the window and its pages share.
#pragma once

#include "Fakes.h"
#include "app/MainWindow.h"
#include "app/ScratchProgramFolder.h"

namespace slidecaster::testing {

struct WindowUnderTest {
    ScratchProgramFolder folder { SLIDECASTER_PROGRAM_DIR };
    ScriptedPrompter prompter;
    ScriptedFileChooser files;
    RecordingUrlOpener urls;
    MainWindow window { AppEnvironment { &prompter, &files, &urls } };
};

} // namespace slidecaster::testing
