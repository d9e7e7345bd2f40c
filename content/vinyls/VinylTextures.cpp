/*
 * Paints sixteen pictures for the car's sides in code and serves them as textures by resource
 * path. A request reaches the loader set up in Register, which reads the number with NumberOf, and
 * Paint then runs the matching table entry on a fresh white image. Painters that draw only their
 * graphics rely on that white base, while the camouflage, tiger and fade ones overwrite each
 * pixel. Noise and hashes use fixed seeds, so a number gives the same picture on each load.
 */
#include "content/vinyls/VinylTextures.h"

#include <array>
#include <charconv>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "content/vinyls/VinylPainter.h"
#include "platform/core/Resources.h"
#include "platform/render/Texture.h"

namespace gh {

namespace {

using C = glm::u8vec4;
constexpr C kWhite{255, 255, 255, 255};
constexpr C kBlack{22, 22, 24, 255};
constexpr float kPi = glm::pi<float>();

// Textures run along the car: x from the nose (0) to the tail, y from the roof (0) down.
void RaceStripes(VinylPainter& p) {
  const int h = p.Height(), mid = h / 2;
  p.FillRect({0, mid - 46}, {p.Width(), mid - 14}, kBlack);
  p.FillRect({0, mid + 14}, {p.Width(), mid + 46}, kBlack);
  p.FillRect({0, mid - 4}, {p.Width(), mid + 4}, {220, 30, 30, 255});
}

// Draws column by column because the line slopes: at height 256 its top moves from row 81 at the
// nose to row 112 at the tail. The thin second line starts 15 rows lower, leaving a gap of 6.
void Pinstripe(VinylPainter& p) {
  const int w = p.Width(), h = p.Height();
  for (int x = 0; x < w; ++x) {
    // A shoulder line that sweeps down towards the tail.
    const int y = static_cast<int>(h * 0.32f + h * 0.12f * static_cast<float>(x) / w);
    p.FillRect({x, y}, {x + 1, y + 9}, {200, 160, 40, 255});
    p.FillRect({x, y + 15}, {x + 1, y + 19}, {200, 160, 40, 255});
  }
}

void Flames(VinylPainter& p) {
  const int w = p.Width(), h = p.Height();
  for (int y = 0; y < h; ++y) {
    // The squared sine gives seven licks over the height, and the last sine factor shrinks the
    // reach to nothing at the roof and the sill. The longest possible tongue is 0.52 of the width.
    const float v = static_cast<float>(y) / h;
    // Each row's tongue length: several licks of different reach.
    const float reach =
        w * (0.30f + 0.22f * std::pow(std::sin(v * kPi * 7.f + 0.6f), 2.f)) * std::sin(v * kPi);
    for (int x = 0; x < w && x < reach; ++x) {
      // Colour follows the fraction of this row's own reach, so short and long tongues both run
      // yellow, orange, red.
      const float t = static_cast<float>(x) / std::max(reach, 1.f);
      const C c = t < 0.45f  ? C{255, 220, 40, 255}
                  : t < 0.8f ? C{255, 130, 20, 255}
                             : C{210, 30, 20, 255};
      p.Set(x, y, c);
    }
  }
}

// Order matters: the ring (88 to 100) covers the disc's edge at 96, and the number goes on last.
void Roundel(VinylPainter& p, std::string_view number) {
  const glm::vec2 centre(p.Width() * 0.5f, p.Height() * 0.5f);
  p.FillCircle(centre, 96.f, kWhite);
  p.Ring(centre, 88.f, 100.f, kBlack);
  p.Number(number, centre, 110.f, kBlack);
}

void NumberPanel(VinylPainter& p) {
  const int w = p.Width(), h = p.Height();
  p.FillRect({w / 2 - 90, h / 2 - 80}, {w / 2 + 90, h / 2 + 80}, kBlack);
  // Inset by 10 pixels on each side, so the black rectangle beneath stays visible as a border.
  p.FillRect({w / 2 - 80, h / 2 - 70}, {w / 2 + 80, h / 2 + 70}, {250, 210, 30, 255});
  p.Number("7", {w * 0.5f, h * 0.5f}, 120.f, kBlack);
  p.FillRect({0, h - 30}, {w, h - 18}, kBlack);
}

void WoodlandCamo(VinylPainter& p) {
  constexpr C kColours[4] = {
      {96, 110, 58, 255}, {58, 72, 40, 255}, {120, 96, 62, 255}, {30, 34, 26, 255}};
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) {
      const float n =
          VinylPainter::Noise(static_cast<float>(x), static_cast<float>(y), 64.f, 3, 11);
      p.Set(x, y, kColours[n < 0.42f ? 0 : n < 0.52f ? 1 : n < 0.62f ? 2 : 3]);
    }
}

void DigitalCamo(VinylPainter& p) {
  constexpr C kColours[4] = {
      {200, 204, 210, 255}, {130, 138, 150, 255}, {80, 88, 102, 255}, {44, 50, 62, 255}};
  constexpr int kBlock = 8;
  for (int by = 0; by * kBlock < p.Height(); ++by)
    for (int bx = 0; bx * kBlock < p.Width(); ++bx) {
      // Noise is sampled in block units, so a period of 6 spans 48 pixels and each block gets one
      // flat colour.
      const float n = VinylPainter::Noise(bx * 1.f, by * 1.f, 6.f, 2, 29);
      // A noise of 0.45 gives 1.5 and so colour 1. The clamp is needed at the ends: 0 gives -1 and
      // 1 gives 4, both outside the table.
      const C c = kColours[std::clamp(static_cast<int>((n - 0.2f) * 6.f), 0, 3)];
      p.FillRect({bx * kBlock, by * kBlock}, {(bx + 1) * kBlock, (by + 1) * kBlock}, c);
    }
}

void Checkered(VinylPainter& p) {
  constexpr int kCell = 24;
  // Cells are counted from here, so the first row is whole; at height 256 the last one is cut to 8
  // pixels. Only the dark squares are painted.
  const int top = p.Height() / 2;
  for (int y = top; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (((x / kCell) + ((y - top) / kCell)) % 2 == 0) p.Set(x, y, kBlack);
  p.FillRect({0, top - 8}, {p.Width(), top}, {220, 30, 30, 255});
}

void Tiger(VinylPainter& p) {
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) {
      const float v = static_cast<float>(y) / p.Height();
      // Shifts the stripe lookup by up to 28 pixels, which bends the stripes. They repeat every
      // 64, and at mid-height the black part is about 19 wide.
      const float wave = x + 28.f * std::sin(y * 0.045f + x * 0.013f);
      const float phase = std::fmod(wave, 64.f) / 64.f;
      // Stripes thin out towards the roof and the sill.
      if (phase < 0.30f * std::sin(v * kPi))
        p.Set(x, y, kBlack);
      else
        p.Set(x, y, {250, 150, 30, 255});
    }
}

void Lightning(VinylPainter& p) {
  const int w = p.Width(), h = p.Height();
  for (int x = 0; x < w; ++x) {
    // A zigzag bolt from nose to tail.
    const float t = std::fmod(static_cast<float>(x), 96.f) / 96.f;
    // Triangle wave over 96 columns: 0 at the start, 1 at column 48, then back. At height 256 the
    // bolt's centre swings between rows 89 and 166.
    const float zig = t < 0.5f ? t * 2.f : 2.f - t * 2.f;
    const int y = static_cast<int>(h * 0.35f + zig * h * 0.3f);
    p.FillRect({x, y - 14}, {x + 1, y + 14}, {60, 110, 255, 255});
    p.FillRect({x, y - 5}, {x + 1, y + 5}, kWhite);
  }
}

void Dots(VinylPainter& p) {
  // Runs a step past the edges for dots that are cut by them: column 13 is centred on 520 but
  // reaches back to 509, inside a width of 512. FillCircle therefore gets centres outside the
  // picture.
  for (int row = 0; row * 40 < p.Height() + 40; ++row)
    for (int col = 0; col * 40 < p.Width() + 40; ++col) {
      const glm::vec2 c(col * 40.f + (row % 2) * 20.f, row * 40.f);
      p.FillCircle(c, 11.f, {230, 40, 120, 255});
    }
}

void Fade(VinylPainter& p) {
  const int w = p.Width(), h = p.Height();
  for (int y = 0; y < h; ++y) {
    // Stays 0 for the top 35% of the height, then rises towards 1. Row 128 of 256 gives about
    // 0.23, a grey of 205.
    const float t = std::clamp((static_cast<float>(y) / h - 0.35f) / 0.65f, 0.f, 1.f);
    const auto v = static_cast<std::uint8_t>(255 - 215 * t);
    for (int x = 0; x < w; ++x) p.Set(x, y, {v, v, v, 255});
  }
  // Must follow the gradient, which would otherwise paint over the lines.
  for (int i = 0; i < 6; ++i) {  // speed lines
    const int y = h / 3 + i * 14;
    p.FillRect({w / 3 + i * 20, y}, {w, y + 3}, {30, 30, 30, 255});
  }
}

void Chevrons(VinylPainter& p) {
  const int h = p.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < p.Width(); ++x) {
      // Arrows pointing to the nose.
      const float k = static_cast<float>(x) + std::abs(y - h * 0.5f) * 0.8f;
      // Each 80 units of k hold a green band 26 wide, kept to the middle 60% of the height.
      if (std::fmod(k, 80.f) < 26.f && std::abs(y - h * 0.5f) < h * 0.3f)
        p.Set(x, y, {20, 160, 70, 255});
    }
}

