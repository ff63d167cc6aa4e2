// The in-trip graphics settings: switches only flip flags, apply sets the quality
// levels, seven cameras' far clip and six mirrors; closing applies nothing.
#include <gtest/gtest.h>

#include "menus/oyun_ayarlari.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace cb {
namespace {

// Builds a scene holding just the settings component, its slider and panel, and the cameras and
// mirrors it controls, and keeps raw pointers to them. The scene owns these objects, so the
// pointers are good only while it stays loaded.
class GraphicsSettings : public ::testing::Test {
protected:
    Engine engine{EngineConfig{}, makeMemoryPrefs()};
    OyunAyarlari* settings = nullptr;
    std::vector<Camera*> cameras;
    std::vector<GameObject*> mirrors;

    void SetUp() override {
        // The builder does not run here but inside loadScene, which fills the pointers and lists
        // before any test body starts.
        engine.registerScene(902, [this](Scene& scene) {
            GameObject& o = scene.createObject("OyunAyarlari");
            settings = &o.addComponent<OyunAyarlari>();
            Slider& slider = scene.createObject("Slider").addComponent<Slider>();
            slider.value = 600;  // the scene's value, outside the range
            settings->cizimSlider = &slider;
            GameObject& panel = scene.createObject("Panel");
            panel.setActive(false);
            settings->Panel = &panel;
            // One camera more than the settings change, and below one mirror more, so the tests
            // can see that the last of each is left alone.
            for (int i = 0; i < 8; ++i) {
                cameras.push_back(&scene.createObject("Cam").addComponent<Camera>());
                settings->Kameralar.push_back(cameras.back());
            }
            for (int i = 0; i < 7; ++i) {
                mirrors.push_back(&scene.createObject("Mirror"));
                settings->Aynalar.push_back(mirrors.back());
            }
        });
        engine.loadScene(902);
        // The first frame lets the component start, which sets the slider's range to 250..500 and
        // brings its 600 down to 500.
        engine.frame(GameClock::kFixedStep);
    }
    int mirrorsShown(size_t n) const {
        int shown = 0;
        for (size_t i = 0; i < n; ++i) shown += mirrors[i]->activeSelf();
        return shown;
    }
};

TEST_F(GraphicsSettings, ApplyWithoutTouchingAnything) {
    EXPECT_EQ(settings->cizimSlider->minValue, 250.0f);
    EXPECT_EQ(settings->cizimSlider->maxValue, 500.0f);
    EXPECT_EQ(settings->cizimSlider->value, 500.0f);
    settings->cizimSlider->setValue(250);
    settings->Uygula();
    // The engine's default is on while the component's own flag starts off, so applying without
    // touching a switch turns filtering off.
    EXPECT_FALSE(engine.quality().anisotropicFiltering);
    EXPECT_EQ(engine.quality().antiAliasing, 0);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(cameras[i]->farClip, 250.0f) << i;
    // A camera built on the spot supplies the default far clip, so no number has to be repeated
    // here.
    EXPECT_EQ(cameras[7]->farClip, Camera{}.farClip) << "only the first seven";
    EXPECT_EQ(mirrorsShown(6), 6);
}

TEST_F(GraphicsSettings, SwitchesTakeEffectOnlyOnApply) {
    settings->PanelAc();
    EXPECT_TRUE(settings->Panel->activeSelf());
    // From their starting values these turn filtering and anti-aliasing on and the mirrors off, in
    // the flags alone.
    settings->Anisfunc();
    settings->AAfunc();
    settings->Aynafunc();
    // Closing neither applies the flags nor resets them, which is why the later apply still finds
    // all three flipped.
    settings->Kapat();
    EXPECT_FALSE(settings->Panel->activeSelf());
    EXPECT_TRUE(engine.quality().anisotropicFiltering) << "engine default until apply";
    EXPECT_EQ(mirrorsShown(6), 6);
    settings->Uygula();  // applies the flags as they were left
    EXPECT_TRUE(engine.quality().anisotropicFiltering);
    EXPECT_EQ(engine.quality().antiAliasing, 2);
    EXPECT_EQ(mirrorsShown(6), 0);
    EXPECT_TRUE(mirrors[6]->activeSelf()) << "only the first six";
    // A second flip returns mirrors and filtering to their starting flags. Anti-aliasing is not
    // flipped back.
    settings->Aynafunc();
    settings->Anisfunc();
    settings->Uygula();
    EXPECT_EQ(mirrorsShown(6), 6);
    EXPECT_FALSE(engine.quality().anisotropicFiltering);
}

}  // namespace
}  // namespace cb
