// FFmpeg's messages into the run log.
#include "output/LibraryMessages.h"

#include "modules/encoder/FenwixEncoder.h"
#include "output/RunLog.h"
#include "platform/ProgramFolders.h"
#include "platform/SharedModule.h"

#include <mutex>
#include <string>

namespace slidecaster {
namespace {

void WriteLibraryLine(const char* line)
{
    WriteLog(std::string("FFmpeg: ") + line);
}

} // namespace

void RouteLibraryMessagesToRunLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Modules stay loaded once opened, so the writer stays in place after this handle is gone.
        const SharedModule module
            = SharedModule::Open(CurrentProgramFolders().modules / "libFenwixEncoder.so");
        if (!module)
            return;
        if (auto setLog = reinterpret_cast<FenwixSetLogFunction>(module.Symbol("encoderSetLog")))
            setLog(WriteLibraryLine);
    });
}

} // namespace slidecaster
