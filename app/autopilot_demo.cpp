// The watchable autopilot: frames of the autopilot's trip run through the window,
// with a notice on screen, until the trip ends or a person takes over.
#include "app/autopilot_demo.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "app/options.h"
#include "app/window_mode.h"
#include "platform/core/engine.h"

namespace cb {

namespace {

constexpr Sint16 kAxisHalfway = 16384;  // half of a stick's or trigger's travel
constexpr const char* kNotice = "Autopilot \u2014 press any key to drive";

// A person reaching for the controls.
bool takesOver(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
        case SDL_CONTROLLERBUTTONDOWN: return true;
        case SDL_CONTROLLERAXISMOTION: return std::abs(e.caxis.value) > kAxisHalfway;
        default: return false;
    }
}

// What else a watcher's hands do: kept from the game, so that a resting pad's
// stick or a passing pointer never fights the autopilot.
bool watcherInput(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_MULTIGESTURE:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: return true;
        default: return false;
    }
}

class Demo {
public:
    Demo(WindowedGame& game, const Options& options) : game_(game), options_(options) {
        game_.ui().setNotice(kNotice);
        if (options_.fast) game_.window().setVsync(false);
    }
    ~Demo() {
        game_.ui().setNotice("");
        if (options_.fast) game_.window().setVsync(true);
    }
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // One frame of the trip; false once the person has the controls or closed the window.
    bool frame() {
        open_ = game_.pollEvents([this](const SDL_Event& e) { return tap(e); });
        for (SDL_Event& e : later_) SDL_PushEvent(&e);
        later_.clear();
        if (!open_ || handedOver_) return false;
        game_.step(options_.fast ? std::optional(game_.engine().config().frameSeconds) : std::nullopt);
        game_.window().swap();
        return true;
    }

    bool open() const { return open_; }
    bool handedOver() const { return handedOver_; }

private:
    // Events after the one that took over are the person's: they go back in the
    // queue for the next frame, by which time the autopilot has let go (else its
    // letting go of the pedals would undo the person's first press).
    bool tap(const SDL_Event& e) {
        if (handedOver_) {
            later_.push_back(e);
            return true;
        }
        if (takesOver(e)) {
            handedOver_ = true;
            return true;
        }
        return watcherInput(e);
    }

    WindowedGame& game_;
    const Options& options_;
    bool open_ = true;
    bool handedOver_ = false;
    std::vector<SDL_Event> later_;
};

}  // namespace

DemoOutcome runAutopilotDemo(WindowedGame& game, const Options& options, std::ostream& out,
                             const TripObserver& observer) {
    Demo demo(game, options);
    DemoOutcome outcome;
    outcome.trip = runAutopilotTrip(game.engine(), options, out, observer, [&](Engine&) { return demo.frame(); });
    // The window stays open after the trip: whoever reads the output (a pipe, a
    // log) gets the summary and the result line now, not when the game exits.
    out.flush();
    outcome.windowOpen = demo.open();
    if (demo.handedOver()) game.engine().log().write("AUTOPILOT: handed over to the player");
    return outcome;
}

}  // namespace cb
