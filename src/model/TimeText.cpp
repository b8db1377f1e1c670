// Whole seconds as the "hh:mm:ss" text the lists show.
#include "model/TimeText.h"

#include <cstdio>

namespace slidecaster {

std::string TimeText(int seconds)
{
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    return text;
}

} // namespace slidecaster
