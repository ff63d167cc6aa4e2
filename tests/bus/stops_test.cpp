/*
 * Calls the bus's trigger and collision hooks directly and checks what they do to the trip's
 * counters, the warning panel and the list of seated passengers. Counters and warning texts change
 * inside the hook, so those tests read them at once. Alighting takes more steps: entering a stop
 * arms it, then a stay with the bus slow and the doors open schedules a delayed call, and frames
 * must run before anybody leaves. The tests share the fixture's bus, trip and engine, so loops
 * reset the fields that an earlier pass has changed.
 */
#include <set>

#include "bus_fixture.h"
#include "platform/core/number_text.h"

namespace cb {

// Stop hooks called by hand; alighting waited for through the real delayed calls.
class StopsTest : public TripGround {
protected:
    // Stops at `stop` with open doors, waits for the alighting and returns how many got off.
    int alightAt(Collider& stop) {
        const size_t before = bus->binmisyolcu.size();
        bus->onTriggerEnter(stop);
        setSpeed(0);
        // KapiAc toggles the doors, so calling it with them already open would shut them and the
        // stay below would schedule nothing.
        if (!bus->kapilar) bus->KapiAc();
        bus->onTriggerStay(stop);
        engine.runFrames(70);  // past the 1 s delay
        return int(before - bus->binmisyolcu.size());
    }
    bool scheduled(const char* operation) { return engine.delayed().isScheduled(*bus, operation); }
    // Far from the bus: only the hooks the tests call run.
    Collider& volume(const char* tag) { return TripGround::volume(tag, Vec3(500, 0, 500), Vec3(1)); }
};

TEST_F(StopsTest, RedLightCountsTenAndShowsARedWarningForThreeAndAHalfSeconds) {
    Collider& red = volume("Kirmizi");
    bus->onTriggerEnter(red);
    EXPECT_EQ(trip->Isikihlal, 10);
    EXPECT_TRUE(bus->UyariPanel->activeSelf());
    EXPECT_EQ(bus->UyariText->text, "Kırmızı ışıkta geçtiniz! -10");
    EXPECT_EQ(bus->UyariText->color, (Color{1, 0, 0, 1}));
    bus->onTriggerEnter(red);
    EXPECT_EQ(bus->UyariText->text, "Kırmızı ışıkta geçtiniz! -20");
    // Frames last 1/60 s, so 200 of them end before the 3.5 s limit and 12 more, 3.53 s in all,
    // end after it.
    engine.runFrames(200);  // 3.33 s
    EXPECT_TRUE(bus->UyariPanel->activeSelf());
    engine.runFrames(12);
    EXPECT_FALSE(bus->UyariPanel->activeSelf());
    EXPECT_EQ(trip->hizasimi, 0);
}

TEST_F(StopsTest, AWarningShownSoonAfterAnotherGoesWithTheFirstOnesTimer) {
    Collider& red = volume("Kirmizi");
    bus->onTriggerEnter(red);
    engine.runFrames(120);  // 2 s
    bus->onTriggerEnter(red);
    // In all 215 frames since the first warning but only 95, or 1.58 s, since the second: the
    // pending hide is not put off by a newer warning. It hides the panel and leaves the text.
    engine.runFrames(95);  // 3.58 s after the first
    EXPECT_FALSE(bus->UyariPanel->activeSelf());
    EXPECT_EQ(bus->UyariText->text, "Kırmızı ışıkta geçtiniz! -20");
}

TEST_F(StopsTest, EachCollisionWithATrafficCarCountsTwentyFive) {
    GameObject& car = scene().createObject("Car");
    car.setTag("Arac");
    GameObject& wall = scene().createObject("Wall");
    bus->onCollisionEnter(Collision{&car});
    // The wall has no Arac tag, so of three collisions two count: 2 * 25 = 50.
    bus->onCollisionEnter(Collision{&wall});
    bus->onCollisionEnter(Collision{&car});
    EXPECT_EQ(trip->kaza, 50);
    EXPECT_EQ(bus->UyariText->text, "Kaza yaptınız! -50");
}

TEST_F(StopsTest, WarningTableFollowsTheLanguageChosenOnStart) {
    struct Case {
        const char* code;
        const char* accident;
    };
    for (const Case& c : {Case{"en", "你出事故了！ -25"}, Case{"ru", "Вы попали в аварию -25"}}) {
        engine.prefs().setString("dilsec", c.code);
        bus->dilAyar();
        // Without the reset the second language would show -50, as the count runs on across
        // warnings.
        trip->kaza = 0;
        GameObject& car = scene().createObject("Car");
        car.setTag("Arac");
        bus->onCollisionEnter(Collision{&car});
        EXPECT_EQ(bus->UyariText->text, c.accident);
    }
}

TEST_F(StopsTest, UnknownLanguageKeepsTheTableEmptyAndStillShowsTheCount) {
    engine.prefs().setString("dilsec", "de");
    // Emptied first, so that the check below shows dilAyar adding nothing for a code it has no
    // table for.
    bus->dil.clear();
    bus->dilAyar();
    EXPECT_TRUE(bus->dil.empty());
    bus->onTriggerEnter(volume("Kirmizi"));
    // The missing entry contributes no words, and the separating space and the count are still
    // appended.
    EXPECT_EQ(bus->UyariText->text, " -10");
}

TEST_F(StopsTest, StopTriggersSetDuraktaWhileInsideAndArmOnlyAlightingStops) {
    for (const char* tag : {"Durak", "Durakindir", "Durakson"}) {
        Collider& stop = volume(tag);
        // Leaving a stop does not clear this flag, so it is reset for each tag; otherwise a value
        // from an earlier pass could hide a missing arm.
        bus->inebilir = false;
        bus->onTriggerEnter(stop);
        EXPECT_EQ(bus->inebilir, std::string(tag) != "Durak") << tag;
        bus->onTriggerStay(stop);
        EXPECT_TRUE(bus->durakta) << tag;
        bus->onTriggerExit(stop);
        EXPECT_FALSE(bus->durakta) << tag;
    }
    bus->onTriggerStay(volume("Kirmizi"));
    EXPECT_FALSE(bus->durakta);
}

TEST_F(StopsTest, AlightingNeedsOpenDoorsAndLessThanOneMetrePerSecond) {
    seat(6);
    Collider& stop = volume("Durakindir");
    bus->onTriggerEnter(stop);
    setSpeed(0);
    bus->onTriggerStay(stop);  // doors closed
    EXPECT_FALSE(scheduled("YolcuIndir"));
    bus->KapiAc();
    // The speed limit is strict: exactly 1 is still too fast. A refused stay keeps the bus armed,
    // so a later stay at the same stop can still schedule the alighting, and scheduling it uses
    // the arm up.
    setSpeed(1);
    bus->onTriggerStay(stop);
    EXPECT_FALSE(scheduled("YolcuIndir"));
    EXPECT_TRUE(bus->inebilir);
    setSpeed(0.99f);
    bus->onTriggerStay(stop);
    EXPECT_TRUE(scheduled("YolcuIndir"));
    EXPECT_FALSE(bus->inebilir);
    // 55 frames are 0.92 s and the 10 after them make 1.08 s, one check on each side of the delay.
    engine.runFrames(55);
    EXPECT_EQ(bus->binmisyolcu.size(), 6u);  // one second has not passed yet
    engine.runFrames(10);
    EXPECT_LT(bus->binmisyolcu.size(), 6u);
}

TEST_F(StopsTest, DrivingThroughAnAlightingStopStaysArmedButABoardingStopLetsNobodyOff) {
    seat(4);
    Collider& alighting = volume("Durakindir");
    bus->onTriggerEnter(alighting);
    // Too fast for alighting, so the stay schedules nothing and the arm survives the exit.
    setSpeed(8);
    bus->onTriggerStay(alighting);
    bus->onTriggerExit(alighting);
    EXPECT_TRUE(bus->inebilir);
    Collider& boarding = volume("Durak");
    bus->onTriggerEnter(boarding);
    setSpeed(0);
    bus->KapiAc();
    // Armed, standing and with open doors: the stop's tag is the one condition that fails here.
    bus->onTriggerStay(boarding);
    engine.runFrames(70);
    EXPECT_EQ(bus->binmisyolcu.size(), 4u);
    EXPECT_TRUE(bus->inebilir);
}

TEST_F(StopsTest, SixAboardLetOneOrTwoOffAndTheLastStopEveryoneEachPayingTwenty) {
    std::set<int> seen;
    for (int trial = 0; trial < 12; ++trial) {
        // The figures are scene objects, so clearing the list alone would leave them sitting in
        // the bus. An entry may be null, hence the test before destroying.
        for (const Ref<GameObject>& g : bus->binmisyolcu)
            if (g) scene().destroy(*g);
        bus->binmisyolcu.clear();
        trip->TasinanYolcu = 0;
        seat(6);
        const int off = alightAt(volume("Durakindir"));
        seen.insert(off);
        EXPECT_EQ(bus->inecekyolcusayisi, off);
        EXPECT_EQ(trip->TasinanYolcu, 20.0f * float(off));
        bus->KapiAc();  // doors shut again for the next trial
        // 220 frames are 3.67 s, longer than a warning stays up, so the hide scheduled in one
        // trial does not run into the next.
        engine.runFrames(220);
    }
    // Both numbers must turn up within the twelve trials, and no other may.
    EXPECT_EQ(seen, (std::set<int>{1, 2}));

    // The last trial left 4 or 5 of its six aboard. With 5, the final stop must let off 5 and add
    // 100 to the fares.
    const int remaining = int(bus->binmisyolcu.size());
    const float before = trip->TasinanYolcu;
    EXPECT_EQ(alightAt(volume("Durakson")), remaining);
    EXPECT_TRUE(bus->binmisyolcu.empty());
    EXPECT_EQ(trip->TasinanYolcu, before + 20.0f * float(remaining));
    EXPECT_EQ(bus->UyariText->text, "Taşınan Yolcular +" + numberText(trip->TasinanYolcu));
    EXPECT_EQ(bus->UyariText->color, (Color{0, 0, 1, 1}));
}

TEST_F(StopsTest, AlightingFiguresAppearAroundTheAlightingSpot) {
    seat(2);
    const size_t before = scene().objectCount();
    bus->YolcuIndirSon();
    engine.runFrames(1);
    const Vec3 spot = bus->inmehedef->position();
    int figures = 0;
    for (GameObject* g : scene().roots()) {
        // A search that may only match at position 0 is a prefix test, so it accepts any suffix
        // after the word.
        if (g->name().rfind("Alighting", 0) != 0) continue;
        ++figures;
        EXPECT_EQ(g->position().y, 0);
        // Figures may stand up to 1 m from the spot on each axis; the extra 0.0001 absorbs float
        // rounding.
        EXPECT_LE(std::abs(g->position().x - spot.x), 1.0001f);
        EXPECT_LE(std::abs(g->position().z - spot.z), 1.0001f);
    }
    EXPECT_EQ(figures, 2);
    EXPECT_EQ(scene().objectCount(), before);  // two seated figures gone, two alighting ones added
}

TEST_F(StopsTest, NobodyAboardMeansNothingAlightsAndNoWarning) {
    // An empty list must stop both ways of alighting before they pay a fare or open the panel.
    bus->YolcuIndir();
    bus->YolcuIndirSon();
    EXPECT_EQ(trip->TasinanYolcu, 0);
    EXPECT_FALSE(bus->UyariPanel->activeSelf());
}

TEST_F(StopsTest, SeatsFillInAnchorOrderUntilTheBusIsFull) {
    const size_t seats = bus->koltuklar.size();
    // Three more than there are seats: the surplus gets no figure and the list stops at the seat
    // count.
    seat(int(seats) + 3);
    ASSERT_EQ(bus->binmisyolcu.size(), seats);
    for (size_t i = 0; i < seats; ++i) {
        GameObject& figure = *bus->binmisyolcu[i];
        EXPECT_EQ(figure.parent(), bus->koltuklar[i]->parent());
        EXPECT_NEAR(glm::length(figure.position() - bus->koltuklar[i]->position()), 0, 1e-4f);
        EXPECT_EQ(figure.name(), i % 2 ? "SeatedM" : "SeatedF");
    }
}

TEST_F(StopsTest, WithoutATripInstanceNothingIsCounted) {
    // Only the static pointer is cleared. The trip object lives on, so its counters can still be
    // read at the end, and passengers still get off without being paid for.
    OyunKurulum::oyunscp = nullptr;
    bus->onTriggerEnter(volume("Kirmizi"));
    GameObject& car = scene().createObject("Car");
    car.setTag("Arac");
    bus->onCollisionEnter(Collision{&car});
    seat(2);
    bus->YolcuIndirSon();
    EXPECT_TRUE(bus->binmisyolcu.empty());
    EXPECT_EQ(trip->Isikihlal + trip->kaza + trip->TasinanYolcu, 0);
}

}  // namespace cb
