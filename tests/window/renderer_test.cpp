// The GL renderer's pictures, read back from a hidden window: the far clip,
// glowing lamps, the sun, headlights, pools of lamp light, multisampling and anisotropic filtering
// switched at run time, and pictures of render-to-texture cameras.
#include <epoxy/gl.h>

#include <set>

#include "platform/core/engine.h"
#include "platform/render/meshes.h"
#include "platform/render/render_gl.h"
#include "platform/core/scene.h"
#include "platform/os/window_sdl.h"
#include "window_support.h"

namespace cb::test {
namespace {

// The window, the render call and the read-back share this size, so pixel (kW / 2, kH / 2) = (160,
// 90) is the middle of the view.
constexpr int kW = 320, kH = 180;

// Each test gets its own window, renderer and engine, and a scene holding only a camera and a sun.
// A test changes the scene or the quality settings, calls picture() and compares pixels, mostly
// with another picture of the same scene. Members are built in the order written and destroyed in
// reverse, so the window is there before the renderer and outlives it; keep that order.
struct RendererFixture : ::testing::Test {
    // Runs before the first fixture is built, which matters because the window is a member and
    // opens during construction.
    static void SetUpTestSuite() { useOffscreenVideo(); }

    SdlWindow window{WindowConfig{"renderer test", kW, kH, false, true}};
    GlRenderer renderer;
    Engine engine{EngineConfig{}, makeMemoryPrefs()};
    Camera* camera = nullptr;
    Light* sun = nullptr;

