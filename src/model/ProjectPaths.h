// The folders and files a project uses, and the preferences kept with them.
#pragma once

#include "model/BackgroundFill.h"

#include <string>

namespace slidecaster {

struct ProjectPaths {
    int runTimes = 0;
    std::string projectFolder;
    std::string baseFolder;
    std::string preferenceFile;
    std::string defaultMusic;
    std::string projectFile;
    // The file the project was last written to or read from, or its default name at start; a save to any
    // other path writes even an unmodified project. Not persisted.
    std::string savedProjectFile;
    std::string silentAudio;
    std::string searchFolder;
    std::string defaultImage;
    std::string logFile;
    // Where each project's default output folder goes; empty keeps it inside the project folder. Not
    // persisted.
    std::string videoFolder;
    bool useNation = false;
    std::string nationName = "U.S.A";
    int nationTvStandard = 0;
    int tvFormat = 0;
    int aspectRatio = 0;
    bool loopAudio = true;
    bool randomImageEffect = false;
    bool randomTransition = true;
    // Stored after the transition catalogue, and only when not the colour, so older readers never meet it.
    BackgroundFill backgroundFill = BackgroundFill::Colour;
};

} // namespace slidecaster
