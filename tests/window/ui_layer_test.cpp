// The real UI layer in a hidden window: mouse and touch on the on-screen
// controls (press and release, click only when released over the same button,
// several fingers at once, non-interactable buttons, sliders), the keyboard's
// focus taps, world-space labels, the help overlay and the F3 frame-time readout.
#include <epoxy/gl.h>

#include "platform/core/engine.h"
#include "platform/store/prefs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/frame_readout.h"
#include "platform/input/input_sdl.h"
#include "platform/physics/physics.h"
#include "platform/render/render_null.h"
#include "platform/core/scene.h"
#include "platform/render/screenshot.h"
#include "platform/ui/ui_imgui.h"
#include "platform/os/window_sdl.h"
#include "window_support.h"

namespace cb::test {
namespace {

// Counts what a button's actions ran.
class Tally final : public Component {
    CB_COMPONENT(Tally)
public:
    // Separate counts let a test tell a release that clicked from one that did not. They add up
    // over a test, so later checks expect running totals.
    int pressed = 0, released = 0, clicked = 0;
    // -1 is neither a value of the slider (250 to 500) nor an index into a list, so it means Slide
    // never ran.
    float slid = -1;
    void Press() { ++pressed; }
    void Release() { ++released; }
    void Click() { ++clicked; }
    void Slide(float v) { slid = v; }
    // Button actions name their method by string, so the names here must match those used in
    // button() and in the tests. The table is built once and shared by all tallies.
    const OperationTable& operations() const override {
        static const OperationTable table = OperationTable()
                                                .add("Press", &Tally::Press)
                                                .add("Release", &Tally::Release)
                                                .add("Click", &Tally::Click)
                                                .add("Slide", &Tally::Slide);
        return table;
    }
};

// Events go straight into the UI layer rather than through SDL's queue, and the tests look at the
// result in Tally's counts or in the back buffer. The layer is built from the window and the font,
// so both must stay declared above it. Rectangles in the tests are x, y, width and height in the
// 1280 by 720 window.
struct PointerFixture : ::testing::Test {
    static void SetUpTestSuite() { useOffscreenVideo(); }

    Engine engine{EngineConfig{}, makeMemoryPrefs()};
    SdlWindow window{WindowConfig{"pointer test", 1280, 720, false, true}};
    GameFont font{findFonts()};
    UiLayer ui{window, font};
    NullRenderer renderer;

    PointerFixture() {
        engine.registerScene(200, [](Scene&) {});
        engine.loadScene(200);
    }

    Scene& scene() { return *engine.scene(); }
    // Ties press, release and click to the matching methods of `tally`. The actions hold its
    // address, so the tally has to live as long as the button; here both belong to the same scene.
    Button& button(Tally& tally, UiRect rect) {
        Button& b = scene().createObject("button").addComponent<Button>();
        b.rect = rect;
        b.onPress.push_back({&tally, "Press"});
        b.onRelease.push_back({&tally, "Release"});
        b.onClick.push_back({&tally, "Click"});
        return b;
    }
    // Makes a new object on each call, so two buttons can be counted apart.
    Tally& tally() { return scene().createObject("tally").addComponent<Tally>(); }
    // The tests draw once after adding their controls and before sending input, as the game would
    // have shown them before a player could touch them.
    void drawFrame() { ui.draw(engine, renderer); }

