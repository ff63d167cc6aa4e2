// Game time: frame time scaled by the time scale, and the fixed physics step.
#pragma once

namespace cb {

struct GameClock {
    static constexpr float kFixedStep = 0.02f;  // seconds of game time per physics step
    static constexpr int kMaxStepsPerFrame = 8;

    float time = 0;              // game time, seconds; stops while timeScale is 0
    float deltaTime = 0;         // game time of this frame (fixedStep inside fixedUpdate)
    float unscaledTime = 0;      // frame time since start, seconds, whatever the scale
    float unscaledDeltaTime = 0;
    float timeScale = 1;         // 0 pauses physics, delayed calls and the game clock
    long frameCount = 0;
};

}  // namespace cb
