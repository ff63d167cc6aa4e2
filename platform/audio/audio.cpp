// The sources' own state (play, pause, stop, overlaid one-shots), advanced by
// real frame time, and the null output.
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace cb {

void AudioSource::play() {
    ++playSerial_;
    position = 0;
    // Without a clip the source stays stopped, though any earlier playback is still reset.
    playing_ = clip.get() != nullptr;
    paused_ = false;
}

void AudioSource::pause() {
    // playing_ stays true while paused; the position is kept and unPause() continues from it.
    if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::stop() {
    ++playSerial_;
    playing_ = false;
    paused_ = false;
    position = 0;
}

void AudioSource::playOneShot(Ref<AudioClip> shot, float volumeScale) {
    if (shot) oneShots.push_back({shot, volumeScale, 0.0, nextShotSerial_++});
}

// One-shots count even when the main clip is paused or stopped, but a source volume of 0 silences
// both.
bool AudioSource::isAudible() const {
    if (playing_ && !paused_ && volume > 0 && clip) return true;
    return std::any_of(oneShots.begin(), oneShots.end(),
                       [&](const OneShot& s) { return s.clip && volume * s.volumeScale > 0; });
}

void AudioSource::advance(float seconds) {
    const double rate = std::max(pitch, 0.0f);  // no backwards playback
    if (playing_ && !paused_) {
        if (const AudioClip* c = clip.get()) {
            // Position is in samples of the clip: 0.5 s at 44100 Hz and pitch 2 advances 44100
            // samples.
            position += double(seconds) * c->sampleRate * rate;
            if (position >= double(c->samples.size())) {
                // Looping keeps the overshoot: position 1030 in a 1000-sample clip continues at
                // 30. An empty clip stops instead, as a remainder by zero is not a number.
                if (loop && !c->samples.empty())
                    position = std::fmod(position, double(c->samples.size()));
                else
                    stop();
            }
        }
    }
    // One-shots share the source's pitch but ignore its pause, and never loop.
    for (OneShot& s : oneShots)
        if (const AudioClip* c = s.clip.get()) s.position += double(seconds) * c->sampleRate * rate;
    std::erase_if(oneShots, [](const OneShot& s) {
        const AudioClip* c = s.clip.get();
        return !c || s.position >= double(c->samples.size());
    });
}

void AudioSource::inspect(Inspector& in) {
    in("clip", clip);
    in("volume", volume);
    in("pitch", pitch);
    in("loop", loop);
    in("playOnAwake", playOnAwake);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::update() { advance(engine().clock().unscaledDeltaTime); }

void AudioSource::onDisable() {
    stop();
    // stop() leaves one-shots running, so they are cleared separately to silence a disabled
    // source.
    oneShots.clear();
}

namespace {

class NullAudio final : public AudioOutput {
public:
    void update(Scene*, float) override {}
};

}  // namespace

std::unique_ptr<AudioOutput> makeNullAudio() { return std::make_unique<NullAudio>(); }

}  // namespace cb