    // Fills the button part of the event, so `type` must be a button press or release; motion uses
    // other fields. Fractions of a pixel are cut off.
    void mouse(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(x);
        e.button.y = int(y);
        ui.handleEvent(e, engine);
    }
    // SDL gives touch positions as shares of the window, 0 to 1, so pixels are divided by its
    // size: (1100, 600) becomes about (0.86, 0.83). `id` tells the fingers apart and must be the
    // same for a finger's press and release.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / 1280;
        e.tfinger.y = y / 720;
        ui.handleEvent(e, engine);
    }
};

TEST_F(PointerFixture, ClickNeedsTheReleaseOverTheSameButton) {
    Tally& t = tally();
    button(t, {100, 100, 200, 100});
    drawFrame();
    mouse(SDL_MOUSEBUTTONDOWN, 150, 150);
    EXPECT_EQ(t.pressed, 1);
    mouse(SDL_MOUSEBUTTONUP, 150, 150);
    EXPECT_EQ(t.released, 1);
    EXPECT_EQ(t.clicked, 1);
    // Dragged off before letting go: released, not clicked.
    mouse(SDL_MOUSEBUTTONDOWN, 150, 150);
    mouse(SDL_MOUSEBUTTONUP, 700, 600);
    // The totals carry on from the first click: releases go from 1 to 2 while clicks stay at 1,
    // because (700, 600) is outside the button's 100 to 300 by 100 to 200.
    EXPECT_EQ(t.released, 2);
    EXPECT_EQ(t.clicked, 1);
}

TEST_F(PointerFixture, FingersHoldSeveralButtonsAtOnce) {
    Tally& gas = tally();
    Tally& left = tally();
    button(gas, {1000, 500, 200, 200});
    button(left, {50, 500, 200, 200});
    drawFrame();
    finger(SDL_FINGERDOWN, 1, 1100, 600);
    finger(SDL_FINGERDOWN, 2, 150, 600);
    EXPECT_EQ(gas.pressed, 1);
    EXPECT_EQ(left.pressed, 1);
    // The finger that came down last lifts first, so a layer that followed just one pointer would
    // let go of the wrong button.
    finger(SDL_FINGERUP, 2, 150, 600);
    EXPECT_EQ(left.released, 1);
    EXPECT_EQ(gas.released, 0) << "the other finger still holds the pedal";
    finger(SDL_FINGERUP, 1, 1100, 600);
    EXPECT_EQ(gas.released, 1);
}

TEST_F(PointerFixture, NonInteractableButtonsAndSliders) {
    Tally& t = tally();
    Button& locked = button(t, {100, 100, 200, 100});
    locked.interactable = false;
    Slider& slider = scene().createObject("slider").addComponent<Slider>();
    slider.rect = {100, 400, 500, 40};
    slider.minValue = 250;
    slider.maxValue = 500;
    slider.value = 250;
    // With the last field true the new value is passed to Slide as its argument, which the check
    // on `slid` relies on.
    slider.onValueChanged.push_back({&t, "Slide", true});
    drawFrame();
    mouse(SDL_MOUSEBUTTONDOWN, 150, 150);
    mouse(SDL_MOUSEBUTTONUP, 150, 150);
    EXPECT_EQ(t.pressed + t.released + t.clicked, 0);
    mouse(SDL_MOUSEBUTTONDOWN, 350, 420);  // the middle of the track
    EXPECT_TRUE(slider.held) << "a dragged slider says so (the steering wheel springs back on release)";
    mouse(SDL_MOUSEBUTTONUP, 350, 420);
    EXPECT_FALSE(slider.held);
    // The track runs from x = 100 to 600, so 350 is halfway: 250 + 0.5 * (500 - 250) = 375. The
    // tolerance leaves room for rounding.
    EXPECT_NEAR(slider.value, 375, 1);
    EXPECT_NEAR(t.slid, 375, 1);
}

TEST_F(PointerFixture, KeyboardFocusTapsTheButtonAndSkipsCoveredOnes) {
    Tally& shown = tally();
    Tally& covered = tally();
    button(shown, {100, 100, 200, 100});
    button(covered, {600, 100, 200, 100});
    Panel& modal = scene().createObject("modal").addComponent<Panel>();
    // Covers x = 500 to 1280 over the full height: the second button (600 to 800) lies under it,
    // the first (100 to 300) stays clear.
    modal.rect = {500, 0, 780, 720};
    drawFrame();
    SdlInput input;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_TAB;
    // Tab is sent twice on purpose. If the covered button could take the focus, the second Tab
    // would move there and Return would click the wrong one.
    input.handleEvent(e, engine, true);
    input.handleEvent(e, engine, true);  // wraps round: only one control is reachable
    e.key.keysym.sym = SDLK_RETURN;
    input.handleEvent(e, engine, true);
    EXPECT_EQ(shown.clicked, 1);
    EXPECT_EQ(covered.clicked, 0);
}

TEST_F(PointerFixture, WorldLabelsFaceTheEyeAndHideBehindWalls) {
    scene().createObject("eye").addComponent<Camera>();
    GameObject& sign = scene().createObject("sign");
    sign.setPosition({0, 0, 10});
    Text& text = sign.addComponent<Text>();
    text.text = "105";
    text.worldSpace = true;
    text.worldHeight = 1;
    GameObject& wall = scene().createObject("wall");
    wall.setPosition({0, 0, 5});
    BoxCollider& box = wall.addComponent<BoxCollider>();
    box.size = {10, 10, 1};
    // Off at first, so that `shown` measures the sign with nothing in the way; the later checks
    // are relative to it.
    wall.setActive(false);
    // The clear comes after the renderer's pass, so the mean brightness counts only what the UI
    // layer draws on black.
    auto brightness = [&] {
        renderer.render(scene(), engine.quality(), 1280, 720, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame();
        return pixelStats(readBackBuffer(1280, 720)).mean;
    };
    const double shown = brightness();
    EXPECT_GT(shown, 0.1) << "the sign reads from behind it";
    wall.setActive(true);
    engine.frame(1.0f / 60);  // the wall joins the physics world
    EXPECT_LT(brightness(), shown / 4) << "a wall between the eye and the sign hides it";
    // The wall is switched off and on again, and a frame is run, so that it joins the physics
    // world anew with the changed flag.
    box.isTrigger = true;
    wall.setActive(false);
    wall.setActive(true);
    engine.frame(1.0f / 60);
    EXPECT_NEAR(brightness(), shown, shown / 4) << "a trigger volume does not";
    // With the wall gone, only the sign's own turn can explain a dark picture.
    wall.setActive(false);
    sign.setEulerAngles({0, 180, 0});
    EXPECT_LT(brightness(), shown / 4) << "a sign turned away is not drawn mirrored";
}

TEST_F(PointerFixture, AListOpensOnATapAndClosesOnAChoiceOrATapElsewhere) {
    Tally& t = tally();
    ListBox& list = scene().createObject("list").addComponent<ListBox>();
    list.rect = {100, 100, 300, 50};
    list.options = {"Otobüs", "h105", "h106"};
    list.onValueChanged.push_back({&t, "Slide", true});
    drawFrame();
    // Real clicks reach ImGui as well as the layer: feed both, one frame apart.
    auto click = [&](float x, float y) {
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        drawFrame();
        mouse(SDL_MOUSEBUTTONUP, x, y);
        drawFrame();
        // One frame more than the events need, so that a list opened or closed by the release has
        // been through a whole frame before a check.
        drawFrame();
    };
    // ImGui learns where the pointer is from motion events, so each click below is preceded by a
    // motion to the same place.
    auto motion = [&](float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = int(x);
        e.motion.y = int(y);
        ui.handleEvent(e, engine);
    };
    motion(200, 125);
    click(200, 125);
    // The open list is recognised by the layer's claim on the keyboard; the test has no other view
    // of it.
    EXPECT_TRUE(ui.wantsKeyboard()) << "the list stays open after the tap that opened it";
    motion(700, 600);
    click(700, 600);
    EXPECT_FALSE(ui.wantsKeyboard()) << "a tap elsewhere closes it";
    EXPECT_EQ(t.slid, -1) << "without a choice";
}

// Where a picture has ink (pixels bright enough to be a glyph's) in columns [x0, x1).
struct Ink {
    // `rows` counts rows holding at least one bright pixel, so blank rows between lines of text
    // are left out.
    size_t pixels = 0, rows = 0;
};
// Looks at the full height of the picture, so ink above or below a label counts too. The columns
// are cut to the picture's width, and an empty range gives zero ink.
Ink inkBetween(const Image& img, int x0, int x1) {
    Ink ink;
    for (int y = 0; y < img.height; ++y) {
        size_t inRow = 0;
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) {
            const uint8_t* p = &img.rgb[(size_t(y) * size_t(img.width) + size_t(x)) * 3];
            inRow += p[0] + p[1] + p[2] > 60 ? 1 : 0;
        }
        ink.pixels += inRow;
        ink.rows += inRow ? 1 : 0;
    }
    return ink;
}

TEST_F(PointerFixture, OddLabelTextsStayInsideTheirBox) {
    const UiRect box{100, 300, 40, 20};  // narrower than most of the texts
    // `either` leaves the amount of ink inside open and checks only that none lands to the left or
    // right of the box.
    enum Drawn { nothing, something, either };
    const struct Case {
        const char* text;
        Drawn drawn;
        size_t tallest = 0;  // rows of ink at most (0: any)
    } cases[] = {
        {"", nothing},
        {"   ", nothing},
        {"\n\n", nothing},
        {"Supercalifragilistic", something, size_t(box.h)},  // a word wider than the box shrinks, unbroken
        {"a\n\nb", something},
        {"\xFF\xC3", either},  // broken UTF-8
        {"a b c d e f g h i j k l m n o p", something},
    };
    Text& label = scene().createObject("label").addComponent<Text>();
    label.rect = box;
    // A zero-sized button in the corner draws nothing, not even its caption.
    Button& zero = scene().createObject("zero").addComponent<Button>();
    // It sits left of the label's columns, so any ink from its caption there fails the check for
    // ink outside the box.
    zero.rect = {0, 0, 0, 0};
    zero.caption = "Zero-sized";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        label.text = c.text;
        glClearColor(0, 0, 0, 1);
        drawFrame();  // new glyphs join the atlas
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame();
        const Image img = readBackBuffer(1280, 720);
        // Two pixels of slack on each side for soft glyph edges: a box from x = 100 to 140 allows
        // ink in columns 98 to 141.
        const int left = int(box.x) - 2, right = int(box.x + box.w) + 2;
        EXPECT_EQ(inkBetween(img, 0, left).pixels + inkBetween(img, right, img.width).pixels, 0u)
            << "ink outside the box";
        const Ink inside = inkBetween(img, left, right);
        if (c.drawn == nothing) {
            EXPECT_EQ(inside.pixels, 0u);
        } else if (c.drawn == something) {
            // More than a few stray pixels are required, so a speck does not pass as drawn text.
            EXPECT_GT(inside.pixels, 20u);
        }
        if (c.tallest) {
            EXPECT_LE(inside.rows, c.tallest);
        }
    }
}

