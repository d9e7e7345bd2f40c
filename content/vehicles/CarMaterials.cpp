/*
 * Fills the set of materials for one car model. For gives each part its colour and finish through
 * Lit, takes the two body zones from the palette by way of Paint, and draws the shadow's texture
 * in code. A call makes new materials throughout, so sharing between spawns depends on keeping the
 * returned struct, whose copies point to the same materials.
 */
#include "content/vehicles/CarMaterials.h"

#include <cmath>

#include "customisation/PaintPalette.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"

namespace gh {

namespace {

std::shared_ptr<Material> Lit(const std::string& name, glm::vec4 colour, float metallic,
                              float gloss, ShaderKind kind = ShaderKind::Standard) {
  auto m = std::make_shared<Material>(kind, name);
  m->SetColor("_Color", colour);
  m->SetFloat("_Metallic", metallic);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

// A soft dark ellipse that fades to nothing at its rim.
std::shared_ptr<Texture> BlobTexture() {
  constexpr int kSize = 64;
  Image image(kSize, kSize, {0, 0, 0, 0});
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Samples at pixel centres, mapped to -1..1, so the blob is symmetric: columns 0 and 63 give
      // -0.984 and 0.984.
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.f - 1.f;
      const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.f - 1.f;
      const float d = std::sqrt(dx * dx + dy * dy);
      // The corners lie further than 1 from the centre; without the clamp pow would get a negative
      // base and return NaN. The exponent 0.7 keeps the middle dark for longer: halfway out alpha
      // is 156, where a straight fade would give 127.
      const float a = std::clamp(1.f - d, 0.f, 1.f);
      image.Set(x, y, {0, 0, 0, static_cast<std::uint8_t>(255.f * std::pow(a, 0.7f))});
    }
  }
  return std::make_shared<Texture>(std::move(image), "BlobShadow");
}

// A palette colour as materials take it; black for an index the palette does not have.
glm::vec4 Paint(int index) {
  const auto colour = PaintPalette::At(index);
  return colour ? PaintPalette::ToFloat(*colour) : glm::vec4(0.f, 0.f, 0.f, 1.f);
}

}  // namespace

CarMaterials CarMaterials::For(const std::string& car, const CarPaintSpec& paint) {
  CarMaterials m;
  // The solid finish: metallic 0.3, gloss 1.
  m.paint1 = Lit(car + " Paint 1", Paint(paint.body), 0.3f, 1.f);
  m.paint2 = Lit(car + " Paint 2", Paint(paint.roof), 0.3f, 1.f);
  // Add-on parts start in palette colour 0, whatever the car's own paint is.
  m.spoilerPaint = Lit(car + " Spoiler Paint", Paint(0), 0.3f, 1.f);
  m.scoopPaint = Lit(car + " Scoop Paint", Paint(0), 0.3f, 1.f);
  m.trim = Lit("Trim", {0.05f, 0.05f, 0.055f, 1.f}, 0.f, 0.35f);
  m.carbon = Lit("Carbon", {0.09f, 0.09f, 0.1f, 1.f}, 0.4f, 0.8f);
  m.chrome = Lit("Chrome", {0.9f, 0.9f, 0.92f, 1.f}, 1.f, 0.95f);
  m.windowGlass =
      Lit("Window Glass", {0.2f, 0.26f, 0.32f, 0.78f}, 0.5f, 1.f, ShaderKind::Transparent);
  // Both faces are drawn, so the far windows still show when seen from inside or through the near
  // ones.
  m.windowGlass->SetDoubleSided(true);
  m.lightHousing = Lit("Lamp Housing", {0.2f, 0.2f, 0.22f, 1.f}, 0.8f, 0.8f);
  m.lightGlass = Lit("Lamp Glass", {0.9f, 0.92f, 0.95f, 0.3f}, 0.1f, 1.f, ShaderKind::Transparent);
  m.headLamp = Lit("Head Lamp", {1.f, 0.97f, 0.88f, 1.f}, 0.f, 0.f, ShaderKind::Unlit);
  m.tailLamp = Lit("Tail Lamp", {0.85f, 0.04f, 0.03f, 1.f}, 0.f, 0.f, ShaderKind::Unlit);
  m.tyre = Lit("Tyre", {0.04f, 0.04f, 0.045f, 1.f}, 0.f, 0.25f);
  m.rim = Lit("Rim", {0.75f, 0.76f, 0.78f, 1.f}, 0.9f, 0.85f);
  m.suit = Lit("Race Suit", {0.1f, 0.2f, 0.55f, 1.f}, 0.f, 0.4f);
  m.helmet = Lit("Helmet", {0.95f, 0.95f, 0.95f, 1.f}, 0.2f, 0.95f);
  m.visor = Lit("Visor", {0.02f, 0.02f, 0.03f, 1.f}, 0.6f, 1.f);
  // Built without Lit, since its look comes from the texture's alpha and the colour rather than
  // from metal or gloss.
  m.shadow = std::make_shared<Material>(ShaderKind::Transparent, "Blob Shadow");
  m.shadow->SetColor("_Color", {0.f, 0.f, 0.f, 0.75f});
  m.shadow->SetTexture("_MainTex", BlobTexture());
  // The emission repeats each lamp's base colour set above; change the two together.
  m.headLamp->SetColor("_EmissionColor", {1.f, 0.97f, 0.88f, 1.f});
  m.tailLamp->SetColor("_EmissionColor", {0.85f, 0.04f, 0.03f, 1.f});
  return m;
}

}  // namespace gh
