// Stand-ins for the prompter, the file chooser and the URL opener: scripted answers, recorded questions.
#pragma once

#include "app/FileChooser.h"
#include "app/Prompter.h"
#include "app/UrlOpener.h"

#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace slidecaster::testing {

// Plain messages (an Ok button only) are answered Ok without using a scripted answer.
class ScriptedPrompter final : public Prompter {
public:
    // Scripted answers, taken from the front one at a time, and only by prompts that have more
    // than an Ok button.
    std::deque<PromptAnswer> answers;
    // Every prompt in the order it was asked, plain Ok messages included, so Texts() lists those
    // too.
    std::vector<Prompt> asked;

    PromptAnswer Ask(const Prompt& prompt) override
    {
        asked.push_back(prompt);
        // An Ok-only message leaves the answers untouched: scripting an answer for it would shift
        // every later answer by one.
        if (prompt.buttons == PromptButtons::Ok)
            return PromptAnswer::Ok;
        if (answers.empty()) {
            // ADD_FAILURE marks the test failed but lets it go on, and Cancel lets the code under
            // test go on down its refusal path.
            ADD_FAILURE() << "unexpected question: " << prompt.text.toStdString();
            return PromptAnswer::Cancel;
        }
        const PromptAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // The texts asked, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Prompt& prompt : asked)
            texts.push_back(prompt.text.toStdString());
        return texts;
    }
};

// One-file calls (OpenFile, SaveFile, Folder) take from files, and many-file calls (OpenFiles,
// Folders) take from lists. Both queues log into the one captions vector in call order. An
// exhausted queue fails the test and answers as a cancel.
class ScriptedFileChooser final : public FileChooser {
public:
    std::deque<std::optional<QString>> files; // nullopt: the user cancels
    std::vector<QString> captions;

    std::optional<QString> OpenFile(const QString& caption, const QString&, const QString&) override
    {
        return Next(caption);
    }
    std::optional<QString> SaveFile(const QString& caption, const QString&, const QString&) override
    {
        return Next(caption);
    }
    std::optional<QString> Folder(const QString& caption, const QString&) override { return Next(caption); }

    std::deque<QStringList> lists; // for OpenFiles and Folders; an empty list: the user cancels
    QStringList OpenFiles(const QString& caption, const QString&, const QString& filter) override
    {
        // Only OpenFiles records its filter, so filters can be shorter than captions.
        filters.push_back(filter);
        return NextList(caption);
    }
    QStringList Folders(const QString& caption, const QString&) override { return NextList(caption); }
    std::vector<QString> filters;

private:
    QStringList NextList(const QString& caption)
    {
        captions.push_back(caption);
        if (lists.empty()) {
            ADD_FAILURE() << "unexpected file chooser: " << caption.toStdString();
            return {};
        }
        QStringList chosen = lists.front();
        lists.pop_front();
        return chosen;
    }
    std::optional<QString> Next(const QString& caption)
    {
        captions.push_back(caption);
        if (files.empty()) {
            ADD_FAILURE() << "unexpected file chooser: " << caption.toStdString();
            return std::nullopt;
        }
        std::optional<QString> file = files.front();
        files.pop_front();
        return file;
    }
};

class RecordingUrlOpener final : public UrlOpener {
public:
    std::vector<QUrl> opened;
    // What Open reports; the URL is recorded whether it is true or false.
    bool works = true;
    bool Open(const QUrl& url) override
    {
        opened.push_back(url);
        return works;
    }
};

} // namespace slidecaster::testing
