// The command line's notifier: every model message on standard error.
#pragma once

#include "model/Notifier.h"

namespace slidecaster {

// Prints every message to standard error, one line each, prefixed with the program name.
class StderrNotifier final : public Notifier {
public:
    void Notify(NoticeKind kind, std::string_view text) override;
};

} // namespace slidecaster
