/*
 * Paints the studio's button pictures pixel by pixel and serves them as textures. Paint runs a
 * function over a square image, and two shaders supply its colours: SphereColour for body finishes
 * and rim materials, RimPixel for rim designs, tyre sizes and tyre materials. Register hooks a
 * loader to the "Studio/" prefix that picks the painter by the path's kind and passes it the
 * number at the end. A painter answers a number outside its table with an empty image, which the
 * loader turns into a null asset.
 */
#include "content/scenes/StudioThumbnails.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string_view>

#include "content/wheels/RimModel.h"
#include "content/wheels/TireModel.h"
#include "platform/core/Resources.h"
#include "platform/render/Texture.h"

namespace gh {

namespace {

using C = glm::u8vec4;
constexpr float kPi = glm::pi<float>();
constexpr C kClear{0, 0, 0, 0};

C Mix(C a, C b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return C(glm::mix(glm::vec4(a), glm::vec4(b), t));
}

// The clamp comes before the cast because SphereColour can return channels above 1 or below 0, and
// a float outside the byte range has no defined value as a byte.
C Shade(glm::vec3 colour) {
  const glm::vec3 c = glm::clamp(colour, glm::vec3(0.f), glm::vec3(1.f)) * 255.f;
  return C(static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
           static_cast<std::uint8_t>(c.b), 255);
}

// Calls `paint(p)` for every pixel with p in [-1, 1] (y up) and sets what it returns.
template <typename F>
Image Paint(F paint) {
  Image image(StudioThumbnails::kSize, StudioThumbnails::kSize, kClear);
  const float half = StudioThumbnails::kSize * 0.5f;
  for (int y = 0; y < StudioThumbnails::kSize; ++y)
    for (int x = 0; x < StudioThumbnails::kSize; ++x) {
      // Samples the pixel's centre: x = 0 gives (0.5 - 64) / 64 = -0.992 and y = 0 gives +0.992,
      // so row 0 has the highest p.y.
      const glm::vec2 p((x + 0.5f - half) / half, (half - y - 0.5f) / half);
      image.Set(x, y, paint(p));
    }
  return image;
}

struct FinishLook {
  float diffuse, specular, shininess, mirror, sparkle;
};

// A red sphere lit from the upper left: how glossy, metallic or mirror-like it reads.
glm::vec3 SphereColour(glm::vec3 n, const FinishLook& f, glm::vec2 p) {
  const glm::vec3 base(0.78f, 0.08f, 0.08f);
  const glm::vec3 light = glm::normalize(glm::vec3(-0.45f, 0.6f, 0.65f));
  const float lambert = std::max(0.f, glm::dot(n, light));
  const glm::vec3 r = glm::reflect(-light, n);
  const float spec = std::pow(std::max(0.f, r.z), f.shininess);
  // The studio around the sphere as a mirror sees it: bright above, dark floor below.
  const float up = glm::reflect(glm::vec3(0, 0, -1), n).y;
  // Below the horizon the factor is doubled: the floor reaches 0.08 at up = -0.5 and keeps
  // falling, to -0.19 at up = -1. Shade clamps what is still negative after the blend.
  const glm::vec3 env = up > 0.f ? glm::mix(glm::vec3(0.55f), glm::vec3(1.f), up)
                                 : glm::mix(glm::vec3(0.35f), glm::vec3(0.08f), -up * 2.f);
  // Flakes come from a hash of the position, so a picture comes out the same each time. At p =
  // (0.5, 0.5) the sum is 48 * 31 + 44 * 17 = 2236, remainder 3, and a sparkle of 0.5 gives 0.21.
  // A negative sum gives a negative grain, which darkens.
  const float grain =
      f.sparkle > 0.f ? f.sparkle * static_cast<float>((static_cast<int>(p.x * 97.f) * 31 +
                                                        static_cast<int>(p.y * 89.f) * 17) %
                                                       7) / 7.f
                      : 0.f;
  glm::vec3 c = base * (0.15f + f.diffuse * lambert) * (1.f - f.mirror) + env * f.mirror;
  c += glm::vec3(spec * f.specular) + base * grain * lambert;
  return c;
}

Image FinishPicture(const FinishLook& f) {
  return Paint([&f](glm::vec2 p) {
    // 0.81 is 0.9 squared, the sphere's radius in the picture. The d2 test has to stay ahead of
    // the square root, which would otherwise get a negative number; n then has length 1.
    const float d2 = glm::dot(p, p) / 0.81f;
    if (d2 > 1.f) return kClear;
    const glm::vec3 n(p.x / 0.9f, p.y / 0.9f, std::sqrt(1.f - d2));
    return Shade(SphereColour(n, f, p));
  });
}

constexpr float kTyreOuter = 0.96f;

// A wheel face on: tyre ring, rim barrel, spokes of `design` and the hub with its nuts.
C RimPixel(glm::vec2 p, const RimDesign& d, float rimRadius, C rubber, C band, float bandFrom,
           float bandTo) {
  const float r = glm::length(p);
  if (r > kTyreOuter) return kClear;
  if (r > rimRadius) {  // the tyre's sidewall
    // t runs from 0 at the rim to 0.5 at the outer edge, and the band limits use that scale. With
    // rimRadius 0.56, a band of 0.10 to 0.30 covers r = 0.64 to 0.80. Limits of 0, 0 draw no band,
    // as t is above 0 here.
    const float t = (r - rimRadius) / (kTyreOuter - rimRadius) * 0.5f;
    return t >= bandFrom && t <= bandTo ? band : Mix(rubber, C{8, 8, 9, 255}, t * 0.6f);
  }
  const C metal{206, 210, 216, 255}, shade{118, 122, 130, 255}, dark{30, 31, 34, 255};
  const float u = r / rimRadius;  // 0 at the centre, 1 at the lip
  if (u > 0.9f) return Mix(metal, shade, (u - 0.9f) * 10.f);
  if (u < d.hubRadius) {
    const float nutRing = d.hubRadius * 0.6f;
    for (int k = 0; k < d.nuts; ++k) {
      const float a = 2.f * kPi * k / d.nuts;
      const glm::vec2 nut = glm::vec2(std::cos(a), std::sin(a)) * nutRing * rimRadius;
      if (glm::length(p - nut) < 0.045f * rimRadius / 0.6f) return dark;
    }
    return Mix(metal, shade, u / d.hubRadius * 0.5f);
  }
  if (d.steelPlate && (u < d.hubRadius + 0.18f || u > 0.78f)) return Mix(shade, metal, 0.5f);
  const float theta = std::atan2(p.y, p.x);
  const float t = (u - d.hubRadius) / (1.f - d.hubRadius);
  for (int s = 0; s < d.spokes; ++s) {
    const float own = 2.f * kPi * s / d.spokes;
    for (const SpokeStrand& strand : d.strands) {
      const float centre = own + glm::radians(strand.angleAtHub + strand.sweep * t);
      const float width = glm::mix(strand.widthAtHub, strand.widthAtRim, t);
      // remainder brings the difference into -pi..pi, so a spoke across the atan2 seam is drawn
      // whole: theta -3.1 against centre 3.1 gives 0.08, not -6.2.
      float gap = std::remainder(theta - centre, 2.f * kPi);
      // Angle times u is an arc length in rim radii, so a strand does not fan out with distance:
      // at u = 0.5 a width of 0.1 reaches 0.1 radians to either side.
      if (std::abs(gap) * u < width * 0.5f) return Mix(metal, shade, t * 0.4f);
    }
  }
  return dark;  // the brake behind the spokes
}

const C kRubber{28, 28, 30, 255};

struct TyreLook {
  C rubber, band;
  float from, to;
};
constexpr TyreLook kTyreLooks[] = {
    {{28, 28, 30, 255}, {28, 28, 30, 255}, 0, 0},
    {{62, 60, 58, 255}, {62, 60, 58, 255}, 0, 0},
    {{18, 18, 20, 255}, {60, 60, 66, 255}, 0.02f, 0.05f},
    {{26, 26, 28, 255}, {236, 234, 228, 255}, 0.10f, 0.30f},
    {{26, 26, 28, 255}, {200, 24, 24, 255}, 0.30f, 0.36f},
    {{24, 24, 26, 255}, {250, 200, 20, 255}, 0.22f, 0.26f},
};

struct RimMaterialLook {
  float mirror, gloss;
  bool brushed, carbon;
};
constexpr RimMaterialLook kRimMaterialLooks[] = {
    {1.f, 0.95f, false, false}, {0.2f, 0.9f, false, false}, {0.f, 0.2f, false, false},
    {0.7f, 0.5f, true, false},  {0.1f, 0.8f, false, true},
};

// The whole rest of the path must be a number that fits an int: "Studio/Rim/4" gives 4,
// "Studio/Rim/" and "Studio/Rim/4x" give nothing. A minus sign parses, so the painters check for
// negatives themselves.
std::optional<int> NumberAfter(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = path.substr(prefix.size());
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return n;
}

}  // namespace

Image StudioThumbnails::Finish(int code) {
  static constexpr FinishLook kLooks[] = {
      {0.95f, 0.9f, 60.f, 0.f, 0.f},    // solid: plain colour, a crisp highlight
      {0.7f, 0.7f, 18.f, 0.15f, 0.5f},  // metallic: flake and a broad sheen
      {0.9f, 0.f, 1.f, 0.f, 0.f},       // matte: no highlight at all
      {0.1f, 1.f, 120.f, 0.9f, 0.f},    // chrome: a mirror
  };
  // 3 is the last row of kLooks, so a new finish needs this bound raised too.
  if (code < 0 || code > 3) return {};
  return FinishPicture(kLooks[code]);
}

Image StudioThumbnails::Rim(int design) {
  const auto& designs = RimModel::Designs();
  if (design < 0 || design >= static_cast<int>(designs.size())) return {};
  const RimDesign& d = designs[static_cast<std::size_t>(design)];
  return Paint([&d](glm::vec2 p) { return RimPixel(p, d, 0.66f, kRubber, kRubber, 0, 0); });
}

Image StudioThumbnails::TyreSize(int size) {
  const auto& sizes = TireModel::Sizes();
  if (size < 0 || size >= static_cast<int>(sizes.size())) return {};
  // Tyre sizes share one outer diameter in the picture and differ in the rim's share of it: a
  // ratio of 0.6 is drawn at 0.6 * 0.96 = 0.576.
  const float rim = sizes[static_cast<std::size_t>(size)].rimRadius / TireModel::kOuterRadius;
  const RimDesign& d = RimModel::Designs().front();
  return Paint([&d, rim](glm::vec2 p) {
    return RimPixel(p, d, rim * kTyreOuter, kRubber, kRubber, 0, 0);
  });
}

Image StudioThumbnails::TyreMaterial(int material) {
  if (material < 0 || material >= static_cast<int>(std::size(kTyreLooks))) return {};
  const TyreLook& look = kTyreLooks[material];
  const RimDesign& d = RimModel::Designs().front();
  return Paint([&d, &look](glm::vec2 p) {
    return RimPixel(p, d, 0.56f, look.rubber, look.band, look.from, look.to);
  });
}

Image StudioThumbnails::RimMaterial(int material) {
  if (material < 0 || material >= static_cast<int>(std::size(kRimMaterialLooks))) return {};
  const RimMaterialLook& look = kRimMaterialLooks[material];
  return Paint([&look](glm::vec2 p) {
    if (glm::length(p) > 0.92f) return kClear;
    const float d2 = std::min(1.f, glm::dot(p, p) / 0.85f);
    const glm::vec3 n(p.x, p.y, std::sqrt(1.f - d2));
    FinishLook f{0.8f, look.gloss, 10.f + 90.f * look.gloss, look.mirror, 0.f};
    glm::vec3 c = SphereColour(n, f, p);
    const float grey = (c.r + c.g + c.b) / 3.f;  // rim materials are tinted later: no hue
    c = glm::vec3(grey);
    if (look.brushed) c *= 0.9f + 0.1f * std::sin(p.y * 180.f);
    if (look.carbon) {
      // A checkerboard of cells 0.1 wide. Adding 1 keeps the coordinates positive; truncation
      // towards zero would otherwise double the cells around 0.
      const int cell = (static_cast<int>((p.x + 1.f) * 10.f) + static_cast<int>((p.y + 1.f) * 10.f)) & 1;
      c *= cell ? 0.35f : 0.22f;
    }
    return Shade(c);
  });
}

// The kind has to match a prefix in Register: Path("Rim", 4) gives "Studio/Rim/4".
std::string StudioThumbnails::Path(const char* kind, int number) {
  return std::string("Studio/") + kind + "/" + std::to_string(number);
}

void StudioThumbnails::Register(Resources& resources) {
  resources.RegisterPrefix("Studio/", [](std::string_view path) -> std::shared_ptr<Asset> {
    struct Kind {
      std::string_view prefix;
      Image (*paint)(int);
    };
    static constexpr Kind kKinds[] = {
        {"Studio/Finish/", &StudioThumbnails::Finish},
        {"Studio/Rim/", &StudioThumbnails::Rim},
        {"Studio/TyreSize/", &StudioThumbnails::TyreSize},
        {"Studio/TyreMaterial/", &StudioThumbnails::TyreMaterial},
        {"Studio/RimMaterial/", &StudioThumbnails::RimMaterial},
    };
    for (const Kind& k : kKinds) {
      const auto n = NumberAfter(path, k.prefix);
      if (!n) continue;
      Image image = k.paint(*n);
      if (image.Width() == 0) return nullptr;
      return std::make_shared<Texture>(std::move(image), std::string(path));
    }
    return nullptr;
  });
}

}  // namespace gh
