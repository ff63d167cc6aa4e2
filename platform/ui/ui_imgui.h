// Draws the scene's UI elements with Dear ImGui (labels, panels with camera
// pictures, buttons, sliders, drop-down lists, world-space labels such as the
// destination signs), the advert overlay, the controls help and the notices (the
// autopilot's; "could not save: ..." while the store refuses writes), and routes
// mouse and touch to the controls: press and release, click on release over the
// same button, several fingers at once. Depends on the SDL window, the game font and
// the renderer (camera pictures, the main view for world-space labels).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/fonts.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_layout.h"

namespace cb {

class Engine;
class Scene;
class SdlWindow;

struct HelpLine {
    std::string keys, action;
};

class UiLayer {
public:
    UiLayer(SdlWindow& window, GameFont& font);
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    // One window event; true when the UI took it (the game must not see it).
    bool handleEvent(const SDL_Event& event, Engine& engine);
    // Builds and draws this frame's UI over what the renderer drew.
    void draw(Engine& engine, const Renderer& renderer);
    // A text field or open list has the keyboard.
    bool wantsKeyboard() const;
    void toggleHelp() { showHelp_ = !showHelp_; }
    // The frame-time readout; F3 switches it too (the UI takes that key).
    void toggleFrameReadout() { showReadout_ = !showReadout_; }
    bool frameReadoutShown() const { return showReadout_; }
    // The control keyboard navigation points at; outlined on screen.
    void setFocus(UiElement* element) { focus_ = element; }
    // The keys the game lists; the UI adds its own (F3).
    void setHelp(std::vector<HelpLine> lines);
    // One line over everything near the top of the screen; empty: none.
    void setNotice(std::string line) { notice_ = std::move(line); }
    // Lets go of every held control (focus lost, scene change).
    void releaseAll();

private:
    struct Pointer {
        Ref<Button> button;
        Ref<Slider> slider;
    };
    void pointerDown(int64_t id, Vec2 p, Engine& engine);
    void pointerMove(int64_t id, Vec2 p);
    void pointerUp(int64_t id, Vec2 p);
    void slideTo(Slider& slider, Vec2 p) const;
    const PlacedElement* placedOf(const UiElement* e) const;
    void offerTexts(const Scene& scene);
    void drawElements(const Renderer& renderer);
    void drawWorldLabels(Scene& scene, const MainView& view);
    void drawOpenList();
    void drawAdverts(Engine& engine);
    void drawHelp();
    void drawNotice(const std::string& text, float top, uint32_t border);

    GameFont& font_;
    std::vector<PlacedElement> placed_;
    std::map<int64_t, Pointer> pointers_;
    Ref<ListBox> openList_;
    Vec2 listMin_{0}, listMax_{0};  // the open list's window last frame, window points
    Ref<UiElement> focus_;
    bool adOnScreen_ = false;
    Vec2 adClose_{0}, adCloseSize_{0};
    bool showHelp_ = false;
    bool showReadout_ = false;
    std::vector<HelpLine> help_;
    std::string notice_;
    Vec2 screen_{1280, 720};
    const void* sceneSeen_ = nullptr;
};

}  // namespace cb
