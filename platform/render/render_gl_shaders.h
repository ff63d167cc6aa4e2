// GLSL 330 sources of the forward renderer: lit instanced surfaces, the sky
// gradient, falling rain and the soft contact shadows under vehicles.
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

}  // namespace cb::gl
