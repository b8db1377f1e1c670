// One picture of a slideshow: its files, settings, timing and edits.
#pragma once

#include "model/EditOperation.h"
#include "model/PictureSettings.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace slidecaster {

struct PictureItem {
    std::int32_t sortKey = 0;
    std::string sourceFile;  // what the user chose
    std::string workingFile; // what is rendered; a copy in the temp folder once an edit rewrote it
    std::string fileName;
    std::time_t created = 0;
    PictureSettings settings;
    std::int32_t startSeconds = 0;
    std::string startText = "00:00:00";
    std::vector<EditOperation> edits;
    std::int32_t brightness = 0;
    std::int32_t contrast = 0;
    std::int32_t sharpenTimes = 0;
    std::int32_t softenTimes = 0;
    std::uint64_t fileSize = 0;
    std::string sizeText;
    std::string typeName;
};

} // namespace slidecaster
