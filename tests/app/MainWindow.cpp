// The main window as a user and a screen reader meet it: pages, menus, shortcuts, gauge, help.
#include "app/MainWindow.h"

#include "app/ScratchProgramFolder.h"
#include "app/SizeGauge.h"
#include "support/Fakes.h"
#include "support/WindowUnderTest.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

// Checks the main window from the user's side: the page tabs and their order, the starting size,
// the menu commands and their standard shortcuts, and that every focusable control has an
// accessible name. It also checks the size gauge's text and value, and that Help Manual and About
// report through the fake URL opener and prompter. Action looks up menu entries by their text with
// the mnemonics removed.
class MainWindowTest : public ::testing::Test, protected WindowUnderTest {
protected:
    // Same lookup as the job test: '&' is removed and spaces are trimmed before comparing; returns
    // null if nothing matches.
    QAction* Action(const QString& text)
    {
        for (QAction* menu : window.menuBar()->actions())
            for (QAction* action : menu->menu()->actions())
                if (action->text().remove('&').trimmed() == text)
                    return action;
        return nullptr;
    }
};

TEST_F(MainWindowTest, PagesInOrderWithThePhotosPageFirst)
{
    QTabWidget* pages = window.PageSelector();
    // Exactly four pages, with Photos selected at start and a fixed starting window size.
    ASSERT_EQ(pages->count(), 4);
    const char* names[] = { "Photos", "Effects", "Music", "Output" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pages->tabText(i).toStdString(), names[i]);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(window.size(), QSize(852, 582));
}

TEST_F(MainWindowTest, MenusCarryTheCommandsAndStandardShortcuts)
{
    // An empty QKeySequence means the entry must have no shortcut at all.
    const std::pair<const char*, QKeySequence> entries[] = {
        { "New", QKeySequence(QKeySequence::New) },
        { "Open", QKeySequence(QKeySequence::Open) },
        { "Save", QKeySequence(QKeySequence::Save) },
        { "Save As", QKeySequence(QKeySequence::SaveAs) },
        { "Settings", QKeySequence() },
        { "Exit", QKeySequence(QKeySequence::Quit) },
        { "Help Manual", QKeySequence(Qt::Key_F1) },
        { "Tip Everyday", QKeySequence() },
        { "About", QKeySequence() },
    };
    for (const auto& [text, shortcut] : entries) {
        SCOPED_TRACE(text);
        QAction* action = Action(text);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), shortcut);
    }
    // The window exposes the same QAction the Settings menu entry uses.
    EXPECT_EQ(window.SettingsAction(), Action("Settings"));
}

TEST_F(MainWindowTest, EveryControlHasAnAccessibleName)
{
    window.show();
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Only widgets that are visible and can take focus are checked. A button also counts as
        // named when it has text.
        if (!widget->isVisibleTo(&window) || widget->focusPolicy() == Qt::NoFocus)
            continue;
        const bool named = !widget->accessibleName().isEmpty()
            || (qobject_cast<QAbstractButton*>(widget)
                && !qobject_cast<QAbstractButton*>(widget)->text().isEmpty());
        EXPECT_TRUE(named) << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
    // Each of these names must belong to exactly one widget, so it picks out a single control.
    for (const char* name : { "Open Project", "Save Project", "Project size", "Pages", "Page selector" }) {
        SCOPED_TRACE(name);
        int found = 0;
        for (QWidget* widget : window.findChildren<QWidget*>())
            found += widget->accessibleName() == name;
        EXPECT_EQ(found, 1);
    }
}

TEST_F(MainWindowTest, GaugeReadsTheEstimateTruncatedAndClamped)
{
    // The value is the estimate truncated to an integer and clamped to 0..4500, and the text shows
    // that value with two decimals. For example, 123.9 gives 123 and "used:123.00MB", 9000 is
    // capped at 4500, and -5 becomes 0.
    const std::tuple<float, int, const char*> cases[] = {
        { 0.0f, 0, "Total: 4500.00MB used:0.00MB " },
        { 123.9f, 123, "Total: 4500.00MB used:123.00MB " },
        { 9000.0f, 4500, "Total: 4500.00MB used:4500.00MB " },
        { -5.0f, 0, "Total: 4500.00MB used:0.00MB " },
    };
    for (const auto& [mb, value, text] : cases) {
        SCOPED_TRACE(mb);
        const GaugeReading reading = ReadGauge(mb);
        EXPECT_EQ(reading.value, value);
        EXPECT_EQ(reading.text.toStdString(), text);
    }
}

TEST_F(MainWindowTest, ManualOpensThroughTheUrlOpener)
{
    // When the opener succeeds it records a local file URL ending in manual/index.html and no
    // message is shown.
    Action("Help Manual")->trigger();
    ASSERT_EQ(urls.opened.size(), 1u);
    EXPECT_TRUE(urls.opened[0].isLocalFile());
    EXPECT_TRUE(urls.opened[0].toLocalFile().endsWith("manual/index.html"));
    EXPECT_TRUE(prompter.asked.empty());

    // When the opener fails, the window falls back to one message that mentions the manual.
    urls.works = false;
    Action("Help Manual")->trigger();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.contains("manual"));
}

TEST_F(MainWindowTest, AboutShowsTheCaptionAndVersion)
{
    // The About message must start with the caption and have more text after it, namely the
    // version.
    Action("About")->trigger();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(prompter.asked[0].text.startsWith("Fenwix Slidecaster "));
    EXPECT_GT(prompter.asked[0].text.size(), QString("Fenwix Slidecaster ").size());
}

} // namespace
