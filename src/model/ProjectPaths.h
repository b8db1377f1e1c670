// The folders and files a project uses, and the preferences kept with them.
#pragma once

#include <string>

namespace slidecaster {

struct ProjectPaths {
    int runTimes = 0;
    std::string projectFolder;
    std::string baseFolder;
    std::string preferenceFile;
    std::string defaultMusic;
    std::string projectFile;
    std::string savedProjectFile; // the file last written or read; not persisted
    std::string silentAudio;
    std::string searchFolder;
    std::string defaultImage;
    std::string logFile;
    bool useNation = false;
    std::string nationName = "U.S.A";
    int nationTvStandard = 0;
    int tvFormat = 0;
    int aspectRatio = 0;
    bool loopAudio = true;
    bool randomImageEffect = false;
    bool randomTransition = true;
};

} // namespace slidecaster
