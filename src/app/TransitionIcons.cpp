// The film strip's transition icons, read from the program folder.
#include "app/TransitionIcons.h"

#include "model/TransitionKind.h"
#include "platform/ProgramFolders.h"

#include <QFileInfo>

namespace slidecaster {

// The file stem is the data folder's res/transitions plus the complete base name of the kind's
// cover file, so "a.b.png" gives "a.b". Only files that exist are added, the plain one and then
// the @2x one, so a kind with neither gives an empty icon.
QIcon TransitionIcon(int kind)
{
    // Non-concrete kinds return before FindTransitionKindInfo is consulted.
    if (!IsConcreteTransitionKind(kind))
        return {};
    const TransitionKindInfo* info = FindTransitionKindInfo(kind);
    const QString stem
        = QString::fromStdString((CurrentProgramFolders().data / "res" / "transitions").string()) + "/"
        + QFileInfo(QString::fromUtf8(info->coverFile.data(), static_cast<qsizetype>(info->coverFile.size())))
              .completeBaseName();
    QIcon icon;
    for (const QString& file : { stem + ".png", stem + "@2x.png" })
        if (QFileInfo::exists(file))
            icon.addFile(file);
    return icon;
}

} // namespace slidecaster
