// A picture's timing and effect choice: display and transition seconds, image effect, transition.
#pragma once

#include "model/ImageEffectKind.h"
#include "model/TransitionSettings.h"

#include <memory>

namespace slidecaster {

class EffectInfo {
public:
    // A new Alpha transition with a random parameter, 2 s transition, still effect, 3 s display.
    EffectInfo();
    // Copies the numbers, draws effectId again from initType and copies the transition with
    // CopyTransition (so a Random placeholder becomes a concrete kind).
    EffectInfo(const EffectInfo& other);
    EffectInfo& operator=(const EffectInfo& other);
    EffectInfo(EffectInfo&&) noexcept = default;
    EffectInfo& operator=(EffectInfo&&) noexcept = default;

    std::unique_ptr<TransitionSettings> transition; // leads into this picture; never null
    int transitionSeconds = 2;
    int effectId = static_cast<int>(ImageEffectKind::None);
    int singleSeconds = 3;
    int initType = 0;
};

} // namespace slidecaster
