// The run log: one time-stamped line per milestone, appended to log.txt in the base folder.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace slidecaster {

// Appends "HH:MM:SS, Mon DD, YYYY: message\n" to log.txt in the base folder with a single write call.
// The month name is always the C locale's (support staff read every log). When the file cannot be
// opened the entry is dropped silently. Any thread; no lock.
void WriteLog(std::string_view message);

// printf-style convenience for messages such as "End make Slideshow return value:%d".
void WriteLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same as WriteLog into a given file.
void AppendLogEntry(const std::filesystem::path& logFile, std::string_view message);

// The entry as written, for a given local time.
std::string FormatLogEntry(const std::tm& localTime, std::string_view message);

} // namespace slidecaster
