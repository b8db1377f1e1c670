// Writes test sound: a 16-bit PCM WAV file holding a sine.
#pragma once

#include <filesystem>

namespace slidecaster::testing {

void WriteSineWav(const std::filesystem::path& path, double seconds, int rate = 44100, int channels = 2,
    double hz = 440, double amplitude = 0.5);

} // namespace slidecaster::testing
