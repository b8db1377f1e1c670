// slidecaster-cli: turns pictures into slideshow videos, contact sheets and project files headless.
#include "cli/Commands.h"
#include "platform/MemoryTuning.h"

#include <QGuiApplication>
#include <cstring>

using namespace slidecaster;

int main(int argc, char** argv)
{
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
