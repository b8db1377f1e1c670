// The table of transition renderers, indexed by kind.
#include "render/Renderers.h"

#include "model/TransitionKind.h"

#include <array>

namespace slidecaster {

Renderer RendererFor(int kind)
{
    // Entry i is the renderer of kind i, so this order must follow the kind numbering; being
    // static, the table is built once.
    static constexpr std::array<Renderer, kConcreteTransitionKinds> table = {
        RenderAlpha,
        RenderAccordion,
        RenderBlinds,
        RenderCircle,
        RenderClock,
        RenderCubeFly,
        RenderDiagonalSweep,
        RenderDoor,
        RenderFlip,
        RenderFly,
        RenderPolygon,
        RenderRotateIn,
        RenderShutter,
        RenderSpin,
        RenderSweep,
        RenderTwist,
        RenderWipe,
        RenderZoom,
    };
    // A kind the check rejects becomes a hard cut rather than an out-of-range table read.
    if (!IsConcreteTransitionKind(kind))
        return RenderCut;
    return table[static_cast<std::size_t>(kind)];
}

} // namespace slidecaster
