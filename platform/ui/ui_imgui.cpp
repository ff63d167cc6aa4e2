/*
 * Draws the scene's UI elements through Dear ImGui and turns SDL mouse and finger events into
 * presses, drags and list choices. Each draw measures the screen and lays the elements out into
 * `placed_`; events arriving before the next draw are tested against that layout, so input matches
 * what was last shown. A press is filed under its pointer id and ended by its release, a focus
 * loss or a scene change. The font is brought up to date before the ImGui frame starts, and world
 * labels are painted first so that the screen elements cover them.
 */
#include "platform/ui/ui_imgui.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>

#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "platform/core/number_text.h"
#include "platform/physics/physics.h"
#include "platform/core/scene.h"
#include "platform/os/window_sdl.h"
#include "platform/ui/frame_readout.h"

namespace cb {

namespace {

// Every letter the frame readout can show.
constexpr const char* kReadoutGlyphs = "0123456789 .|%fpsmD MSAAx software";

// The mouse shares the `pointers_` map with the fingers, which are filed under their SDL finger
// ids; this key stands for the left button.
constexpr int64_t kMousePointer = -1;
// Reference pixels from the top of the two notices' rows: below the HUD's top row.
constexpr float kNoticeTop = 96, kSaveNoticeTop = 144;
// Reference pixels of the advert overlay's close button and the banner strip.
constexpr float kAdCloseSize = 64, kBannerHeight = 56;

ImU32 toImColor(Color c, float alphaScale = 1) {
    // Clamps first, then rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, and anything
    // above 1 stays at 255.
    auto byte = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alphaScale));
}
ImVec2 im(Vec2 v) { return {v.x, v.y}; }

// The line shown while the store's writes fail; empty when they do not.
std::string saveNotice(Engine& engine) {
    const std::string& error = engine.prefs().saveError();
    return error.empty() ? std::string() : "could not save: " + error;
}
Vec2 vec(ImVec2 v) { return {v.x, v.y}; }

// Looks at direct children only. A switched-off label does not count, so the button's own caption
// comes back when its label is hidden.
bool hasLabelChild(const GameObject& go) {
    return std::any_of(go.children().begin(), go.children().end(),
                       [](const GameObject* c) { return c->activeSelf() && c->getComponent<Text>(); });
}

// Wrapped lines of a label, drawn with its alignment inside its box, centred vertically.
void drawLabel(ImDrawList& dl, ImFont& font, const std::string& text, Vec2 boxMin, Vec2 boxSize, float px,
               TextAlign align, ImU32 colour) {
    if (text.empty() || px < 1) return;
    // A word wider than the box shrinks the label rather than breaking inside the word.
    float widest = 0;
    for (size_t a = 0; a < text.size();) {
        // At the last word find_first_of returns npos, which min turns into the text's end; a = b
        // + 1 then passes the end and stops the loop.
        const size_t b = std::min(text.find_first_of(" \n", a), text.size());
        widest = std::max(widest, font.CalcTextSizeA(px, 1e9f, 0, text.data() + a, text.data() + b).x);
        a = b + 1;
    }
    // Width grows in proportion to the pixel size, so one scaling is enough: a 150 wide word in a
    // 100 wide box takes 24 px down to 16.
    if (widest > boxSize.x && boxSize.x > 0) px *= boxSize.x / widest;
    // The wrap function wants a factor of the font's built size, not pixels: 16 px from a 32 px
    // font is 0.5.
    const float scale = px / font.FontSize;
    const float wrap = std::max(boxSize.x, px);
    std::vector<std::pair<const char*, const char*>> lines;
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end) {
        const char* nl = std::find(s, end, '\n');
        const char* brk = font.CalcWordWrapPositionA(scale, s, nl, wrap);
        // Forces progress when not even one character fits. At an empty line `nl` equals `s`, so
        // the line stays empty and the loop below steps over the newline.
        if (brk == s) brk = std::min(nl, s + 1);
        lines.emplace_back(s, brk);
        s = brk;
        // Drops the spaces at the break, so a wrapped line does not start indented, but at most
        // one newline: "a\n\nb" keeps its blank middle line.
        while (s < end && (*s == ' ' || *s == '\n')) {
            const bool newline = *s == '\n';
            ++s;
            if (newline) break;
        }
    }
    const float lineHeight = px * 1.15f;
    // Centres the whole block: two lines at 20 px take 2 x 23 = 46, so in a box 60 high the first
    // starts 7 below the top.
    float y = boxMin.y + (boxSize.y - lineHeight * float(lines.size())) * 0.5f;
    for (auto [a, b] : lines) {
        const float w = font.CalcTextSizeA(px, 1e9f, 0, a, b).x;
        float x = boxMin.x;
        if (align == TextAlign::center) x += (boxSize.x - w) * 0.5f;
        if (align == TextAlign::right) x += boxSize.x - w;
        // Whole pixel positions keep the glyphs sharp.
        dl.AddText(&font, px, ImVec2(std::round(x), std::round(y)), colour, a, b);
        y += lineHeight;
    }
}

