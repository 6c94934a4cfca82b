#include "Clips.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {

constexpr double kDt = 1.0 / kSampleRate;

// ---- Instruments shared by the musical clips -------------------------------------------------

// A soft square-wave lead with a little vibrato, the arcade voice of the jingles.
Buffer leadNote(double midi, double seconds, double release, float level) {
    Buffer b(samplesFor(seconds + release));
    Osc a, c(0.25);
    Svf f;
    double hz = noteHz(midi);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        double vib = 1.0 + 0.004 * std::sin(2.0 * kPi * 5.5 * t) * std::min(1.0, t / 0.15);
        float tone = 0.6f * a.square(hz * vib, 0.3) + 0.4f * c.saw(hz * vib * 1.003);
        float env = gateEnv(t, 0.008, seconds, release) * (0.75f + 0.25f * adEnv(t, 0.0, 0.25));
        b[i] = f.lowpass(tone, 2600.0 + 2200.0 * adEnv(t, 0.0, 0.2), 0.8) * env * level;
    }
    return b;
}

// A brass-like note: bright saw whose filter opens on the attack, with delayed vibrato.
Buffer brassNote(double midi, double seconds, double release, float level, double vibratoDepth = 0.006) {
    Buffer b(samplesFor(seconds + release));
    Osc a, c(0.4), d(0.7);
    Svf f;
    double hz = noteHz(midi);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        double vib = 1.0 + vibratoDepth * std::sin(2.0 * kPi * 5.0 * t) * std::clamp((t - 0.12) / 0.3, 0.0, 1.0);
        float tone = a.saw(hz * vib) + 0.5f * c.saw(hz * vib * 1.004) + 0.3f * d.square(hz * vib * 0.5);
        float env = gateEnv(t, 0.025, seconds, release);
        double cutoff = 500.0 + 3200.0 * std::min(1.0, t / 0.05) * (0.55 + 0.45 * std::exp(-t / 0.3));
        b[i] = f.lowpass(tone, cutoff, 1.1) * env * level;
    }
    return b;
}

// A round triangle bass.
Buffer bassNote(double midi, double seconds, float level) {
    Buffer b(samplesFor(seconds));
    Osc a, s;
    double hz = noteHz(midi);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        float env = gateEnv(t, 0.004, seconds - 0.03, 0.03) * (0.6f + 0.4f * adEnv(t, 0.0, 0.3));
        b[i] = (a.triangle(hz) + 0.35f * s.sine(hz * 2.0)) * env * level;
    }
    return b;
}

// A bell/coin tone: a sine with two inharmonic partials and a quick shimmer.
Buffer bellNote(double hz, double decay, float level) {
    Buffer b(samplesFor(decay * 1.1));
    Osc a, c, d;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        float tone = a.sine(hz) + 0.45f * c.sine(hz * 2.0) * adEnv(t, 0.0, decay * 0.5) +
                     0.25f * d.sine(hz * 3.01) * adEnv(t, 0.0, decay * 0.25);
        b[i] = tone * adEnv(t, 0.002, decay) * level;
    }
    return b;
}

Buffer kick(float level) {
    Buffer b(samplesFor(0.3));
    Osc o;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        double hz = 48.0 + 110.0 * std::exp(-t / 0.03);
        b[i] = o.sine(hz) * adEnv(t, 0.001, 0.28) * level;
    }
    return b;
}

Buffer snare(float level, std::uint32_t seed) {
    Buffer b(samplesFor(0.22));
    Osc o;
    Noise n(seed);
    Svf f;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        float body = o.sine(190.0 - 40.0 * t) * adEnv(t, 0.001, 0.08);
        float rattle = f.highpass(n.next(), 1800.0) * adEnv(t, 0.001, 0.18);
        b[i] = (0.5f * body + 0.8f * rattle) * level;
    }
    return b;
}

Buffer hat(float level, double decay, std::uint32_t seed) {
    Buffer b(samplesFor(decay * 1.1));
    Noise n(seed);
    Svf f;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        b[i] = f.highpass(n.next(), 7000.0, 0.9) * adEnv(t, 0.0005, decay) * level;
    }
    return b;
}

