// Sound sources (state kept by the null output), the mixer, and the synthesised clips.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/sound_synth.h"
#include "test_support.h"

namespace cb::test {
namespace {

constexpr int kClipRate = 1000;  // Hz: one sample per millisecond keeps positions readable

AudioClip& constantClip(Engine& engine, const std::string& name, float seconds, float value = 0.5f) {
    return engine.assets().named<AudioClip>(name, name, kClipRate, std::vector<float>(size_t(seconds * kClipRate), value));
}

struct SourceWorld {
    SourceWorld() {
        source = &w.scene().createObject("Bus").addComponent<AudioSource>();
        source->clip = &constantClip(w.engine, "engine", 1.0f);
        source->loop = true;
    }
    // Headless frames of 1/60 s: sources advance themselves by frame time.
    void advance(float seconds) { w.engine.runFrames(int(std::lround(seconds * 60))); }
    EngineWithScene w;
    AudioSource* source = nullptr;
};

TEST(AudioSource, OneShotsOverlayWithoutInterruptingTheClip) {
    SourceWorld s;
    s.source->play();
    s.advance(0.25f);
    AudioClip& door = constantClip(s.w.engine, "door", 0.5f);
    AudioClip& click = constantClip(s.w.engine, "click", 0.1f);
    s.source->playOneShot(&door, 0.8f);
    s.source->playOneShot(&click, 0.8f);
    s.advance(0.05f);
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_NEAR(s.source->position, 300, 1e-3);  // the clip ran on
    ASSERT_EQ(s.source->oneShots.size(), 2u);     // both overlays alive at once
    s.advance(0.1f);
    ASSERT_EQ(s.source->oneShots.size(), 1u);  // the click is over, the door goes on
    EXPECT_EQ(s.source->oneShots[0].clip.get(), &door);
    s.advance(0.5f);
    EXPECT_TRUE(s.source->oneShots.empty());
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_NEAR(s.source->position, 900, 1e-3);
}

TEST(AudioSource, PauseKeepsThePositionAndLoopsWrap) {
    SourceWorld s;
    s.source->play();
    s.advance(0.4f);
    s.source->pause();
    s.advance(2.0f);
    EXPECT_FALSE(s.source->isPlaying());
    EXPECT_TRUE(s.source->isPaused());
    EXPECT_NEAR(s.source->position, 400, 1e-3);
    s.source->unPause();
    s.advance(0.7f);
    EXPECT_NEAR(s.source->position, 100, 1e-3);  // 1.1 s into a 1 s loop
    s.source->loop = false;
    s.advance(1.0f);
    EXPECT_FALSE(s.source->isPlaying());  // a clip that is not looped ends
    s.w.engine.clock().timeScale = 0;  // pausing the game does not pause its sound
    s.source->pitch = 2;
    s.source->play();
    s.advance(0.25f);
    EXPECT_NEAR(s.source->position, 500, 1e-3);
}

TEST(AudioSource, AudibleWhenItsClipOrAnOneShotCanBeHeard) {
    struct Case {
        const char* what;
        std::function<void(AudioSource&, AudioClip& shot)> set;
        bool audible;
    };
    const std::vector<Case> cases = {
        {"never played", [](AudioSource&, AudioClip&) {}, false},
        {"playing", [](AudioSource& a, AudioClip&) { a.play(); }, true},
        {"paused", [](AudioSource& a, AudioClip&) { a.play(); a.pause(); }, false},
        {"stopped", [](AudioSource& a, AudioClip&) { a.play(); a.stop(); }, false},
        {"playing at volume 0", [](AudioSource& a, AudioClip&) { a.volume = 0; a.play(); }, false},
        {"stopped with a one-shot", [](AudioSource& a, AudioClip& shot) { a.stop(); a.playOneShot(&shot); }, true},
        {"one-shot at volume scale 0", [](AudioSource& a, AudioClip& shot) { a.playOneShot(&shot, 0); }, false},
        {"switched off", [](AudioSource& a, AudioClip& shot) { a.play(); a.playOneShot(&shot); a.setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SourceWorld s;
        c.set(*s.source, constantClip(s.w.engine, "shot", 0.5f));
        EXPECT_EQ(s.source->isAudible(), c.audible);
    }
}

TEST(AudioMixer, MixesVoicesWithVolumePitchAndLoops) {
    const auto ramp = std::make_shared<const std::vector<float>>(std::vector<float>{0.0f, 0.1f, 0.2f, 0.3f});
    const auto flat = std::make_shared<const std::vector<float>>(std::vector<float>(8, 0.5f));
    AudioMixer mixer(4, 2);  // 4 Hz stereo: one clip sample per output frame at pitch 1
    mixer.setVoices({{{1, 1, 0}, ramp, 4, 1.0f, 1.0f, true, false, 0},
                     {{1, 1, 1}, flat, 4, 0.5f, 1.0f, false, false, 0},
                     {{2, 1, 0}, flat, 4, 1.0f, 1.0f, false, true, 0}});  // paused: silent
    std::vector<float> out(12, 9.0f);
    mixer.mix(out.data(), 6);
    const float expected[] = {0.25f, 0.35f, 0.45f, 0.55f, 0.25f, 0.35f};  // the ramp loops; both channels alike
    for (int f = 0; f < 6; ++f) {
        EXPECT_NEAR(out[size_t(2 * f)], expected[f], 1e-6f) << f;
        EXPECT_EQ(out[size_t(2 * f)], out[size_t(2 * f + 1)]);
    }
    // The next frame's list keeps positions of voices already playing.
    mixer.setVoices({{{1, 1, 0}, ramp, 4, 1.0f, 2.0f, true, false, 0}});
    mixer.mix(out.data(), 2);
    EXPECT_NEAR(out[0], 0.2f, 1e-6f);  // at sample 2, stepping 2 at pitch 2
    EXPECT_NEAR(out[2], 0.0f, 1e-6f);
    // The player's master volume scales the whole mix; out of range it is held to 0..1.
    for (auto [master, expect] : {std::pair{0.5f, 0.1f}, std::pair{3.0f, 0.2f}, std::pair{-1.0f, 0.0f}}) {
        setMasterVolume(master);
        AudioMixer fresh(4, 2);
        fresh.setVoices({{{3, 1, 0}, ramp, 4, 1.0f, 1.0f, true, false, 0}});
        fresh.mix(out.data(), 3);
        EXPECT_NEAR(out[4], expect, 1e-6f) << master;  // the ramp's third sample, 0.2
    }
    setMasterVolume(1);
}

TEST(AudioMixer, VoicesFollowTheScenesSources) {
    SourceWorld s;
    ClipCache clips;
    EXPECT_TRUE(voicesOf(s.w.scene().findAll<AudioSource>(), clips).empty());
    s.source->play();
    s.source->playOneShot(&constantClip(s.w.engine, "door", 0.5f), 0.8f);
    s.source->volume = 0.5f;
    const auto voices = voicesOf(s.w.scene().findAll<AudioSource>(), clips);
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_TRUE(voices[0].loop);
    EXPECT_FLOAT_EQ(voices[1].volume, 0.4f);
    EXPECT_FALSE(voices[1].loop);
    EXPECT_FALSE(voices[0].key == voices[1].key);
    const VoiceKey first = voices[0].key;
    s.source->play();  // from the start again: a new voice
    EXPECT_FALSE(voicesOf(s.w.scene().findAll<AudioSource>(), clips)[0].key == first);
}

TEST(SoundSynth, ClipsAreCachedAudibleAndLoopsRunOnSeamlessly) {
    const Sound loops[] = {Sound::DieselEngine, Sound::BusHorn, Sound::Indicator, Sound::Wiper, Sound::Rain};
    EngineWithScene w;
    for (int i = 0; i <= int(Sound::UiClick); ++i) {
        const Sound sound = Sound(i);
        AudioClip& clip = soundClip(w.engine.assets(), sound);
        SCOPED_TRACE(clip.name);
        EXPECT_EQ(&soundClip(w.engine.assets(), sound), &clip);
        EXPECT_EQ(clip.sampleRate, kSynthSampleRate);
        ASSERT_GT(clip.samples.size(), 100u);
        double energy = 0;
        float peak = 0, largestStep = 0;
        for (size_t k = 0; k < clip.samples.size(); ++k) {
            const float x = clip.samples[k];
            energy += double(x) * x;
            peak = std::max(peak, std::abs(x));
            if (k) largestStep = std::max(largestStep, std::abs(x - clip.samples[k - 1]));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(std::sqrt(energy / double(clip.samples.size())), 0.01);
        if (std::find(std::begin(loops), std::end(loops), sound) != std::end(loops)) {
            // Round the seam the wave moves no more than it does anywhere inside.
            EXPECT_LE(std::abs(clip.samples.front() - clip.samples.back()), largestStep * 1.01f);
        }
    }
}

TEST(SoundSynth, ClipsSynthesisedAheadAreTheClipsSynthesisedOnDemand) {
    synthesiseSoundsAhead();
    synthesiseSoundsAhead();  // once per process: a second start changes nothing
    for (int run = 0; run < 2; ++run) {  // each engine its own copies
        EngineWithScene w;
        for (int i = 0; i <= int(Sound::UiClick); ++i)
            EXPECT_EQ(soundClip(w.engine.assets(), Sound(i)).samples, synthesise(Sound(i))) << i;
    }
}

// Power of one frequency in the clip (Goertzel), per sample.
double powerAt(const AudioClip& clip, float hz) {
    const double w = 2 * std::numbers::pi * hz / clip.sampleRate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : clip.samples) {
        const double s0 = x + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / double(clip.samples.size());
}

// A rough check that each clip is made of what it should be: horns of their notes,
// hisses of high noise, the engine of low knocks.
TEST(SoundSynth, ClipsCarryTheirCharacteristicFrequencies) {
    struct Case {
        Sound sound;
        float strong;  // Hz
        float weak;    // Hz, at least ten times weaker
    };
    const Case cases[] = {
        {Sound::BusHorn, 310, 350},     {Sound::BusHorn, 392, 350},   {Sound::CarHorn, 440, 500},
        {Sound::CarHorn, 554, 500},     {Sound::AirBrake, 4200, 200}, {Sound::DieselEngine, 144, 6000},
        {Sound::Indicator, 2400, 5000}, {Sound::Rain, 2000, 60},
    };
    EngineWithScene w;
    for (const Case& c : cases) {
        const AudioClip& clip = soundClip(w.engine.assets(), c.sound);
        SCOPED_TRACE(clip.name);
        EXPECT_GT(powerAt(clip, c.strong), 10 * powerAt(clip, c.weak));
    }
}

}  // namespace
}  // namespace cb::test