void fillQuad(ImDrawList& dl, const PlacedElement& p, ImU32 colour, float rounding) {
    // AddRectFilled can round corners but cannot turn, so it serves only angles at a whole turn
    // (0, 360, 720); other angles go through the four corners and lose the rounding.
    if (std::abs(std::fmod(p.angleDegrees, 360.0f)) < 0.01f)
        dl.AddRectFilled(im(p.corners[0]), im(p.corners[2]), colour, rounding);
    else
        dl.AddQuadFilled(im(p.corners[0]), im(p.corners[1]), im(p.corners[2]), im(p.corners[3]), colour);
}

// Measured along the edges from corner 0, so the size does not change when the element is turned.
Vec2 boxSize(const PlacedElement& p) {
    return {glm::length(p.corners[1] - p.corners[0]), glm::length(p.corners[3] - p.corners[0])};
}
// The top left of the box as if it were not turned, about the same centre: labels laid out from it
// stay upright on a turned element.
Vec2 boxMin(const PlacedElement& p) { return p.centre() - boxSize(p) * 0.5f; }

// Enough segments that a dial's rim looks round at any size.
int circleSegments(float radius) { return std::clamp(int(radius * 0.8f), 16, 96); }

void fillShape(ImDrawList& dl, const PlacedElement& p, const Panel& panel, ImU32 colour) {
    const float radius = std::min(boxSize(p).x, boxSize(p).y) * 0.5f;
    switch (panel.shape) {
        case PanelShape::rect: fillQuad(dl, p, colour, 0); return;
        case PanelShape::circle: dl.AddCircleFilled(im(p.centre()), radius, colour, circleSegments(radius)); return;
        case PanelShape::ring: {
            // The stroke is centred on its path, so the path is pulled in by half the width:
            // radius 50 and width 8 draw at 46 and cover 42 to 50. Capping the width at the radius
            // makes a very small ring a full disc instead of giving it a negative path radius.
            const float width = std::min(radius, panel.lineWidth * p.scale);
            dl.AddCircle(im(p.centre()), radius - width * 0.5f, colour, circleSegments(radius), width);
            return;
        }
        case PanelShape::triangle:
            // The tip is the middle of the edge between corners 0 and 1. The corners already carry
            // the turn, so the arrow needs no rotation of its own.
            dl.AddTriangleFilled(im((p.corners[0] + p.corners[1]) * 0.5f), im(p.corners[2]), im(p.corners[3]), colour);
            return;
    }
}

