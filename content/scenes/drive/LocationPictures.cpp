/*
 * Supplies one picture per location, either a kept screenshot or a painted drawing, as textures
 * reached through resource paths. A path is parsed to an index and passed to Picture, which on
 * first use reads the PNG from the folder or else paints the scene, then caches the texture.
 * TakeShot renders the real place, writes the PNG and swaps the image inside that same texture, so
 * whoever holds it sees the new one. The drawings are distance functions filled back to front,
 * with x running from 0 to the aspect ratio and y from 0 at the bottom to 1.
 */
#include "content/scenes/drive/LocationPictures.h"

#include <cmath>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/VectorPainter.h"

namespace gh {

namespace {

using glm::vec2;
using glm::vec4;
using namespace sdf;

constexpr const char* kPrefix = "LocationPictures/";

// Takes colour channels as 0 to 255 but alpha as 0 to 1.
vec4 Rgb(int r, int g, int b, float a = 1.f) {
  return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f,
          static_cast<float>(b) / 255.f, a};
}

// Within-box of a circle, for the painter's speed-up.
vec4 Around(vec2 c, float r) {
  return {c.x - r, c.y - r, c.x + r, c.y + r};
}

// A road running from the bottom of the picture to a vanishing point on the horizon.
void Road(VectorPainter& v, float horizon, vec4 asphalt, vec4 line, bool dashed) {
  const float A = v.Aspect(), mid = A * 0.5f;
  // The base is wider than the picture and starts below it, so no corner of the triangle shows at
  // the bottom edge.
  v.Fill(
      [=](vec2 p) {
        return Triangle(p, {mid - A * 0.55f, -0.05f}, {mid + A * 0.55f, -0.05f}, {mid, horizon});
      },
      asphalt, {0.f, -0.1f, A, horizon});
  // The edge lines and the centre line, thinning towards the horizon.
  for (float side : {-0.47f, 0.47f})
    v.Fill(
        [=](vec2 p) {
          // t is 0 at the bottom and 1 at the horizon. The clamp keeps the thickness positive
          // outside that range, and the added 0.001 keeps the line from vanishing at the far end.
          const float t = std::clamp(p.y / horizon, 0.f, 1.f);
          return Segment(p, {mid + A * side, -0.05f}, {mid, horizon}, 0.012f * (1.f - t) + 0.001f);
        },
        line, {0.f, -0.1f, A, horizon});
  v.Fill(
      [=](vec2 p) {
        const float t = std::clamp(p.y / horizon, 0.f, 1.f);
        float d = Segment(p, {mid, -0.05f}, {mid, horizon}, 0.016f * (1.f - t) + 0.001f);
        // A distance of 1 puts the point well outside the line, which cuts the gaps. The square
        // root shortens the dashes towards the horizon: of the 14 periods, the nearest takes about
        // 0.14 of the road's height and the farthest about 0.005.
        if (dashed && std::fmod(std::pow(1.f - t, 0.5f) * 14.f, 1.f) > 0.55f) d = 1.f;
        return d;
      },
      dashed ? vec4(1.f, 1.f, 1.f, 0.9f) : Rgb(250, 200, 40),
      {mid - 0.05f, -0.1f, mid + 0.05f, horizon});
}

// Everything scales with size: the trunk is one size tall and the crown is centred 1.2 sizes above
// the foot. The side lobes reach 0.82 sizes from the crown's centre, so the box of one size holds
// them; larger lobes would need a larger box.
void Tree(VectorPainter& v, vec2 foot, float size, vec4 leaves) {
  v.Fill(
      [=](vec2 p) {
        return Box(p, foot + vec2(0.f, size * 0.5f), {size * 0.08f, size * 0.5f});
      },
      Rgb(92, 64, 40), Around(foot + vec2(0, size * 0.5f), size));
  const vec2 crown = foot + vec2(0.f, size * 1.2f);
  v.Fill(
      [=](vec2 p) {
        return Union(Circle(p, crown, size * 0.55f),
                     Union(Circle(p, crown + vec2(-size * 0.4f, -size * 0.2f), size * 0.4f),
                           Circle(p, crown + vec2(size * 0.4f, -size * 0.15f), size * 0.42f)));
      },
      leaves, Around(crown, size));
  v.Fill([=](vec2 p) { return Circle(p, crown + vec2(-size * 0.15f, size * 0.2f), size * 0.25f); },
         leaves * vec4(1.25f, 1.2f, 1.1f, 1.f), Around(crown, size));
}

// A car seen from behind-right, in the garage's colours.
void Car(VectorPainter& v, vec2 at, float s, vec4 paint) {
  // Bounds shared by all the parts below. The wheels reach down to 0.13 s under the anchor and the
  // body 0.7 s to each side, so a part moved beyond this box would be cut off.
  const vec4 box{at.x - s, at.y - s * 0.3f, at.x + s, at.y + s * 0.7f};
  v.Fill(
      [=](vec2 p) {
        return Box(p, at + vec2(0, s * 0.16f), {s * 0.7f, s * 0.16f}, s * 0.1f);
      },
      paint, box);
  v.Fill(
      [=](vec2 p) {
        return Box(p, at + vec2(0, s * 0.38f), {s * 0.42f, s * 0.12f}, s * 0.1f);
      },
      paint * vec4(0.8f, 0.8f, 0.8f, 1.f), box);
  // Smaller than the cabin and filled after it, so a rim of darkened paint remains around the
  // glass.
  v.Fill(
      [=](vec2 p) {
        return Box(p, at + vec2(0, s * 0.38f), {s * 0.36f, s * 0.08f}, s * 0.06f);
      },
      Rgb(40, 50, 70), box);
  for (float side : {-1.f, 1.f}) {
    v.Fill(
        [=](vec2 p) {
          return Box(p, at + vec2(side * s * 0.5f, s * 0.2f), {s * 0.13f, s * 0.04f}, s * 0.02f);
        },
        Rgb(255, 60, 50), box);
    v.Fill(
        [=](vec2 p) {
          return Box(p, at + vec2(side * s * 0.55f, -s * 0.03f), {s * 0.12f, s * 0.1f}, s * 0.04f);
        },
        Rgb(20, 20, 24), box);
  }
}

void Classic(VectorPainter& v) {
  const float A = v.Aspect(), horizon = 0.5f;
  v.Gradient(Rgb(90, 150, 225), Rgb(120, 170, 90));
  // The half extents are measured from the centre, so this covers everything from the bottom edge
  // up to the horizon.
  v.Fill(
      [=](vec2 p) {
        return Box(p, {A * 0.5f, horizon * 0.5f}, {A, horizon * 0.5f});
      },
      Rgb(105, 160, 80));
  v.Fill(
      [=](vec2 p) {
        return Circle(p, {A * 0.82f, 0.84f}, 0.07f);
      },
      Rgb(255, 244, 200), Around({A * 0.82f, 0.84f}, 0.1f));
  // Tree rows that shrink towards the vanishing point, mirrored about the middle. At i = 0 the
  // size is 0.12 and the foot lies at x = -0.07, y = 0.05, partly off the picture; at i = 6 the
  // size is about 0.033 and y about 0.44.
  for (int i = 0; i < 7; ++i) {
    const float t = static_cast<float>(i) / 7.f;
    const float s = 0.12f * (1.f - t * 0.85f);
    const float x = A * 0.5f - (A * 0.5f - 0.05f) * (1.f - t) - s;
    Tree(v, {x, horizon - 0.45f * (1.f - t)}, s, Rgb(50, 120, 50));
    Tree(v, {A - x, horizon - 0.45f * (1.f - t)}, s, Rgb(60, 130, 55));
  }
  Road(v, horizon, Rgb(60, 62, 66), Rgb(235, 235, 235), false);
  Car(v, {A * 0.5f, 0.1f}, 0.22f, Rgb(200, 30, 30));
}

void Greenlands(VectorPainter& v) {
  const float A = v.Aspect(), horizon = 0.46f;
  v.Gradient(Rgb(130, 185, 235), Rgb(210, 230, 240));
  const vec4 hills[3] = {Rgb(120, 160, 120), Rgb(80, 140, 70), Rgb(60, 120, 50)};
  // Far hills first: the bases step down through 0.58, 0.51 and 0.44, so each nearer layer leaves
  // the tops of the one behind visible.
  for (int layer = 0; layer < 3; ++layer) {
    const float base = horizon + 0.12f - 0.07f * static_cast<float>(layer);
    v.Fill(
        [=](vec2 p) {
          float d = 1e9f;
          for (int i = 0; i < 5; ++i) {
            // Each layer is shifted sideways by 0.075 A, and the radius varies with (i + layer) %
            // 3, so the ridges do not line up.
            const float x = A * (static_cast<float>(i) + 0.3f * static_cast<float>(layer)) / 4.f;
            d = Union(d, Circle(p, {x, base - 0.45f},
                                0.5f + 0.05f * static_cast<float>((i + layer) % 3)));
          }
          // Fills the ground beneath the circles, leaving no holes between them.
          return Union(d, Box(p, {A * 0.5f, base * 0.5f - 0.2f}, {A, base * 0.5f}));
        },
        hills[layer]);
  }
  for (int i = 0; i < 9; ++i) {
    const float x = A * (0.05f + 0.11f * static_cast<float>(i));
    // Keeps trees off the road; i = 4, at 0.49 A, is one of those skipped.
    if (std::abs(x - A * 0.5f) < 0.25f) continue;
    Tree(v, {x, 0.18f + 0.03f * static_cast<float>(i % 3)}, 0.07f, Rgb(40, 100, 40));
  }
  Road(v, horizon, Rgb(70, 72, 76), Rgb(240, 240, 240), true);
  Car(v, {A * 0.5f, 0.1f}, 0.22f, Rgb(30, 110, 210));
}

void NightCity(VectorPainter& v) {
  const float A = v.Aspect(), horizon = 0.44f;
  v.Gradient(Rgb(14, 12, 40), Rgb(70, 40, 90));
  v.Fill(
      [=](vec2 p) {
        return Circle(p, {A * 0.18f, 0.86f}, 0.05f);
      },
      Rgb(235, 235, 250), Around({A * 0.18f, 0.86f}, 0.07f));
  // A fixed seed gives the same city on every painting. Adding, removing or reordering a call to
  // next changes every building and window after it.
  std::uint32_t seed = 7u;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^24 give a value from 0 up to, but not including, 1.
    return static_cast<float>(seed >> 8) / 16777216.f;
  };
  for (int i = 0; i < 16; ++i) {
    const float x = A * (static_cast<float>(i) + 0.5f) / 16.f;
    // h is the full height, from 0.18 to 0.6, while w is half the width. At its largest, w is 0.52
    // of a slot, so neighbours may overlap slightly.
    const float h = 0.18f + next() * 0.42f, w = A / 16.f * (0.42f + next() * 0.1f);
    const vec2 c{x, horizon + h * 0.5f - 0.02f};
    v.Fill(
        [=](vec2 p) {
          return Box(p, c, {w, h * 0.5f});
        },
        Rgb(24, 22, 44), {c.x - w, c.y - h, c.x + w, c.y + h});
    // Windows keep a margin from the walls and roof. About 55 percent are lit, and only a lit one
    // draws a second number, for its colour.
    for (float wy = horizon + 0.02f; wy < horizon + h - 0.04f; wy += 0.035f)
      for (float wx = x - w + 0.02f; wx < x + w - 0.015f; wx += 0.03f)
        if (next() > 0.45f)
          v.Fill(
              [=](vec2 p) {
                return Box(p, {wx, wy}, {0.007f, 0.009f});
              },
              next() > 0.3f ? Rgb(255, 210, 120) : Rgb(140, 200, 255),
              {wx - 0.01f, wy - 0.01f, wx + 0.01f, wy + 0.01f});
  }
  // Must follow the buildings, whose feet reach 0.02 below the horizon and are covered here.
  v.Fill(
      [=](vec2 p) {
        return Box(p, {A * 0.5f, horizon * 0.5f}, {A, horizon * 0.5f});
      },
      Rgb(20, 18, 30));
  Road(v, horizon, Rgb(34, 34, 44), Rgb(200, 200, 220), true);
  for (float side : {-1.f, 1.f})
    for (int i = 0; i < 4; ++i) {
      // Lamps climb and close in towards the vanishing point: i = 0 stands 0.45 A from the middle
      // at y = 0.32, i = 3 at about 0.11 A and y = 0.41. Each is a faint halo with a bright disc
      // over it.
      const float t = static_cast<float>(i) / 4.f;
      const vec2 lamp{A * 0.5f + side * A * 0.45f * (1.f - t),
                      horizon - 0.42f * (1.f - t) + 0.3f * (1.f - t)};
      v.Fill([=](vec2 p) { return Circle(p, lamp, 0.05f * (1.f - t) + 0.01f); },
             Rgb(255, 200, 110, 0.35f), Around(lamp, 0.08f));
      v.Fill([=](vec2 p) { return Circle(p, lamp, 0.012f * (1.f - t) + 0.003f); },
             Rgb(255, 235, 190), Around(lamp, 0.03f));
    }
  Car(v, {A * 0.5f, 0.1f}, 0.22f, Rgb(240, 240, 245));
}

