// The game's sound clips, synthesised in code on first use and kept in Assets by
// name: no sample files. Layered oscillators, filtered noise and envelopes; the
// loops are exactly periodic so they repeat without a seam.
#pragma once

#include <vector>

#include "platform/audio/audio.h"

namespace cb {

class Assets;

enum class Sound {
    DieselEngine,  // loop; the bus raises its pitch with speed (0.5 = idle)
    AirBrake,      // hiss of the air brake, once
    BusHorn,       // loop while the horn is held
    BusDoor,       // pneumatic swish and thump, once
    Indicator,     // relay tick-tock, loop
    Wiper,         // wiper sweeps, loop
    Switch,        // switch click, once
    Rain,          // rain on the roof, loop
    CarHorn,       // a car's horn, once
    Crash,         // crash of metal and glass, once
    UiClick,       // menu button click, once
};

inline constexpr int kSynthSampleRate = 22050;  // Hz

// The clip, synthesised the first time it is asked for and kept under its asset
// name (e.g. "sfx.diesel_engine").
AudioClip& soundClip(Assets& assets, Sound sound);

// Starts synthesising every clip on a thread of its own, once per process, so
// that the scenes built meanwhile find them ready: soundClip then takes a copy
// (waiting for it if need be) instead of synthesising. The samples are the same.
void synthesiseSoundsAhead();

// The clip's samples, synthesised now.
std::vector<float> synthesise(Sound sound);

}  // namespace cb
