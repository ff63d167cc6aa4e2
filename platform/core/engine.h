// The engine: one per run, shared by every run mode (window, headless, tests).
// Owns the current scene, the game clock, delayed calls, the random generator, the
// log, input, the preferences store, shared assets and the adverts provider, and
// runs the frame loop:
//
//   frame(dt): input -> pending on-starts -> physics steps (fixedUpdate, world step,
//   trigger/collision hooks; 0.02 s each from an accumulator, at most 8 a frame) ->
//   update -> due delayed calls -> lateUpdate -> deferred destruction -> scene load.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/delayed_calls.h"
#include "platform/input/input.h"
#include "platform/input/input_actions.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "platform/core/random.h"
#include "platform/render/render.h"

namespace cb {

class Scene;
class AdsProvider;

using SceneBuilder = std::function<void(Scene&)>;

// Shared assets (materials, meshes, clips) live as long as the engine: a colour
// written to a material carries over to later loads of a scene.
class Assets {
public:
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto a = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *a;
        owned_.push_back(std::move(a));
        return ref;
    }
    // Named lookup for assets built once and reused across loads.
    template <class T>
    T* find(const std::string& key) const {
        auto it = named_.find(key);
        return it == named_.end() ? nullptr : dynamic_cast<T*>(it->second);
    }
    template <class T, class... Args>
    T& named(const std::string& key, Args&&... args) {
        if (T* t = find<T>(key)) return *t;
        T& t = add<T>(std::forward<Args>(args)...);
        named_[key] = &t;
        return t;
    }

private:
    std::vector<std::unique_ptr<Object>> owned_;
    std::map<std::string, Object*> named_;
};

struct EngineConfig {
    bool headless = true;
    uint64_t seed = 1;
    float frameSeconds = 1.0f / 60.0f;  // fixed frame length: headless runs, screenshots, the fast autopilot
    // False when nothing will ever draw this engine's scenes (the headless
    // autopilot): builders may then leave out what only drawing needs.
    bool drawn = true;
};

class Engine {
public:
    Engine(EngineConfig config, std::unique_ptr<PrefsStore> prefs);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }

    Scene* scene() const { return scene_.get(); }
    GameClock& clock() { return clock_; }
    DelayedCalls& delayed() { return delayed_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Input& input() { return input_; }
    InputActions& actions() { return actions_; }
    PrefsStore& prefs() { return *prefs_; }
    Assets& assets() { return assets_; }
    QualitySettings& quality() { return quality_; }

    AdsProvider* ads() const { return ads_.get(); }
    void setAds(std::shared_ptr<AdsProvider> ads) { ads_ = std::move(ads); }

    void registerScene(int buildIndex, SceneBuilder builder);
    bool hasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }
    // Replaces the current scene at the end of this frame (at once when no frame runs).
    void loadScene(int buildIndex);
    // Around an operation run by name (buttons, lists, delayed calls, scripts): a
    // load it asks for waits until the outermost operation has returned, so no
    // operation goes on running in a destroyed scene.
    void enterOperation() { ++operationDepth_; }
    void leaveOperation();

    void frame(float dt);
    // Runs frames of the configured headless length.
    void runFrames(int count);

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Opens a web link through the platform; headless runs only log it.
    void openUrl(const std::string& url);
    void setUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }

    // Work the platform runs on the main thread at the start of the next frame
    // (advert callbacks arrive this way).
    void post(std::function<void()> task) { posted_.push_back(std::move(task)); }

private:
    void applyPendingLoad();

    EngineConfig config_;
    GameClock clock_;
    DelayedCalls delayed_;
    Random random_;
    Log log_;
    Input input_;
    InputActions actions_{log_};
    std::unique_ptr<PrefsStore> prefs_;
    Assets assets_;
    QualitySettings quality_;
    std::shared_ptr<AdsProvider> ads_;
    std::map<int, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    int pendingScene_ = -1;
    bool inFrame_ = false;
    bool loading_ = false;  // a scene is being built or going live
    int operationDepth_ = 0;
    bool quitRequested_ = false;
    float accumulator_ = 0;
    std::function<void(const std::string&)> urlOpener_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace cb
