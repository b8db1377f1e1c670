// Frame size names of the output profiles and their pixel sizes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace slidecaster {

struct FrameSizeEntry {
    std::int32_t id;
    std::int32_t width;
    std::int32_t height;
    std::string_view name;
};

// The rows in search order: the 23 standard sizes, then 1280x720 and 1920x1080. Every size is even.
std::span<const FrameSizeEntry> ResolutionTable();

// The first row whose name equals `name` exactly (case-sensitive); nullptr when there is none.
const FrameSizeEntry* FindFrameSize(std::string_view name);

} // namespace slidecaster
