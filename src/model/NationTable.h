// The countries offered in the settings dialog with the TV standard each broadcasts in.
#pragma once

#include "model/TvStandard.h"

#include <array>
#include <string_view>

namespace slidecaster {

struct NationEntry {
    std::string_view name;
    TvStandard tvStandard;
};

constexpr int kNationCount = 89;
constexpr std::string_view kDefaultNation = "U.S.A";

const std::array<NationEntry, kNationCount>& NationTable();
// The row of that exact name; null when there is none.
const NationEntry* FindNation(std::string_view name);

} // namespace slidecaster
