// slidecaster-cli: turns pictures into slideshow videos, contact sheets and project files headless.
#include "cli/Commands.h"
#include "output/RunLog.h"
#include "platform/MemoryTuning.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

using namespace slidecaster;

namespace {

// Qt's warnings and those of its image plugins ("libpng warning: ...", "QStandardPaths: ...") are for
// the run log: standard error carries the command's own messages only.
void QtMessageToRunLog(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    WriteLog("Qt: " + message.toStdString());
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(QtMessageToRunLog);
    // Headless: text on sheets needs a font database, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepResidentMemoryLow();
    QGuiApplication app(argc, argv);

    if (argc < 2)
        return PrintUsage();
    struct Command {
        const char* name;
        int (*run)(int, char**);
    };
    static const Command commands[] = {
        { "sheet", RunSheetCommand },
        { "create", RunCreateCommand },
        { "info", RunInfoCommand },
        { "encode", RunEncodeCommand },
        { "profiles", RunProfilesCommand },
        { "make", RunMakeCommand },
        { "demo", RunDemoCommand },
    };
    for (const Command& command : commands)
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(argc, argv);
    return PrintUsage();
}
