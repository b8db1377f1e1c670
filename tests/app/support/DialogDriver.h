// Driving dialogs in GUI tests: widgets found by accessible name, modal dialogs answered when they open.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace slidecaster::testing {

// Runs the event loop until `done` holds or `timeoutMs` has passed; whether it holds.
template <typename Condition> bool ProcessEventsUntil(Condition done, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The texts of a menu's entries, in order; "-" for a separator.
inline QStringList ActionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// The first child of `root` of type T whose accessible name is `name`; null when there is none.
template <class T> T* FindByName(QWidget* root, const QString& name)
{
    for (T* widget : root->findChildren<T*>()) {
        if (widget->accessibleName() == name)
            return widget;
    }
    return nullptr;
}

// Clicks the button of that accessible name (a test failure when there is none).
inline void Click(QWidget* root, const QString& name)
{
    ASSERT_TRUE(root) << "no widget to find " << name.toStdString() << " in";
    auto* button = FindByName<QAbstractButton>(root, name);
    ASSERT_TRUE(button) << "no button " << name.toStdString();
    button->click();
}

// Hands the next modal dialog to `drive` once its event loop runs. A dialog the driver leaves open is
// rejected, so a failing test never blocks.
inline void DriveNextDialog(std::function<void(QDialog*)> drive, int attempts = 200)
{
    QTimer::singleShot(0, [drive = std::move(drive), attempts]() mutable {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (attempts > 0)
                DriveNextDialog(std::move(drive), attempts - 1);
            else
                ADD_FAILURE() << "no modal dialog opened";
            return;
        }
        drive(dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog->reject();
        }
    });
}

// Class and text of every control (button, input, list) under `root` that has no accessible name.
inline QStringList UnnamedControls(QWidget* root)
{
    QStringList unnamed;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const bool control = widget->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(widget);
        if (control && widget->accessibleName().isEmpty() && !widget->inherits("QTabBar")
            && !widget->inherits("QScrollBar"))
            unnamed << QString("%1 %2").arg(widget->metaObject()->className(), widget->objectName());
    }
    return unnamed;
}

} // namespace slidecaster::testing
