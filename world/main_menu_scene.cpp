// The main menu scene (1): the permanent buttons and balance lines, the selection
// panel (bus and route lists, weather, time and controls buttons, the current
// selection and the enter button) and the rewards page, all wired to Giris. The
// rewards button's caption doubles as the rewards caption whose colour tells
// whether a rewarded advert is ready.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "bus/bus_models.h"
#include "menus/giris.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/core/scene.h"
#include "profile/profile_keys.h"
#include "world/menu_ui.h"
#include "world/scene_builders.h"

namespace cb {

namespace {

constexpr int kClickRate = 22050;         // samples per second
constexpr float kClickSeconds = 0.05f;
constexpr float kClickHz = 1800;

AudioClip& clickClip(Assets& assets) {
    if (auto* clip = assets.find<AudioClip>("clip.menuClick")) return *clip;
    const auto n = static_cast<size_t>(kClickRate * kClickSeconds);
    std::vector<float> samples(n);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kClickRate;
        samples[i] = 0.5f * std::exp(-t * 90) * std::sin(2 * std::numbers::pi_v<float> * kClickHz * t);
    }
    return assets.named<AudioClip>("clip.menuClick", "menuClick", kClickRate, std::move(samples));
}

std::vector<std::string> busOptions() {
    std::vector<std::string> options{"-"};
    for (const BusModel& m : busModels()) options.emplace_back(m.name);
    return options;
}

std::vector<std::string> routeOptions() {
    std::vector<std::string> options{"-"};
    for (std::string_view r : profile::kRouteNames) options.emplace_back(r.substr(1));
    return options;
}

// Labels 0..27 are created in role order; each helper adds the ones it places.
struct MainMenuBuilder {
    Scene& scene;
    MenuUi ui;
    Giris& g;
    std::vector<Text*> labels = std::vector<Text*>(28, nullptr);

    Text& place(size_t index, const std::string& name, GameObject* parent, UiRect rect, float fontSize = 24,
                TextAlign align = TextAlign::left, const std::string& initial = "") {
        labels[index] = &ui.label(name, parent, rect, initial, fontSize, align);
        return *labels[index];
    }
    Button& button(size_t captionIndex, const std::string& name, GameObject* parent, UiRect rect,
                   const std::string& operation) {
        Text* caption = nullptr;
        Button& b = ui.button(name, parent, rect, g, operation, "", &caption);
        labels[captionIndex] = caption;
        return b;
    }

    void permanent(GameObject& canvas) {
        place(0, "nakit", &canvas, {30, 20, 360, 40}, 28);
        place(1, "elmas", &canvas, {30, 64, 360, 40}, 28);
        button(7, "Basla", &canvas, {40, 200, 260, 70}, "Basla");
        button(8, "Garaj", &canvas, {40, 285, 260, 70}, "Garaj");
        button(9, "Oduller", &canvas, {40, 370, 260, 70}, "Oduller");
        g.odullermenutxt = labels[9];
        button(10, "Degerlendir", &canvas, {40, 455, 260, 70}, "Degerlendir");
        ui.button("Kariyer", &canvas, {40, 540, 260, 70}, g, "Kariyer", "Kariyer");
        ui.button("TrSec", &canvas, {-250, 20, 70, 50, Anchor::topRight}, g, "TrSec", "TR");
        ui.button("EnSec", &canvas, {-170, 20, 70, 50, Anchor::topRight}, g, "EnSec", "EN");
        ui.button("RuSec", &canvas, {-90, 20, 70, 50, Anchor::topRight}, g, "RuSec", "RU");
    }

