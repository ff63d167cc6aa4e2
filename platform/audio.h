// Sound as the game sees it: clips and sources. A source plays its own clip
// (volume, pitch, looping, play, pause, stop) and overlays one-shots that never
// interrupt that clip. Sources only keep state; the audio output (SDL mixer in a
// window, null when headless) reads every live source of the scene each frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"

namespace cb {

class Scene;

// Mono samples in [-1, 1]; synthesised by the game at start-up.
class AudioClip final : public Object {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples)
        : name(std::move(name)), sampleRate(sampleRate), samples(std::move(samples)) {}
    std::string name;
    int sampleRate;
    std::vector<float> samples;

    float length() const { return sampleRate ? float(samples.size()) / float(sampleRate) : 0; }
    std::string displayName() const override { return name; }
};

class AudioSource final : public Component {
    CB_COMPONENT(AudioSource)
public:
    Ref<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;

    void play();       // from the start
    void pause();      // keeps the position
    void unPause();
    void stop();
    void playOneShot(Ref<AudioClip> clip, float volumeScale = 1);
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

    // Playback state the output advances (seconds into the clip, live one-shots).
    struct OneShot {
        Ref<AudioClip> clip;
        float volumeScale;
        double position;  // samples
    };
    double position = 0;  // samples into `clip`
    std::vector<OneShot> oneShots;
    // Advances headless playback by `seconds` (the null output calls it each frame).
    void advance(float seconds);

    void inspect(Inspector& in) override;
    void onEnable() override;
    void onDisable() override;

private:
    bool playing_ = false;
    bool paused_ = false;
};

// The mixer: reads the scene's sources once per frame.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void update(Scene* scene, float dt) = 0;
};

std::unique_ptr<AudioOutput> makeNullAudio();

}  // namespace cb
