// Twist: not built yet; renders as a cross-fade so the step keeps its frames.
#include "render/Renderers.h"

namespace slidecaster {

RenderResult RenderTwist(RenderContext& context)
{
    return RenderAsAlphaUntilBuilt(context);
}

} // namespace slidecaster
