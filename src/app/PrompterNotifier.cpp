// The core's messages for the user shown through the prompter.
#include "app/PrompterNotifier.h"

#include "app/ProjectCommands.h"

namespace slidecaster {

void PrompterNotifier::Notify(NoticeKind kind, std::string_view text)
{
    const PromptIcon icon = kind == NoticeKind::Warning ? PromptIcon::Warning
        : kind == NoticeKind::Question                  ? PromptIcon::Question
                                                        : PromptIcon::Information;
    prompter_.Ask({ QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), kAppCaption,
        PromptButtons::Ok, icon });
}

} // namespace slidecaster
