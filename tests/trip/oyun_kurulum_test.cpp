// The trip setup: the chosen bus and route, rain and night on sky, sun and the
// shared lamp materials, the deleted choice keys, the labels, and the exit panel.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "tests/platform/log_lines.h"
#include "trip/hatlar.h"
#include "trip/oyun_kurulum.h"
#include "trip/route_data.h"
#include "trip_test_scene.h"
#include "world/materials.h"

namespace cb::test {
namespace {

// Stands in for the bus's own on-load: publishes its object as the live bus.
class PublishesLiveBus final : public Component {
    CB_COMPONENT(PublishesLiveBus)
public:
    // The buses are built inactive, and a test expects entry 3 to be the live bus, so this has to
    // run for the bus that gets switched on and not for the rest.
    void onLoad() override { SimpleCarController::player = &gameObject(); }
};

// Each test stores choice keys, then start loads a scene with one OyunKurulum and six inactive
// buses and runs the single frame in which the trip is set up. The engine, its preferences and its
// shared materials outlast a reload, while setup and buses point into the newest scene only.
class TripSetup : public TripTest {
protected:
    OyunKurulum* setup = nullptr;
    std::vector<GameObject*> buses;
    Material* clearSky = nullptr;
    // Taken before the first frame, so growth beyond it is what the setup created.
    size_t rootsAfterLoad = 0;

    // Loads the scene with the given choice keys stored and runs its first frame.
    void start(const std::vector<std::pair<const char*, std::string>>& strings, int bus = 1) {
        PrefsStore& prefs = engine.prefs();
        // Keys are only added here, not cleared. A second start in the same test relies on the
        // earlier setup having deleted the choice keys.
        for (auto& [key, value] : strings) prefs.setString(key, value);
        // A negative number leaves the bus key unstored.
        if (bus >= 0) prefs.setInt("OtobusSec", bus);
        buses.clear();
        // The live bus is static and would otherwise still refer to the previous scene.
        SimpleCarController::player = nullptr;
        load([this](Scene& scene) { build(scene); });
        rootsAfterLoad = scene().roots().size();
        step();
    }