std::size_t at(double seconds) { return samplesFor(seconds); }

// ---- Player car --------------------------------------------------------------------------

Buffer renderCount1() {
    Buffer b(samplesFor(0.22));
    Osc a, c;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        float tone = a.sine(880.0) + 0.3f * c.triangle(1760.0);
        b[i] = tone * adEnv(t, 0.004, 0.2);
    }
    fadeEdges(b, 0.0, 0.01);
    return b;
}

Buffer renderCount2() {
    Buffer b(samplesFor(0.7));
    Osc a, c, d;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        float tone = a.sine(1760.0) + 0.35f * c.triangle(1760.0 * 1.5) + 0.2f * d.sine(880.0);
        b[i] = tone * gateEnv(t, 0.004, 0.35, 0.35) * (0.7f + 0.3f * adEnv(t, 0.0, 0.1));
    }
    fadeEdges(b, 0.0, 0.01);
    return b;
}

// Petrol engine at its rest pitch: a 60 Hz firing note with uneven cylinders, an exhaust resonance
// that small phone speakers can reproduce, intake growl and a faint whine. Every periodic part has a
// whole number of cycles in the one-second loop.
Buffer renderEngineLoop() {
    const std::size_t loop = samplesFor(1.0);
    const std::size_t fade = samplesFor(0.08);
    Buffer b(loop + fade);
    Osc body, sub, whine, wobble;
    Noise n(0xE61E);
    Svf tone, exhaust, growl, airy;
    const double f0 = 60.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        double hz = f0 * (1.0 + 0.006 * wobble.sine(3.0));
        float firing = static_cast<float>(std::pow(0.5 + 0.5 * std::cos(2.0 * kPi * f0 * t), 6.0));
        float uneven = 0.75f + 0.25f * static_cast<float>(std::sin(2.0 * kPi * (f0 / 2.0) * t));
        float raw = body.saw(hz) + 0.7f * sub.square(hz * 2.0, 0.35);
        float main = (tone.lowpass(raw, 1100.0, 1.2) + 0.6f * exhaust.bandpass(raw, 480.0, 3.0)) * uneven;
        float rumble = growl.bandpass(n.next(), 320.0, 1.8) * firing * 1.6f;
        float hiss = airy.highpass(n.next(), 3000.0) * 0.03f;
        b[i] = softClip(1.2f * (main + rumble) + 0.05f * whine.sine(hz * 8.0) + hiss);
    }
    return makeSeamlessLoop(b, loop, fade);
}

Buffer renderPetrolPickup() {
    Buffer b;
    const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    for (int k = 0; k < 4; ++k) mixInto(b, bellNote(noteHz(notes[k]), k == 3 ? 0.5 : 0.25, 0.5f), at(0.065 * k));
    // A soft sparkle on top of the last note.
    Buffer sparkle = bellNote(noteHz(103), 0.25, 0.12f);
    mixInto(b, sparkle, at(0.2));
    b.resize(samplesFor(0.72));
    fadeEdges(b, 0.0, 0.03);
    return b;
}

// Metal bump: a body thump, a short crunch and ringing inharmonic panel partials.
Buffer renderImpact() {
    Buffer b(samplesFor(0.5));
    Osc thump;
    Osc partial[5];
    const double hz[5] = {523.0, 1187.0, 1711.0, 2463.0, 3310.0};
    const double dec[5] = {0.32, 0.22, 0.18, 0.12, 0.08};
    const float amp[5] = {0.35f, 0.3f, 0.22f, 0.16f, 0.1f};
    Noise n(0xB0B);
    Svf crunch;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        float body = thump.sine(45.0 + 90.0 * std::exp(-t / 0.04)) * adEnv(t, 0.001, 0.22);
        float noise = crunch.lowpass(n.next(), 2500.0 - 1500.0 * std::min(1.0, t / 0.1)) * adEnv(t, 0.0005, 0.09);
        float ring = 0.0f;
        for (int k = 0; k < 5; ++k) ring += amp[k] * partial[k].sine(hz[k]) * adEnv(t, 0.001, dec[k]);
        b[i] = softClip(1.8f * (1.3f * body + 1.1f * noise + ring));
    }
    fadeEdges(b, 0.0, 0.02);
    return b;
}

