// The base folder: the folder of the running executable, where the program's data lives.
#pragma once

#include <filesystem>

namespace slidecaster {

// Folder holding the executable (from /proc/self/exe), or the folder set by SetBaseFolder.
std::filesystem::path BaseFolder();

// Lets tests and tools run against a program folder that is not their own executable's.
void SetBaseFolder(const std::filesystem::path& folder);

} // namespace slidecaster
