// GLSL 330 sources of the forward renderer: lit instanced surfaces, the sky
// gradient, falling rain, the soft contact shadows under vehicles and the pools
// of lamp light on the ground. kLitFragment has no #version line: the renderer
// prefixes it, with or without kLocalLights.
#pragma once

namespace cb::gl {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kRainVertex;
extern const char* const kRainFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kPoolVertex;
extern const char* const kPoolFragment;

}  // namespace cb::gl
