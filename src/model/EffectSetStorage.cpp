// Writing and reading the nineteen transition templates as the "EFFECT_SETS" element.
#include "model/EffectSetStorage.h"

#include "model/TransitionStorage.h"

#include <vector>

namespace slidecaster {

void SaveEffectSet(MarkupDocument& document, const EffectSet& effectSet)
{
    document.AddElement("EFFECT_SETS");
    document.EnterElement();
    for (int index = 0; index < EffectSet::kTemplateCount; ++index)
        if (const TransitionSettings* settings = effectSet.Template(index))
            SaveTransition(document, *settings);
    document.LeaveElement();
}

bool LoadEffectSet(MarkupDocument& document, EffectSet& effectSet)
{
    if (!document.FindElement("EFFECT_SETS")) {
        effectSet.Reset();
        return false;
    }
    document.EnterElement();
    std::vector<std::unique_ptr<TransitionSettings>> templates;
    bool failed = false;
    while (document.FindElement()) {
        // Stop counting once there are too many: the set is refused anyway, and a hostile file must not
        // make us build millions of objects.
        if (templates.size() > static_cast<std::size_t>(EffectSet::kTemplateCount)) {
            failed = true;
            break;
        }
        TransitionReadResult read = ReadTransitionAtCursor(document);
        if (read.status != TransitionReadStatus::Ok) {
            failed = true; // an unknown kind counts as unreadable: no template may be left empty
            break;
        }
        templates.push_back(std::move(read.settings));
    }
    document.LeaveElement();
    if (failed || templates.size() != static_cast<std::size_t>(EffectSet::kTemplateCount)) {
        effectSet.Reset();
        return false;
    }
    for (int index = 0; index < EffectSet::kTemplateCount; ++index)
        (void)effectSet.SetTemplate(index, std::move(templates[static_cast<std::size_t>(index)]));
    return true;
}

} // namespace slidecaster
