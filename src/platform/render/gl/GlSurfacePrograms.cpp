/*
 * Picks, builds and tracks surface shader programs. Use maps a variant's key to its entry,
 * compiles it if new and makes it current; GiveLights then works on that entry, so Use has to come
 * first.
 */
#include "platform/render/gl/GlSurfacePrograms.h"

#include "platform/render/gl/GlShaders.h"

namespace gh {

// Flags fill bits 0 to 3, fog bits 4 to 7, the light count the rest: textured, shadows, fog 2 and
// 3 lights give 2 + 4 + 32 + 768 = 806.
std::uint32_t SurfaceVariant::Key() const {
  return (unlit ? 1u : 0u) | (textured ? 2u : 0u) | (shadows ? 4u : 0u) | (simple ? 8u : 0u) |
         (static_cast<std::uint32_t>(fogMode) << 4) |
         (static_cast<std::uint32_t>(localLights) << 8);
}

std::string SurfaceVariant::Defines() const {
  std::string d;
  if (unlit) d += "#define UNLIT\n";
  if (textured) d += "#define TEXTURED\n";
  if (shadows) d += "#define SHADOWS\n";
  d += "#define LOCAL_LIGHTS " + std::to_string(localLights) + "\n";
  if (simple) d += "#define SIMPLE\n";
  d += "#define FOG_MODE " + std::to_string(fogMode) + "\n";
  return d;
}

bool GlSurfacePrograms::Use(const SurfaceVariant& variant, std::uint64_t viewStamp) {
  auto [it, added] = programs_.try_emplace(variant.Key());
  Entry& entry = it->second;
  if (added) {
    const std::string defines = variant.Defines();
    entry.program = GlProgram::BuildOrExit("surface", defines + GlShaders::kSurfaceVertex,
                                           defines + GlShaders::kSurfaceFragment, gles_);
    entry.program.Use();
    entry.program.Set("uMainTex", 0);
    entry.program.Set("uEnv", 1);
    entry.program.Set("uShadowMap", 2);
  }
  entry.program.Use();
  // Map entries keep their address when the table grows, so this pointer stays valid.
  current_ = &entry;
  const bool fresh = entry.viewStamp != viewStamp;
  entry.viewStamp = viewStamp;
  // Light bits are per view, so an equal mask from another view means other lights.
  if (fresh) entry.lights = kNoLights;
  return fresh;
}

bool GlSurfacePrograms::GiveLights(std::uint32_t mask) {
  if (current_->lights == mask) return false;
  current_->lights = mask;
  return true;
}

}  // namespace gh
