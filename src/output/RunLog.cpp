// The run log: formatting the entry independently of the locale and appending it in one write.
#include "output/RunLog.h"

#include "platform/ProgramFolders.h"

#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace slidecaster {

std::string FormatLogEntry(const std::tm& t, std::string_view message)
{
    static constexpr const char* kMonths[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const char* month = (t.tm_mon >= 0 && t.tm_mon < 12) ? kMonths[t.tm_mon] : "???";
    char stamp[64];
    // Only %d and %s: no conversion here depends on the locale.
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d, %s %02d, %04d: ", t.tm_hour, t.tm_min, t.tm_sec,
        month, t.tm_mday, t.tm_year + 1900);
    std::string entry(stamp);
    entry.append(message);
    entry += '\n';
    return entry;
}

void AppendLogEntry(const std::filesystem::path& logFile, std::string_view message)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    const std::string entry = FormatLogEntry(local, message);
    const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // One write per entry: with O_APPEND, entries from two threads never interleave.
    [[maybe_unused]] const ssize_t written = ::write(fd, entry.data(), entry.size());
    ::close(fd);
}

void WriteLog(std::string_view message)
{
    const ProgramFolders folders = CurrentProgramFolders();
    if (folders.perUser) {
        std::error_code error;
        std::filesystem::create_directories(folders.state, error);
    }
    AppendLogEntry(folders.LogFile(), message);
}

void WriteLogFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        va_end(args);
        return;
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    WriteLog(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
}

} // namespace slidecaster