void Online(VectorPainter& v) {
  const float A = v.Aspect();
  const vec2 c{A * 0.5f, 0.5f};
  v.Gradient(Rgb(10, 40, 60), Rgb(5, 15, 30));
  v.Fill([=](vec2 p) { return Circle(p, c, 0.36f); }, Rgb(20, 90, 120), Around(c, 0.4f));
  v.Fill(
      [=](vec2 p) {
        float d = Ring(p, c, 0.36f, 0.012f);
        for (float k : {0.35f, 0.7f}) {
          // Stretching x by 1 / k turns the circle into an ellipse k times as wide, which reads as
          // a meridian. Dividing the ring's thickness by k as well cancels the squeeze at its
          // sides.
          const vec2 q{(p.x - c.x) / k + c.x, p.y};
          d = Union(d, std::max(Ring(q, c, 0.36f, 0.012f / k), -Circle(p, c, 0.4f) - 1.f));
        }
        // Each parallel ends on the globe's outline: at y = 0.18 the half width is sqrt(0.36² -
        // 0.18²), about 0.31.
        for (float y : {-0.18f, 0.f, 0.18f})
          d = Union(
              d, Box(p, c + vec2(0, y), {std::sqrt(std::max(0.f, 0.36f * 0.36f - y * y)), 0.006f}));
        return d;
      },
      Rgb(120, 220, 240), Around(c, 0.4f));
  const vec2 dots[4] = {{-0.2f, 0.12f}, {0.15f, 0.2f}, {0.22f, -0.1f}, {-0.1f, -0.2f}};
  for (const vec2 d : dots)
    v.Fill([=](vec2 p) { return Circle(p, c + d, 0.03f); }, Rgb(250, 160, 30),
           Around(c + d, 0.04f));
}

