// Transition settings: defaults, random choice and copying per kind.
#include "model/TransitionSettings.h"

#include "model/Random.h"

#include <algorithm>

namespace slidecaster {
namespace {

// min(R / divisor, cap): a choice among cap + 1 values, the last marginally more likely.
int Choose(int divisor, int cap)
{
    // Integer division makes bands as wide as the divisor. With divisor 16380 and cap 1, R of
    // 10000 gives 0 and 20000 gives 1. A quotient above cap, such as 40000 / 16380 = 2, is held at
    // 1.
    return std::min(NextRandom() / divisor, cap);
}

int RandomSoftEdgeWidth()
{
    // The result is always 1..80. R of 10000 gives 24; a quotient of 0 or less is raised to 1, and
    // one above 80 is held at 80.
    const int b = NextRandom() / 405;
    return b > 80 ? 80 : (b <= 0 ? 1 : b);
}

// Yields lowest + 0..6 for quotients below 7 and highest otherwise. It spans the whole range only
// when highest is lowest + 6, as for Blinds' 4..10 and Polygon's 3..9. R of 10000 with 4..10 gives
// 2 + 4 = 6.
int RandomCount(int lowest, int highest)
{
    const int b = NextRandom() / 4680;
    return b < 7 ? b + lowest : highest;
}

int RandomYesNo()
{
    // Any quotient other than 0 means yes: R of 10000 gives 0 and R of 20000 gives 1.
    return NextRandom() / 16380 != 0 ? 1 : 0;
}

} // namespace

// Reads the count from the kind table, so Random reports 0 and the others report 1 or 2 without a
// virtual call.
int TransitionSettings::ParamCount() const
{
    const TransitionKindInfo* info = FindTransitionKindInfo(kind);
    return info ? info->paramCount : 0;
}

TransitionParams AlphaSettings::DefaultParams() const
{
    return { 0, 0 };
}
TransitionParams AlphaSettings::RandomParams() const
{
    return { Choose(10920, 2), 0 };
}

TransitionParams AccordionSettings::DefaultParams() const
{
    return { 0, 0 };
}
TransitionParams AccordionSettings::RandomParams() const
{
    return { Choose(16380, 1), 0 };
}

TransitionParams BlindsSettings::DefaultParams() const
{
    return { 0, 8 };
}
TransitionParams BlindsSettings::RandomParams() const
{
    const int direction = Choose(16380, 1);
    return { direction, RandomCount(4, 10) };
}

TransitionParams CircleSettings::DefaultParams() const
{
    return { 0, 40 };
}
TransitionParams CircleSettings::RandomParams() const
{
    const int direction = Choose(16380, 1);
    return { direction, RandomSoftEdgeWidth() };
}

TransitionParams ClockSettings::DefaultParams() const
{
    return { 2, 1 };
}
TransitionParams ClockSettings::RandomParams() const
{
    const int fingers = Choose(10920, 2);
    return { fingers, RandomYesNo() };
}

TransitionParams CubeFlySettings::DefaultParams() const
{
    return { 0, 0 };
}
TransitionParams CubeFlySettings::RandomParams() const
{
    return { Choose(8190, 3), 0 };
}

TransitionParams DiagonalSweepSettings::DefaultParams() const
{
    return { 0, 40 };
}
TransitionParams DiagonalSweepSettings::RandomParams() const
{
    const int direction = Choose(16380, 1);
    return { direction, RandomSoftEdgeWidth() };
}

TransitionParams DoorSettings::DefaultParams() const
{
    return { 0, 0 };
}
TransitionParams DoorSettings::RandomParams() const
{
    return { Choose(16380, 1), 0 };
}

TransitionParams FlipSettings::DefaultParams() const
{
    return { 0, 0 };
}
TransitionParams FlipSettings::RandomParams() const
{
    return { Choose(16380, 1), 0 };
}

TransitionParams FlySettings::DefaultParams() const
{
    return { 1, 0 };
}
TransitionParams FlySettings::RandomParams() const
{
    return { Choose(16380, 1), 0 };
}

TransitionParams PolygonSettings::DefaultParams() const
{
    return { 7, 0 };
}
// The draw order fixes which generator values go to which slot. Swapping the two lines would
// change every polygon drawn from the same sequence.
TransitionParams PolygonSettings::RandomParams() const
{
    const int direction = Choose(16380, 1); // drawn first, stored second
    const int sides = RandomCount(3, 9);
    return { sides, direction };
}

TransitionParams RotateInSettings::DefaultParams() const
{
    return { 0, 0 };
}
TransitionParams RotateInSettings::RandomParams() const
{
    return { Choose(16380, 1), 0 };
}

TransitionParams ShutterSettings::DefaultParams() const
{
    return { 0, 40 };
}
TransitionParams ShutterSettings::RandomParams() const
{
    const int direction = Choose(16380, 1);
    return { direction, RandomSoftEdgeWidth() };
}

TransitionParams SpinSettings::DefaultParams() const
{
    return { 0, 0 };
}
TransitionParams SpinSettings::RandomParams() const
{
    return { Choose(16380, 1), 0 };
}

TransitionParams SweepSettings::DefaultParams() const
{
    return { 0, 40 };
}
TransitionParams SweepSettings::RandomParams() const
{
    const int direction = Choose(8190, 3);
    return { direction, RandomSoftEdgeWidth() };
}

TransitionParams TwistSettings::DefaultParams() const
{
    return { 0, 0 };
}
TransitionParams TwistSettings::RandomParams() const
{
    return { Choose(16380, 1), 0 };
}

TransitionParams WipeSettings::DefaultParams() const
{
    return { 0, 1 };
}
TransitionParams WipeSettings::RandomParams() const
{
    const int direction = Choose(8190, 3);
    return { direction, RandomYesNo() };
}

TransitionParams ZoomSettings::DefaultParams() const
{
    return { 0, 0 };
}
TransitionParams ZoomSettings::RandomParams() const
{
    return { Choose(16380, 1), 0 };
}

namespace {

// Every enumerator has a case. The trailing null is reached only by an int cast outside the enum,
// which NewTransition rules out with its range check.
std::unique_ptr<TransitionSettings> MakeSettings(TransitionKind kind)
{
    switch (kind) {
    case TransitionKind::Alpha:
        return std::make_unique<AlphaSettings>();
    case TransitionKind::Accordion:
        return std::make_unique<AccordionSettings>();
    case TransitionKind::Blinds:
        return std::make_unique<BlindsSettings>();
    case TransitionKind::Circle:
        return std::make_unique<CircleSettings>();
    case TransitionKind::Clock:
        return std::make_unique<ClockSettings>();
    case TransitionKind::CubeFly:
        return std::make_unique<CubeFlySettings>();
    case TransitionKind::DiagonalSweep:
        return std::make_unique<DiagonalSweepSettings>();
    case TransitionKind::Door:
        return std::make_unique<DoorSettings>();
    case TransitionKind::Flip:
        return std::make_unique<FlipSettings>();
    case TransitionKind::Fly:
        return std::make_unique<FlySettings>();
    case TransitionKind::Polygon:
        return std::make_unique<PolygonSettings>();
    case TransitionKind::RotateIn:
        return std::make_unique<RotateInSettings>();
    case TransitionKind::Shutter:
        return std::make_unique<ShutterSettings>();
    case TransitionKind::Spin:
        return std::make_unique<SpinSettings>();
    case TransitionKind::Sweep:
        return std::make_unique<SweepSettings>();
    case TransitionKind::Twist:
        return std::make_unique<TwistSettings>();
    case TransitionKind::Wipe:
        return std::make_unique<WipeSettings>();
    case TransitionKind::Zoom:
        return std::make_unique<ZoomSettings>();
    case TransitionKind::Random:
        return std::make_unique<RandomTransitionSettings>();
    }
    return nullptr;
}

} // namespace

std::unique_ptr<TransitionSettings> CloneTransition(const TransitionSettings& source);

// The range check runs before MakeSettings, so settings is never null when its parameters are
// asked for. The Random kind gets {0, 0} either way, and only InitialParams::Random draws from the
// shared generator.
std::unique_ptr<TransitionSettings> NewTransition(int kind, InitialParams params)
{
    if (kind < 0 || kind >= kTransitionKindCount)
        return nullptr;
    auto settings = MakeSettings(static_cast<TransitionKind>(kind));
    const TransitionParams values
        = params == InitialParams::Random ? settings->RandomParams() : settings->DefaultParams();
    settings->SetParams(values.first, values.second);
    return settings;
}

std::unique_ptr<TransitionSettings> CopyTransition(const TransitionSettings& source)
{
    // A Random source draws its concrete kind first and its parameters second, both from the
    // shared generator.
    int kind = source.kind;
    if (kind == static_cast<int>(TransitionKind::Random))
        kind = std::min(NextRandom() / 1820, kConcreteTransitionKinds - 1);
    // A concrete source keeps its kind and is cloned with its parameters. A resolved Random source
    // always differs here and gets fresh random parameters.
    if (kind == source.kind)
        return CloneTransition(source);
    return NewTransition(kind, InitialParams::Random);
}

} // namespace slidecaster

namespace slidecaster {

std::unique_ptr<TransitionSettings> CloneTransition(const TransitionSettings& source)
{
    // Each shown settings class passes its own enumerator, so MakeSettings finds a case for its
    // kind. A Random source stays Random here, unlike in CopyTransition.
    auto copy = MakeSettings(static_cast<TransitionKind>(source.kind));
    copy->SetParams(source.param, source.param2);
    return copy;
}

} // namespace slidecaster
