// Sound on an SDL2 audio device: 44.1 kHz stereo float, mixed by AudioMixer in
// SDL's audio callback. Each frame the main thread hands the mixer the voices of
// the scene's sources (which advance their own state).
//
// Machines without sound hardware fail to open ALSA; then the audio subsystem is
// restarted on SDL's dummy driver, and if even that fails the null output is used.
#include <SDL.h>

#include "platform/audio/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/scene.h"

namespace cb {

namespace {

constexpr int kRate = 44100;       // Hz
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;  // about 23 ms of latency

class SdlAudio final : public AudioOutput {
public:
    SdlAudio() : mixer_(kRate, kChannels) {}
    ~SdlAudio() override {
        if (device_) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open() {
        if (tryOpen()) return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        return tryOpen();
    }

    void update(Scene* scene, float) override {
        mixer_.setVoices(scene ? voicesOf(scene->findAll<AudioSource>(), clips_) : std::vector<Voice>{});
    }

private:
    bool tryOpen() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_F32SYS;
        want.channels = kChannels;
        want.samples = kBufferFrames;
        want.callback = &SdlAudio::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    static void callback(void* self, Uint8* stream, int bytes) {
        auto* audio = static_cast<SdlAudio*>(self);
        const int frames = bytes / int(sizeof(float) * kChannels);
        audio->mixer_.mix(reinterpret_cast<float*>(stream), frames);
    }

    AudioMixer mixer_;
    ClipCache clips_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> makeSdlAudio() {
    auto audio = std::make_unique<SdlAudio>();
    if (audio->open()) return audio;
    SDL_Log("AUDIO: no audio device could be opened; playing silently");
    return makeNullAudio();
}

}  // namespace cb
