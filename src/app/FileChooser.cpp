// Choosing files and folders with the desktop's file dialogs.
#include "app/FileChooser.h"

#include <QAbstractItemView>
#include <QFileDialog>

namespace slidecaster {
namespace {

// Wraps Qt's file dialogs for the FileChooser interface, where a cancelled single choice becomes
// no value. Chosen turns the empty path that Qt's static dialogs return on cancel into
// std::nullopt. Folders builds its own non-native dialog so that several folders can be selected.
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

QStringList DialogFileChooser::OpenFiles(const QString& caption, const QString& folder, const QString& filter)
{
    // getOpenFileNames already returns an empty list on cancel, so no conversion is needed here.
    return QFileDialog::getOpenFileNames(parent_, caption, folder, filter);
}

QStringList DialogFileChooser::Folders(const QString& caption, const QString& folder)
{
    QFileDialog dialog(parent_, caption, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // The native dialog exposes no item views, so the selection mode below can only be changed on
    // Qt's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Every item view is switched to extended selection, which lets the user pick several folders
    // with Ctrl or Shift.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A rejected dialog gives an empty list, which FileChooser treats as a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace slidecaster