void Honeycomb(VinylPainter& p) {
  constexpr float kSize = 18.f;  // hexagon radius
  // Spacing of a grid of upright hexagons: about 31.2 between centres in a row and 27 between
  // rows.
  const float dx = kSize * std::sqrt(3.f), dy = kSize * 1.5f;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) {
      // Nearest hexagon centre of the offset grid, then the distance to its edge.
      const int row = static_cast<int>(std::round(y / dy));
      float best = 1e9f;
      // Odd rows are shifted by half a cell, so the nearest centre may lie in a neighbouring row;
      // hence the three by three search. Testing for != 0 also catches row -1, whose remainder is
      // -1.
      for (int r = row - 1; r <= row + 1; ++r) {
        const float offset = (r % 2 != 0) ? dx * 0.5f : 0.f;
        const int col = static_cast<int>(std::round((x - offset) / dx));
        for (int c = col - 1; c <= col + 1; ++c)
          best = std::min(best, glm::length(glm::vec2(x - (c * dx + offset), y - r * dy)));
      }
      // Measured from the centre, so the openings are circles of radius 14, with walls about 3
      // pixels wide at the narrowest.
      if (best > kSize * 0.78f) p.Set(x, y, {40, 40, 46, 255});
    }
}

void Splatter(VinylPainter& p) {
  for (int i = 0; i < 70; ++i) {
    // One hash supplies everything through different shifts: x, y, radius (4 to 29) and colour.
    // Changing the seed moves all the splashes.
    const unsigned h = VinylPainter::Hash(i, 3, 77);
    const glm::vec2 c(static_cast<float>(h % p.Width()),
                      static_cast<float>((h >> 12) % p.Height()));
    const float r = 4.f + static_cast<float>((h >> 22) % 26);
    constexpr C kPaints[3] = {{0, 170, 220, 255}, {250, 60, 140, 255}, {250, 220, 30, 255}};
    const C colour = kPaints[(h >> 8) % 3];
    p.FillCircle(c, r, colour);
    for (int d = 0; d < 5; ++d) {  // droplets around the splash
      // Adding i turns the droplets differently for each splash. A splash of radius 20 gets
      // droplets of radius 5 at distance 36, clear of its edge.
      const float a = static_cast<float>(d) * 1.3f + static_cast<float>(i);
      p.FillCircle(c + glm::vec2(std::cos(a), std::sin(a)) * (r * 1.8f), r * 0.25f, colour);
    }
  }
}

