// The film strip's icon of each transition kind, as the build renders them into the program folder.
#pragma once

#include <QIcon>

namespace slidecaster {

// 40 x 30, with a 80 x 60 version for scaled screens; an empty icon for Random, another kind or a
// missing file. Reads the files on every call: a strip keeps the icons it draws.
QIcon TransitionIcon(int kind);

} // namespace slidecaster