// Something solid between the eye and a world-space label: a building, another
// vehicle. Trigger volumes and the label's own vehicle do not hide it.
bool hiddenFromEye(Scene& scene, const GameObject& label, Vec3 eye) {
    Vec3 from = eye;
    const Vec3 to = label.position();
    // Each pass casts from the last accepted hit towards the label. After four passes that met
    // only triggers or the label's own parts the label counts as visible, which bounds the
    // raycasts per label.
    for (int tries = 0; tries < 4; ++tries) {
        const Vec3 ray = to - from;
        const float length = glm::length(ray);
        RaycastHit hit;
        // The ray stops 0.3 short of the label, so that the surface it is mounted on does not hide
        // it: from 10 away it runs 9.7. Under 0.5 there is no useful distance left to test.
        if (length < 0.5f || !scene.physics().raycast(from, ray / length, length - 0.3f, hit) || !hit.collider)
            return false;
        if (!hit.collider->isTrigger) {
            // A collider may sit on a child object, so it is traced to its rigidbody's object, and
            // the label's parent chain is searched for that object. Without a body the collider's
            // own object is compared.
            const Rigidbody* body = hit.collider->attachedRigidbody();
            const GameObject* owner = body ? &body->gameObject() : &hit.collider->gameObject();
            bool own = false;
            for (const GameObject* go = &label; go && !own; go = go->parent()) own = go == owner;
            if (!own) return true;
        }
        // Steps just past the surface that was hit, otherwise the next ray could hit the same
        // collider at once.
        from = hit.point + ray / length * 0.05f;
    }
    return false;
}

}  // namespace

UiLayer::UiLayer(SdlWindow& window, GameFont& font) : font_(font) {
    IMGUI_CHECKVERSION();
    // The context must exist before either backend starts, because both keep their state in it;
    // the destructor takes them down in the reverse order.
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the UI's own is kept between runs
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.context());
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

UiLayer::~UiLayer() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool UiLayer::wantsKeyboard() const { return ImGui::GetIO().WantCaptureKeyboard || openList_; }

// Ends every press without a click. Held buttons still run their release actions, so a pedal does
// not stay down when its pointer's release will not arrive.
void UiLayer::releaseAll() {
    for (auto& [id, p] : pointers_) {
        if (Button* b = p.button.get()) b->release();
        if (Slider* s = p.slider.get()) s->held = false;
    }
    pointers_.clear();
    openList_ = nullptr;
}

// The result points into `placed_` and is good only until the next draw replaces that list. Null
// means the element was not laid out in the last draw.
const PlacedElement* UiLayer::placedOf(const UiElement* e) const {
    for (const PlacedElement& p : placed_)
        if (p.element == e) return &p;
    return nullptr;
}

void UiLayer::slideTo(Slider& slider, Vec2 p) const {
    const PlacedElement* placed = placedOf(&slider);
    if (!placed) return;
    // The pointer is projected on the slider's own left-to-right edge, so a turned slider works
    // too. With that edge from x = 100 to 300, a pointer at 150 gives t = 0.25; beyond either end
    // it pins to 0 or 1. Dividing by the squared length turns the dot product into a fraction,
    // hence the zero check.
    const Vec2 axis = placed->corners[1] - placed->corners[0];
    const float len2 = glm::dot(axis, axis);
    if (len2 <= 0) return;
    const float t = std::clamp(glm::dot(p - placed->corners[0], axis) / len2, 0.0f, 1.0f);
    slider.setValue(slider.minValue + t * (slider.maxValue - slider.minValue));
}

void UiLayer::pointerDown(int64_t id, Vec2 p, Engine& engine) {
    // A full-screen advert takes every press. Only its close button, at the place the last draw
    // stored, does something, and no pointer is recorded, so the later release finds nothing to
    // act on.
    if (adOnScreen_) {
        const Vec2 d = p - adClose_;
        if (engine.ads() && d.x >= 0 && d.y >= 0 && d.x <= adCloseSize_.x && d.y <= adCloseSize_.y)
            engine.ads()->closeFullScreen();
        return;
    }
    UiElement* hit = hitTest(placed_, p);
    Pointer& ptr = pointers_[id];
    // A button that refuses the press is not remembered, so the release will neither release nor
    // click it.
    if (auto* b = dynamic_cast<Button*>(hit); b && b->press()) ptr.button = b;
    if (auto* s = dynamic_cast<Slider*>(hit); s && s->interactable) {
        ptr.slider = s;
        s->held = true;
        slideTo(*s, p);
    }
    // Only marks the list as open; drawOpenList shows its entries in the next draw.
    if (auto* l = dynamic_cast<ListBox*>(hit); l && l->interactable) openList_ = l;
}

