// The SDL output end to end, on SDL's disk driver (raw float samples to a file).
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/audio/audio.h"
#include "test_support.h"

namespace cb::test {
namespace {

TEST(AudioSdl, MixesPlayingSourcesIntoTheDevice) {
    const std::string file = testing::TempDir() + "citybus_audio_test.raw";
    std::remove(file.c_str());
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "1", 1);  // ms between buffers: no need to wait in real time
    {
        EngineWithScene w;
        auto& source = w.scene().createObject("Bus").addComponent<AudioSource>();
        source.clip = &w.engine.assets().named<AudioClip>("hum", "hum", 22050, std::vector<float>(22050, 0.5f));
        source.loop = true;
        source.volume = 0.5f;
        source.play();
        std::unique_ptr<AudioOutput> output = makeSdlAudio();
        for (int i = 0; i < 10; ++i) {
            output->update(&w.scene(), 0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float x = 0;
    while (in.read(reinterpret_cast<char*>(&x), sizeof x)) samples.push_back(x);
    ASSERT_GT(samples.size(), 1000u);
    int loud = 0;
    for (float s : samples) loud += std::abs(s - 0.25f) < 1e-4f ? 1 : 0;
    EXPECT_GT(loud, 1000);  // the clip at half volume, on both channels
    std::remove(file.c_str());
}

}  // namespace
}  // namespace cb::test
