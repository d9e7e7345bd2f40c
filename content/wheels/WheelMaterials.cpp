/*
 * Holds two tables of looks, one for tyres and one for rims, and turns a resource path into a
 * material painted from the matching row. The path lists are derived from the same tables, so a
 * new row shows up both in the lists and in Make. Tables and path lists are built on first use and
 * then stay put, which lets callers keep references to them. Materials and their textures are made
 * anew on each call.
 */
#include "content/wheels/WheelMaterials.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>

#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace gh {

namespace {

struct TireLook {
  std::string name;
  glm::u8vec4 rubber;
  glm::u8vec4 band;        // the sidewall band (equal to the rubber for none)
  float bandFrom, bandTo;  // along the sidewall, 0 at the rim, 0.5 at the shoulder
  float glossiness;
};

// Equal band limits of 0 switch the band off, because no position is both at least 0 and below 0.
const std::vector<TireLook>& TireLooks() {
  static const std::vector<TireLook> looks = {
      {"Tire_Black", {28, 28, 30, 255}, {28, 28, 30, 255}, 0, 0, 0.25f},
      {"Tire_Worn", {62, 60, 58, 255}, {62, 60, 58, 255}, 0, 0, 0.08f},
      {"Tire_Shine", {18, 18, 20, 255}, {18, 18, 20, 255}, 0, 0, 0.65f},
      {"Tire_WhiteWall", {26, 26, 28, 255}, {236, 234, 228, 255}, 0.10f, 0.30f, 0.3f},
      {"Tire_RedLine", {26, 26, 28, 255}, {200, 24, 24, 255}, 0.30f, 0.36f, 0.3f},
      {"Tire_Sport", {24, 24, 26, 255}, {250, 200, 20, 255}, 0.22f, 0.26f, 0.4f},
  };
  return looks;
}

struct RimLook {
  std::string name;
  float metallic, glossiness;
  // A null entry in the table leaves the function empty, which Make tests before calling it.
  std::function<Image()> texture;  // none: plain
};

// Fine radial streaks of a brushed metal.
Image Brushed() {
  Image img(128, 128, {230, 230, 230, 255});
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      // x / 16 makes the value constant over 16 pixels, which draws the streaks along x. The
      // product is unsigned, so overflow wraps and is well defined.
      const unsigned h = static_cast<unsigned>(y * 7919 + (x / 16) * 104729) * 2654435761u;
      // The top five bits give 0 to 31, so the grey stays between 205 and 236 and cannot overflow
      // the byte.
      const auto v = static_cast<std::uint8_t>(205 + (h >> 27));
      img.Set(x, y, {v, v, v, 255});
    }
  return img;
}

// A two-by-two twill weave.
Image Carbon() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Squares of 8 pixels alternate between the two thread directions. The image is 8 squares
      // wide and high, an even number, so the pattern repeats without a seam.
      const bool warp = ((x / 8 + y / 8) % 2) == 0;
      // One direction ramps from 70 to 112 along x, the other from 40 to 75 along y.
      const int shade = warp ? 70 + (x % 8) * 6 : 40 + (y % 8) * 5;
      const auto v = static_cast<std::uint8_t>(shade);
      img.Set(x, y, {v, v, static_cast<std::uint8_t>(v + 6), 255});
    }
  return img;
}

const std::vector<RimLook>& RimLooks() {
  static const std::vector<RimLook> looks = {
      {"Rim_Chrome", 1.0f, 0.95f, nullptr}, {"Rim_Gloss", 0.3f, 0.9f, nullptr},
      {"Rim_Matte", 0.15f, 0.3f, nullptr},  {"Rim_Brushed", 0.9f, 0.6f, Brushed},
      {"Rim_Carbon", 0.25f, 0.8f, Carbon},
  };
  return looks;
}