    RendererFixture() {
        // The empty builder gives a scene without any of the game's objects. It has to be loaded
        // before scene() is called, since scene() dereferences the engine's pointer unchecked.
        engine.registerScene(200, [](Scene&) {});
        engine.loadScene(200);
        camera = &scene().createObject("eye").addComponent<Camera>();
        GameObject& light = scene().createObject("sun");
        light.setEulerAngles({50, 0, 0});  // from above and behind the eye
        sun = &light.addComponent<Light>();
    }
    Scene& scene() { return *engine.scene(); }
    // All boxes share one unit mesh, so `size` is applied as the object's scale. The box points at
    // `material`: the material must outlive the pictures taken of it, and a later change to its
    // colour shows in the next one.
    MeshRenderer& box(Vec3 position, Vec3 size, Material& material, Vec3 euler = Vec3(0)) {
        GameObject& go = scene().createObject("box");
        go.setPosition(position);
        go.setLocalScale(size);
        go.setEulerAngles(euler);
        MeshRenderer& r = go.addComponent<MeshRenderer>();
        r.mesh = &unitBox(engine.assets());
        r.material = &material;
        return r;
    }
    Material& material(const char* name, Color c) { return engine.assets().add<Material>(name, c); }
    Image picture() {
        renderer.render(scene(), engine.quality(), kW, kH, 0);
        return readBackBuffer(kW, kH);
    }
    // Pixels are three bytes each, row after row: in a picture 320 wide, (5, 90) starts at byte
    // (90 * 320 + 5) * 3 = 86415. Coordinates are not checked against the picture.
    static std::array<int, 3> pixel(const Image& img, int x, int y) {
        const size_t i = (size_t(y) * size_t(img.width) + size_t(x)) * 3;
        return {img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]};
    }
    // A plain sum of the channels, 0 to 765, not the weighted 0 to 255 brightness of pixelStats;
    // the margins in the tests below are on this scale.
    static int luminance(const Image& img, int x, int y) {
        const auto p = pixel(img, x, y);
        return p[0] + p[1] + p[2];
    }
};

TEST_F(RendererFixture, ABoxShowsUntilTheFarClipPassesIt) {
    box({0, 0, 20}, Vec3(4), material("red", {0.9f, 0.1f, 0.1f, 1}));
    const Image near = picture();
    const auto centre = pixel(near, kW / 2, kH / 2);
    EXPECT_GT(centre[0], centre[2] + 40) << "the red box covers the centre";
    // The box is 4 deep around z = 20, so it spans 18 to 22 and a far plane at 10 removes all of
    // it.
    camera->farClip = 10;
    const Image clipped = picture();
    // Both pixels are in the same row, so a sky that changes only with height gives them the same
    // colour.
    EXPECT_EQ(pixel(clipped, kW / 2, kH / 2), pixel(clipped, 5, kH / 2)) << "only sky at the centre";
}

TEST_F(RendererFixture, LampAlphaIsGlowAndTheSunLights) {
    // Owned by the test and only pointed at by the box, so setting its alpha is enough to switch
    // the lamp between pictures.
    Material lamp("lamp.street", {0.97f, 0.83f, 0.5f, 0});
    box({0, 0, 10}, Vec3(2), lamp);
    const int day = luminance(picture(), kW / 2, kH / 2);
    lamp.color.a = 1;  // night: lit
    const int night = luminance(picture(), kW / 2, kH / 2);
    EXPECT_GT(night, day + 60);
    // Back to the alpha of the `day` picture, which leaves the sun as the only difference in the
    // last comparison.
    lamp.color.a = 0;
    sun->intensity = 0;
    EXPECT_LT(luminance(picture(), kW / 2, kH / 2), day) << "no sun, darker";
}

TEST_F(RendererFixture, HeadlightsLightTheirPoolOnly) {
    sun->intensity = 0;
    box({0, 0, 20}, {40, 40, 1}, material("wall", {0.6f, 0.6f, 0.6f, 1}));
    GameObject& lamp = scene().createObject("headlight");
    lamp.setPosition({0, 0, 8});
    Light& head = lamp.addComponent<Light>();
    head.type = LightType::spot;
    head.range = 30;
    // The light is already in the scene for the dark picture, so only its intensity differs
    // between `dark` and `lit`.
    head.intensity = 0;
    const Image dark = picture();
    head.intensity = 2;
    const Image lit = picture();
    EXPECT_GT(luminance(lit, kW / 2, kH / 2), luminance(dark, kW / 2, kH / 2) + 60) << "the pool ahead";
    EXPECT_EQ(luminance(lit, 10, 10), luminance(dark, 10, 10)) << "outside the cone";
    // The wall's near face is at z = 19.5. From z = 8 that is 11.5 away, within the range of 30;
    // from z = -40 it is 59.5.
    lamp.setPosition({0, 0, -40});  // out of range of the wall
    EXPECT_EQ(imageDifference(picture(), dark), 0);
}

TEST_F(RendererFixture, LightPoolsShowOnTheGroundAsTheirLampMaterialIsLit) {
    sun->intensity = 0;
    camera->gameObject().setPosition({0, 6, 0});
    camera->gameObject().setEulerAngles({60, 0, 0});  // looking down at the ground ahead
    // Centred at y = -0.5 and 1 high, so the road's surface lies at y = 0, the height of the
    // pools.
    box({0, -0.5f, 10}, {60, 1, 60}, material("road", {0.2f, 0.2f, 0.22f, 1}));
    Material lamp("lamp.street", {1, 0.8f, 0.5f, 0});
    GameObject& pools = scene().createObject("pools");
    pools.setPosition({0, 0, 3});  // pools move with their object
    LightPools& set = pools.addComponent<LightPools>();
    // No mesh uses this material; its alpha alone switches the pools.
    set.switchedBy = &lamp;
    set.pools.push_back({{0, 0, 0}, 3, {1, 0.8f, 0.5f}});
    const Image day = picture();
    lamp.color.a = 1;
    const Image night = picture();
    // From 6 up and pitched 60 degrees down, the middle of the view meets the road about 6 / tan
    // 60 = 3.5 ahead, inside the pool that reaches from z = 0 to 6.
    EXPECT_GT(luminance(night, kW / 2, kH / 2), luminance(day, kW / 2, kH / 2) + 100) << "the pool's middle";
    EXPECT_EQ(luminance(night, 5, 5), luminance(day, 5, 5)) << "beyond its radius";
    pools.setPosition({0, 0, 40});
    EXPECT_LT(luminance(picture(), kW / 2, kH / 2), luminance(night, kW / 2, kH / 2) - 100) << "it moved away";
}

TEST_F(RendererFixture, AntiAliasingSwitchesAtRunTime) {
    box({0, 0, 30}, {100, 100, 1}, material("wall", {0.1f, 0.1f, 0.1f, 1}));
    // Rolled by 30 degrees so that its edges cut across the pixel grid; those edge pixels are
    // where multisampling adds in-between colours.
    box({0, 0, 10}, Vec3(3), material("white", {1, 1, 1, 1}), {0, 0, 30});
    auto colours = [&] {
        const Image img = picture();
        std::set<uint32_t> seen;
        for (size_t i = 0; i < img.rgb.size(); i += 3)
            seen.insert(uint32_t(img.rgb[i]) << 16 | uint32_t(img.rgb[i + 1]) << 8 | img.rgb[i + 2]);
        return seen.size();
    };
    // A fixed scale: the settings' MSAA then holds on a software rasteriser too.
    engine.quality().resolutionScale = 1;
    engine.quality().antiAliasing = 0;
    const size_t hard = colours();
    engine.quality().antiAliasing = 2;
    const size_t smooth = colours();
    EXPECT_GT(smooth, hard) << "edge pixels blend the two surfaces";
    engine.quality().antiAliasing = 0;
    // The same count as at first shows that switching back leaves nothing of the multisampled
    // drawing behind.
    EXPECT_EQ(colours(), hard);
}

TEST_F(RendererFixture, RenderToTextureCamerasGiveTheUiAPicture) {
    Camera& mirror = scene().createObject("mirror").addComponent<Camera>();
    mirror.renderToTexture = true;
    const Image before = picture();
    EXPECT_NE(renderer.cameraTexture(mirror), 0u);
    EXPECT_EQ(renderer.cameraTexture(*camera), 0u) << "screen cameras have no texture";
    EXPECT_EQ(imageDifference(before, picture()), 0) << "the picture off screen leaves the screen alone";
    // Asks the renderer for the texture on each call, so a texture replaced after a settings
    // change is still the one examined. GL answers for whichever texture is bound, hence the bind
    // first.
    auto minFilter = [&] {
        GLint filter = 0;
        glBindTexture(GL_TEXTURE_2D, GLuint(renderer.cameraTexture(mirror)));
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        return filter;
    };
    engine.quality().anisotropicFiltering = true;
    picture();
    // This step checks something only on a software rasteriser; other machines go straight on to
    // the fixed scale.
    if (renderer.software()) {
        EXPECT_EQ(minFilter(), GL_LINEAR) << "the governor's pictures on a software rasteriser have no mipmaps";
    }
    // A fixed scale: the settings' filtering then holds on a software rasteriser too.
    engine.quality().resolutionScale = 1;
    picture();
    EXPECT_EQ(minFilter(), GL_LINEAR_MIPMAP_LINEAR) << "filtered pictures are mipmapped";
    engine.quality().anisotropicFiltering = false;
    picture();
    EXPECT_EQ(minFilter(), GL_LINEAR) << "switched off at run time";
    mirror.gameObject().setActive(false);
    picture();
    EXPECT_EQ(renderer.cameraTexture(mirror), 0u) << "an inactive camera's target is let go";
}

}  // namespace
}  // namespace cb::test