// Tyre skid: a rough, wavering squeal over hissing rubber.
Buffer renderBrake() {
    Buffer b(samplesFor(0.9));
    Osc s1, s2, s3, rough;
    Noise n(0x5C1D), jitter(0x77);
    Svf hiss, drift;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        double wander = drift.lowpass(jitter.next(), 6.0) * 4.0;  // slow pitch drift
        double hz = 1150.0 * (1.0 + 0.03 * wander) * (1.0 - 0.08 * t);
        float squeal = s1.sine(hz) + 0.45f * s2.sine(hz * 2.0) + 0.2f * s3.sine(hz * 3.0);
        squeal *= 0.7f + 0.3f * rough.sine(37.0);
        float rubber = hiss.bandpass(n.next(), 2600.0, 2.5) * 1.3f;
        float env = gateEnv(t, 0.03, 0.55, 0.33);
        b[i] = softClip((0.55f * squeal + rubber) * env);
    }
    fadeEdges(b, 0.0, 0.02);
    return b;
}

// Four-second start jingle at 120 beats a minute: two bars of C - F - G - C with lead, bass,
// chords and drums, ending on a ringing C chord.
Buffer renderStartJingle() {
    const double beat = 0.5;
    Buffer b(samplesFor(4.0));
    struct N { double midi, start, len; };
    const N lead[] = {
        {67, 0, 0.5},    {72, 0.5, 0.5}, {76, 1, 0.5},    {79, 1.5, 0.5}, {81, 2, 0.75}, {79, 2.75, 0.25},
        {77, 3, 0.5},    {81, 3.5, 0.5}, {79, 4, 0.5},    {77, 4.5, 0.25}, {76, 4.75, 0.25}, {74, 5, 0.5},
        {71, 5.5, 0.5},  {84, 6, 1.6},
    };
    for (const N& n : lead) mixInto(b, leadNote(n.midi, n.len * beat * 0.9, n.start >= 6 ? 0.2 : 0.05, 0.32f), at(n.start * beat));
    // Chords: root position triads, two beats each, the last one rings out.
    const double chords[4][3] = {{60, 64, 67}, {60, 65, 69}, {59, 62, 67}, {60, 64, 67}};
    for (int c = 0; c < 4; ++c)
        for (double m : chords[c])
            mixInto(b, brassNote(m, c == 3 ? 0.7 : 2 * beat * 0.95, c == 3 ? 0.25 : 0.05, 0.07f, 0.003), at(c * 2 * beat));
    // Bass: pumping eighths, root and octave.
    const double roots[4] = {36, 41, 43, 36};
    for (int e = 0; e < 12; ++e) {
        double root = roots[e / 4];
        mixInto(b, bassNote(root + (e % 2 ? 12 : 0), beat * 0.45, 0.35f), at(e * beat * 0.5));
    }
    mixInto(b, bassNote(36, 0.9, 0.4f), at(6 * beat));
    // Drums.
    for (int k = 0; k < 7; ++k) mixInto(b, kick(0.7f), at(k * beat));
    for (int k : {1, 3, 5}) mixInto(b, snare(0.35f, 0x51 + k), at(k * beat));
    mixInto(b, snare(0.3f, 0x99), at(5.5 * beat));
    mixInto(b, snare(0.3f, 0x9A), at(5.75 * beat));
    for (int k = 0; k < 12; ++k) mixInto(b, hat(k % 2 ? 0.12f : 0.08f, 0.05, 0x100 + k), at(k * beat * 0.5));
    mixInto(b, hat(0.22f, 0.9, 0xC0), at(6 * beat));  // crash on the last chord
    b.resize(samplesFor(4.0));
    for (float& s : b) s = softClip(s * 1.2f);
    fadeEdges(b, 0.0, 0.3);
    return b;
}

// ---- Race controller -----------------------------------------------------------------------

