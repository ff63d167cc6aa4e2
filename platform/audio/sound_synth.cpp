// The synthesised clips. Every recipe works on a buffer of mono samples at
// kSynthSampleRate: t is the time in seconds of sample i. Loops use only
// frequencies with a whole number of cycles in the loop, and their noise is
// filtered around the ring, so the last sample runs on into the first.
// A fixed-seed generator of our own keeps the game's Random untouched.
#include "platform/audio/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <iterator>
#include <mutex>
#include <numbers>
#include <vector>

#include "platform/core/engine.h"

namespace cb {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = float(kSynthSampleRate);

using Samples = std::vector<float>;

class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    float operator()() {  // uniform in [-1, 1]
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_) / 2147483648.0f - 1.0f;
    }
    float uniform(float lo, float hi) { return lo + (hi - lo) * ((*this)() * 0.5f + 0.5f); }

private:
    uint32_t state_;
};

// RBJ biquad; bandpass (0 dB peak) or lowpass.
class Biquad {
public:
    static Biquad bandpass(float hz, float q) {
        const float w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        return Biquad(alpha / a0, 0, -alpha / a0, -2 * std::cos(w) / a0, (1 - alpha) / a0);
    }
    static Biquad lowpass(float hz, float q = 0.7071f) {
        const float w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        return Biquad((1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0);
    }
    static Biquad highpass(float hz, float q = 0.7071f) {
        const float w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        return Biquad((1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0);
    }
    float operator()(float x) {
        const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    Biquad(float b0, float b1, float b2, float a1, float a2) : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2) {}
    float b0_, b1_, b2_, a1_, a2_;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

Samples silence(float seconds) { return Samples(size_t(seconds * kRate), 0.0f); }
float timeOf(size_t i) { return float(i) / kRate; }

// Runs the filters over `in`; `ring` runs them twice around the buffer so that
// the result is periodic (a loop without a seam).
Samples filtered(const Samples& in, std::vector<Biquad> filters, bool ring) {
    const size_t n = in.size();
    Samples out(n);
    const size_t passes = ring ? 2 : 1;
    for (size_t k = 0; k < passes * n; ++k) {
        float x = in[k % n];
        for (Biquad& f : filters) x = f(x);
        out[k % n] = x;
    }
    return out;
}

Samples ringFiltered(const Samples& in, Biquad filter) { return filtered(in, {filter}, true); }

Samples filteredNoise(size_t n, uint32_t seed, std::vector<Biquad> filters, bool ring) {
    Noise noise(seed);
    Samples white(n);
    for (float& s : white) s = noise();
    return filtered(white, std::move(filters), ring);
}

void normalize(Samples& s, float peak) {
    float m = 0;
    for (float x : s) m = std::max(m, std::abs(x));
    if (m > 0)
        for (float& x : s) x *= peak / m;
}

// A short decaying sine ping added at `at` seconds (wrapping round in loops).
void addPing(Samples& s, float at, float hz, float decayPerSecond, float amplitude, bool wrap) {
    const size_t start = size_t(at * kRate);
    const size_t length = size_t(std::min(8.0f / decayPerSecond, 1.0f) * kRate);
    for (size_t k = 0; k < length; ++k) {
        const size_t i = wrap ? (start + k) % s.size() : start + k;
        if (i >= s.size()) break;
        const float t = timeOf(k);
        s[i] += amplitude * std::sin(kTwoPi * hz * t) * std::exp(-decayPerSecond * t);
    }
}

// Harmonic-rich horn tone (1/n harmonics) at each frequency, soft-clipped for the
// brassy edge of a compressed-air or electric horn.
Samples hornTones(float seconds, std::initializer_list<float> frequencies, float drive) {
    Samples s = silence(seconds);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        float x = 0;
        for (float f : frequencies)
            for (int n = 1; n <= 8; ++n) x += std::sin(kTwoPi * f * float(n) * t) / float(n);
        s[i] = std::tanh(drive * x / float(frequencies.size()));
    }
    return s;
}

// A six-cylinder diesel: 48 firings a second at pitch 1 (24 at the bus's idle
// pitch of 0.5). Each firing is a low knock, a short metallic clatter (the
// diesel's tick) and some combustion noise, a little uneven from cylinder to
// cylinder, over a low rumble of the engine cycle. One second long.
Samples dieselEngine() {
    constexpr float kFirings = 48;  // Hz
    constexpr std::array<float, 6> kCylinder = {1.0f, 0.82f, 0.93f, 0.78f, 0.9f, 0.86f};
    Samples s = silence(1.0f);
    const Samples grit = filteredNoise(s.size(), 7, {Biquad::bandpass(700, 0.8f)}, true);
    const Samples clatter = filteredNoise(s.size(), 13, {Biquad::bandpass(2200, 1.5f)}, true);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        const float cycles = t * kFirings;
        const float phase = cycles - std::floor(cycles);
        const float amp = kCylinder[size_t(cycles) % kCylinder.size()];
        const float knock = std::exp(-phase * 5) * (0.6f * std::sin(kTwoPi * phase * 3) + 0.3f * std::sin(kTwoPi * phase * 5));
        const float tick = clatter[i] * std::exp(-phase * 25) * 0.6f;
        const float combustion = grit[i] * std::exp(-phase * 10) * 0.4f;
        const float rumble = 0.18f * std::sin(kTwoPi * 8 * t) + 0.22f * std::sin(kTwoPi * 24 * t + 0.7f);
        const float whine = 0.015f * std::sin(kTwoPi * 1200 * t);
        s[i] = amp * (knock + tick + combustion) + rumble + whine;
    }
    s = ringFiltered(s, Biquad::lowpass(4500));
    normalize(s, 0.7f);
    return s;
}

// Compressed air escaping: high, hissing noise with a sharp first burst.
Samples airBrake() {
    Samples s = filteredNoise(size_t(1.1f * kRate), 11, {Biquad::highpass(1500), Biquad::bandpass(4200, 0.6f)}, false);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        const float attack = std::min(t / 0.01f, 1.0f);
        const float burst = 1.0f + 1.5f * std::exp(-t * 25);
        const float tail = std::clamp((1.1f - t) / 0.15f, 0.0f, 1.0f);
        s[i] *= attack * burst * std::exp(-t * 2.5f) * tail;
    }
    normalize(s, 0.6f);
    return s;
}

