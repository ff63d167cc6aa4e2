// The SDL output end to end, on SDL's disk driver (raw float samples to a file).
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/audio/audio.h"
#include "test_support.h"

namespace cb::test {
namespace {

// Samples in the driver's file that carry the clip at half volume.
size_t loudSamples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    size_t loud = 0;
    float x = 0;
    while (in.read(reinterpret_cast<char*>(&x), sizeof x)) loud += std::abs(x - 0.25f) < 1e-4f ? 1 : 0;
    return loud;
}

TEST(AudioSdl, MixesPlayingSourcesIntoTheDevice) {
    const std::string file = testing::TempDir() + "citybus_audio_test.raw";
    std::remove(file.c_str());
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "1", 1);  // ms between buffers: no need to wait in real time
    constexpr size_t kWanted = 2000;           // a thousand frames of the clip on both channels
    size_t loud = 0;
    {
        EngineWithScene w;
        auto& source = w.scene().createObject("Bus").addComponent<AudioSource>();
        source.clip = &w.engine.assets().named<AudioClip>("hum", "hum", 22050, std::vector<float>(22050, 0.5f));
        source.loop = true;
        source.volume = 0.5f;
        source.play();
        std::unique_ptr<AudioOutput> output = makeSdlAudio();
        // SDL's audio thread writes the file; the main thread hands it the voices each frame.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((loud = loudSamples(file)) < kWanted && std::chrono::steady_clock::now() < deadline) {
            output->update(&w.scene(), 0.02f);
            std::this_thread::yield();
        }
    }
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
    EXPECT_GE(loud, kWanted);
    std::remove(file.c_str());
}

}  // namespace
}  // namespace cb::test
