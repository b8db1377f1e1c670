// Reading markup files into text (FF FE marked UTF-16 converted to UTF-8) and writing files atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace slidecaster {

struct MarkupFileText {
    bool ok = false;
    std::string text; // up to the first zero byte (or zero UTF-16 unit)
    std::uintmax_t fileSize = 0; // bytes on disk
    std::string error; // why ok is false
};

// Files larger than this are refused before anything is allocated for them.
inline constexpr std::uintmax_t kMaxMarkupFileSize = 256u * 1024u * 1024u;

// Reads the whole file. When it starts with FF FE the rest is little-endian UTF-16 and becomes UTF-8.
[[nodiscard]] MarkupFileText ReadMarkupFile(const std::filesystem::path& path);

// True when the text is long enough for its file: not below (file size / 2) - 20 bytes.
bool HasPlausibleLength(const MarkupFileText& file);

// Little-endian UTF-16 (no mark) to UTF-8, stopping at a zero unit; unpaired surrogates become U+FFFD
// and an odd last byte is dropped.
std::string Utf16LeToUtf8(std::string_view bytes);

// Writes `bytes` to a temporary file in the folder of `path`, flushes it to disk and renames it over
// `path`, so a crash or a full disk never leaves a half-written file. Keeps the old file's permissions.
// False with `error` set (when given) on failure; the temporary file is then removed.
[[nodiscard]] bool WriteFileAtomically(
    const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

} // namespace slidecaster