// A pointer that is not down has no entry, so hovering does nothing. A held button ignores
// movement: sliding off it leaves it held until the release.
void UiLayer::pointerMove(int64_t id, Vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    if (Slider* s = it->second.slider.get()) slideTo(*s, p);
}

void UiLayer::pointerUp(int64_t id, Vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Copied and then erased before any action runs, so an action that leads back into this layer
    // no longer finds the pointer down.
    const Pointer ptr = it->second;
    pointers_.erase(it);
    if (Slider* s = ptr.slider.get()) s->held = false;
    if (Slider* s = ptr.slider.get()) s->held = false;
    if (Button* b = ptr.button.get()) {
        b->release();
        // A click needs the release over the same button, as on a phone.
        if (hitTest(placed_, p) == b) b->click();
    }
}

// Replaces the whole list, so calling it again does not pile up F3 lines.
void UiLayer::setHelp(std::vector<HelpLine> lines) {
    help_ = std::move(lines);
    help_.push_back({"F3", "frame time readout"});
}

bool UiLayer::handleEvent(const SDL_Event& e, Engine& engine) {
    // ImGui gets every event before the early returns below, or its own idea of buttons and keys
    // would drift from the real one.
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3) {
        // Holding the key sends repeats; they are consumed but do not flip the readout again.
        if (!e.key.repeat) toggleFrameReadout();
        return true;
    }
    // An open drop-down list is an ImGui window: it takes the pointer, and a tap
    // anywhere else closes it without a choice.
    if (openList_) {
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) {
            // SDL gives finger positions as fractions of the window and mouse positions in window
            // points: a finger at 0.5 on a 1280 wide screen is at 640. The list's bounds are those
            // of the last draw.
            const Vec2 p = e.type == SDL_FINGERDOWN ? Vec2(e.tfinger.x * screen_.x, e.tfinger.y * screen_.y)
                                                    : Vec2(float(e.button.x), float(e.button.y));
            const bool onList = p.x >= listMin_.x && p.y >= listMin_.y && p.x <= listMax_.x && p.y <= listMax_.y;
            if (!onList) openList_ = nullptr;
            return true;
        }
        if (e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP) return true;
    }
    auto touchPoint = [&](const SDL_TouchFingerEvent& f) { return Vec2(f.x * screen_.x, f.y * screen_.y); };
    bool blocked = false;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as finger events too; their mouse copies are ignored here.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            pointerDown(kMousePointer, Vec2(float(e.button.x), float(e.button.y)), engine);
            // The result tells the caller whether the UI took the press: it landed on an element,
            // hitTest reported it blocked, or an advert covers the screen. Mouse movement and
            // releases return false even when the UI used them.
            return hitTest(placed_, Vec2(float(e.button.x), float(e.button.y)), &blocked) || blocked || adOnScreen_;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) pointerMove(kMousePointer, Vec2(float(e.motion.x), float(e.motion.y)));
            return false;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            pointerUp(kMousePointer, Vec2(float(e.button.x), float(e.button.y)));
            return false;
        case SDL_FINGERDOWN: pointerDown(int64_t(e.tfinger.fingerId), touchPoint(e.tfinger), engine); return true;
        case SDL_FINGERMOTION: pointerMove(int64_t(e.tfinger.fingerId), touchPoint(e.tfinger)); return true;
        case SDL_FINGERUP: pointerUp(int64_t(e.tfinger.fingerId), touchPoint(e.tfinger)); return true;
        case SDL_WINDOWEVENT:
            // A release made while another window has the focus may not be delivered here, so all
            // presses end now.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
            return false;
        default: return false;
    }
}

void UiLayer::offerTexts(const Scene& scene) {
    // Switched-off labels too: their letters are in the atlas before they show.
    for (const UiElement* c : scene.findAllIncludingInactive<UiElement>()) {
        if (const auto* t = dynamic_cast<const Text*>(c)) font_.want(t->text);
        if (const auto* b = dynamic_cast<const Button*>(c)) font_.want(b->caption);
        if (const auto* l = dynamic_cast<const ListBox*>(c))
            for (const std::string& o : l->options) font_.want(o);
    }
}

