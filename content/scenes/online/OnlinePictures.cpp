/*
 * Paints the map pictures and emote faces pixel by pixel and offers them to Resources by name.
 * Register only stores callbacks; the painting happens inside them, when a picture is asked for.
 * Each callback holds just a number by value, so it depends on nothing that ends with Register.
 * The same number always gives the same picture, since even the stars and lit windows come from
 * arithmetic on x and y.
 */
#include "content/scenes/online/OnlinePictures.h"

#include <cmath>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "multiplayer/MapTable.h"
#include "platform/core/Resources.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"

namespace gh {
namespace {

using glm::u8vec4;
using glm::vec3;

// Clamping t lets callers pass a rough gradient without overshooting. The colours themselves must
// lie in 0..1, because the casts to bytes don't limit them.
u8vec4 Mix(vec3 a, vec3 b, float t) {
  const vec3 c = glm::mix(a, b, glm::clamp(t, 0.f, 1.f)) * 255.f;
  return {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
          static_cast<std::uint8_t>(c.b), 255};
}

// A little landscape per map: sky, ground and a skyline or hills.
struct MapLook {
  vec3 skyTop, skyLow, ground, shapes;
  int kind;  // 0 city, 1 hills, 2 park, 3 desert town
  bool night;
};

// Index 0 and any index without a case get the daytime city.
MapLook LookOf(int mapIndex) {
  switch (mapIndex) {
    case 1:
      return {{0.02f, 0.03f, 0.1f},
              {0.15f, 0.1f, 0.3f},
              {0.1f, 0.1f, 0.12f},
              {0.9f, 0.8f, 0.3f},
              0,
              true};
    case 2:
      return {{0.3f, 0.55f, 0.9f},
              {0.75f, 0.85f, 0.95f},
              {0.2f, 0.45f, 0.2f},
              {0.3f, 0.5f, 0.3f},
              1,
              false};
    case 3:
      return {{0.45f, 0.6f, 0.9f},
              {0.9f, 0.8f, 0.6f},
              {0.3f, 0.3f, 0.32f},
              {0.95f, 0.35f, 0.2f},
              2,
              false};
    case 4:
      return {{0.4f, 0.65f, 0.95f},
              {0.95f, 0.85f, 0.65f},
              {0.8f, 0.65f, 0.4f},
              {0.7f, 0.55f, 0.35f},
              3,
              false};
    case 5:
      return {{0.03f, 0.04f, 0.12f},
              {0.2f, 0.15f, 0.25f},
              {0.3f, 0.22f, 0.15f},
              {0.95f, 0.7f, 0.3f},
              3,
              true};
    default:
      return {{0.35f, 0.6f, 0.95f},
              {0.8f, 0.9f, 1.f},
              {0.35f, 0.35f, 0.38f},
              {0.55f, 0.6f, 0.7f},
              0,
              false};
  }
}

Image MapPicture(int mapIndex) {
  const MapLook look = LookOf(mapIndex);
  constexpr int w = 256, h = 128;
  Image image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float fy = static_cast<float>(y) / h;  // 0 at the top
      const float fx = static_cast<float>(x) / w;
      // The height where the shapes begin, as a fraction from the top, so a smaller value means a
      // taller shape. Every kind stays above 0.78, where the ground starts, so no sky shows
      // between the two.
      float skyline = 0.7f;
      switch (look.kind) {
        case 0:
          // The floor holds the value steady across each of 14 columns, giving flat roofs. Column
          // 1 has |sin(2.3)| = 0.75, so its roof is at about 0.46.
          skyline = 0.72f - 0.35f * std::fabs(std::sin(std::floor(fx * 14.f) * 2.3f));
          break;
        case 1:
          skyline = 0.55f + 0.15f * std::sin(fx * 9.f) + 0.05f * std::sin(fx * 31.f);
          break;
        case 2:
          // Five narrow towers, each 15% of its fifth of the width, reaching up to 0.43.
          skyline = 0.68f - (std::fmod(fx * 5.f, 1.f) < 0.15f ? 0.25f : 0.f);
          break;
        case 3:
          // Seven blocks with tops at 0.54, each filling 55% of its share, and a low wall at 0.66
          // between them.
          skyline = 0.66f - (std::fmod(fx * 7.f, 1.f) < 0.55f ? 0.12f : 0.f);
          break;
      }
      u8vec4 c;
      if (fy > 0.78f) {
        c = Mix(look.ground, look.ground * 0.6f, (fy - 0.78f) * 4.f);
        // The dashed road line: eight periods of 32 pixels, painted for the first 16 of each.
        if (std::fabs(fy - 0.9f) < 0.01f && std::fmod(fx * 8.f, 1.f) < 0.5f)
          c = {240, 240, 230, 255};
      } else if (fy > skyline) {
        c = Mix(look.shapes * (look.night ? 0.25f : 0.8f), look.shapes * 0.5f, fy);
        // Windows sit in cells 5 wide and 7 high, two pixels wide each; the sum of the cell
        // numbers lights one cell in five along diagonals.
        if (look.night && (x / 5 + y / 7) % 5 == 0 && (x % 5) < 2) c = {250, 220, 120, 255};
      } else {
        c = Mix(look.skyTop, look.skyLow, fy / 0.78f);
        if (look.night && ((x * 73 + y * 151) % 397) == 0) c = {255, 255, 255, 255};
      }
      image.Set(x, y, c);
    }
  }
  return image;
}

