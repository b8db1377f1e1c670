// Choosing files and folders with the desktop's file dialogs.
#include "app/FileChooser.h"

#include <QFileDialog>

namespace slidecaster {
namespace {

std::optional<QString> Chosen(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

DialogFileChooser::DialogFileChooser(QWidget* parent)
    : parent_(parent)
{
}

std::optional<QString> DialogFileChooser::OpenFile(
    const QString& caption, const QString& folder, const QString& filter)
{
    return Chosen(QFileDialog::getOpenFileName(parent_, caption, folder, filter));
}

std::optional<QString> DialogFileChooser::SaveFile(
    const QString& caption, const QString& folder, const QString& filter)
{
    // The caller adds the extension itself, so a name typed without one is still recognised as new.
    return Chosen(QFileDialog::getSaveFileName(parent_, caption, folder, filter));
}

std::optional<QString> DialogFileChooser::Folder(const QString& caption, const QString& folder)
{
    return Chosen(QFileDialog::getExistingDirectory(parent_, caption, folder));
}

} // namespace slidecaster
