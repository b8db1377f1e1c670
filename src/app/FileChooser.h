// Choosing files and folders behind one interface, so tests pick them without a dialog.
#pragma once

#include <QString>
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

private:
    QWidget* parent_;
};

} // namespace slidecaster
