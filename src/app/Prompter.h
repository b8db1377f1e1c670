// Questions and messages for the user behind one interface, so tests answer them without a dialog.
#pragma once

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

namespace slidecaster {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Yes, No, Cancel };
enum class PromptIcon { Information, Warning, Question };

struct Prompt {
    QString text;
    QString caption;
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::Information;
    QString detail; // a second paragraph under the text, or empty
    int answerOkAfterSeconds = 0; // above 0: Ok answers by itself after that long, counting down
};

// GUI thread only.
class Prompter {
public:
    virtual ~Prompter() = default;
    // The answer; closing the box without a button counts as Cancel (No when there is no Cancel, Ok for a
    // plain message).
    virtual PromptAnswer Ask(const Prompt& prompt) = 0;
};

// The message box that shows a prompt (not yet shown).
std::unique_ptr<QMessageBox> MakeMessageBox(const Prompt& prompt, QWidget* parent);

// Modal message boxes over `parent`.
class MessageBoxPrompter final : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent);
    PromptAnswer Ask(const Prompt& prompt) override;

private:
    QWidget* parent_;
};

} // namespace slidecaster
