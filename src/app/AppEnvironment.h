// What the application takes from outside so that tests never block or touch the desktop.
#pragma once

namespace slidecaster {

class Prompter;
class FileChooser;
class UrlOpener;
class PowerSwitch;

// Not owned. A null member is replaced by the desktop's own (message boxes, file dialogs, browser,
// power-off).
struct AppEnvironment {
    Prompter* prompter = nullptr;
    FileChooser* files = nullptr;
    UrlOpener* urls = nullptr;
    PowerSwitch* power = nullptr; // logind's power-off unless given
};

} // namespace slidecaster
