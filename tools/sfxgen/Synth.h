// Small synthesis kit for the game's sound effects: oscillators, noise, filters, envelopes and the
// finishing steps (seamless loop, normalise). Everything is deterministic: same code, same samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfx {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// Number of samples in the given number of seconds (rounded to the nearest sample).
std::size_t samplesFor(double seconds);

// Oscillator with a running phase in cycles; the wave shapes are band-limited with polyBLEP
// so that high notes do not alias.
class Osc {
public:
    explicit Osc(double startPhase = 0.0) : phase_(startPhase) {}
    float sine(double freq);
    float saw(double freq);
    float square(double freq, double pulseWidth = 0.5);
    float triangle(double freq);
    double phase() const { return phase_; }

private:
    double advance(double freq);
    double phase_ = 0.0;
};

// White noise in [-1, 1] from a fixed seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x1234567u) : state_(seed ? seed : 1u) {}
    float next();

private:
    std::uint32_t state_;
};

// State-variable filter (trapezoidal form); stays stable while its cutoff is swept every sample.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out process(float in, double cutoffHz, double q = 0.707);
    float lowpass(float in, double cutoffHz, double q = 0.707) { return process(in, cutoffHz, q).low; }
    float bandpass(float in, double cutoffHz, double q = 0.707) { return process(in, cutoffHz, q).band; }
    float highpass(float in, double cutoffHz, double q = 0.707) { return process(in, cutoffHz, q).high; }

private:
    double ic1_ = 0.0, ic2_ = 0.0;
};

// Attack-decay envelope: linear rise over `attack` seconds, then exponential fall that reaches
// 1/1000 (-60 dB) after `decay` seconds.
float adEnv(double t, double attack, double decay);

// Attack-hold-release gate: linear rise, flat at 1 until `hold`, linear fall over `release`.
float gateEnv(double t, double attack, double hold, double release);

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteHz(double midi);

// Smooth soft clipping used to tame peaks musically before normalising.
float softClip(float x);

// Adds `src` into `dst` starting at sample `offset`, scaled by `gain`; grows `dst` if needed.
void mixInto(Buffer& dst, const Buffer& src, std::size_t offset, float gain = 1.0f);

// Turns a clip rendered `fade` samples longer than its loop length into a seamless loop of
// `loopLength` samples: the tail beyond the loop is cross-faded into the head.
Buffer makeSeamlessLoop(const Buffer& rendered, std::size_t loopLength, std::size_t fade);

// Removes any DC offset (pulse waves carry one) so no headroom is wasted. A loop has its mean
// subtracted, which keeps its seam; a one-shot goes through a gentle 15 Hz high-pass, which keeps
// its silent start.
void removeDc(Buffer& b, bool loop);

// Mean sample value (the DC offset).
double meanOf(const Buffer& b);

// Short fades at both ends so one-shot clips start and stop without a click.
void fadeEdges(Buffer& b, double fadeInSeconds, double fadeOutSeconds);

// Scales the buffer so its largest absolute sample is `peakDb` dBFS (e.g. -3).
void normalise(Buffer& b, double peakDb);

// Measurements used by the tests and the generator's report.
double peakOf(const Buffer& b);
double rmsOf(const Buffer& b);

}  // namespace sfx