// Rubber with tread blocks across the middle and the band on both sidewalls; v runs
// along the profile (the tread is the middle third).
Image TireTexture(const TireLook& look) {
  constexpr int kW = 256, kH = 128;
  Image img(kW, kH, look.rubber);
  for (int y = 0; y < kH; ++y) {
    // Sampling at the pixel centre keeps the two sidewalls symmetrical: rows 0 and 127 get the
    // same distance from their edge.
    const float v = (static_cast<float>(y) + 0.5f) / kH;
    const float side = std::min(v, 1.f - v);  // 0 at either rim edge, 0.5 mid-tread
    // The limits are halved before the comparison. Tire_WhiteWall with 0.10 to 0.30 covers side
    // 0.05 to 0.15, which is rows 6 to 18 and, mirrored, 109 to 121.
    const bool band = side >= look.bandFrom * 0.5f && side < look.bandTo * 0.5f;
    const bool tread = side > 0.36f;
    for (int x = 0; x < kW; ++x) {
      glm::u8vec4 c = band ? look.band : look.rubber;
      // Blocks are 6 pixels wide and every second one is darkened to half. The shift by 3 staggers
      // the two halves of the tread by half a block.
      if (tread && ((x + (v < 0.5f ? 0 : 3)) / 6) % 2 == 0)
        c = glm::u8vec4(glm::u8vec3(c) / glm::u8vec3(2), 255);
      img.Set(x, y, c);
    }
  }
  return img;
}

// The pointer refers into the table passed in, so that table must outlive it; the static tables
// here do.
template <typename Look>
const Look* Find(const std::vector<Look>& looks, std::string_view name) {
  auto it = std::find_if(looks.begin(), looks.end(), [&](const Look& l) { return l.name == name; });
  return it == looks.end() ? nullptr : &*it;
}

std::vector<std::string> PathsOf(const auto& looks) {
  std::vector<std::string> out;
  for (const auto& l : looks) out.push_back(std::string(WheelMaterials::kPrefix) + l.name);
  return out;
}

}  // namespace

// The order is that of the table rows.
const std::vector<std::string>& WheelMaterials::TirePaths() {
  static const std::vector<std::string> paths = PathsOf(TireLooks());
  return paths;
}

const std::vector<std::string>& WheelMaterials::RimPaths() {
  static const std::vector<std::string> paths = PathsOf(RimLooks());
  return paths;
}

std::vector<std::string> WheelMaterials::RimPathsFor(bool steelPlate) {
  if (!steelPlate) return RimPaths();
  const auto& all = RimPaths();
  // These indices rely on the row order of RimLooks; moving a row there changes what steel rims
  // are offered.
  return {all[1], all[2], all[0]};  // gloss paint, matte, chrome
}

std::shared_ptr<Material> WheelMaterials::CapMaterial() {
  auto m = std::make_shared<Material>(ShaderKind::Standard, "Rim cap");
  m->SetColor("_Color", {0.85f, 0.85f, 0.88f, 1.f});
  m->SetFloat("_Metallic", 1.f);
  m->SetFloat("_Glossiness", 0.9f);
  return m;
}

// The rest of the path must equal a look's name exactly, including case.
std::shared_ptr<Material> WheelMaterials::Make(std::string_view path) {
  if (!path.starts_with(kPrefix)) return nullptr;
  const std::string_view name = path.substr(kPrefix.size());
  if (const TireLook* look = Find(TireLooks(), name)) {
    auto m = std::make_shared<Material>(ShaderKind::Standard, look->name);
    m->SetColor("_Color", glm::vec4(1.f));
    m->SetTexture("_MainTex", std::make_shared<Texture>(TireTexture(*look), look->name));
    m->SetFloat("_Metallic", 0.f);
    m->SetFloat("_Glossiness", look->glossiness);
    return m;
  }
  if (const RimLook* look = Find(RimLooks(), name)) {
    auto m = std::make_shared<Material>(ShaderKind::Standard, look->name);
    m->SetColor("_Color", glm::vec4(1.f));
    m->SetFloat("_Metallic", look->metallic);
    m->SetFloat("_Glossiness", look->glossiness);
    // Looks without a painter get no texture, just the white colour and their two surface values.
    if (look->texture)
      m->SetTexture("_MainTex", std::make_shared<Texture>(look->texture(), look->name));
    return m;
  }
  return nullptr;
}

}  // namespace gh