// A round face with a mark for each emote: smile, laugh, wink, surprise, anger, cool.
Image EmotePicture(int n) {
  constexpr int size = 128;
  // Starts fully transparent, so the pixels skipped outside the disc stay clear.
  Image image(size, size, {0, 0, 0, 0});
  const vec3 face = n == 5 ? vec3(0.95f, 0.3f, 0.2f) : vec3(1.f, 0.8f, 0.15f);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Pixel centres mapped to -1..1 with v pointing up: row 0 gives v = 0.992.
      const float u = (x + 0.5f) / size * 2.f - 1.f, v = 1.f - (y + 0.5f) / size * 2.f;
      const float r = std::sqrt(u * u + v * v);
      if (r > 0.95f) continue;
      u8vec4 c = r > 0.88f ? u8vec4{60, 40, 10, 255} : Mix(face, face * 0.8f, r);
      const auto eye = [&](float ex) {
        return (u - ex) * (u - ex) + (v - 0.25f) * (v - 0.25f) < 0.012f;
      };
      bool mark = false;
      // The wink keeps one round eye and flattens the other to a dash; face 6 gets one wide bar
      // across both eyes.
      if (n == 3)
        mark = eye(-0.3f) || (std::fabs(v - 0.25f) < 0.04f && std::fabs(u - 0.3f) < 0.14f);
      else if (n == 6)
        mark = std::fabs(v - 0.25f) < 0.1f && std::fabs(u) < 0.6f;
      else
        mark = eye(-0.3f) || eye(0.3f);
      // Distance from a point just below the centre. Keeping only v < -0.15 leaves the lower arc:
      // a thin ring makes the smile, a thick band the open laugh.
      const float mouth = std::sqrt(u * u + (v + 0.05f) * (v + 0.05f));
      // Face 4 has a small round mouth. Face 5 follows v = -0.4 - 0.2u², which drops towards its
      // ends and so turns the mouth down.
      if (n == 4)
        mark = mark || (u * u + (v + 0.35f) * (v + 0.35f) < 0.03f);
      else if (n == 5)
        mark = mark || (std::fabs(v + 0.4f + 0.2f * u * u) < 0.04f && std::fabs(u) < 0.4f);
      else if (n == 2)
        mark = mark || (v < -0.15f && mouth < 0.55f && mouth > 0.2f);
      else
        mark = mark || (v < -0.15f && std::fabs(mouth - 0.5f) < 0.05f);
      if (mark) c = {60, 30, 10, 255};
      image.Set(x, y, c);
    }
  }
  return image;
}

}  // namespace

void OnlinePictures::Register(Resources& resources) {
  for (const MapEntry& map : MapTable::All()) {
    const int index = map.mapIndex;
    // The room browser builds the same "Maps/" name from the same field, so the two must change
    // together.
    resources.Register("Maps/" + std::string(map.pictureField), [index](std::string_view) {
      return std::make_shared<Texture>(MapPicture(index), "Map " + std::to_string(index));
    });
  }
  for (int n = 1; n <= kEmoteCount; ++n)
    resources.Register("Emotes/" + std::to_string(n), [n](std::string_view) {
      return std::make_shared<Texture>(EmotePicture(n), "Emote " + std::to_string(n));
    });
}

}  // namespace gh
