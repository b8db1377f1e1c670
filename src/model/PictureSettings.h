// The settings block every picture carries: TV standard, effect choice and its folders.
#pragma once

#include "model/EffectInfo.h"
#include "model/TvStandard.h"

#include <string>

namespace slidecaster {

struct PictureSettings {
    PictureSettings() = default;
    // Copies the TV standard, the effect (as EffectInfo copies) and the temp and output folders;
    // the working folder stays this object's own.
    PictureSettings(const PictureSettings& other);
    PictureSettings& operator=(const PictureSettings& other);

    int tvStandard = 0; // TvStandard as stored; any non-zero value means PAL
    EffectInfo effect;
    std::string workingFolder;
    std::string tempFolder;
    std::string outputFolder;

    TvStandard Standard() const { return TvStandardFromInt(tvStandard); }
};

} // namespace slidecaster