    // Every choice sits in the current-selection box beside the control that makes it:
    // the lists show the chosen bus and route, and each toggle's caption sits under
    // its button, so whatever the player picks shows where they picked it.
    GameObject& selectionPanel(GameObject& canvas) {
        GameObject& p = ui.panel("SecimPanel", &canvas, {340, 100, 900, 550});
        place(11, "talimat", &p, {20, 10, 860, 36}, 22);
        GameObject& current = ui.panel("MevcutSecim", &p, {20, 52, 860, 316}, {0.1f, 0.1f, 0.1f, 0.7f});
        place(21, "mevcutSecim", &current, {16, 8, 600, 34});
        place(12, "otobusBaslik", &current, {16, 52, 200, 44});
        // Each list carries its caption as a child, so the caption leads to the list.
        ListBox& buses = ui.list("OtobusListe", &current, {230, 52, 300, 44}, busOptions(), g, "OtobusDropDown");
        place(17, "otobusSecin", &buses.gameObject(), {316, 4, 300, 36}, 20);
        place(13, "hatBaslik", &current, {16, 108, 200, 44});
        ListBox& routes = ui.list("HatListe", &current, {230, 108, 300, 44}, routeOptions(), g, "HatDropDown");
        place(18, "hatSecin", &routes.gameObject(), {316, 4, 300, 36}, 20);
        toggle(current, 16, {14, "Hava", 3, "havaDurumu", 19, "temiz"});
        toggle(current, 296, {15, "Zaman", 4, "zaman", 20, "gunduz"});
        toggle(current, 576, {16, "Kontroller", 5, "kontrol", 0, ""});
        place(2, "mesaj", &p, {20, 380, 860, 60}, 22);
        button(22, "OyunuBaslat", &p, {-20, -20, 280, 70, Anchor::bottomRight}, "OyunuBaslat");
        return p;
    }

    struct Toggle {
        size_t buttonCaption;
        const char* operation;
        size_t value;
        const char* valueName;
        size_t hint;  // 0: no static hint under the value
        const char* hintName;
    };

    // A toggle button, the caption its presses write under it, and a static hint below that.
    void toggle(GameObject& box, float x, const Toggle& t) {
        button(t.buttonCaption, t.operation, &box, {x, 170, 260, 56}, t.operation);
        place(t.value, t.valueName, &box, {x, 230, 260, 34}, 24, TextAlign::center, "-");
        if (t.hint == 0) return;
        // Dimmed: the hint is a fixed text, and the value above it is what was chosen.
        place(t.hint, t.hintName, &box, {x, 266, 260, 28}, 18, TextAlign::center).color = {0.6f, 0.6f, 0.6f, 1};
    }

    GameObject& rewardsPage(GameObject& canvas) {
        GameObject& p = ui.panel("OdulPanel", &canvas, {340, 100, 900, 550});
        place(23, "aciklama", &p, {20, 10, 860, 90}, 22);
        place(24, "odulSec", &p, {20, 120, 860, 36}, 26, TextAlign::center);
        button(26, "nakitsec", &p, {140, 180, 280, 90}, "nakitsec");
        button(27, "elmassec", &p, {480, 180, 280, 90}, "elmassec");
        button(25, "reklamizle", &p, {0, 320, 360, 80, Anchor::top}, "reklamizle");
        place(6, "odulMesaj", &p, {20, 430, 860, 50}, 24, TextAlign::center);
        return p;
    }
};

}  // namespace

void buildMainMenuScene(Scene& scene) {
    scene.createObject("Main Camera").addComponent<Camera>();
    GameObject& menu = scene.createObject("Giris");
    menu.addComponent<AudioSource>();
    Giris& g = menu.addComponent<Giris>();
    g.Click = &clickClip(scene.engine().assets());

    MainMenuBuilder b{scene, MenuUi(scene), g};
    GameObject& canvas = b.ui.panel("Canvas", nullptr, {0, 0, 1280, 720}, {0.08f, 0.12f, 0.2f, 1});
    b.permanent(canvas);
    GameObject& selection = b.selectionPanel(canvas);
    GameObject& rewards = b.rewardsPage(canvas);
    // The selection panel greets the player; the rewards page waits for its button.
    rewards.setActive(false);
    g.menuler = {&selection, &rewards};
    for (Text* t : b.labels) g.menutxt.push_back(t);
}

}  // namespace cb
