// The settings block every picture carries.
#include "model/PictureSettings.h"

namespace slidecaster {

// `workingFolder` is not copied, so a copy starts with it empty.
PictureSettings::PictureSettings(const PictureSettings& other)
    : tvStandard(other.tvStandard)
    , effect(other.effect)
    , tempFolder(other.tempFolder)
    , outputFolder(other.outputFolder)
{
}

PictureSettings& PictureSettings::operator=(const PictureSettings& other)
{
    // Self-assignment returns early. Assignment keeps this object's own `workingFolder`.
    if (this == &other)
        return *this;
    tvStandard = other.tvStandard;
    effect = other.effect;
    tempFolder = other.tempFolder;
    outputFolder = other.outputFolder;
    return *this;
}

} // namespace slidecaster
