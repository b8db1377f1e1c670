// Transition settings: one class per kind, holding the kind's one or two parameters.
#pragma once

#include "model/TransitionKind.h"

#include <memory>

namespace slidecaster {

struct TransitionParams {
    int first = 0;
    int second = 0;
    bool operator==(const TransitionParams&) const = default;
};

class TransitionSettings {
public:
    virtual ~TransitionSettings() = default;
    TransitionSettings(const TransitionSettings&) = delete;
    TransitionSettings& operator=(const TransitionSettings&) = delete;

    const int kind; // TransitionKind, fixed by the class
    int param = 0; // first parameter slot
    int param2 = 0; // second parameter slot (two-parameter kinds only)

    // Stores the values unchecked; the renderers clamp what they cannot draw.
    void SetParams(int first, int second = 0)
    {
        param = first;
        param2 = second;
    }
    TransitionParams Params() const { return { param, param2 }; }
    int ParamCount() const;

    virtual TransitionParams DefaultParams() const = 0;
    // Draws from the shared generator, the first draw going to the field the kind draws first.
    virtual TransitionParams RandomParams() const = 0;

protected:
    explicit TransitionSettings(TransitionKind k)
        : kind(static_cast<int>(k))
    {
    }
};

// One class per kind. Parameters (meaning, range, default) are listed with each class.

// param: 0 Normal (cross-fade), 1 Fade to white, 2 Fade to black; default 0.
class AlphaSettings final : public TransitionSettings {
public:
    AlphaSettings()
        : TransitionSettings(TransitionKind::Alpha)
    {
    }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// param: 0 Left to right, 1 Right to left; default 0.
class AccordionSettings final : public TransitionSettings {
public:
    AccordionSettings()
        : TransitionSettings(TransitionKind::Accordion)
    {
    }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// direction: 0 Left to right, 1 Right to left (default 0); windowNumber: 4..10 strips (default 8).
class BlindsSettings final : public TransitionSettings {
public:
    BlindsSettings()
        : TransitionSettings(TransitionKind::Blinds)
    {
    }
    int direction() const { return param; }
    int windowNumber() const { return param2; }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// direction: 0 Small to big, 1 Big to small (default 0); width: soft edge 1..80 px (default 40).
class CircleSettings final : public TransitionSettings {
public:
    CircleSettings()
        : TransitionSettings(TransitionKind::Circle)
    {
    }
    int direction() const { return param; }
    int width() const { return param2; }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// fingerNumber: 0 one, 1 two, 2 four fingers (default 2); useSmooth: 1 soft edge, 0 hard (default 1).
class ClockSettings final : public TransitionSettings {
public:
    ClockSettings()
        : TransitionSettings(TransitionKind::Clock)
    {
    }
    int fingerNumber() const { return param; }
    bool useSmooth() const { return param2 != 0; }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// param: 0 Bottom to up, 1 Up to bottom, 2 Left to right, 3 Right to left; default 0.
class CubeFlySettings final : public TransitionSettings {
public:
    CubeFlySettings()
        : TransitionSettings(TransitionKind::CubeFly)
    {
    }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// direction: 0 Left to right, 1 Right to left (default 0); width: soft edge 1..80 px (default 40).
class DiagonalSweepSettings final : public TransitionSettings {
public:
    DiagonalSweepSettings()
        : TransitionSettings(TransitionKind::DiagonalSweep)
    {
    }
    int direction() const { return param; }
    int width() const { return param2; }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// param: 0 Open door, 1 Close door; default 0.
class DoorSettings final : public TransitionSettings {
public:
    DoorSettings()
        : TransitionSettings(TransitionKind::Door)
    {
    }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// param: 0 Vertical, 1 Horizontal; default 0.
class FlipSettings final : public TransitionSettings {
public:
    FlipSettings()
        : TransitionSettings(TransitionKind::Flip)
    {
    }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// param: 0 Fly in, 1 Fly out; default 1.
class FlySettings final : public TransitionSettings {
public:
    FlySettings()
        : TransitionSettings(TransitionKind::Fly)
    {
    }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// number: 3..9 sides (default 7); direction: 0 Fly in, 1 Fly out (default 0). Direction is drawn first.
class PolygonSettings final : public TransitionSettings {
public:
    PolygonSettings()
        : TransitionSettings(TransitionKind::Polygon)
    {
    }
    int number() const { return param; }
    int direction() const { return param2; }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// param: 0 Clockwise, 1 Anticlockwise; default 0.
class RotateInSettings final : public TransitionSettings {
public:
    RotateInSettings()
        : TransitionSettings(TransitionKind::RotateIn)
    {
    }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// direction: 0 Vertical, 1 Horizontal (default 0); width: soft edge 1..80 px (default 40).
class ShutterSettings final : public TransitionSettings {
public:
    ShutterSettings()
        : TransitionSettings(TransitionKind::Shutter)
    {
    }
    int direction() const { return param; }
    int width() const { return param2; }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// param: 0 Clockwise, 1 Anticlockwise; default 0.
class SpinSettings final : public TransitionSettings {
public:
    SpinSettings()
        : TransitionSettings(TransitionKind::Spin)
    {
    }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// direction: 0 Left to right, 1 Right to left, 2 Bottom to up, 3 Up to bottom (default 0);
// width: soft edge 1..80 px (default 40).
class SweepSettings final : public TransitionSettings {
public:
    SweepSettings()
        : TransitionSettings(TransitionKind::Sweep)
    {
    }
    int direction() const { return param; }
    int width() const { return param2; }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// param: 0 Left to right, 1 Right to left; default 0.
class TwistSettings final : public TransitionSettings {
public:
    TwistSettings()
        : TransitionSettings(TransitionKind::Twist)
    {
    }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// direction: 0 Left to right, 1 Right to left, 2 Bottom to up, 3 Up to bottom (default 0);
// push: 1 the outgoing picture is pushed out, 0 it stays (default 1).
class WipeSettings final : public TransitionSettings {
public:
    WipeSettings()
        : TransitionSettings(TransitionKind::Wipe)
    {
    }
    int direction() const { return param; }
    bool push() const { return param2 != 0; }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// param: 0 Zoom in, 1 Zoom out; default 0.
class ZoomSettings final : public TransitionSettings {
public:
    ZoomSettings()
        : TransitionSettings(TransitionKind::Zoom)
    {
    }
    TransitionParams DefaultParams() const override;
    TransitionParams RandomParams() const override;
};

// The placeholder: no parameters, no renderer; every copy becomes a random concrete kind.
class RandomTransitionSettings final : public TransitionSettings {
public:
    RandomTransitionSettings()
        : TransitionSettings(TransitionKind::Random)
    {
    }
    TransitionParams DefaultParams() const override { return {}; }
    TransitionParams RandomParams() const override { return {}; }
};

enum class InitialParams { Default, Random };

// A new settings object of kind 0..18 with default or random parameters; null for another kind.
std::unique_ptr<TransitionSettings> NewTransition(int kind, InitialParams params = InitialParams::Default);
inline std::unique_ptr<TransitionSettings> NewTransition(
    TransitionKind kind, InitialParams params = InitialParams::Default)
{
    return NewTransition(static_cast<int>(kind), params);
}

// An independent copy. A Random placeholder becomes a concrete kind with random parameters,
// drawn anew for every copy; a concrete kind is copied exactly.
std::unique_ptr<TransitionSettings> CopyTransition(const TransitionSettings& source);

} // namespace slidecaster

namespace slidecaster {

// An exact copy of any kind, the Random placeholder included (for snapshots that resolve later).
std::unique_ptr<TransitionSettings> CloneTransition(const TransitionSettings& source);

} // namespace slidecaster
