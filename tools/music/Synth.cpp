// The voices: FM electric piano, detuned additive pad, harmonic bass, Karplus-Strong pluck, soft drums.
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace slidecaster::music {

namespace {

// 2π, used by every oscillator below.
constexpr double kTwoPi = 6.283185307179586;

// Attack, decay to sustain, hold, then release after `length`; 0 once released.
float Adsr(double t, double length, double attack, double decay, double sustain, double release)
{
    // Attack rises linearly from 0 to 1, decay falls linearly to sustain, and sustain holds; for
    // the piano (attack 0.004, decay 0.8) the level falls from 1 to 0.35 between t = 0.004 and t =
    // 0.804.
    double level;
    if (t < attack)
        level = t / attack;
    else if (t < attack + decay)
        level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    else
        level = sustain;
    // Release scales the current ADSR level by a linear ramp rather than freezing it; with length
    // 1 and release 0.35, t = 1.175 halves the level.
    if (t > length) {
        const double after = t - length;
        level *= after >= release ? 0.0 : 1.0 - after / release;
    }
    return float(level);
}

} // namespace

// Both buses are zero-filled to seconds * rate samples, truncated; 30 s at 44100 Hz gives
// 1,323,000 samples per side.
Synth::Synth(int rate, double seconds)
    : rate_(rate)
    , length_(size_t(seconds * rate))
{
    for (Stereo* bus : { &dry_, &lead_ }) {
        bus->left.assign(length_, 0.0f);
        bus->right.assign(length_, 0.0f);
    }
}

// MIDI numbering with equal temperament: note 69 is 440 Hz and note 60 is about 261.63 Hz.
double Synth::Frequency(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Samples that fall outside the buffer are dropped, so a voice can start before 0 or run past the
// end.
void Synth::Add(Stereo& bus, int64_t at, float value, float pan)
{
    if (at < 0 || size_t(at) >= length_)
        return;
    // Constant-power panning.
    const double angle = (pan + 1.0) * kTwoPi / 8.0;
    // Pan -1 to 1 maps to an angle of 0 to π/2; pan 0 gives π/4, where cos and sin are both about
    // 0.707, so left² + right² stays 1.
    bus.left[size_t(at)] += value * float(std::cos(angle));
    bus.right[size_t(at)] += value * float(std::sin(angle));
}

// The piano goes to the lead bus, the only bus that Mix echoes, and it sounds for length plus a
// 0.35 s release.
void Synth::ElectricPiano(double start, double length, int note, float level, float pan)
{
    const double f = Frequency(note);
    const int64_t first = int64_t(start * rate_);
    const double release = 0.35;
    const int64_t count = int64_t((length + release) * rate_);
    for (int64_t i = 0; i < count; ++i) {
        const double t = double(i) / rate_;
        // A modulator at the carrier's frequency whose depth dies away: bright attack, mellow tail.
        const double index = 1.8 * std::exp(-t * 5.0) + 0.25;
        // A partial at 14 times the carrier that decays as e^(-30t), adding only a short click at
        // the start.
        const double tine = 0.15 * std::exp(-t * 30.0) * std::sin(kTwoPi * f * 14.0 * t);
        const double value = std::sin(kTwoPi * f * t + index * std::sin(kTwoPi * f * t)) + tine;
        // The extra e^(-0.6t) makes even a held note fade slowly.
        const float envelope = Adsr(t, length, 0.004, 0.8, 0.35, release) * float(std::exp(-t * 0.6));
        Add(lead_, first + i, level * envelope * float(value), pan);
    }
}

// Three copies detuned by ±0.4% and panned left, centre and right, each a sum of five harmonics
// weighted 1/h²; each copy also starts at a different phase offset (v).
void Synth::Pad(double start, double length, int note, float level)
{
    const double f = Frequency(note);
    const int64_t first = int64_t(start * rate_);
    const double release = 0.9;
    const int64_t count = int64_t((length + release) * rate_);
    const double detune[] = { -0.004, 0.0, 0.004 }; // about 7 cents either side
    const float pans[] = { -0.7f, 0.0f, 0.7f };
    for (int64_t i = 0; i < count; ++i) {
        const double t = double(i) / rate_;
        const float envelope = Adsr(t, length, 0.5, 0.4, 0.8, release);
        for (int v = 0; v < 3; ++v) {
            double value = 0;
            for (int h = 1; h <= 5; ++h) // a soft sawtooth: few harmonics, falling fast
                value += std::sin(kTwoPi * f * (1.0 + detune[v]) * h * t + v) / (h * h);
            // Dividing by 3 keeps the three copies together near the level of one.
            Add(dry_, first + i, level * envelope * float(value) / 3.0f, pans[v]);
        }
    }
}

void Synth::Bass(double start, double length, int note, float level)
{
    const double f = Frequency(note);
    const int64_t first = int64_t(start * rate_);
    // The 0.08 s after the note is the release tail.
    const int64_t count = int64_t((length + 0.08) * rate_);
    for (int64_t i = 0; i < count; ++i) {
        const double t = double(i) / rate_;
        const double value = std::sin(kTwoPi * f * t) + 0.35 * std::sin(2 * kTwoPi * f * t)
            + 0.1 * std::sin(3 * kTwoPi * f * t);
        const float envelope = Adsr(t, length, 0.008, 0.3, 0.6, 0.08) * float(std::exp(-t * 0.9));
        Add(dry_, first + i, level * envelope * float(value), 0.0f);
    }
}

void Synth::Pluck(double start, int note, float level, float pan)
{
    // Karplus-Strong: a burst of noise circulating through a delay line with a gentle low-pass.
    const size_t period = std::max<size_t>(2, size_t(std::lround(rate_ / Frequency(note))));
    std::vector<float> line(period);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (float& sample : line)
        sample = noise(random_);
    const int64_t first = int64_t(start * rate_);
    const int64_t count = int64_t(1.6 * rate_);
    size_t at = 0;
    float previous = 0;
    for (int64_t i = 0; i < count; ++i) {
        const float current = line[at];
        // Averaging each sample with the one before it is a two-point low-pass, and 0.996 is a
        // loss per trip, so each lap round the line is darker and quieter.
        line[at] = 0.996f * 0.5f * (current + previous);
        previous = current;
        at = (at + 1) % period;
        // The last tenth of a second fades linearly to silence; at 44100 Hz that is the final 4410
        // of 70560 samples.
        const float fade = i > count - rate_ / 10 ? float(count - i) / (rate_ / 10.0f) : 1.0f;
        Add(dry_, first + i, level * current * fade, pan);
    }
}

// The pitch drops from 120 Hz toward 45 Hz, and the phase is accumulated step by step because the
// frequency keeps changing within the sound.
void Synth::Kick(double start, float level)
{
    const int64_t first = int64_t(start * rate_);
    const int64_t count = int64_t(0.35 * rate_);
    double phase = 0;
    for (int64_t i = 0; i < count; ++i) {
        const double t = double(i) / rate_;
        const double f = 45.0 + 75.0 * std::exp(-t * 30.0);
        phase += kTwoPi * f / rate_;
        Add(dry_, first + i, level * float(std::exp(-t * 9.0) * std::sin(phase)), 0.0f);
    }
}

// 80 ms of high-passed noise that decays as e^(-60t).
void Synth::Hat(double start, float level, float pan)
{
    const int64_t first = int64_t(start * rate_);
    const int64_t count = int64_t(0.08 * rate_);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    float previous = 0;
    for (int64_t i = 0; i < count; ++i) {
        const float white = noise(random_);
        const float high = white - previous; // a first difference keeps the hiss, drops the rumble
        previous = white;
        Add(dry_, first + i, level * high * float(std::exp(-double(i) / rate_ * 60.0)), pan);
    }
}

Stereo Synth::Mix(float peak, double fadeOutSeconds)
{
    // Ping-pong echo on the piano: dotted eighth at 100 bpm.
    const size_t delay = size_t(0.45 * rate_);
    Stereo echo = lead_;
    // Each side gets 0.35 of the other side from one delay earlier, and that earlier value already
    // includes its own echo, so the repeats alternate sides and fall by 0.35 on each bounce.
    for (size_t i = delay; i < length_; ++i) {
        echo.left[i] += 0.35f * echo.right[i - delay];
        echo.right[i] += 0.35f * echo.left[i - delay];
    }
    Stereo mix = dry_;
    // The tiny floor avoids dividing by zero when the mix is silent.
    float highest = 1e-9f;
    for (size_t i = 0; i < length_; ++i) {
        // 75% of the dry piano plus 25% of the echo alone (echo minus the dry lead).
        mix.left[i] += 0.75f * lead_.left[i] + 0.25f * (echo.left[i] - lead_.left[i]);
        mix.right[i] += 0.75f * lead_.right[i] + 0.25f * (echo.right[i] - lead_.right[i]);
        highest = std::max({ highest, std::abs(mix.left[i]), std::abs(mix.right[i]) });
    }
    // Scales the loudest sample on either side to exactly `peak`.
    const float gain = peak / highest;
    const size_t fadeIn = size_t(0.01 * rate_);
    const size_t fadeOut = std::min(length_, size_t(fadeOutSeconds * rate_));
    for (size_t i = 0; i < length_; ++i) {
        float g = gain;
        if (i < fadeIn)
            g *= float(i) / fadeIn;
        // The fade ramps down linearly to 1/fadeOut on the last sample; a zero fadeOut or fadeIn
        // never matches its condition, so neither fade divides by zero.
        if (i >= length_ - fadeOut)
            g *= float(length_ - i) / fadeOut;
        mix.left[i] *= g;
        mix.right[i] *= g;
    }
    return mix;
}

} // namespace slidecaster::music
