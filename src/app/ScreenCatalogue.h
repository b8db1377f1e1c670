// Every window, page and dialog of the application as the screenshot tool shows them: each registers a
// name and a way to make it over a main window.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace slidecaster {

class MainWindow;

// What to grab: `widget`, which `owned` keeps alive when the screen made it (a dialog), or a widget
// of the main window itself (the window with a page selected).
struct ScreenShot {
    QWidget* widget = nullptr;
    std::unique_ptr<QWidget> owned;
};

class ScreenCatalogue {
public:
    using Factory = std::function<ScreenShot(MainWindow& window)>;
    struct Screen {
        QString name; // file name without extension: "main-window-photos", "settings"
        Factory make;
    };

    void Add(const QString& name, Factory make) { screens_.push_back({ name, std::move(make) }); }
    // A dialog or window made by `make`, owned by the shot.
    template <typename Make> void AddOwned(const QString& name, Make make)
    {
        Add(name, [make](MainWindow& window) {
            std::unique_ptr<QWidget> widget = make(window);
            QWidget* raw = widget.get();
            return ScreenShot { raw, std::move(widget) };
        });
    }
    const std::vector<Screen>& Screens() const { return screens_; }

private:
    std::vector<Screen> screens_;
};

// The screens of the whole application. A new page or dialog adds its line in ScreenCatalogue.cpp.
ScreenCatalogue ApplicationScreens();

} // namespace slidecaster