// A two-note air horn (310 and 392 Hz: whole cycles in half a second).
Samples busHorn() {
    Samples s = hornTones(0.5f, {310, 392}, 1.8f);
    normalize(s, 0.6f);
    return s;
}

// A pneumatic door: a swish of air while the leaves move, then the thump of
// the leaves closing against their stops and a little rattle.
Samples busDoor() {
    Samples s = filteredNoise(size_t(1.4f * kRate), 23, {Biquad::bandpass(2500, 0.8f)}, false);
    const Samples rumble = filteredNoise(s.size(), 29, {Biquad::lowpass(300)}, false);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        const float swish = t < 0.9f ? std::sqrt(std::sin(std::numbers::pi_v<float> * t / 0.9f)) : 0.0f;
        s[i] = s[i] * swish * 0.6f + rumble[i] * swish * 0.8f;
    }
    addPing(s, 0.92f, 65, 18, 1.0f, false);   // thump
    addPing(s, 0.92f, 1900, 220, 0.3f, false);  // contact click
    addPing(s, 1.0f, 420, 60, 0.15f, false);   // rattle
    addPing(s, 1.05f, 380, 70, 0.1f, false);
    normalize(s, 0.7f);
    return s;
}

// A flasher relay: tick as the lamps come on, a softer tock as they go off.
Samples indicator() {
    Samples s = silence(0.72f);
    addPing(s, 0.0f, 2400, 400, 1.0f, true);
    addPing(s, 0.0f, 900, 150, 0.5f, true);
    addPing(s, 0.36f, 1500, 400, 0.6f, true);
    addPing(s, 0.36f, 600, 150, 0.3f, true);
    Noise noise(31);
    for (size_t k = 0; k < size_t(0.005f * kRate); ++k) {
        s[k] += noise() * 0.4f * std::exp(-timeOf(k) * 600);
        s[k + size_t(0.36f * kRate)] += noise() * 0.25f * std::exp(-timeOf(k) * 600);
    }
    normalize(s, 0.5f);
    return s;
}

// One wiper cycle (there and back, 1.6 s): rubber swishing over wet glass, a
// faint squeak at speed, the motor's hum and a knock at each reversal.
Samples wiper() {
    Samples s = filteredNoise(size_t(1.6f * kRate), 37, {Biquad::bandpass(1200, 1.2f)}, true);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        const float sweep = std::pow(std::sin(std::numbers::pi_v<float> * t / 0.8f), 2.0f);
        const float squeak = 0.08f * std::pow(sweep, 4.0f) * std::sin(kTwoPi * 880 * t + 0.3f * std::sin(kTwoPi * 5 * t));
        s[i] = s[i] * sweep * 0.8f + squeak + 0.05f * std::sin(kTwoPi * 100 * t);
    }
    addPing(s, 0.0f, 120, 40, 0.3f, true);
    addPing(s, 0.8f, 120, 40, 0.3f, true);
    normalize(s, 0.4f);
    return s;
}

