// What the renderer draws, as data on scene objects and shared assets: materials,
// meshes, mesh renderers, lights, cameras, the scene's sky and ambient colours,
// and the quality settings. The null renderer (headless) draws nothing; the GL
// renderer draws these every frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace cb {

// A shared asset: a colour written to it stays in force for every object that uses
// it, in this scene and later ones, until written again.
class Material final : public Object {
public:
    explicit Material(std::string name, Color color = {1, 1, 1, 1}) : name(std::move(name)), color(color) {}
    std::string name;
    Color color{1, 1, 1, 1};     // main colour; alpha < 1 draws blended
    Color emission{0, 0, 0, 1};  // added light, unaffected by the sun (lamps, signs)
    bool unlit = false;          // sky, map drawings
    // When set, the emission shows only as strongly as this material's alpha: lit
    // windows and tail lights follow the street lamps, dark by day.
    Ref<Material> switchedBy;

    void inspect(Inspector& in) override {
        in("color", color);
        in("emission", emission);
    }
    std::string displayName() const override { return name; }
};

struct Vertex {
    Vec3 position;
    Vec3 normal;
};

// A run of a mesh's index list with its own bounds (local coordinates).
struct MeshPart {
    uint32_t firstIndex = 0, indexCount = 0;
    Vec3 boundsMin{0}, boundsMax{0};
};

// A triangle mesh in local coordinates (metres). Built in code; shared asset.
class Mesh final : public Object {
public:
    explicit Mesh(std::string name) : name(std::move(name)) {}
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    // Large static meshes (a city tile, a route drawing) are culled part by part,
    // so a view pays only for the stretch it sees. Empty: one part, the whole mesh.
    std::vector<MeshPart> parts;
    uint64_t revision = 0;  // bump after changing the data so the GPU copy is refreshed

    void computeBounds();
    // Appends triangles (indices into `part`) as one more part; computeBounds once all are in.
    void appendPart(const std::vector<Vertex>& part, const std::vector<uint32_t>& partIndices);
    std::string displayName() const override { return name; }
};

class MeshRenderer final : public Component {
    CB_COMPONENT(MeshRenderer)
public:
    Ref<Mesh> mesh;
    Ref<Material> material;
    bool castShadows = true;
    // Left out beyond this many metres from the eye (small street furniture); 0: no limit.
    float drawDistance = 0;

    void inspect(Inspector& in) override {
        in("mesh", mesh);
        in("material", material);
    }
};

enum class LightType { directional, point, spot };

class Light final : public Component {
    CB_COMPONENT(Light)
public:
    LightType type = LightType::directional;
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    float range = 10;  // metres, point and spot lights

    void inspect(Inspector& in) override {
        in("intensity", intensity);
        in("color", color);
        in("range", range);
    }
};

struct ViewRect {
    float x = 0, y = 0, w = 1, h = 1;  // fractions of the window, origin top left
};

class Camera final : public Component {
    CB_COMPONENT(Camera)
public:
    float fieldOfView = 60;  // degrees, vertical
    float nearClip = 0.3f;   // metres
    float farClip = 1000;    // metres
    bool orthographic = false;
    float orthographicSize = 100;  // half the view height, metres
    int depth = 0;                 // higher draws later (on top)
    ViewRect viewport;
    bool renderToTexture = false;  // drawn off screen; a UI image shows it (mirror, small map)
    int textureWidth = 512, textureHeight = 256;
    bool mapOnly = false;          // draws only the map layer (map cameras)
    bool includeMapLayer = false;  // also draws the map layer

    void inspect(Inspector& in) override {
        in("fieldOfView", fieldOfView);
        in("farClipPlane", farClip);
        in("orthographicSize", orthographicSize);
        in("depth", depth);
    }
};

struct RenderSettings {
    Ref<Material> skybox;
    Color ambientSkyColor{0.54f, 0.62f, 0.72f, 1};
    Color ambientEquatorColor{0.45f, 0.47f, 0.5f, 1};
    Color ambientGroundColor{0.22f, 0.21f, 0.2f, 1};
    bool fog = false;
    Color fogColor{0.6f, 0.62f, 0.65f, 1};
    float fogDensity = 0.004f;
};

// Pools of light on the ground: under street lamps, in front of shop windows,
// ahead of cars' headlights. Each pool is drawn as one additive patch, not a
// light, so there can be thousands. They show as strongly as `switchedBy`'s alpha
// (a lamp material: 0 by day) and move with their object.
struct LightPool {
    Vec3 centre{0};      // on the ground, in the object's frame, metres
    float radius = 8;    // metres
    Vec3 colour{1, 0.85f, 0.55f};
};

class LightPools final : public Component {
    CB_COMPONENT(LightPools)
public:
    std::vector<LightPool> pools;
    Ref<Material> switchedBy;
};

// 0 (automatic): a frame-time governor picks the 3D pass's scale on a software
// renderer and leaves the native resolution on a GPU.
inline constexpr float kAutomaticResolution = 0;

struct QualitySettings {
    bool anisotropicFiltering = true;
    int antiAliasing = 2;  // MSAA samples: 0 or 2; a software renderer draws without in automatic resolution
    // The 3D views' share of the window's width and height, 0.5 to 1 (the UI is
    // always native), or kAutomaticResolution.
    float resolutionScale = kAutomaticResolution;
};

}  // namespace cb
