// The command line's notifier.
#include "cli/StderrNotifier.h"

#include <cstdio>

namespace slidecaster {

void StderrNotifier::Notify(NoticeKind, std::string_view text)
{
    std::fprintf(stderr, "slidecaster-cli: %.*s\n", static_cast<int>(text.size()), text.data());
}

} // namespace slidecaster