// A rocker switch: two quick contacts.
Samples switchClick() {
    Samples s = silence(0.06f);
    Noise noise(41);
    for (size_t i = 0; i < s.size(); ++i) s[i] = noise() * std::exp(-timeOf(i) * 900);
    addPing(s, 0.0f, 3200, 500, 0.6f, false);
    addPing(s, 0.008f, 2600, 700, 0.3f, false);
    normalize(s, 0.6f);
    return s;
}

// Rain on a roof: a soft bed of hiss and many small drops (two-second loop).
Samples rain() {
    Samples s = filteredNoise(size_t(2.0f * kRate), 43, {Biquad::lowpass(3000), Biquad::highpass(300)}, true);
    for (float& x : s) x *= 0.3f;
    Noise noise(47);
    for (int drop = 0; drop < 160; ++drop)
        addPing(s, noise.uniform(0, 2.0f), noise.uniform(2000, 6000), 140, noise.uniform(0.05f, 0.25f), true);
    normalize(s, 0.5f);
    return s;
}

// A car's horn: two electric horn notes together.
Samples carHorn() {
    Samples s = hornTones(0.7f, {440, 554}, 2.2f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        s[i] *= std::min(t / 0.015f, 1.0f) * std::clamp((0.7f - t) / 0.06f, 0.0f, 1.0f);
    }
    normalize(s, 0.6f);
    return s;
}

// A collision: a loud noisy impact with a low thump, ringing sheet metal, and
// glass tinkling down afterwards.
Samples crash() {
    Samples s = filteredNoise(size_t(1.8f * kRate), 53, {Biquad::lowpass(4000)}, false);
    for (size_t i = 0; i < s.size(); ++i) s[i] *= std::exp(-timeOf(i) * 6);
    addPing(s, 0.0f, 55, 8, 1.2f, false);
    const float partials[] = {410, 1130, 1870, 2750, 3620};
    for (size_t p = 0; p < std::size(partials); ++p) addPing(s, 0.0f, partials[p], 2.0f + float(p), 0.25f, false);
    Noise noise(59);
    for (int shard = 0; shard < 60; ++shard)
        addPing(s, noise.uniform(0.05f, 0.9f), noise.uniform(4000, 9000), 60, noise.uniform(0.05f, 0.2f), false);
    normalize(s, 0.9f);
    return s;
}

Samples uiClick() {
    Samples s = silence(0.04f);
    Noise noise(61);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * noise() * std::exp(-timeOf(i) * 1500);
    addPing(s, 0.0f, 1800, 180, 1.0f, false);
    normalize(s, 0.5f);
    return s;
}

struct Recipe {
    std::string_view name;
    Samples (*make)();
};

// By Sound, in its order.
constexpr Recipe kRecipes[] = {
    {"sfx.diesel_engine", dieselEngine}, {"sfx.air_brake", airBrake}, {"sfx.bus_horn", busHorn},
    {"sfx.bus_door", busDoor},           {"sfx.indicator", indicator}, {"sfx.wiper", wiper},
    {"sfx.switch", switchClick},         {"sfx.rain", rain},           {"sfx.car_horn", carHorn},
    {"sfx.crash", crash},                {"sfx.ui_click", uiClick},
};
constexpr size_t kSoundCount = std::size(kRecipes);
static_assert(kSoundCount == size_t(Sound::UiClick) + 1, "every sound has its recipe");

const Recipe& recipeOf(Sound sound) { return kRecipes[static_cast<size_t>(sound)]; }

// The clips synthesised ahead, by Sound; not valid until synthesiseSoundsAhead.
std::shared_future<std::vector<Samples>>& soundsAhead() {
    static std::shared_future<std::vector<Samples>> ahead;
    return ahead;
}

}  // namespace

std::vector<float> synthesise(Sound sound) { return recipeOf(sound).make(); }

void synthesiseSoundsAhead() {
    static std::once_flag started;
    std::call_once(started, [] {
        soundsAhead() = std::async(std::launch::async, [] {
                            std::vector<Samples> all;
                            for (size_t i = 0; i < kSoundCount; ++i) all.push_back(synthesise(Sound(i)));
                            return all;
                        }).share();
    });
}

AudioClip& soundClip(Assets& assets, Sound sound) {
    const Recipe& recipe = recipeOf(sound);
    const std::string key(recipe.name);
    if (AudioClip* clip = assets.find<AudioClip>(key)) return *clip;
    const auto& ahead = soundsAhead();
    return assets.named<AudioClip>(key, key, kSynthSampleRate,
                                   ahead.valid() ? ahead.get()[size_t(sound)] : synthesise(sound));
}

}  // namespace cb
