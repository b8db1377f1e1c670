// File sizes as the picture lists show them.
#include "model/SizeText.h"

namespace slidecaster {

std::string SizeText(std::uint64_t bytes)
{
    constexpr std::uint64_t kKiB = 1024;
    constexpr std::uint64_t kMiB = kKiB * 1024;
    constexpr std::uint64_t kGiB = kMiB * 1024;
    if (bytes > kGiB)
        return std::to_string(bytes >> 30) + "GB";
    if (bytes > kMiB)
        return std::to_string(bytes >> 20) + "MB";
    if (bytes > kKiB)
        return std::to_string(bytes >> 10) + "KB";
    return bytes == 0 ? "0KB" : "1KB";
}

} // namespace slidecaster