void Garage(VectorPainter& v) {
  const float A = v.Aspect();
  v.Gradient(Rgb(30, 32, 38), Rgb(10, 10, 12));
  v.Fill(
      [=](vec2 p) {
        // Squeezing x by 2.6 makes the ring an ellipse on the floor, 0.44 by 0.17 in half axes,
        // centred on the point where the car is placed.
        const vec2 q{(p.x - A * 0.5f) / 2.6f, p.y - 0.2f};
        return std::abs(glm::length(q) - 0.17f) - 0.008f;
      },
      Rgb(250, 158, 20));
  v.Fill([=](vec2 p) { return Circle(p, {A * 0.5f, 1.1f}, 0.5f); }, Rgb(255, 255, 255, 0.08f));
  Car(v, {A * 0.5f, 0.2f}, 0.34f, Rgb(210, 40, 30));
}

}  // namespace

// Serves paths made of the prefix and a single digit below kCount: "LocationPictures/2" gives
// picture 2, while a longer or non-numeric ending gives null. The handler keeps this object's
// pointer, so the object has to outlive any lookup.
LocationPictures::LocationPictures(Engine& engine) : engine_(engine) {
  engine.GetResources().RegisterPrefix(
      kPrefix, [this](std::string_view path) -> std::shared_ptr<Asset> {
        int index = -1;
        const std::string_view rest = path.substr(std::string_view(kPrefix).size());
        if (rest.size() == 1 && rest[0] >= '0' && rest[0] < '0' + kCount) index = rest[0] - '0';
        if (index < 0) return nullptr;
        return Picture(index);
      });
}

