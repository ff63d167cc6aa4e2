/*
 * Turns the game's sources into voices and mixes those into interleaved output. Each frame
 * voicesOf builds the full wanted list, with samples taken from ClipCache, and setVoices swaps it
 * in for the previous one, so a voice left out stops. mix then advances the positions of the
 * voices it plays. A mutex guards the voice list between the two threads, while the master volume
 * is a separate atomic.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/audio/audio.h"

namespace cb {

std::shared_ptr<const std::vector<float>> ClipCache::samplesOf(const AudioClip& clip) {
    const uint64_t key = (uint64_t(clip.id().index) << 32) | clip.id().generation;
    auto& entry = cache_[key];
    // A changed length makes a new copy; voices holding the old one keep it alive through their
    // shared_ptr.
    if (!entry || entry->size() != clip.samples.size()) entry = std::make_shared<const std::vector<float>>(clip.samples);
    return entry;
}

std::vector<Voice> voicesOf(const std::vector<AudioSource*>& sources, ClipCache& clips) {
    std::vector<Voice> voices;
    for (const AudioSource* s : sources) {
        const ObjectId id = s->id();
        // Paused clips stay listed, so the mixer keeps the voice and its position.
        if (const AudioClip* c = s->clip.get(); c && (s->isPlaying() || s->isPaused()))
            voices.push_back({{id.index, id.generation, s->playSerial() * 2}, clips.samplesOf(*c), c->sampleRate,
                              s->volume, s->pitch, s->loop, s->isPaused(), s->position});
        // Doubling serials keeps the two kinds apart: play serial 3 gives key 6, shot serial 3
        // gives 7.
        for (const AudioSource::OneShot& shot : s->oneShots)
            if (const AudioClip* c = shot.clip.get())
                voices.push_back({{id.index, id.generation, shot.serial * 2 + 1}, clips.samplesOf(*c), c->sampleRate,
                                  s->volume * shot.volumeScale, s->pitch, false, false, shot.position});
    }
    return voices;
}

void AudioMixer::setVoices(std::vector<Voice> wanted) {
    std::lock_guard lock(mutex_);
    for (Voice& w : wanted) {
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key == w.key; });
        // The game's position counts only for a key the mixer doesn't hold yet.
        if (it != voices_.end()) w.position = it->position;
    }
    // A voice the mixer has finished stays finished even if the game still lists it.
    std::erase_if(wanted, [&](const Voice& w) { return !w.loop && w.position >= double(w.samples->size()); });
    voices_ = std::move(wanted);
}

namespace {
std::atomic<float> gMasterVolume{1};  // written on the main thread, read on the audio thread
}  // namespace

void setMasterVolume(float volume) { gMasterVolume = std::clamp(volume, 0.0f, 1.0f); }
float masterVolume() { return gMasterVolume; }

void AudioMixer::mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * size_t(channels_), 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const std::vector<float>& s = *v.samples;
        // Skipped voices don't advance, so a paused one resumes where it stopped.
        if (s.empty() || v.paused || v.volume <= 0) continue;
        const double length = double(s.size());
        // Clip samples per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output steps
        // 0.5. Negative pitch counts as 0, which keeps the position from going below zero.
        const double step = double(v.sampleRate) / rate_ * std::max(v.pitch, 0.0f);
        for (int f = 0; f < frames; ++f) {
            if (v.position >= length) {
                if (!v.loop) break;
                // Keeps the overshoot: with length 100, position 100.5 becomes 0.5.
                v.position = std::fmod(v.position, length);
            }
            // Linear interpolation; a loop interpolates across its seam.
            const size_t i = size_t(v.position);
            const double frac = v.position - double(i);
            const size_t next = i + 1 < s.size() ? i + 1 : (v.loop ? 0 : i);
            const float sample = float(s[i] * (1.0 - frac) + s[next] * frac) * v.volume;
            for (int c = 0; c < channels_; ++c) out[size_t(f) * size_t(channels_) + size_t(c)] += sample;
            v.position += step;
        }
    }
    const float master = gMasterVolume;
    // Clamps after summing and scaling, so voices adding up to 1.6 at master 0.5 come out
    // unclipped at 0.8.
    for (int i = 0; i < frames * channels_; ++i) out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}

}  // namespace cb
