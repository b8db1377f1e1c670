// The screens of the application, in the order of the contact sheet.
#include "app/ScreenCatalogue.h"

#include "app/MainWindow.h"
#include "app/ProjectCommands.h"
#include "app/SettingsDialog.h"
#include "app/SizeGauge.h"
#include "app/TipDialog.h"
#include "app/TransitionSettingsDialog.h"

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
    screens.AddOwned("size-gauge-half", [](MainWindow&) {
        auto gauge = std::make_unique<SizeGauge>();
        gauge->SetEstimate(2250.0f);
        gauge->resize(gauge->sizeHint());
        return gauge;
    });
    screens.AddOwned("tip-of-today", [](MainWindow& w) { return std::make_unique<TipDialog>(&w); });
    screens.AddOwned("about", [](MainWindow& w) { return MakeMessageBox(MainWindow::AboutPrompt(), &w); });
    screens.AddOwned("query-save", [](MainWindow& w) {
        return MakeMessageBox({ "Do you want to save this project?", kQueryCaption,
                                  PromptButtons::YesNoCancel, PromptIcon::Question },
            &w);
    });
    for (const int page : { 0, 1 })
        screens.AddOwned(page == 0 ? "settings-normal" : "settings-option", [page](MainWindow& w) {
            auto dialog = std::make_unique<SettingsDialog>(w.Project(), w.Prompts(), &w);
            dialog->findChild<QTabWidget*>()->setCurrentIndex(page);
            return dialog;
        });
    for (int kind = 0; kind < kConcreteTransitionKinds; ++kind) {
        // "transition-cube-fly": the kind's name in lower case, words joined by hyphens.
        const TransitionKindInfo* info = FindTransitionKindInfo(kind);
        const QString name = QString::fromUtf8(info->name.data(), static_cast<qsizetype>(info->name.size()))
                                 .toLower()
                                 .replace(' ', '-');
        screens.AddOwned("transition-" + name, [kind](MainWindow& w) {
            return std::make_unique<TransitionSettingsDialog>(*NewTransition(kind), &w);
        });
    }
    // Dialogs of later pages add their lines here.
    return screens;
}

} // namespace slidecaster