// Explosion: a deep thump, a roar whose brightness falls away, and crackling debris.
Buffer renderBoom() {
    Buffer b(samplesFor(1.6));
    Osc thump;
    Noise n(0xB00B), crack(0xC4AC);
    Svf roar, roar2, deb;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        float low = thump.sine(28.0 + 60.0 * std::exp(-t / 0.08)) * adEnv(t, 0.002, 0.6);
        double cutoff = 150.0 + 4500.0 * std::exp(-t / 0.18);
        float noise = n.next();
        float body = roar2.lowpass(roar.lowpass(noise, cutoff, 0.9), cutoff * 1.3, 0.7) * adEnv(t, 0.003, 1.45) * 2.2f;
        float c = crack.next();
        float debris = (std::fabs(c) > 0.994f ? c : 0.0f) * static_cast<float>(std::exp(-t / 0.35)) * 3.0f;
        debris = deb.bandpass(debris, 1800.0, 0.8);
        b[i] = softClip(2.2f * (1.4f * low + body + debris));  // driven hard: a dense, loud blast
    }
    fadeEdges(b, 0.0, 0.05);
    return b;
}

// Low-fuel warning: two short beeps and a rest; the game repeats it while fuel is low.
Buffer renderPetrolLow() {
    Buffer b(samplesFor(0.8));
    for (double start : {0.0, 0.2}) {
        Buffer beep(samplesFor(0.14));
        Osc a, c;
        Svf f;
        for (std::size_t i = 0; i < beep.size(); ++i) {
            double t = i * kDt;
            float tone = a.square(988.0, 0.5) * 0.6f + c.sine(1976.0) * 0.3f;
            beep[i] = f.lowpass(tone, 3500.0) * gateEnv(t, 0.004, 0.11, 0.03);
        }
        mixInto(b, beep, at(start));
    }
    b.resize(samplesFor(0.8));
    return b;
}

// Round passed: a brass fanfare, ta-ta-ta-taa, ta-DAAA, over a timpani roll.
Buffer renderPassRound() {
    Buffer b;
    struct N { double midi, start, len; };
    const N notes[] = {{67, 0.0, 0.1}, {67, 0.12, 0.1}, {67, 0.24, 0.1}, {72, 0.36, 0.26}, {67, 0.66, 0.12}};
    for (const N& n : notes) mixInto(b, brassNote(n.midi, n.len, 0.06, 0.5f), at(n.start));
    for (double m : {60.0, 64.0, 67.0, 72.0, 76.0}) mixInto(b, brassNote(m, 0.85, 0.35, 0.22f), at(0.8));
    // Timpani hits on the first beat and the final chord.
    for (double st : {0.0, 0.8}) {
        Buffer timp(samplesFor(0.9));
        Osc o;
        for (std::size_t i = 0; i < timp.size(); ++i) {
            double t = i * kDt;
            timp[i] = o.sine(98.0 - 8.0 * std::exp(-t / 0.05)) * adEnv(t, 0.002, 0.8) * 0.6f;
        }
        mixInto(b, timp, at(st));
    }
    mixInto(b, hat(0.25f, 1.1, 0xFA), at(0.8));
    for (float& s : b) s = softClip(s);
    b.resize(samplesFor(2.0));
    fadeEdges(b, 0.0, 0.2);
    return b;
}

// Game over: a sad trombone phrase falling by semitones, the last note wavering and fading.
Buffer renderGameOver() {
    Buffer b;
    const double notes[4] = {67, 66, 65, 64};
    for (int k = 0; k < 4; ++k) {
        bool last = k == 3;
        mixInto(b, brassNote(notes[k] - 12, last ? 1.0 : 0.38, last ? 0.5 : 0.08, 0.6f, last ? 0.02 : 0.004), at(0.5 * k));
    }
    b.resize(samplesFor(3.0));
    for (float& s : b) s = softClip(s);
    fadeEdges(b, 0.0, 0.3);
    return b;
}

// UI click: a crisp tick with a tiny tonal body.
Buffer renderClick() {
    Buffer b(samplesFor(0.06));
    Osc o;
    Noise n(0xC11C);
    Svf f;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        float tick = f.highpass(n.next(), 3000.0) * adEnv(t, 0.0002, 0.008);
        float body = o.sine(1700.0 - 6000.0 * t) * adEnv(t, 0.0005, 0.04);
        b[i] = 0.8f * tick + 0.7f * body;
    }
    fadeEdges(b, 0.0, 0.005);
    return b;
}

