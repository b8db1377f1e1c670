// The playing time of an audio source, counted from its packets rather than estimated from a header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace slidecaster::audioconv {

// Whole seconds, rounded to the nearest; 0 when the source cannot be read or holds no audio.
int MeasureSeconds(const std::string& path);
// The same for a source in memory (tests, fuzzing).
int MeasureSeconds(const uint8_t* data, size_t size);

} // namespace slidecaster::audioconv
