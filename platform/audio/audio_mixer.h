// The software mixer behind the SDL audio output: the main thread hands it the
// voices that should sound (each source's own clip and its one-shots) once a
// frame; the audio thread mixes them, resampling by clip rate and pitch, looping
// where asked. Voices the mixer already plays keep their own position, so the
// sound never jumps when the game's frame timing wobbles.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace cb {

class AudioClip;
class AudioSource;

struct VoiceKey {
    uint32_t index = 0, generation = 0;  // the source's object id
    uint32_t serial = 0;                 // even: its own clip (play serial); odd: a one-shot
    bool operator==(const VoiceKey&) const = default;
};

struct Voice {
    VoiceKey key;
    std::shared_ptr<const std::vector<float>> samples;  // mono, [-1, 1]
    int sampleRate = 0;                                  // of the clip, Hz
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool paused = false;
    double position = 0;  // samples into the clip where a new voice starts
};

// Copies of clip samples the audio thread may read whatever the game does with
// the clip objects.
class ClipCache {
public:
    std::shared_ptr<const std::vector<float>> samplesOf(const AudioClip& clip);

private:
    std::unordered_map<uint64_t, std::shared_ptr<const std::vector<float>>> cache_;
};

// The voices of these sources (a scene's live ones, in its order).
std::vector<Voice> voicesOf(const std::vector<AudioSource*>& sources, ClipCache& clips);

class AudioMixer {
public:
    AudioMixer(int outputRate, int channels) : rate_(outputRate), channels_(channels) {}
    // Main thread.
    void setVoices(std::vector<Voice> wanted);
    // Audio thread: writes `frames` interleaved frames, replacing the buffer's contents.
    void mix(float* out, int frames);

private:
    int rate_;
    int channels_;
    std::mutex mutex_;
    std::vector<Voice> voices_;
};

}  // namespace cb
