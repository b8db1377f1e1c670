// The catalogue of nineteen transition templates shown on the effects page, with their covers.
#pragma once

#include "model/TransitionSettings.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace slidecaster {

class EffectSet {
public:
    static constexpr int kTemplateCount = kTransitionKindCount;

    // Cover paths under `programFolder`/EffectCover, then the default templates.
    explicit EffectSet(const std::filesystem::path& programFolder);

    // Releases all templates and installs the defaults: index 0 Random, index i kind i - 1.
    void Reset();

    // Index 0..18; null outside.
    TransitionSettings* Template(int index);
    const TransitionSettings* Template(int index) const;
    // Replaces one template (used when reading the catalogue back); false for a bad index or null.
    bool SetTemplate(int index, std::unique_ptr<TransitionSettings> settings);

    const std::string& CoverPath(int index) const;

private:
    std::array<std::unique_ptr<TransitionSettings>, kTemplateCount> templates_;
    std::array<std::string, kTemplateCount> covers_;
};

// Template index of a kind in the catalogue order "Random", "Alpha" ... "Zoom".
constexpr int EffectSetIndexOfKind(int kind)
{
    return kind == static_cast<int>(TransitionKind::Random) ? 0 : kind + 1;
}
constexpr int KindOfEffectSetIndex(int index)
{
    return index == 0 ? static_cast<int>(TransitionKind::Random) : index - 1;
}

} // namespace slidecaster