void UiLayer::drawElements(const Renderer& renderer) {
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    ImFont& font = *font_.font();
    for (const PlacedElement& p : placed_) {
        const Vec2 min = boxMin(p), size = boxSize(p);
        if (const auto* panel = dynamic_cast<const Panel*>(p.element)) {
            const auto* cam = dynamic_cast<const Camera*>(panel->cameraImage.get());
            // Zero stands for no picture, either because no camera is set or because the renderer
            // has none for it; the panel then falls back to its plain colour.
            const uintptr_t tex = cam ? renderer.cameraTexture(*cam) : 0;
            if (tex)
                // GL pictures are bottom-up.
                dl.AddImageQuad(ImTextureID(tex), im(p.corners[0]), im(p.corners[1]), im(p.corners[2]),
                                im(p.corners[3]), ImVec2(0, 1), ImVec2(1, 1), ImVec2(1, 0), ImVec2(0, 0));
            else if (panel->color.a > 0)
                fillShape(dl, p, *panel, toImColor(panel->color));
        } else if (const auto* b = dynamic_cast<const Button*>(p.element)) {
            Color c = b->color;
            if (b->held) c = {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a};
            // A non-interactable button greys out, as a phone UI shows it.
            const float alpha = b->interactable ? 1.0f : 0.5f;
            if (!b->interactable) c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a};
            fillQuad(dl, p, toImColor(c, alpha), 8 * p.scale);
            if (!b->caption.empty() && !hasLabelChild(b->gameObject()))
                drawLabel(dl, font, b->caption, min, size, std::min(size.y * 0.45f, 26 * p.scale), TextAlign::center,
                          IM_COL32(255, 255, 255, int(255 * alpha)));
        } else if (const auto* s = dynamic_cast<const Slider*>(p.element); s && s->drawTrack) {
            // The check avoids dividing by zero when both limits are equal; the knob then sits at
            // the left end. In a 2 to 6 range, a value of 3 gives 0.25.
            const float t = s->maxValue > s->minValue ? (s->value - s->minValue) / (s->maxValue - s->minValue) : 0;
            const float trackH = std::max(4.0f, size.y * 0.25f);
            const Vec2 a(min.x, min.y + (size.y - trackH) / 2);
            dl.AddRectFilled(im(a), im(a + Vec2(size.x, trackH)), IM_COL32(40, 40, 48, 220), trackH / 2);
            dl.AddRectFilled(im(a), im(a + Vec2(size.x * t, trackH)), IM_COL32(60, 140, 230, 255), trackH / 2);
            dl.AddCircleFilled(ImVec2(min.x + size.x * t, min.y + size.y / 2), size.y * 0.45f,
                               s->interactable ? IM_COL32(235, 235, 240, 255) : IM_COL32(150, 150, 150, 200));
        } else if (const auto* l = dynamic_cast<const ListBox*>(p.element)) {
            dl.AddRectFilled(im(min), im(min + size), IM_COL32(245, 245, 245, 235), 6 * p.scale);
            const std::string current =
                l->value >= 0 && l->value < int(l->options.size()) ? l->options[size_t(l->value)] : std::string();
            // Leaves room for the arrow: in a 200 x 40 list at scale 1 the text gets 200 - 20 - 20
            // = 160 and the arrow is centred at x = 180. An index outside the options shows an
            // empty label.
            const float pad = 10 * p.scale;
            drawLabel(dl, font, current, min + Vec2(pad, 0), size - Vec2(pad * 2 + size.y * 0.5f, 0),
                      std::min(size.y * 0.5f, 24 * p.scale), TextAlign::left, IM_COL32(30, 30, 30, 255));
            const Vec2 tri(min.x + size.x - pad - size.y * 0.25f, min.y + size.y * 0.5f);
            const float r = size.y * 0.15f;
            dl.AddTriangleFilled(im(tri + Vec2(-r, -r * 0.6f)), im(tri + Vec2(r, -r * 0.6f)), im(tri + Vec2(0, r * 0.8f)),
                                 IM_COL32(60, 60, 60, 255));
        } else if (const auto* t = dynamic_cast<const Text*>(p.element); t && !t->worldSpace) {
            drawLabel(dl, font, t->text, min, size, t->fontSize * p.scale, t->align, toImColor(t->color));
        }
    }
}

