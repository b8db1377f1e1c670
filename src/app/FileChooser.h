// Choosing files and folders behind one interface, so tests pick them without a dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace slidecaster {

// GUI thread only. Each returns nothing when the user cancels.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // `filter` in Qt's form: "Project Files (*.prg)".
    virtual std::optional<QString> OpenFile(
        const QString& caption, const QString& folder, const QString& filter)
        = 0;
    virtual std::optional<QString> SaveFile(
        const QString& caption, const QString& folder, const QString& filter)
        = 0;
    virtual std::optional<QString> Folder(const QString& caption, const QString& folder) = 0;
    // Several files at once; empty when the user cancels. By default the one file OpenFile chooses.
    virtual QStringList OpenFiles(const QString& caption, const QString& folder, const QString& filter)
    {
        const std::optional<QString> file = OpenFile(caption, folder, filter);
        return file ? QStringList { *file } : QStringList {};
    }
    // Several folders at once; empty when the user cancels. By default the one folder Folder chooses.
    virtual QStringList Folders(const QString& caption, const QString& folder)
    {
        const std::optional<QString> chosen = Folder(caption, folder);
        return chosen ? QStringList { *chosen } : QStringList {};
    }
};

// The desktop's file dialogs over `parent`.
class DialogFileChooser final : public FileChooser {
public:
    explicit DialogFileChooser(QWidget* parent);
    std::optional<QString> OpenFile(
        const QString& caption, const QString& folder, const QString& filter) override;
    std::optional<QString> SaveFile(
        const QString& caption, const QString& folder, const QString& filter) override;
    std::optional<QString> Folder(const QString& caption, const QString& folder) override;
    QStringList OpenFiles(const QString& caption, const QString& folder, const QString& filter) override;
    // Qt's own folder dialog with several folders selectable (the desktop's offers one).
    QStringList Folders(const QString& caption, const QString& folder) override;

private:
    QWidget* parent_;
};

} // namespace slidecaster