// Bonus flight: air rushing past, its band sweeping up and back down as the hero flies by.
Buffer renderSuperman() {
    Buffer b(samplesFor(1.4));
    Noise n(0x5A5A), n2(0x6B6B);
    Svf band, band2, air;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = i * kDt;
        double x = t / 1.4;
        double centre = 350.0 + 2600.0 * std::pow(std::sin(kPi * std::pow(x, 0.8)), 2.0);
        float env = static_cast<float>(std::pow(std::sin(kPi * std::pow(x, 0.7)), 1.5));
        float w1 = band.bandpass(n.next(), centre, 1.6);
        float w2 = band2.bandpass(n2.next(), centre * 1.5, 2.5);
        float hiss = air.highpass(n.next(), 5000.0) * 0.15f;
        b[i] = (w1 + 0.6f * w2 + hiss) * env;
    }
    fadeEdges(b, 0.01, 0.02);
    return b;
}

// ---- Trucks ------------------------------------------------------------------------------

// Deep diesel: a 24 Hz firing note with knocking combustion clatter, one-second seamless loop.
Buffer renderTruckEngine() {
    const std::size_t loop = samplesFor(1.0);
    const std::size_t fade = samplesFor(0.08);
    Buffer b(loop + fade);
    Osc body, sub, wobble;
    Noise n(0xD1E5), m(0xD1E6);
    Svf tone, knock, rumble;
    const double f0 = 26.0;
    // Start half a firing cycle in, so the loop point falls between two knocks, where it is quiet.
    const double start = 0.5 / f0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = start + i * kDt;
        double hz = f0 * (1.0 + 0.004 * wobble.sine(2.0));
        double phase = std::fmod(f0 * t, 1.0);
        float burst = static_cast<float>(std::exp(-phase / 0.08));
        float uneven = 0.8f + 0.2f * static_cast<float>(std::sin(2.0 * kPi * (f0 / 4.0) * t));
        float raw = body.saw(hz) + 0.8f * sub.square(hz * 2.0, 0.4);
        float main = tone.lowpass(raw, 650.0, 1.4) * uneven;
        float clatter = knock.bandpass(n.next(), 1400.0, 1.5) * burst * 0.9f;
        float growl = rumble.lowpass(m.next(), 140.0) * 2.0f * burst;
        b[i] = softClip(1.3f * main + clatter + growl);
    }
    return makeSeamlessLoop(b, loop, fade);
}

}  // namespace

const std::vector<ClipSpec>& clipTable() {
    static const std::vector<ClipSpec> table = {
        {"count1", false, 0.22, -3.0, renderCount1},
        {"count2", false, 0.7, -3.0, renderCount2},
        {"engine_loop", true, 1.0, -6.0, renderEngineLoop},
        {"petrol_pickup", false, 0.72, -3.0, renderPetrolPickup},
        {"impact", false, 0.5, -3.0, renderImpact},
        {"brake", false, 0.9, -6.0, renderBrake},
        {"start_jingle", false, 4.0, -3.0, renderStartJingle},
        {"boom", false, 1.6, -3.0, renderBoom},
        {"petrol_low", false, 0.8, -6.0, renderPetrolLow},
        {"pass_round", false, 2.0, -3.0, renderPassRound},
        {"gameover", false, 3.0, -3.0, renderGameOver},
        {"click", false, 0.06, -4.0, renderClick},
        {"superman", false, 1.4, -3.0, renderSuperman},
        {"truck_engine", true, 1.0, -6.0, renderTruckEngine},
    };
    return table;
}

Buffer renderClip(const ClipSpec& spec) {
    Buffer b = spec.render();
    removeDc(b, spec.loop);
    normalise(b, spec.peakDb);
    return b;
}

const ClipSpec* findClip(std::string_view name) {
    for (const ClipSpec& c : clipTable())
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace sfx
