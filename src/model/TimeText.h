// Whole seconds as the "hh:mm:ss" text the lists show.
#pragma once

#include <string>

namespace slidecaster {

std::string TimeText(int seconds);

} // namespace slidecaster
