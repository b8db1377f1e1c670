// The catalogue of nineteen transition templates shown on the effects page, with their covers.
#include "model/EffectSet.h"

namespace slidecaster {

EffectSet::EffectSet(const std::filesystem::path& programFolder)
{
    // Every index must map to a kind that FindTransitionKindInfo knows, because its result is
    // dereferenced unchecked. Covers are "<programFolder>/EffectCover/<coverFile>".
    for (int index = 0; index < kTemplateCount; ++index) {
        const TransitionKindInfo* info = FindTransitionKindInfo(KindOfEffectSetIndex(index));
        covers_[static_cast<std::size_t>(index)]
            = (programFolder / "EffectCover" / std::string(info->coverFile)).string();
    }
    // Templates are filled only after every cover path is set.
    Reset();
}

// Replaces every template with a fresh default, discarding any that SetTemplate installed.
void EffectSet::Reset()
{
    for (int index = 0; index < kTemplateCount; ++index)
        templates_[static_cast<std::size_t>(index)] = NewTransition(KindOfEffectSetIndex(index));
}

TransitionSettings* EffectSet::Template(int index)
{
    // Out-of-range indices give null rather than touching the array.
    if (index < 0 || index >= kTemplateCount)
        return nullptr;
    return templates_[static_cast<std::size_t>(index)].get();
}

const TransitionSettings* EffectSet::Template(int index) const
{
    // Shares the non-const overload's bounds check.
    return const_cast<EffectSet*>(this)->Template(index);
}

bool EffectSet::SetTemplate(int index, std::unique_ptr<TransitionSettings> settings)
{
    // A null settings object is refused, so a template never becomes null through this call.
    // Ownership passes to the set.
    if (index < 0 || index >= kTemplateCount || !settings)
        return false;
    templates_[static_cast<std::size_t>(index)] = std::move(settings);
    return true;
}

const std::string& EffectSet::CoverPath(int index) const
{
    // Out-of-range indices get a reference to this static empty string, which stays valid for
    // callers that keep it.
    static const std::string none;
    if (index < 0 || index >= kTemplateCount)
        return none;
    return covers_[static_cast<std::size_t>(index)];
}

} // namespace slidecaster
