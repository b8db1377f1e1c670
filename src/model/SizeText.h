// File sizes as the picture lists show them ("0KB", "1KB", "12KB", "3MB", "2GB").
#pragma once

#include <cstdint>
#include <string>

namespace slidecaster {

std::string SizeText(std::uint64_t bytes);

} // namespace slidecaster
