// The core's messages for the user shown through the prompter.
#pragma once

#include "app/Prompter.h"
#include "model/Notifier.h"

namespace slidecaster {

// GUI thread only: the model notifies from the operations the window runs.
class PrompterNotifier final : public Notifier {
public:
    explicit PrompterNotifier(Prompter& prompter)
        : prompter_(prompter)
    {
    }
    void Notify(NoticeKind kind, std::string_view text) override;

private:
    Prompter& prompter_;
};

} // namespace slidecaster