LocationPictures::~LocationPictures() = default;

// Set this before the first picture is asked for: one already cached is not read again from the
// new folder. An empty folder turns off both reading and keeping files.
void LocationPictures::SetFolder(std::string folder) {
  folder_ = std::move(folder);
}

std::string LocationPictures::ResourceOf(int index) {
  return std::string(kPrefix) + std::to_string(index);
}

std::string LocationPictures::FileOf(int index) const {
  if (folder_.empty()) return {};
  return (std::filesystem::path(folder_) / ("location" + std::to_string(index) + ".png")).string();
}

// Returns null for an index out of range, otherwise the same texture on every call.
std::shared_ptr<Texture> LocationPictures::Picture(int index) {
  if (index < 0 || index >= kCount) return nullptr;
  auto& slot = pictures_[static_cast<std::size_t>(index)];
  if (slot) return slot;
  std::optional<Image> kept;
  const std::string file = FileOf(index);
  std::error_code ec;
  // The error code overload makes an unreadable path count as absent instead of throwing, and the
  // drawing is used.
  if (!file.empty() && std::filesystem::exists(file, ec)) kept = ReadImageFile(file);
  shot_[static_cast<std::size_t>(index)] = kept.has_value();
  slot = std::make_shared<Texture>(
      kept ? std::move(*kept) : Painted(index, kShotWidth, kShotHeight), ResourceOf(index));
  // Clamping stops linear filtering from blending in the opposite edge at the border.
  slot->SetWrap(TextureWrap::Clamp);
  slot->SetFilter(TextureFilter::Linear);
  return slot;
}

