// The frame size table, searched in order; row 21 repeats row 8's name and is never the first match.
#include "output/ResolutionTable.h"

namespace slidecaster {

namespace {

constexpr FrameSizeEntry kRows[] = {
    { 0, 720, 480, "720x480" },
    { 1, 720, 576, "720x576" },
    { 2, 480, 480, "480x480" },
    { 3, 480, 576, "480x576" },
    { 4, 352, 240, "352x240" },
    { 5, 352, 288, "352x288" },
    { 6, 160, 120, "160x120" },
    { 7, 240, 180, "240x180" },
    { 8, 320, 240, "320x240" },
    { 9, 400, 300, "400x300" },
    { 10, 480, 360, "480x360" },
    { 11, 512, 384, "512x384" },
    { 12, 640, 480, "640x480" },
    { 13, 720, 540, "720x540" },
    { 14, 768, 576, "768x576" },
    { 15, 800, 600, "800x600" },
    { 16, 320, 180, "320x180" },
    { 17, 640, 360, "640x360" },
    { 18, 960, 540, "960x540" },
    { 19, 176, 144, "176x144" },
    { 20, 368, 208, "368x208" },
    { 21, 320, 240, "320x240" },
    { 22, 160, 112, "160x112" },
    // HD sizes, after the standard rows.
    { 23, 1280, 720, "1280x720" },
    { 24, 1920, 1080, "1920x1080" },
    // Ultra HD, vertical video for phones and square video.
    { 25, 3840, 2160, "3840x2160" },
    { 26, 1080, 1920, "1080x1920" },
    { 27, 720, 1280, "720x1280" },
    { 28, 1080, 1080, "1080x1080" },
};

} // namespace

std::span<const FrameSizeEntry> ResolutionTable()
{
    return kRows;
}

const FrameSizeEntry* FindFrameSize(std::string_view name)
{
    for (const FrameSizeEntry& row : kRows) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

} // namespace slidecaster