TEST_F(PointerFixture, HelpOverlayShowsAndHides) {
    // The text is set before the first picture, so `plain` also shows that having help does not
    // display it.
    ui.setHelp(controlsHelp());
    auto picture = [&] {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame();  // a new ImGui window sizes itself in its first frame, unseen
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame();
        return readBackBuffer(1280, 720);
    };
    const Image plain = picture();
    ui.toggleHelp();
    const Image help = picture();
    ui.toggleHelp();
    const Image again = picture();
    EXPECT_GT(pixelStats(help).deviation, pixelStats(plain).deviation + 5);
    // A difference of 0 means every channel of every pixel matches, so the overlay leaves no
    // trace.
    EXPECT_EQ(imageDifference(plain, again), 0);
}

TEST_F(PointerFixture, F3ShowsTheFrameReadoutAndTheGameNeverSeesTheKey) {
    // The rate is rounded to whole frames (59.6 gives 60), the 99th percentile to one decimal
    // (15.24 gives 15.2), and the 3D scale becomes a percentage (0.8 gives 80 %).
    EXPECT_EQ(frameReadoutText({59.6f, 15.24f, 0.8f, 0, true}), "60 fps | p99 15.2 ms | 3D 80 % | software");
    EXPECT_EQ(frameReadoutText({144, 6, 1, 2, false}), "144 fps | p99 6.0 ms | 3D 100 % | 2x MSAA");
    SDL_Event f3{};
    f3.type = SDL_KEYDOWN;
    f3.key.keysym.sym = SDLK_F3;
    auto picture = [&] {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame();
        return readBackBuffer(1280, 720);
    };
    const Image plain = picture();
    EXPECT_TRUE(ui.handleEvent(f3, engine)) << "the UI takes F3";
    EXPECT_TRUE(ui.frameReadoutShown());
    const Image readout = picture();
    // The readout is small, so its mean over the whole picture is too: 0.05 over 1280 * 720 * 3
    // channel values is a total change of about 138,000.
    EXPECT_GT(imageDifference(plain, readout), 0.05);
    // SDL marks the key-downs of a held key with a non-zero repeat. They are still taken, so the
    // game does not get them, but they do not toggle the readout.
    f3.key.repeat = 1;
    EXPECT_TRUE(ui.handleEvent(f3, engine));
    EXPECT_TRUE(ui.frameReadoutShown()) << "a held key does not flicker it";
    f3.key.repeat = 0;
    ui.handleEvent(f3, engine);
    EXPECT_FALSE(ui.frameReadoutShown());
    EXPECT_EQ(imageDifference(plain, picture()), 0);
}