// Returns true once the texture shows the shot, even if the file could not be written. On false,
// the present picture and file are left as they were.
bool LocationPictures::TakeShot(int index, Camera& camera) {
  if (index < 0 || index >= kCount) return false;
  Renderer* renderer = engine_.Find<Renderer>();
  if (!renderer || renderer->Headless()) return false;
  Image image = renderer->RenderToImage(&camera, kShotWidth, kShotHeight);
  if (image.Empty()) return false;
  // One flat colour is no picture of the place (nothing drew).
  const glm::u8vec4 first = image.At(0, 0);
  bool varied = false;
  // Compares every seventh pixel in both directions with the corner and stops at the first
  // difference.
  for (int y = 0; y < image.Height() && !varied; y += 7)
    for (int x = 0; x < image.Width() && !varied; x += 7) varied = image.At(x, y) != first;
  if (!varied) return false;
  const std::string file = FileOf(index);
  if (!file.empty()) {
    std::error_code ec;
    // The error is not looked at here; a folder that cannot be made shows up as a failed write
    // below.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    if (!WritePng(file, image)) Log::Warning("the picture of location ", index, " was not kept");
  }
  // Comes after the write, because the image is moved away here. Picture may create the slot at
  // this point and set shot_ from the file alone, so the flag has to be set after it.
  Picture(index)->SetImage(std::move(image));
  shot_[static_cast<std::size_t>(index)] = true;
  return true;
}

// Cases 0 to 2 must agree with the career location indices that LoadingScreen passes on. Any index
// without a case gets the garage.
Image LocationPictures::Painted(int index, int width, int height) {
  VectorPainter v(width, height, {0, 0, 0, 255});
  switch (index) {
    case 0:
      Classic(v);
      break;
    case 1:
      Greenlands(v);
      break;
    case 2:
      NightCity(v);
      break;
    case kOnline:
      Online(v);
      break;
    default:
      Garage(v);
      break;
  }
  return v.Picture();
}

}  // namespace gh