    void build(Scene& scene) {
        Assets& a = scene.engine().assets();
        clearSky = &skyClearMat(a);
        scene.renderSettings().skybox = clearSky;
        GameObject& o = scene.createObject("OyunKurulum");
        setup = &o.addComponent<OyunKurulum>();
        setup->YagmurMat = &skyRainMat(a);
        setup->GeceMat = &skyNightMat(a);
        // The clear sky serves both as the scene's first skybox and as Gunes, so a dry day trip is
        // expected to end on sky.clear.
        setup->Gunes = clearSky;
        setup->StreetLightMat = &streetLightMat(a);
        setup->StreetLightMat2 = &streetLightMat2(a);
        setup->CarLightMat = &carLightMat(a);
        GameObject& sun = scene.createObject("Sun");
        setup->DirectLight = &sun.addComponent<Light>();
        GameObject& panel = scene.createObject("ExitPanel");
        panel.setActive(false);
        setup->cikispanel = &panel;
        // Six rain objects, although a rainy trip is expected to switch on five: the sixth tells
        // "entries 0 to 4" apart from "the whole list".
        for (int i = 0; i < 6; ++i) {
            GameObject& rain = scene.createObject("Rain" + std::to_string(i));
            rain.setActive(false);
            setup->Yagmurlar.push_back(&rain);
        }
        for (int i = 0; i < 10; ++i) {
            Text& label = scene.createObject("Label" + std::to_string(i)).addComponent<Text>();
            label.text = "scene";
            setup->menutxt.push_back(&label);
        }
        GameObject& f = scene.createTemplate("F");
        f.setTag("FemaleYolcu");
        GameObject& m = scene.createTemplate("M");
        m.setTag("MaleYolcu");
        for (int i = 0; i < 6; ++i) {
            GameObject& bus = scene.createObject("Bus" + std::to_string(i));
            bus.setTag("Player");
            // Switched off before the components are added, so that adding them does not already
            // make this the live bus.
            bus.setActive(false);
            // A different x for each bus shows whether a bus stayed where it was: bus 2 stands at
            // (2, 0, 0).
            bus.setPosition(Vec3(float(i), 0, 0));
            bus.addComponent<PublishesLiveBus>();
            fitBareTemplates(scene, bus.addComponent<Hatlar>(), f, m);
            buses.push_back(&bus);
            setup->Otobusler.push_back(&bus);
        }
    }
    RenderSettings& render() { return scene().renderSettings(); }
    float sun() const { return setup->DirectLight->intensity; }
    int rainOn() const {
        int n = 0;
        for (auto& r : setup->Yagmurlar) n += r->activeSelf();
        return n;
    }
};

TEST_F(TripSetup, RainAndNightCombinations) {
    // A default-constructed RenderSettings supplies the daytime colours, so the test does not
    // repeat them.
    const Color defaultSky = RenderSettings{}.ambientSkyColor;
    const Color nightSky{0.60784316f, 0.7647059f, 1, 0};
    const Color nightEquator{0.67058825f, 0.6784314f, 0.7058824f, 0};
    // Night decides the sky and turns the sun off even when it rains; rain on its own dims the sun
    // to 0.2. The rain objects follow the weather alone.
    struct Case {
        const char* hava;
        const char* zaman;
        const char* sky;
        float sun;
        int rain;
        bool night;
    } cases[] = {
        {"Temiz", "Gunduz", "sky.clear", 1, 0, false},
        {"Yagmur", "Gunduz", "sky.rain", 0.2f, 5, false},
        {"Temiz", "Gece", "sky.night", 0, 0, true},
        {"Yagmur", "Gece", "sky.night", 0, 5, true},
        {"yagmur", "gece", "sky.clear", 1, 0, false},  // only the exact values count
    };
    // All cases share one engine, so the last one, a day trip after a night trip, also needs the
    // lamp materials to be written back.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hava) + "/" + c.zaman);
        start({{"HatSec", "h105"}, {"Hava", c.hava}, {"Zaman", c.zaman}});
        ASSERT_TRUE(render().skybox);
        EXPECT_EQ(render().skybox->name, c.sky);
        EXPECT_EQ(sun(), c.sun);
        EXPECT_EQ(rainOn(), c.rain);
        EXPECT_FALSE(setup->Yagmurlar[5]->activeSelf()) << "only entries 0 to 4";
        EXPECT_EQ(render().ambientSkyColor, c.night ? nightSky : defaultSky);
        EXPECT_EQ(render().ambientEquatorColor, c.night ? nightEquator : RenderSettings{}.ambientEquatorColor);
        // Street lamps keep the same red, green and blue by day and night; only alpha changes. The
        // car light also changes its blue, from 1 to about 0.61.
        EXPECT_EQ(setup->StreetLightMat->color, (Color{0.972549f, 0.827451f, 0.49803922f, c.night ? 0.3137255f : 0}));
        EXPECT_EQ(setup->StreetLightMat2->color, (Color{0.972549f, 0.93333334f, 0.49803922f, c.night ? 1.0f : 0}));
        EXPECT_EQ(setup->CarLightMat->color,
                  (c.night ? Color{1, 1, 0.60784316f, 0.39215687f} : Color{1, 1, 1, 0}));
    }
}

TEST_F(TripSetup, DayTripAfterANightTripWritesTheDayLampColoursBack) {
    start({{"HatSec", "h105"}, {"Zaman", "Gece"}});
    // Confirms that the night colours were really written; without this the day checks below could
    // pass on untouched materials.
    EXPECT_EQ(setup->CarLightMat->color.a, 0.39215687f);
    // No time of day is stored this time. The first setup deleted its "Gece", otherwise this would
    // be a night trip again.
    start({{"HatSec", "h105"}});  // the same shared materials, a new load
    EXPECT_EQ(setup->StreetLightMat->color.a, 0.0f);
    EXPECT_EQ(setup->StreetLightMat2->color.a, 0.0f);
    EXPECT_EQ(setup->CarLightMat->color, (Color{1, 1, 1, 0}));
}

TEST_F(TripSetup, SwitchesOnTheChosenBusRunsItsRouteAndDeletesTheFourChoiceKeys) {
    // Two settings that are not trip choices, stored to show that the deletion stops at the four
    // choice keys.
    engine.prefs().setString("Kontrol", "oktuslar");
    engine.prefs().setString("dilsec", "tr");
    start({{"HatSec", "h602"}, {"Hava", "Temiz"}, {"Zaman", "Gunduz"}}, 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(buses[size_t(i)]->activeSelf(), i == 3) << i;
    EXPECT_EQ(SimpleCarController::player.get(), buses[3]);
    EXPECT_EQ(setup->hatscp.get(), buses[3]->getComponent<Hatlar>());
    EXPECT_EQ(buses[3]->localPosition(), startOnRoad(*findRoute("h602")));
    EXPECT_GT(scene().roots().size(), rootsAfterLoad);
    for (const char* key : {"OtobusSec", "HatSec", "Hava", "Zaman"}) EXPECT_FALSE(engine.prefs().hasKey(key)) << key;
    EXPECT_TRUE(engine.prefs().hasKey("Kontrol"));
    EXPECT_TRUE(engine.prefs().hasKey("dilsec"));
}

TEST_F(TripSetup, AbsentEmptyOrUnknownRouteCreatesNothingAndKeepsTheBusWhereItWas) {
    // Names must match exactly: "H105" does not select h105. The null entry leaves the key
    // unstored, which is a different case from storing an empty string.
    for (const char* route : std::initializer_list<const char*>{"", "h999", "H105", "BitisKoy", "Olusturucu", nullptr}) {
        SCOPED_TRACE(route ? route : "absent");
        if (route)
            start({{"HatSec", route}}, 2);
        else
            start({}, 2);
        // A few more frames, in case something is created later than the first one.
        step(3);
        EXPECT_EQ(scene().roots().size(), rootsAfterLoad);
        EXPECT_EQ(buses[2]->position(), Vec3(2, 0, 0));
        EXPECT_FALSE(engine.prefs().hasKey("OtobusSec")) << "the other steps still run";
    }
}

TEST_F(TripSetup, LabelsFollowTheStoredLanguageAndKeepTheirTextsOtherwise) {
    // The language is set before each start because the labels are filled during setup. Unlike the
    // choice keys it survives the trip, so each part overwrites it.
    engine.prefs().setString("dilsec", "ru");
    start({{"HatSec", "h105"}});
    EXPECT_EQ(setup->menutxt[1]->text, "главное меню");
    EXPECT_EQ(setup->menutxt[9]->text, "Закрыть");
    engine.prefs().setString("dilsec", "en");
    start({{"HatSec", "h105"}});
    EXPECT_EQ(setup->menutxt[4]->text, "设置");
    engine.prefs().setString("dilsec", "de");
    start({{"HatSec", "h105"}});
    // For "de" the language ends up empty, and the labels of the newly built scene keep their own
    // text.
    EXPECT_TRUE(setup->dil.empty());
    EXPECT_EQ(setup->menutxt[0]->text, "scene");
}

TEST_F(TripSetup, BackKeyPausesWithThePanelAndCancelResumes) {
    start({{"HatSec", "h105"}});
    engine.input().queueKeyDown(Key::Escape);
    step();
    EXPECT_TRUE(setup->cikispanel->activeSelf());
    EXPECT_EQ(engine.clock().timeScale, 0.0f);
    // The key has to be released first for the next key-down to be a new press. That second press
    // leaves the panel open and the game paused: the key does not toggle, and Vazgec is what
    // resumes.
    engine.input().queueKeyUp(Key::Escape);
    step();
    engine.input().queueKeyDown(Key::Escape);
    step();
    EXPECT_TRUE(setup->cikispanel->activeSelf());
    EXPECT_EQ(engine.clock().timeScale, 0.0f);
    setup->Vazgec();
    EXPECT_FALSE(setup->cikispanel->activeSelf());
    EXPECT_EQ(engine.clock().timeScale, 1.0f);
}

TEST_F(TripSetup, MainMenuButtonTriesTheAdvertThenLoadsTheMenuUnpaused) {
    // An empty scene at index 1, the one AnamenuyeDon is expected to load.
    engine.registerScene(1, [](Scene&) {});
    start({{"HatSec", "h105"}});
    // The clock belongs to the engine and outlasts the scene, so a pause left on would freeze the
    // menu too.
    engine.clock().timeScale = 0;
    // Capturing starts after the setup, so the exact comparison below sees only the lines of this
    // call.
    const LogLines log(engine.log());
    setup->AnamenuyeDon();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Tam ekran reklam gösterilemiyor."});
    EXPECT_EQ(engine.clock().timeScale, 1.0f);
    // No frame is stepped in between: the menu is already the current scene when the call returns.
    EXPECT_EQ(engine.scene()->buildIndex(), 1);
}

TEST_F(TripSetup, QuitButtonUnpausesAndQuits) {
    start({{"HatSec", "h105"}});
    engine.clock().timeScale = 0;
    setup->CikisYap();
    // Quitting only raises a request on the engine, so the test can go on and look at the clock.
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(engine.clock().timeScale, 1.0f);
}

}  // namespace
}  // namespace cb::test