// A store that keeps nothing and fails every write while `failure` is set.
class FailingPrefs final : public PrefsStore {
public:
    // An empty text means success. It is public so that a test can make writes fail and work again
    // while the engine owns the store.
    std::string failure;
    bool hasKey(std::string_view) override { return false; }
    int32_t getInt(std::string_view) override { return 0; }
    float getFloat(std::string_view) override { return 0; }
    std::string getString(std::string_view) override { return {}; }
    std::vector<PrefEntry> entries() override { return {}; }

protected:
    // Hands back the error text, empty for success; the writes themselves are dropped, which is
    // why the reads above give only defaults.
    std::string commit(const std::vector<PrefWrite>&) override { return failure; }
};

TEST_F(PointerFixture, ASaveNoticeStaysFromAFailedWriteUntilOneSucceeds) {
    auto owned = std::make_unique<FailingPrefs>();
    // Moving the unique_ptr into the engine hands over ownership but leaves the object where it
    // is, so this reference stays good as long as `game` lives.
    FailingPrefs& store = *owned;
    // A second engine, because the fixture's own was built on the memory store; the fixture's UI
    // layer draws this one instead.
    Engine game(EngineConfig{}, std::move(owned));
    game.registerScene(200, [](Scene&) {});
    game.loadScene(200);
    auto picture = [&] {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.draw(game, renderer);  // new glyphs join the atlas
        glClear(GL_COLOR_BUFFER_BIT);
        ui.draw(game, renderer);
        return readBackBuffer(1280, 720);
    };
    const Image plain = picture();
    store.failure = "database or disk is full";
    EXPECT_FALSE(game.prefs().setFloat("nakit", 460));
    const Image failed = picture();
    game.prefs().getFloat("nakit");  // reading changes nothing
    const Image later = picture();
    store.failure.clear();
    // Repeats the key and value of the failed write, so the only thing that changed is that the
    // store accepts it.
    EXPECT_TRUE(game.prefs().setFloat("nakit", 460));
    const Image saved = picture();
    EXPECT_GT(imageDifference(plain, failed), 0) << "no notice";
    EXPECT_EQ(imageDifference(failed, later), 0) << "the notice went away by itself";
    EXPECT_EQ(imageDifference(plain, saved), 0) << "the notice outlived a good write";
}

}  // namespace
}  // namespace cb::test