void UiLayer::drawWorldLabels(Scene& scene, const MainView& view) {
    if (!view.valid) return;
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    // The main view is in drawable pixels, ImGui in window points.
    const float toPoints = 1.0f / std::max(0.01f, ImGui::GetIO().DisplayFramebufferScale.x);
    for (const Text* t : scene.findAll<Text>()) {
        if (!t->worldSpace || t->text.empty()) continue;
        const GameObject& go = t->gameObject();
        const Vec3 pos = go.position();
        // A sign reads from the side its forward axis points away from.
        if (glm::dot(go.forward(), pos - view.eye) <= 0) continue;
        // Projects the sign's position and a point `worldHeight` above it. The distance between
        // the two on screen is the text size, so signs shrink with distance as the scene does.
        const glm::vec4 a = view.viewProjection * glm::vec4(pos, 1);
        const glm::vec4 b = view.viewProjection * glm::vec4(pos + go.up() * t->worldHeight, 1);
        // With w near or below zero a point is at or behind the eye, and dividing by it would
        // throw the label to a wrong place.
        if (a.w <= 0.1f || b.w <= 0.1f) continue;
        // Maps -1..1 to the view's rectangle and flips y, which grows downwards on screen: y = 1
        // lands on the top edge, and x = 0 in a 1280 wide view at 640, before the change to
        // points.
        auto toScreen = [&](glm::vec4 c) {
            return Vec2(view.x + (c.x / c.w * 0.5f + 0.5f) * view.width,
                        view.y + (0.5f - c.y / c.w * 0.5f) * view.height) * toPoints;
        };
        const Vec2 sa = toScreen(a), sb = toScreen(b);
        const float px = glm::length(sb - sa);
        // Drops text too small to read. The limit of 1.2 rather than 1 lets a sign slide out over
        // the edge instead of vanishing while part of it still shows.
        if (px < 4 || std::abs(a.x / a.w) > 1.2f || std::abs(a.y / a.w) > 1.2f) continue;
        // Comes last because it casts rays; the cheap tests above spare that cost for signs that
        // would not be drawn anyway.
        if (hiddenFromEye(scene, go, view.eye)) continue;
        // An estimated box of 0.7 of the height per byte and at least four heights: 10 bytes at 20
        // px give 140. If a word is still wider, drawLabel shrinks the text.
        const float width = px * std::max(4.0f, float(t->text.size()) * 0.7f);
        drawLabel(dl, *font_.font(), t->text, sa - Vec2(width / 2, px / 2), Vec2(width, px), px, TextAlign::center,
                  toImColor(t->color));
    }
}

