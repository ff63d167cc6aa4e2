// The trip-end screen on a finish marker made from the real template: earnings
// from the trip counters, the cash paid, the doubling by diamonds or by a rewarded
// advert, and which labels and buttons show.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ads/ads_simulated.h"
#include "platform/physics/physics.h"
#include "trip/bitis.h"
#include "trip/oyun_kurulum.h"
#include "trip_test_scene.h"
#include "world/trip_templates.h"

namespace cb::test {
namespace {

// Each test stores its preferences first, then calls start, which fills trip, screen and bus, and
// only then enters the marker or presses buttons. The engine and its preferences last for the
// whole test while start loads a new scene, so a test that loops over cases must reset the cash
// and diamonds it depends on.
class TripEnd : public TripTest {
protected:
    // Shared with the engine, so a test can close, finish or fail the same adverts that the screen
    // requests.
    std::shared_ptr<SimulatedAds> ads = std::make_shared<SimulatedAds>();
    OyunKurulum* trip = nullptr;
    bitis* screen = nullptr;
    GameObject* bus = nullptr;

    void SetUp() override { engine.setAds(ads); }

    void start(float passengers, float redLight, float accidents, const char* language = "tr") {
        // Stored before the load so the language is already in place when the screen is created
        // and runs its first frame.
        engine.prefs().setString("dilsec", language);
        load([this](Scene& scene) {
            trip = &scene.createObject("OyunKurulum").addComponent<OyunKurulum>();
            const TripTemplates templates = buildTripTemplates(scene);
            screen = scene.instantiate(*templates.finish, Vec3(0, 1, 50), Quat(1, 0, 0, 0)).getComponent<bitis>();
            bus = &scene.createObject("Bus");
            bus->setTag("Player");
            bus->addComponent<BoxCollider>();
        });
        step();
        // The counters are written after the first frame, so start-up code has already run and
        // cannot overwrite them before the finish button is pressed.
        trip->TasinanYolcu = passengers;
        trip->Isikihlal = redLight;
        trip->kaza = accidents;
        runFor(1);  // the adverts load
    }
    std::string label(size_t i) const { return screen->menutxt[i]->text; }
    bool shown(size_t i) const { return screen->menutxt[i]->gameObject().activeSelf(); }
    static bool shown(const Ref<Button>& b) { return b->gameObject().activeSelf(); }
    // Calls the trigger handler directly with the bus's collider, so no test has to drive the bus
    // into the marker. The collider added in start exists for this.
    void enterFinish() { screen->onTriggerEnter(*bus->getComponent<BoxCollider>()); }
    void finish() {
        enterFinish();
        // A failed ASSERT returns from this helper only; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(screen->seferibitir->click());
    }
    float pref(const char* key) { return engine.prefs().getFloat(key); }
};

TEST_F(TripEnd, EarningsArePaidAndShownWithTheCounterLines) {
    engine.prefs().setFloat("nakit", 100);
    engine.prefs().setFloat("elmas", 3);
    start(60, 10, 25);
    EXPECT_FALSE(shown(screen->seferibitir));
    EXPECT_FALSE(screen->panelim->activeSelf());
    finish();
    EXPECT_TRUE(screen->panelim->activeSelf());
    EXPECT_FALSE(shown(screen->seferibitir));
    // 60 carried, less 10 for red lights and 25 for accidents, leaves 25, which takes the stored
    // cash from 100 to 125. The 3 diamonds are only displayed.
    EXPECT_EQ(screen->kazanc, 25.0f);
    EXPECT_EQ(pref("nakit"), 125.0f);
    EXPECT_EQ(label(0), "Taşınan Yolcular: +60");
    EXPECT_EQ(label(1), "Kırmızı Işık İhlali: -10");
    EXPECT_EQ(label(2), "Hız Limiti: -0");
    EXPECT_EQ(label(3), "Kaza: -25");
    EXPECT_EQ(label(4), "+25 Nakit: ");
    EXPECT_EQ(label(6), "Bonus: 3");
    EXPECT_EQ(label(7), "Nakit: 125");
    EXPECT_TRUE(shown(screen->odulbuton));
    EXPECT_TRUE(shown(screen->elmasbuton));
    EXPECT_TRUE(shown(5));
    EXPECT_TRUE(shown(8));
    EXPECT_TRUE(screen->ses->isPlaying());
}

TEST_F(TripEnd, EarningsBelowOneHideTheDoublingAndStillChangeTheCash) {
    // The cash change is passengers minus both penalties, and may be negative: 20 - 10 - 25 = -15
    // takes 50 down to 35. The limit for doubling is 1, not 0, so a gain of 0.5 is paid but offers
    // no doubling.
    struct Case {
        float passengers, redLight, accidents;
        float cashChange;
        bool doubling;
    } cases[] = {
        {20.5f, 20, 0, 0.5f, false},
        {20, 10, 25, -15, false},
        {0, 0, 0, 0, false},
        {21, 20, 0, 1, true},  // exactly 1 keeps them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passengers - c.redLight - c.accidents);
        engine.prefs().setFloat("nakit", 50);
        start(c.passengers, c.redLight, c.accidents);
        finish();
        EXPECT_EQ(pref("nakit"), 50 + c.cashChange);
        EXPECT_EQ(shown(screen->odulbuton), c.doubling);
        EXPECT_EQ(shown(screen->elmasbuton), c.doubling);
        EXPECT_EQ(shown(5), c.doubling);
        EXPECT_EQ(shown(8), c.doubling);
    }
}

// Each ordered comparison with NaN is false, so a "below 1" test leaves the doubling buttons
// showing. Rewriting it as "not at least 1" would hide them and fail here.
TEST_F(TripEnd, NotANumberDoesNotCountAsBelowOne) {
    start(std::nanf(""), 0, 0);
    finish();
    EXPECT_TRUE(shown(screen->elmasbuton));
    EXPECT_EQ(label(4), "+NaN Nakit: ");
}

TEST_F(TripEnd, SecondFinishPressAddsTheCountersAgain) {
    start(60, 10, 25);
    finish();
    EXPECT_FALSE(shown(screen->seferibitir));
    finish();  // re-entering the marker shows the button again
    // The second press adds another 25 to the running total and then pays that whole total: the
    // cash goes from 0 to 25, then by 50 to 75.
    EXPECT_EQ(screen->kazanc, 50.0f);
    EXPECT_EQ(pref("nakit"), 75.0f);
    EXPECT_EQ(label(4), "+50 Nakit: ");
}

TEST_F(TripEnd, OnlyThePlayerTagShowsTheFinishButton) {
    start(60, 10, 25);
    bus->setTag("Arac");
    enterFinish();
    EXPECT_FALSE(shown(screen->seferibitir));
    bus->setTag("Player");
    enterFinish();
    EXPECT_TRUE(shown(screen->seferibitir));
}

TEST_F(TripEnd, DiamondDoublingNeedsMoreThanOneDiamond) {
    struct Case {
        float diamonds;
        bool accepted;
        // The limit is strict, so exactly 1 is refused. An accepted doubling takes 2 diamonds,
        // leaving 0 from 2 and -0.5 from 1.5; a refusal takes none.
        float diamondsAfter;
    } cases[] = {{1, false, 1}, {2, true, 0}, {1.5f, true, -0.5f}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diamonds);
        engine.prefs().setFloat("nakit", 10);
        engine.prefs().setFloat("elmas", c.diamonds);
        start(60, 10, 25);
        finish();
        ASSERT_TRUE(screen->elmasbuton->click());
        EXPECT_EQ(pref("elmas"), c.diamondsAfter);
        EXPECT_FALSE(shown(screen->elmasbuton));
        if (c.accepted) {
            // The finish has already paid 25 on top of 10, and the doubling pays the same 25
            // again, giving 60. Label 4 shows the doubled 50, while kazanc itself stays at 25.
            EXPECT_EQ(pref("nakit"), 60.0f);
            EXPECT_EQ(label(4), "50");
            EXPECT_EQ(label(8), "Tebrikler 2x Kazandınız!");
            EXPECT_EQ(label(7), "Nakit: 60");
            EXPECT_EQ(label(6), "Bonus: " + std::string(c.diamonds == 2 ? "0" : "-0.5"));
            EXPECT_FALSE(shown(screen->odulbuton));
            EXPECT_FALSE(shown(5));
            EXPECT_EQ(screen->kazanc, 25.0f);
        } else {
            EXPECT_EQ(pref("nakit"), 35.0f);
            EXPECT_EQ(label(8), "Yeterli Bonusunuz Yok");
            EXPECT_TRUE(shown(screen->odulbuton)) << "the advert button is not touched";
        }
    }
}

TEST_F(TripEnd, RewardedAdvertDoublesOnceWatchedToTheEnd) {
    engine.prefs().setFloat("nakit", 10);
    start(60, 10, 25);
    finish();
    ads->closeFullScreen();  // the interstitial shown by the finish
    // The finish leaves an interstitial open, so it is closed before the rewarded advert is
    // requested; otherwise finishFullScreen could act on the wrong advert.
    ASSERT_TRUE(screen->odulbuton->click());
    ASSERT_TRUE(ads->finishFullScreen());
    step();
    EXPECT_EQ(pref("nakit"), 60.0f);
    EXPECT_EQ(label(4), "50");
    EXPECT_EQ(label(5), "Tebrikler 2x Kazandınız!");
    EXPECT_EQ(label(7), "Nakit: 60");
    EXPECT_FALSE(shown(screen->odulbuton));
    EXPECT_FALSE(shown(screen->elmasbuton));
    EXPECT_FALSE(shown(8));
    // A used advert fails the show guard.
    screen->OdulKazan();
    EXPECT_EQ(label(5), "Şuan uygun reklam yok");
}

TEST_F(TripEnd, FailedRewardedLoadHidesTheAdvertButton) {
    // Has to be set before start, because the adverts load during the second of game time that
    // start runs.
    ads->behaviour(AdKind::Rewarded).outcome = AdBehaviour::Outcome::NoFill;
    start(60, 10, 25);
    EXPECT_FALSE(shown(screen->odulbuton));
    // The button is hidden, so its handler is called directly to check that it still answers with
    // the message when no advert is loaded.
    screen->OdulKazan();
    EXPECT_EQ(label(5), "Şuan uygun reklam yok");
}

TEST_F(TripEnd, EnglishTableLeavesASingleSpaceInTheHints) {
    start(60, 10, 25, "en");
    // The hints hold one space rather than an empty string. The other labels expected under the
    // "en" key are Chinese text.
    EXPECT_EQ(label(5), " ");
    EXPECT_EQ(label(8), " ");
    EXPECT_EQ(label(14), "完成");
    finish();
    EXPECT_EQ(label(0), "运送乘客: +60");
}

TEST_F(TripEnd, BackToMenuLoadsTheMainMenu) {
    // An empty scene registered at index 1 gives the menu button something to load without
    // building the real menu.
    engine.registerScene(1, [](Scene&) {});
    start(60, 10, 25);
    finish();
    ASSERT_TRUE(screen->anamenu->click());
    // The scene change is checked one frame after the click, not straight after it.
    step();
    EXPECT_EQ(engine.scene()->buildIndex(), 1);
}

}  // namespace
}  // namespace cb::test
