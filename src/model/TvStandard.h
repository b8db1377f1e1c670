// TV standards and the frame rates the model derives its timing from.
#pragma once

namespace slidecaster {

enum class TvStandard { Ntsc = 0, Pal = 1 };

// Any non-zero stored value means PAL; no table is indexed with the raw number.
constexpr TvStandard TvStandardFromInt(int value)
{
    return value == 0 ? TvStandard::Ntsc : TvStandard::Pal;
}
constexpr int ToInt(TvStandard standard)
{
    return standard == TvStandard::Ntsc ? 0 : 1;
}

// Frames per second of the model's own timing (start times, frame counts, size estimate).
constexpr float ModelFrameRate(TvStandard standard)
{
    return standard == TvStandard::Pal ? 25.0f : 29.97f;
}

// Frames per second of the previews.
constexpr int PreviewFrameRate(TvStandard standard)
{
    return standard == TvStandard::Pal ? 25 : 30;
}

} // namespace slidecaster
