// A picture's timing and effect choice.
#include "model/EffectInfo.h"

namespace slidecaster {

// Only the transition is built here; the default member initialisers supply the other fields.
EffectInfo::EffectInfo()
    : transition(NewTransition(TransitionKind::Alpha, InitialParams::Random))
{
}

// other's transition is dereferenced, so it must be non-null, which a moved-from EffectInfo's is
// not. effectId is derived from initType, not copied.
EffectInfo::EffectInfo(const EffectInfo& other)
    : transition(CopyTransition(*other.transition))
    , transitionSeconds(other.transitionSeconds)
    , effectId(ImageEffectIdFromInitType(other.initType))
    , singleSeconds(other.singleSeconds)
    , initType(other.initType)
{
}

EffectInfo& EffectInfo::operator=(const EffectInfo& other)
{
    if (this == &other)
        return *this;
    transitionSeconds = other.transitionSeconds;
    effectId = ImageEffectIdFromInitType(other.initType);
    singleSeconds = other.singleSeconds;
    initType = other.initType;
    // The old transition is released before the copy is made.
    transition.reset();
    transition = CopyTransition(*other.transition);
    return *this;
}

} // namespace slidecaster
