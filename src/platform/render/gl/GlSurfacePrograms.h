// The surface program in the variants views need (the #defines GlShaders lists), each
// compiled on first use. A variant remembers the last view whose uniforms it was given, so
// a view sets its uniforms once on every program it draws with.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/render/gl/GlProgram.h"

namespace gh {

struct SurfaceVariant {
  bool unlit = false;
  bool textured = false;
  bool shadows = false;
  int localLights = 0;  // point and spot lights, up to GlShaders::kMaxLights
  bool simple = false;
  int fogMode = 0;  // 0 off, 1 linear, 2 exponential, 3 exponential squared

  std::uint32_t Key() const;
  // The #define lines that select this variant in the surface shaders.
  std::string Defines() const;
  bool operator==(const SurfaceVariant&) const = default;
};

class GlSurfacePrograms {
 public:
  explicit GlSurfacePrograms(bool gles) : gles_(gles) {}

  // Makes the variant's program current. `viewStamp` names the view drawing; the result is
  // true when the program has not had that view's uniforms yet (the caller sets them).
  // A variant that fails to compile ends the process, as GlProgram::BuildOrExit does.
  bool Use(const SurfaceVariant& variant, std::uint64_t viewStamp);
  // Notes that the current program holds the lights in `mask` (one bit per light of the
  // view); false when it already did, so the caller need not set them again.
  bool GiveLights(std::uint32_t mask);
  // The current program (after Use).
  GlProgram& Current() { return current_->program; }
  std::size_t Compiled() const { return programs_.size(); }

 private:
  struct Entry {
    GlProgram program;
    std::uint64_t viewStamp = 0;
    std::uint32_t lights = kNoLights;
  };
  static constexpr std::uint32_t kNoLights = ~0u;
  bool gles_;
  std::unordered_map<std::uint32_t, Entry> programs_;
  Entry* current_ = nullptr;
};

}  // namespace gh
