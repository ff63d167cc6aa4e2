/*
 * Holds the GLSL sources for lit meshes, sky, rain, contact shadows and light pools, each a vertex
 * and fragment pair joined by its out and in names. Positions are worked out in world space with y
 * up, then taken to the screen by uViewProj; the sky goes the other way, from screen to direction.
 * Attribute locations must match the vertex arrays, and uniform names the strings given to
 * Program::set. kLitFragment has no version line: one must be put in front of it, followed by the
 * kLocalLights define where local lights are wanted.
 */
#include "platform/render/render_gl_shaders.h"

namespace cb::gl {

// Lighting runs per vertex: the game's meshes are flat-faced, so it matches per
// pixel lighting while the software rasteriser shades far fewer values. Fog stays
// per pixel, as the ground's triangles are large.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
// The material comes with each instance: rgb colour; rgb emission, w 1 when unlit.
layout(location = 6) in vec3 aColor;
layout(location = 7) in vec4 aEmission;
uniform mat4 uViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
out vec3 vWorld;
out vec3 vColor;
out vec3 vNormal;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    gl_Position = uViewProj * w;
    // Inverse-transpose of rotation x scale without a per-vertex inverse.
    mat3 m = mat3(aModel);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal / max(s2, vec3(1e-8))));
    vNormal = n;
    if (aEmission.w > 0.5) {
        vColor = aColor + aEmission.rgb;
        return;
    }
    vec3 amb = n.y >= 0.0 ? mix(uAmbEquator, uAmbSky, n.y) : mix(uAmbEquator, uAmbGround, -n.y);
    float diffuse = max(dot(n, -uSunDir), 0.0);
    vColor = aColor * (amb + uSunColor * diffuse) + aEmission.rgb;
}
)";

// Local lights (headlights) are per pixel: their pools of light are smaller than
// the ground's triangles. The renderer builds this with kLocalLights only for the
// batches of lit materials a light reaches; the rest skip the loop and the normal
// altogether.
const char* const kLitFragment = R"(
const int kMaxLights = 4;
in vec3 vWorld;
in vec3 vColor;
in vec3 vNormal;
uniform vec3 uColor;
uniform float uAlpha;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uLightCount;
uniform vec4 uLightPos[kMaxLights];    // xyz position, w range (metres)
uniform vec4 uLightDir[kMaxLights];    // xyz forward, w 1 for a spot light
uniform vec3 uLightColor[kMaxLights];  // colour x intensity
out vec4 fragColor;
void main() {
    vec3 c = vColor;
#ifdef kLocalLights
    vec3 n = normalize(vNormal);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPos[i].xyz - vWorld;
        float d = length(toLight);
        if (d >= uLightPos[i].w) continue;
        vec3 l = toLight / d;
        float fall = 1.0 - d / uLightPos[i].w;
        float att = fall * fall;
        if (uLightDir[i].w > 0.5) att *= smoothstep(0.82, 0.94, dot(-l, uLightDir[i].xyz));
        // Wrapped diffuse: a road lit at a grazing angle still brightens.
        c += uColor * uLightColor[i] * att * max(dot(n, l) * 0.5 + 0.5, 0.0);
    }
#endif
    float fog = 1.0 - exp(-uFogDensity * distance(vWorld, uEye));
    fragColor = vec4(mix(c, uFogColor, fog), uAlpha);
}
)";

// Needs no vertex buffer: vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1,
// 3), one triangle that covers the whole view. Its depth is 1, the far plane, so over a depth
// buffer cleared to 1 it passes GL_LEQUAL but not GL_LESS.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The pixel's points on the near and far planes give the view direction, so no eye position is
// needed. The horizon colour blends into uSky by dir.y 0.5, 30 degrees up. Fog is a plain share
// here, as the sky has no distance.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSky;
uniform vec3 uFogColor;
uniform float uFogAmount;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    vec3 horizon = min(uSky * 1.3 + 0.06, vec3(1.0));
    vec3 c = mix(horizon, uSky, smoothstep(0.0, 0.5, dir.y));
    c = mix(c, uSky * 0.6, smoothstep(0.0, -0.3, dir.y));
    fragColor = vec4(mix(c, uFogColor, uFogAmount), 1.0);
}
)";

// mod wraps each drop into a box centred on the eye, so rain surrounds the camera while drops keep
// their place in the world as it moves. A drop repeats every 36 / 16 = 2.25 seconds. The tail is
// added after the wrap: head and tail share one seed position, and wrapping them apart would
// stretch a streak across the box.
const char* const kRainVertex = R"(#version 330 core
layout(location = 0) in vec4 aSeed;  // xyz in [0, 1): place in the box; w: 0 head, 1 tail
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform float uTime;
const float kBox = 36.0;     // metres around the eye
const float kFall = 16.0;    // m/s
const float kStreak = 0.9;   // metres
void main() {
    vec3 p = aSeed.xyz * kBox - vec3(0.0, uTime * kFall, 0.0);
    vec3 base = uEye - vec3(kBox * 0.5);
    p = mod(p - base, kBox) + base;
    p += vec3(0.05, 1.0, 0.0) * aSeed.w * kStreak;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// The alpha of uColor has an effect only with blending on.
const char* const kRainFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// A flat square in the model's xz plane; uModel gives it its size, heading and place. Corners run
// from -1 to 1, the range over which the fragment stage fades.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec2 vUv;
void main() {
    vUv = aCorner;
    gl_Position = uViewProj * uModel * vec4(aCorner.x, 0.0, aCorner.y, 1.0);
}
)";

// With uSoft 0.5 the shadow is full out to 0.5, half strength at 0.75 and gone at 1. The two axes
// multiply, which rounds the corners. uSoft must stay above 0, because smoothstep is undefined
// when its edges meet.
const char* const kShadowFragment = R"(#version 330 core
in vec2 vUv;
uniform float uStrength;
uniform vec2 uSoft;  // share of each half extent that fades out
out vec4 fragColor;
void main() {
    vec2 d = abs(vUv);
    float a = (1.0 - smoothstep(1.0 - uSoft.x, 1.0, d.x)) * (1.0 - smoothstep(1.0 - uSoft.y, 1.0, d.y));
    fragColor = vec4(0.0, 0.0, 0.0, a * uStrength);
}
)";

// Pools of light on the ground, one instance each: a square around the centre,
// lit most in the middle, added to what is drawn there and dimmed by the fog.
const char* const kPoolVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPool;    // xyz centre on the ground, w radius (metres)
layout(location = 2) in vec3 aColour;  // colour x strength
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform float uFogDensity;
out vec2 vUv;
out vec3 vColour;
void main() {
    vUv = aCorner;
    vec3 p = aPool.xyz + vec3(aCorner.x, 0.0, aCorner.y) * aPool.w;
    vColour = aColour * exp(-uFogDensity * distance(aPool.xyz, uEye));
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Half way out r2 is 0.25 and the light 0.75 squared, about 0.56. The clamp matters in the
// square's corners: r2 is 2 there, and without it they would be as bright as the centre.
const char* const kPoolFragment = R"(#version 330 core
in vec2 vUv;
in vec3 vColour;
out vec4 fragColor;
void main() {
    float r2 = min(dot(vUv, vUv), 1.0);
    float fall = (1.0 - r2) * (1.0 - r2);
    fragColor = vec4(vColour * fall, 1.0);
}
)";

}  // namespace cb::gl