void UiLayer::drawOpenList() {
    ListBox* l = openList_.get();
    const PlacedElement* p = l ? placedOf(l) : nullptr;
    // Closes the list when its object is gone or is no longer laid out, for example after its
    // screen was hidden.
    if (!p) {
        openList_ = nullptr;
        return;
    }
    ImGui::SetNextWindowPos(im(p->corners[3]));
    // Equal minimum and maximum widths fix the list to its element's width, while the height
    // follows the entries up to 60 % of the screen, 432 of 720; longer lists scroll.
    ImGui::SetNextWindowSizeConstraints(ImVec2(boxSize(*p).x, 0), ImVec2(boxSize(*p).x, screen_.y * 0.6f));
    ImGui::Begin("##list", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    // The scale is relative to the 32 px atlas size: 22 / 32 = 0.6875 at scale 1, and not below
    // 0.5, to stay readable in small windows.
    ImGui::SetWindowFontScale(std::max(0.5f, 22 * p->scale / GameFont::kAtlasPixels));
    int chosen = -1;
    for (size_t i = 0; i < l->options.size(); ++i) {
        // The index serves as the id, so two entries with the same text remain separate choices.
        ImGui::PushID(int(i));
        if (ImGui::Selectable(l->options[i].c_str(), int(i) == l->value)) chosen = int(i);
        ImGui::PopID();
    }
    // Kept for handleEvent, which decides with these bounds whether the next tap falls on the list
    // or closes it.
    listMin_ = vec(ImGui::GetWindowPos());
    listMax_ = listMin_ + vec(ImGui::GetWindowSize());
    ImGui::End();
    // Closed before `select` runs its actions, so a list that an action opens is not closed again
    // here.
    if (chosen >= 0) openList_ = nullptr;
    if (chosen >= 0) l->select(chosen);
}

void UiLayer::drawAdverts(Engine& engine) {
    // Cleared on each draw and set again only while an advert fills the screen, so presses reach
    // the game again once it is gone.
    adOnScreen_ = false;
    if (!engine.ads()) return;
    const AdScreen ad = engine.ads()->screen();
    ImDrawList& dl = *ImGui::GetForegroundDrawList();
    ImFont& font = *font_.font();
    const float s = UiScreen{screen_.x, screen_.y}.scale();
    if (ad.banner) {
        const Vec2 min(0, screen_.y - kBannerHeight * s);
        dl.AddRectFilled(im(min), im(screen_), IM_COL32(235, 235, 235, 255));
        drawLabel(dl, font, "Advert banner", min, Vec2(screen_.x, kBannerHeight * s), 22 * s, TextAlign::center,
                  IM_COL32(60, 60, 60, 255));
    }
    if (!ad.fullScreen) return;
    adOnScreen_ = true;
    dl.AddRectFilled(ImVec2(0, 0), im(screen_), IM_COL32(20, 20, 26, 250));
    const std::string title = ad.fullScreen->kind == AdKind::Rewarded ? "Rewarded advert" : "Advert";
    drawLabel(dl, font, title, Vec2(0, screen_.y * 0.35f), Vec2(screen_.x, 60 * s), 48 * s, TextAlign::center,
              IM_COL32(255, 255, 255, 255));
    // Rounds up, so 4.2 seconds show as 5 and the count reaches 0 only when the time is over; a
    // negative rest also shows 0.
    const float left = std::max(0.0f, std::ceil(ad.fullScreen->secondsLeft));
    drawLabel(dl, font, numberText(left), Vec2(0, screen_.y * 0.5f), Vec2(screen_.x, 50 * s), 40 * s,
              TextAlign::center, IM_COL32(200, 200, 200, 255));
    // Stored as drawn, for pointerDown to test against. At scale 1 on a 1280 wide screen the
    // button covers x 1200 to 1264 and y 16 to 80.
    adCloseSize_ = Vec2(kAdCloseSize * s);
    adClose_ = Vec2(screen_.x - adCloseSize_.x - 16 * s, 16 * s);
    dl.AddRectFilled(im(adClose_), im(adClose_ + adCloseSize_), IM_COL32(80, 80, 90, 255), 8 * s);
    drawLabel(dl, font, "X", adClose_, adCloseSize_, 40 * s, TextAlign::center, IM_COL32(255, 255, 255, 255));
}

void UiLayer::drawHelp() {
    if (!showHelp_ || help_.empty()) return;
    const float s = UiScreen{screen_.x, screen_.y}.scale();
    // The 0.5 pivot puts the window's middle, not its corner, at the screen's middle, whatever
    // size the table gives it. NoInputs below lets clicks pass through to the game.
    ImGui::SetNextWindowPos(ImVec2(screen_.x / 2, screen_.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowBgAlpha(0.85f);
    ImGui::Begin("Controls (F1 closes)", nullptr,
                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoInputs);
    ImGui::SetWindowFontScale(std::max(0.5f, 20 * s / GameFont::kAtlasPixels));
    if (ImGui::BeginTable("keys", 2)) {
        for (const HelpLine& h : help_) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::TextUnformatted(h.keys.c_str());
            ImGui::TableSetColumnIndex(1);
            ImGui::TextUnformatted(h.action.c_str());
        }
        ImGui::EndTable();
    }
    ImGui::End();
}

void UiLayer::drawNotice(const std::string& text, float top, uint32_t border) {
    if (text.empty()) return;
    ImFont& font = *font_.font();
    const float s = UiScreen{screen_.x, screen_.y}.scale();
    const float px = 24 * s;
    // Measured at the size it is drawn with, plus 16 on each side, so the notice stays on one
    // line: a 300 wide text at scale 1 makes a box 332 wide, starting at x = 474 on a 1280 screen.
    const Vec2 size(font.CalcTextSizeA(px, 1e9f, 0, text.c_str()).x + 32 * s, 40 * s);
    const Vec2 min((screen_.x - size.x) / 2, top * s);
    ImDrawList& dl = *ImGui::GetForegroundDrawList();
    // Opaque, so that it reads over any screen it covers.
    dl.AddRectFilled(im(min), im(min + size), IM_COL32(10, 10, 14, 255), 8 * s);
    dl.AddRect(im(min), im(min + size), border, 8 * s, 0, 2 * s);
    drawLabel(dl, font, text, min, size, px, TextAlign::center, IM_COL32(255, 255, 255, 255));
}

void UiLayer::draw(Engine& engine, const Renderer& renderer) {
    Scene* scene = engine.scene();
    // Pointers still down belong to the old scene's controls, so they end before anything of the
    // new scene is laid out.
    if (scene != sceneSeen_) {
        releaseAll();
        sceneSeen_ = scene;
    }
    if (scene) offerTexts(*scene);
    // Only the letters matter to the font, so both columns can be offered as one text.
    for (const HelpLine& h : help_) font_.want(h.keys + h.action);
    font_.want(notice_);
    font_.want(kReadoutGlyphs);
    // Read once, so the text drawn below is the very one whose letters were offered to the font.
    const std::string saveNoticeText = saveNotice(engine);
    font_.want(saveNoticeText);
    // Must happen before NewFrame, because ImGui locks the atlas during a frame. The old texture
    // is dropped and a new one uploaded, since a rebuild changes both the picture and the glyph
    // positions.
    if (font_.stale() || !font_.font()) {
        ImGuiIO& io = ImGui::GetIO();
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        io.FontDefault = font_.build(*io.Fonts);
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // NewFrame has just refreshed the display size, so the layout follows a resize at once. Event
    // handling uses this size and `placed_` until the next draw.
    screen_ = vec(ImGui::GetIO().DisplaySize);
    placed_ = scene ? layoutUi(*scene, UiScreen{screen_.x, screen_.y}) : std::vector<PlacedElement>{};
    if (scene) drawWorldLabels(*scene, renderer.mainView());
    drawElements(renderer);
    // The focus frame follows the element's corners, turned ones included, and is left out when
    // the focused element is not on screen.
    if (const PlacedElement* f = placedOf(focus_.get())) {
        const ImVec2 outline[] = {im(f->corners[0]), im(f->corners[1]), im(f->corners[2]), im(f->corners[3])};
        ImGui::GetBackgroundDrawList()->AddPolyline(outline, 4, IM_COL32(255, 215, 0, 255), ImDrawFlags_Closed, 3);
    }
    drawOpenList();
    drawAdverts(engine);
    drawNotice(notice_, kNoticeTop, IM_COL32(255, 215, 0, 255));
    // Stays while the store refuses writes: the player's progress is not being kept.
    drawNotice(saveNoticeText, kSaveNoticeTop, IM_COL32(230, 40, 40, 255));
    drawHelp();
    if (showReadout_) drawFrameReadout(*font_.font(), UiScreen{screen_.x, screen_.y}.scale(), renderer.frameStats());
    // Closes the frame and completes the draw lists; drawing calls after this would miss the
    // picture that the next line sends to OpenGL.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace cb
