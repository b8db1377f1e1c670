// Writes test sound: a 16-bit PCM WAV file holding a sine.
#include "support/SineWav.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace slidecaster::testing {

// Writes a 44-byte header and then the interleaved frames; for 1 s at 44100 Hz in stereo, frames
// is 44100, blockBytes 4, dataBytes 176400, and the RIFF size field is 176436.
void WriteSineWav(
    const std::filesystem::path& path, double seconds, int rate, int channels, double hz, double amplitude)
{
    // The frame count is rounded rather than truncated, so 0.5 s at 44100 Hz gives exactly 22050
    // frames.
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    const auto blockBytes = static_cast<std::uint32_t>(channels * 2);
    const std::uint32_t dataBytes = frames * blockBytes;
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // The byte rate is frames per second times bytes per frame, e.g. 44100 * 4 = 176400 for
    // stereo.
    u32(static_cast<std::uint32_t>(rate) * blockBytes);
    u16(static_cast<std::uint16_t>(blockBytes));
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // Each frame has one sample, copied to every channel; amplitude 0.5 peaks at
        // lround(16383.5) = 16384.
        const auto sample
            = static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c)
            u16(static_cast<std::uint16_t>(sample));
    }
}

} // namespace slidecaster::testing
