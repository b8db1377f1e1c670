// Messages for the user: the GUI shows them in message boxes, the command line prints them to stderr.
#pragma once

#include <string_view>

namespace slidecaster {

enum class NoticeKind { Information, Warning, Question };

// The core never waits for an answer: it tells and goes on.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void Notify(NoticeKind kind, std::string_view text) = 0;
};

} // namespace slidecaster
