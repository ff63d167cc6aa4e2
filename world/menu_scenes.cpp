// The small menu scenes: bootstrap (0), loading (2) and career (5). The main menu
// and the garage have files of their own.
#include "menus/career_screen.h"
#include "menus/ddol.h"
#include "menus/yukleme.h"
#include "platform/render/render.h"
#include "platform/core/scene.h"
#include "world/menu_ui.h"
#include "world/scene_builders.h"

namespace cb {

namespace {

constexpr Color kBackdrop{0.08f, 0.12f, 0.2f, 1};

void addMenuCamera(Scene& scene) { scene.createObject("Main Camera").addComponent<Camera>(); }

}  // namespace

void buildBootstrapScene(Scene& scene) { scene.createObject("DDOL").addComponent<DDOL>(); }

// The Yukleme component is made before the button, which takes it as its click target, and is then
// handed the addresses of the widgets it works with.
void buildLoadingScene(Scene& scene) {
    addMenuCamera(scene);
    MenuUi ui(scene);
    GameObject& canvas = ui.panel("Canvas", nullptr, {0, 0, 1280, 720}, kBackdrop);
    Yukleme& y = scene.createObject("Yukleme").addComponent<Yukleme>();
    y.sliderbar = &ui.slider("sliderbar", &canvas, {0, 120, 900, 36, Anchor::center});
    y.yuklemetxt = &ui.label("yuklemetxt", &canvas, {0, 60, 900, 40, Anchor::center}, "Loading...", 30,
                             TextAlign::center);
    // The operation is passed as text, so the compiler does not check it against the target's own
    // names.
    Button& enter = ui.button("basla", &canvas, {0, 220, 320, 70, Anchor::center}, y, "OyunaGir", "开始");
    // The button starts inactive. Yukleme receives its GameObject rather than the Button, because
    // the active state is switched on the object.
    enter.gameObject().setActive(false);
    y.basla = &enter.gameObject();
}

void buildCareerScene(Scene& scene) {
    addMenuCamera(scene);
    MenuUi ui(scene);
    GameObject& canvas = ui.panel("Canvas", nullptr, {0, 0, 1280, 720}, kBackdrop);
    // Created ahead of the back button, whose click action points at it.
    CareerScreen& screen = scene.createObject("CareerScreen").addComponent<CareerScreen>();
    ui.label("comingSoon", &canvas, {0, -40, 800, 60, Anchor::center}, CareerScreen::kComingSoon, 40,
             TextAlign::center);
    screen.back = &ui.button("back", &canvas, {0, 80, 320, 70, Anchor::center}, screen, "BackToMainMenu", "<");
}


}  // namespace cb
