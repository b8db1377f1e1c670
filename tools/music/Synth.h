// A small stereo synthesiser for the default melody: a few instrument-like voices with envelopes.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace slidecaster::music {

struct Stereo {
    std::vector<float> left, right;
};

class Synth {
public:
    Synth(int rate, double seconds);

    // `pan` from -1 (left) to 1 (right); `level` is linear gain. Times in seconds, `note` a MIDI number.
    void ElectricPiano(double start, double length, int note, float level, float pan);
    void Pad(double start, double length, int note, float level);
    void Bass(double start, double length, int note, float level);
    void Pluck(double start, int note, float level, float pan);
    void Kick(double start, float level);
    void Hat(double start, float level, float pan);

    // Echo on the electric piano, then everything mixed, normalised to `peak` and faded at both ends.
    Stereo Mix(float peak, double fadeOutSeconds);

    int rate() const { return rate_; }

private:
    static double Frequency(int note);
    void Add(Stereo& bus, int64_t at, float value, float pan);

    int rate_;
    size_t length_;
    Stereo dry_, lead_;
    std::mt19937 random_ { 20240601 };
};

} // namespace slidecaster::music
