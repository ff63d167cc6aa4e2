// Adverts across the menu scenes: the banner's life on the main menu, and
// completions that arrive after their screen's scene has gone.
#include <gtest/gtest.h>

#include <memory>

#include "menus/garaj_menu.h"
#include "menus/giris.h"
#include "platform/ads/ads_simulated.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "tests/platform/log_lines.h"
#include "trip/oyun_kurulum.h"
#include "world/scenes.h"

namespace cb {
namespace {

// Runs the real menu scenes against simulated adverts. The test keeps its own pointer to the
// advert object it gives the engine, so it can set delays and outcomes and read what is on screen.
class MenuAdverts : public testing::Test {
protected:
    MenuAdverts() : engine(EngineConfig{}, makeMemoryPrefs()), ads(std::make_shared<SimulatedAds>()) {
        engine.setAds(ads);
        registerGameScenes(engine);
    }
    template <class T>
    T& live() {
        // Searches the current scene on each call, because a scene change replaces the component;
        // do not keep the reference across one.
        T* t = engine.scene()->findFirst<T>();
        EXPECT_NE(t, nullptr);
        return *t;
    }
    long linesEqual(const std::string& text) { return log.count(text); }

    Engine engine;
    std::shared_ptr<SimulatedAds> ads;
    // Declared after the engine because it is built from the engine's log, and so it is also
    // destroyed first.
    test::LogLines log{engine.log()};
};

TEST_F(MenuAdverts, BannerShowsOnTheMainMenuUntilEachSceneChange) {
    for (const char* leave : {"Garaj", "Kariyer", "OyunuBaslat", "BannerReklamSil"}) {
        engine.prefs().setInt("OtobusSec", 0);
        engine.prefs().setString("HatSec", "h105");
        engine.loadScene(kSceneMainMenu);
        engine.runFrames(60);
        ASSERT_EQ(ads->screen().banner, adUnits().banner) << leave;
        // No frame runs between this call and the check, so the banner has to go within the call
        // itself.
        live<Giris>().call(leave);
        EXPECT_FALSE(ads->screen().banner) << leave;
    }
}

TEST_F(MenuAdverts, ReplacingTheBannerViewDropsTheOldOne) {
    engine.loadScene(kSceneMainMenu);
    engine.runFrames(60);
    Giris& g = live<Giris>();
    g.BannerReklamYukle();
    EXPECT_FALSE(ads->screen().banner) << "the new view has not loaded yet";
    g.BannerReklamOynat();
    engine.runFrames(60);
    EXPECT_EQ(ads->screen().banner, adUnits().banner);
}

TEST_F(MenuAdverts, CompletionsForAGoneScreenAreDropped) {
    // Two seconds are 120 frames, which leaves time to change scenes before an answer arrives.
    ads->behaviour(AdKind::Rewarded).delaySeconds = 2;
    ads->behaviour(AdKind::Interstitial).delaySeconds = 2;
    ads->behaviour(AdKind::Interstitial).outcome = AdBehaviour::Outcome::Error;
    engine.loadScene(kSceneGarage);
    engine.runFrames(1);
    live<GarajMenu>().GeriDon();
    engine.runFrames(70);  // garage -> bootstrap -> main menu, both requests still out
    ASSERT_NE(engine.scene()->findFirst<Giris>(), nullptr);
    // Only 71 frames have run, about 1.2 s, so the garage's answers are not due yet. The 180
    // frames that follow carry the clock well past them, with both earlier screens gone.
    engine.loadScene(kSceneCareer);
    engine.runFrames(180);
    // The interstitial is set to fail, so a completion that still reached its screen would show up
    // as this line.
    EXPECT_EQ(linesEqual("Tam ekran reklam yüklenirken hata oluştu: No fill"), 0);
    EXPECT_EQ(linesEqual("sorun1") + linesEqual("sorun2"), 0);
    EXPECT_FALSE(engine.prefs().hasKey("odulum"));
}

TEST_F(MenuAdverts, ExitPanelReturnWithoutAnInterstitialLogsOneLine) {
    ads->behaviour(AdKind::Interstitial).outcome = AdBehaviour::Outcome::NoFill;
    engine.prefs().setInt("OtobusSec", 0);
    engine.prefs().setString("HatSec", "h105");
    engine.loadScene(kSceneDriving);
    engine.runFrames(60);
    // Drops what the trip logged while starting, so the count of one covers the way out alone.
    log.clear();
    live<OyunKurulum>().call("AnamenuyeDon");
    engine.runFrames(120);
    EXPECT_EQ(linesEqual("Tam ekran reklam gösterilemiyor."), 1);
    EXPECT_NE(engine.scene()->findFirst<Giris>(), nullptr);
}

}  // namespace
}  // namespace cb