void Tribal(VinylPainter& p) {
  const int w = p.Width(), h = p.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = static_cast<float>(x) / w, v = static_cast<float>(y) / h;
      // Three blades curving back from the front wheel arch.
      for (int b = 0; b < 3; ++b) {
        const float centre = 0.3f + 0.18f * b + 0.12f * std::sin(u * kPi * 1.5f + b);
        // Half the blade's height as a fraction of the picture: 0.07 at the nose, 0.0175 halfway,
        // 0 at the tail.
        const float thickness = 0.07f * (1.f - u) * (1.f - u);
        if (std::abs(v - centre) < thickness) {
          p.Set(x, y, kBlack);
          break;
        }
      }
    }
}

struct Vinyl {
  std::string_view name;
  void (*paint)(VinylPainter&);
};

// The position is the number in the path, so reordering changes what existing paths show. Keep
// kCount in step: a missing entry would still compile, with a null paint pointer.
constexpr std::array<Vinyl, VinylTextures::kCount> kVinyls = {{
    {"Race stripes", RaceStripes},
    {"Pinstripe", Pinstripe},
    {"Flames", Flames},
    {"Number 23", [](VinylPainter& p) { Roundel(p, "23"); }},
    {"Number 7", NumberPanel},
    {"Woodland camouflage", WoodlandCamo},
    {"Digital camouflage", DigitalCamo},
    {"Checkered", Checkered},
    {"Tiger", Tiger},
    {"Lightning", Lightning},
    {"Dots", Dots},
    {"Fade", Fade},
    {"Chevrons", Chevrons},
    {"Honeycomb", Honeycomb},
    {"Splatter", Splatter},
    {"Tribal", Tribal},
}};

}  // namespace

std::string_view VinylTextures::Name(int number) {
  if (number < 0 || number >= kCount) return {};
  return kVinyls[static_cast<std::size_t>(number)].name;
}

Image VinylTextures::Paint(int number) {
  if (number < 0 || number >= kCount) return {};
  Image image(kWidth, kHeight, kWhite);
  VinylPainter painter(image);
  kVinyls[static_cast<std::size_t>(number)].paint(painter);
  return image;
}

// Accepts one spelling per number: "0" and "15" pass, while "07", "3x", "-1" and "16" give
// nullopt.
std::optional<int> VinylTextures::NumberOf(std::string_view path) {
  if (!path.starts_with(kPrefix)) return std::nullopt;
  const std::string_view digits = path.substr(kPrefix.size());
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 0 || n >= kCount)
    return std::nullopt;
  return n;
}

// Pictures are painted when a path is loaded, not here. The plain name is tested first because
// NumberOf would reject it for having no digits.
void VinylTextures::Register(Resources& resources) {
  resources.RegisterPrefix(
      std::string(kPrefix), [](std::string_view path) -> std::shared_ptr<Asset> {
        // Plain paint: a white texture, so the zone shows its colour alone.
        if (path.substr(kPrefix.size()) == kPlain)
          return std::make_shared<Texture>(Image(4, 4, kWhite), "Plain");
        const auto number = NumberOf(path);
        if (!number) return nullptr;
        return std::make_shared<Texture>(Paint(*number), std::string(Name(*number)));
      });
}

}  // namespace gh
