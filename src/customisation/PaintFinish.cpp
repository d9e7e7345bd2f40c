/*
 * Keeps the metallic and gloss values of the finishes in one table and writes a chosen pair to a
 * material. Apply checks its code first, while the named setters index the table directly with
 * their constants.
 */
#include "customisation/PaintFinish.h"

#include <array>

#include "platform/render/Material.h"

namespace gh {

namespace {
// The row number is the finish code, so reordering rows changes what existing codes mean: code 2
// gives 0.4 and 0.75.
constexpr std::array<PaintFinish::Parameters, 4> kFinishes = {{
    {0.3f, 1.0f},   // solid
    {0.7f, 0.9f},   // metallic
    {0.4f, 0.75f},  // matte
    {1.0f, 1.0f},   // chrome
}};

void Set(Material& material, const PaintFinish::Parameters& p) {
  material.SetFloat("_Metallic", p.metallic);
  material.SetFloat("_Glossiness", p.glossiness);
}
}  // namespace

// On false, out is left untouched.
bool PaintFinish::Lookup(int code, Parameters& out) {
  if (code < 0 || code >= static_cast<int>(kFinishes.size())) return false;
  out = kFinishes[static_cast<std::size_t>(code)];
  return true;
}

bool PaintFinish::Apply(Material& material, int code) {
  Parameters p{};
  // A code outside the table, such as -1 or 4, leaves the material unchanged.
  if (!Lookup(code, p)) return false;
  Set(material, p);
  return true;
}

void PaintFinish::SetSolid(Material& material) {
  Set(material, kFinishes[kSolid]);
}
void PaintFinish::SetMetallic(Material& material) {
  Set(material, kFinishes[kMetallic]);
}
void PaintFinish::SetMatte(Material& material) {
  Set(material, kFinishes[kMatte]);
}
void PaintFinish::SetChrome(Material& material) {
  Set(material, kFinishes[kChrome]);
}

}  // namespace gh
