// What the project needs from the layers above it (run log, audio length, messages), injected by the
// application or the command line so the model links neither.
#pragma once

#include "model/Notifier.h"

#include <functional>
#include <string>
#include <string_view>

namespace slidecaster {

struct ProjectServices {
    std::function<void(std::string_view)> log; // one run-log entry
    std::function<int(const std::string&)> measureAudioLength; // whole seconds; 0 when not audio
    std::function<void(int slideshowPosition)> coverChanged; // the tree shows covers
    Notifier* notifier = nullptr; // not owned

    void Log(std::string_view message) const
    {
        if (log)
            log(message);
    }
    void Notify(NoticeKind kind, std::string_view text) const
    {
        if (notifier)
            notifier->Notify(kind, text);
    }
    int AudioLength(const std::string& file) const
    {
        return measureAudioLength ? measureAudioLength(file) : 0;
    }
};

} // namespace slidecaster
