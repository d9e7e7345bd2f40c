// GLSL bodies of the renderer's programs, written once for GLSL 330 core and GLSL ES 300
// (GlProgram adds the version line): lit and unlit surfaces, sky, shadow depth,
// particles and UI.
#pragma once

namespace gh::GlShaders {

// Maximum point/spot lights a lit surface takes.
inline constexpr int kMaxLights = 8;

extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace gh::GlShaders
