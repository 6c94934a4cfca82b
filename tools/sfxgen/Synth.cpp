/*
 * Synthesises sound one sample at a time and finishes the rendered buffers. Oscillators and noise
 * feed the filter, the envelope functions scale the result, and mixInto layers notes into one
 * buffer. Oscillators, noise and filters carry state from call to call, so each voice needs its
 * own objects, stepped once per sample. Finishing runs over whole buffers: loop joining or edge
 * fades first, then DC removal, and normalising last because the earlier steps change the peak.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace sfx {

// Rounds to the nearest sample; seconds must not be negative, or the cast wraps to a huge count.
std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

namespace {

// polyBLEP residual that removes most aliasing around a wave's jump; t is the phase in cycles,
// dt the phase step per sample.
double polyBlep(double t, double dt) {
    // Just after the jump the residual runs from -1 to 0, just before it from 0 to +1. For the
    // saw, phase 0 gives -1 + 1 = 0, so both sides meet halfway.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

// Returns the phase before stepping, so the first sample uses the starting phase; floor keeps it
// in [0, 1).
double Osc::advance(double freq) {
    double p = phase_;
    phase_ += freq / kSampleRate;
    phase_ -= std::floor(phase_);
    return p;
}

float Osc::sine(double freq) {
    return static_cast<float>(std::sin(2.0 * kPi * advance(freq)));
}

float Osc::saw(double freq) {
    double dt = freq / kSampleRate;
    double p = advance(freq);
    return static_cast<float>(2.0 * p - 1.0 - polyBlep(p, dt));
}

float Osc::square(double freq, double pulseWidth) {
    double dt = freq / kSampleRate;
    double p = advance(freq);
    double v = p < pulseWidth ? 1.0 : -1.0;
    v += polyBlep(p, dt);
    // Shifts the phase so the falling edge sits at 0: width 0.3 and phase 0.1 give -0.2, wrapped
    // to 0.8.
    double q = p - pulseWidth;
    q -= std::floor(q);
    v -= polyBlep(q, dt);
    return static_cast<float>(v);
}

float Osc::triangle(double freq) {
    double p = advance(freq);
    return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

float Noise::next() {
    // Xorshift: a zero state would stay zero and give a constant -1.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483647.5 - 1.0);
}

Svf::Out Svf::process(float in, double cutoffHz, double q) {
    // The tangent below blows up at half the sample rate, so the cutoff stays under it.
    double fc = std::clamp(cutoffHz, 10.0, kSampleRate * 0.45);
    double g = std::tan(kPi * fc / kSampleRate);
    double k = 1.0 / std::max(q, 0.05);
    double a1 = 1.0 / (1.0 + g * (g + k));
    double a2 = g * a1;
    double a3 = g * a2;
    double v3 = in - ic2_;
    double v1 = a1 * ic1_ + a2 * v3;
    double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(in - k * v1 - v2)};
}

float adEnv(double t, double attack, double decay) {
    if (t < 0.0) return 0.0f;
    if (t < attack) return static_cast<float>(t / attack);
    // The constant is ln(1000): the level is down to 0.001, or -60 dB, once decay seconds have
    // passed after the attack.
    return static_cast<float>(std::exp(-6.907755 * (t - attack) / decay));
}

float gateEnv(double t, double attack, double hold, double release) {
    if (t < 0.0) return 0.0f;
    if (t < attack) return static_cast<float>(t / attack);
    if (t < hold) return 1.0f;
    if (t < hold + release) return static_cast<float>(1.0 - (t - hold) / release);
    return 0.0f;
}

double noteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

float softClip(float x) {
    return static_cast<float>(std::tanh(x));
}

void mixInto(Buffer& dst, const Buffer& src, std::size_t offset, float gain) {
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

// Needs at least loopLength + fade rendered samples, and fade no longer than the loop.
Buffer makeSeamlessLoop(const Buffer& rendered, std::size_t loopLength, std::size_t fade) {
    Buffer out(rendered.begin(), rendered.begin() + static_cast<std::ptrdiff_t>(loopLength));
    // Equal-power cross-fade: the head fades in while the sound that followed the loop's end fades
    // out, so sample loopLength-1 flows straight into sample 0.
    for (std::size_t i = 0; i < fade; ++i) {
        double w = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
        double in = std::sin(0.5 * kPi * w);
        double outW = std::cos(0.5 * kPi * w);
        out[i] = static_cast<float>(rendered[i] * in + rendered[loopLength + i] * outW);
    }
    return out;
}

void removeDc(Buffer& b, bool loop) {
    // A loop loses only its mean, since a filter starting from rest would treat its start and end
    // differently and open the seam.
    if (loop) {
        float mean = static_cast<float>(meanOf(b));
        for (float& s : b) s -= mean;
        return;
    }
    // One-pole DC blocker: y[n] = x[n] - x[n-1] + R * y[n-1].
    const double r = 1.0 - 2.0 * kPi * 15.0 / kSampleRate;
    double prevIn = 0.0, prevOut = 0.0;
    for (float& s : b) {
        double out = s - prevIn + r * prevOut;
        prevIn = s;
        prevOut = out;
        s = static_cast<float>(out);
    }
}

double meanOf(const Buffer& b) {
    if (b.empty()) return 0.0;
    double sum = 0.0;
    for (float s : b) sum += s;
    return sum / static_cast<double>(b.size());
}

void fadeEdges(Buffer& b, double fadeInSeconds, double fadeOutSeconds) {
    std::size_t fin = std::min(b.size(), samplesFor(fadeInSeconds));
    std::size_t fout = std::min(b.size(), samplesFor(fadeOutSeconds));
    for (std::size_t i = 0; i < fin; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(fin);
    for (std::size_t i = 0; i < fout; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fout);
}

void normalise(Buffer& b, double peakDb) {
    double peak = peakOf(b);
    // A silent buffer has no peak to divide by and stays as it is.
    if (peak <= 0.0) return;
    float gain = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
    for (float& s : b) s *= gain;
}

double peakOf(const Buffer& b) {
    double peak = 0.0;
    for (float s : b) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

double rmsOf(const Buffer& b) {
    if (b.empty()) return 0.0;
    double sum = 0.0;
    for (float s : b) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(b.size()));
}

}  // namespace sfx
