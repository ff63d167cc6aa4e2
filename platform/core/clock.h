// Game time: frame time scaled by the time scale, and the fixed physics step.
//
// The game was tuned on a 32-bit float clock, whose rounding decides on which
// frame a delay falls due (a 1 s delay takes 61 frames of 1/60 s at some points
// of a run, 60 at others). Kept whole, that clock runs 6 % slow after nine
// hours and stops near six days, when a frame no longer changes it. So time is
// a double made of spans: within a span of kSpanSeconds each frame is added in
// float arithmetic from the span's start, exactly as the float clock added it,
// and at the span's end its float part is folded into the double. Runs shorter
// than a span keep every frame they always had; longer ones never lose a frame,
// and with 1/60 s frames the clock's rate stays within 0.4 % of theirs.
#pragma once

namespace cb {

struct GameClock {
    static constexpr float kFixedStep = 0.02f;  // seconds of game time per physics step
    static constexpr int kMaxStepsPerFrame = 8;
    static constexpr double kSpanSeconds = 2048;  // longer than any whole trip with its menus

    double time = 0;             // game time, seconds; stops while timeScale is 0
    float deltaTime = 0;         // game time of this frame (fixedStep inside fixedUpdate)
    double unscaledTime = 0;     // frame time since start, seconds, whatever the scale
    float unscaledDeltaTime = 0;
    float timeScale = 1;         // 0 pauses physics, delayed calls and the game clock
    long frameCount = 0;
    double spanStart = 0;        // game time where the current span began (tests set it with time)

    // Moves the game time on by `seconds`.
    void advance(float seconds) {
        const float inSpan = sinceSpanStart() + seconds;
        time = spanStart + double(inSpan);
        if (inSpan >= kSpanSeconds) spanStart = time;
    }
    // The game time `seconds` from now, rounded as a delay in this span is.
    double after(float seconds) const { return spanStart + double(sinceSpanStart() + seconds); }
    // The game time as the game's own float arithmetic reads it (indicator
    // pulses, the rain's fall): coarse after days, never used to keep time.
    float floatTime() const { return static_cast<float>(time); }

private:
    float sinceSpanStart() const { return static_cast<float>(time - spanStart); }
};

}  // namespace cb
