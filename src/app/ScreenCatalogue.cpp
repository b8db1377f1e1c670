// The screens of the application, in the order of the contact sheet.
#include "app/ScreenCatalogue.h"

#include "app/MainWindow.h"
#include "app/ProjectCommands.h"
#include "app/TipDialog.h"

#include <QMessageBox>
#include <QTabWidget>

namespace slidecaster {
namespace {

ScreenShot MainWindowAt(MainWindow& window, int page)
{
    window.PageSelector()->setCurrentIndex(page);
    return { &window, nullptr };
}

} // namespace

ScreenCatalogue ApplicationScreens()
{
    ScreenCatalogue screens;
    screens.Add("main-window-photos", [](MainWindow& w) { return MainWindowAt(w, MainWindow::PhotosPage); });
    screens.Add(
        "main-window-effects", [](MainWindow& w) { return MainWindowAt(w, MainWindow::EffectsPage); });
    screens.Add("main-window-music", [](MainWindow& w) { return MainWindowAt(w, MainWindow::MusicPage); });
    screens.Add("main-window-output", [](MainWindow& w) { return MainWindowAt(w, MainWindow::OutputPage); });
    screens.AddOwned("tip-of-today", [](MainWindow& w) { return std::make_unique<TipDialog>(&w); });
    screens.AddOwned("about", [](MainWindow& w) { return MakeMessageBox(MainWindow::AboutPrompt(), &w); });
    screens.AddOwned("query-save", [](MainWindow& w) {
        return MakeMessageBox({ "Do you want to save this project?", kQueryCaption,
                                  PromptButtons::YesNoCancel, PromptIcon::Question },
            &w);
    });
    // Dialogs of later pages add their lines here.
    return screens;
}

} // namespace slidecaster
