// Questions and messages as modal message boxes.
#include "app/Prompter.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

namespace slidecaster {

MessageBoxPrompter::MessageBoxPrompter(QWidget* parent)
    : parent_(parent)
{
}

// The box is built but not shown, so callers may exec it, embed it or take a picture of it.
std::unique_ptr<QMessageBox> MakeMessageBox(const Prompt& prompt, QWidget* parent)
{
    auto made = std::make_unique<QMessageBox>(parent);
    QMessageBox& box = *made;
    box.setWindowTitle(prompt.caption);
    box.setText(prompt.text);
    box.setInformativeText(prompt.detail);
    switch (prompt.icon) {
    case PromptIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case PromptIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case PromptIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (prompt.buttons) {
    case PromptButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case PromptButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Escape maps to the button that stops the question: Cancel, or No when a Yes/No box has
        // no Cancel.
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case PromptButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    box.setAccessibleName(prompt.caption);
    return made;
}

PromptAnswer MessageBoxPrompter::Ask(const Prompt& prompt)
{
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(prompt, parent_);
    QTimer countdown;
    // Only boxes with an Ok button count down; with 3 seconds the button reads "OK (3)", then
    // "(2)", "(1)", and is clicked at the third tick.
    if (QAbstractButton* ok = box->button(QMessageBox::Ok); ok && prompt.answerOkAfterSeconds > 0) {
        int left = prompt.answerOkAfterSeconds;
        const QString text = ok->text();
        ok->setText(QString("%1 (%2)").arg(text).arg(left));
        // Capturing `left` by reference is possible because exec() below blocks until the box
        // closes, inside this scope.
        QObject::connect(&countdown, &QTimer::timeout, box.get(), [ok, text, &left] {
            if (--left <= 0)
                ok->click();
            else
                ok->setText(QString("%1 (%2)").arg(text).arg(left));
        });
        countdown.start(1000);
    }
    switch (box->exec()) {
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    // Any other result, such as closing the box from its title bar, is mapped by the button set:
    // No for Yes/No, Ok for a plain message, otherwise Cancel.
    default:
        return prompt.buttons == PromptButtons::YesNo ? PromptAnswer::No
            : prompt.buttons == PromptButtons::Ok     ? PromptAnswer::Ok
                                                      : PromptAnswer::Cancel;
    }
}

} // namespace slidecaster
