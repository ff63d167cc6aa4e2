/*
 * Runs the game frame by frame and decides when one scene may replace another. While a frame, a
 * load or a named operation is in progress, loadScene only records the index. The end of the
 * frame, the running load's loop or the outermost leaveOperation then carries it out through
 * applyPendingLoad.
 */
#include "platform/core/engine.h"

#include "platform/ads/ads.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"

namespace cb {

Engine::Engine(EngineConfig config, std::unique_ptr<PrefsStore> prefs)
    : config_(config), random_(config.seed), prefs_(std::move(prefs)) {
    prefs_->reportErrorsTo(log_);
}

Engine::~Engine() {
    // Components may still call into the engine while the scene tears down.
    if (scene_) scene_->destroyAll();
    scene_.reset();
}

void Engine::registerScene(int buildIndex, SceneBuilder builder) { builders_[buildIndex] = std::move(builder); }

void Engine::loadScene(int buildIndex) {
    // One slot, not a queue: a second request before the load runs replaces the first.
    pendingScene_ = buildIndex;
    if (!inFrame_ && !loading_ && operationDepth_ == 0) applyPendingLoad();
}

void Engine::leaveOperation() {
    if (--operationDepth_ == 0 && !inFrame_ && !loading_) applyPendingLoad();
}

void Engine::applyPendingLoad() {
    // A scene may ask for the next one from its own on-load (the bootstrap scene
    // does): it finishes going live first, then the next load runs here.
    while (pendingScene_ >= 0) {
        const int index = pendingScene_;
        pendingScene_ = -1;
        auto it = builders_.find(index);
        if (it == builders_.end()) {
            log_.write("SCENE: no scene with build index " + std::to_string(index));
            // The current scene has not been touched yet, so an unknown index leaves it running.
            return;
        }
        loading_ = true;
        if (scene_) scene_->destroyAll();
        scene_.reset();
        // Cleared after the teardown, so calls scheduled while the old scene was being destroyed
        // are dropped too.
        delayed_.clear();
        accumulator_ = 0;
        scene_ = std::make_unique<Scene>(*this, index);
        it->second(*scene_);
        scene_->goLive();
        loading_ = false;
    }
}

void Engine::frame(float dt) {
    inFrame_ = true;
    clock_.frameCount++;
    clock_.unscaledDeltaTime = dt;
    clock_.unscaledTime += dt;
    clock_.deltaTime = dt * clock_.timeScale;
    clock_.advance(clock_.deltaTime);
    input_.beginFrame();

    std::vector<std::function<void()>> posted;
    // Swapping first lets a task post another one safely: it lands in the emptied posted_ and
    // waits for the next frame.
    posted.swap(posted_);
    for (auto& task : posted) task();
    if (ads_) ads_->tick(dt);

    if (scene_) {
        Scene& s = *scene_;
        s.runPendingStarts();
        accumulator_ += double(dt) * clock_.timeScale;
        int steps = 0;
        const float frameDelta = clock_.deltaTime;
        // At 1/60 s frames and normal speed, the first frame gathers 0.0167 s and takes no 0.02 s
        // step. The next five take one each, leaving 0.0133, 0.01, 0.0067, 0.0033 and 0. The small
        // tolerance keeps rounding from delaying that last step by a frame.
        while (accumulator_ + 1e-6 >= GameClock::kFixedStep && steps < GameClock::kMaxStepsPerFrame) {
            clock_.deltaTime = GameClock::kFixedStep;
            s.fixedUpdate();
            if (s.hasPhysics()) s.physics().step(GameClock::kFixedStep);
            // Components created during this step get their on-start before the next fixedUpdate
            // or the coming update.
            s.runPendingStarts();
            accumulator_ -= GameClock::kFixedStep;
            ++steps;
        }
        // A frame that needed more steps than allowed drops the backlog instead of
        // falling further behind every frame.
        if (steps == GameClock::kMaxStepsPerFrame && accumulator_ > GameClock::kFixedStep) accumulator_ = 0;
        // The steps set deltaTime to the fixed step; update and lateUpdate need the frame's own
        // value back.
        clock_.deltaTime = frameDelta;
        s.update();
        if (clock_.timeScale > 0) delayed_.runDue(clock_.time);
        s.runPendingStarts();
        s.lateUpdate();
        s.flushDestroyed();
    }
    inFrame_ = false;
    // Runs only now because the frame body holds a reference to the scene that this may destroy.
    applyPendingLoad();
}

void Engine::runFrames(int count) {
    for (int i = 0; i < count && !quitRequested_; ++i) frame(config_.frameSeconds);
}

void Engine::openUrl(const std::string& url) {
    if (urlOpener_)
        urlOpener_(url);
    else
        log_.write("LINK: " + url);
}

}  // namespace cb
