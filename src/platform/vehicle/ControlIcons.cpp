/*
 * Builds each control's picture from signed distance functions: a shape is a lambda that returns a
 * distance, negative inside, for a point in a unit square with y pointing up. PaintControlIcon
 * creates a painter of the asked size, Paint picks the icon's shapes and lays them down in call
 * order, and the painter then turns the result into a texture. Since coordinates are fractions of
 * the picture, the same numbers serve any size.
 */
#include "platform/vehicle/ControlIcons.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/render/Texture.h"
#include "platform/render/VectorPainter.h"

namespace gh {

namespace {

using glm::vec2;
using namespace sdf;

constexpr vec2 kMid{0.5f, 0.5f};
// White at 55% opacity, so secondary parts look fainter but still take on the image's tint.
constexpr glm::vec4 kShade{1.f, 1.f, 1.f, 0.55f};

// Grip ridges across a pedal: its face with thin slots cut out.
float Ridged(vec2 p, vec2 centre, vec2 half, int ridges) {
  float d = Box(p, centre, half, half.x * 0.35f);
  // Dividing by ridges + 1 keeps the slots off both ends: the gas pedal, 0.72 high with 5 slots,
  // gets a step of 0.12 and slots at y = 0.28 to 0.76.
  const float step = half.y * 2.f / static_cast<float>(ridges + 1);
  for (int i = 1; i <= ridges; ++i) {
    const float y = centre.y - half.y + step * static_cast<float>(i);
    d = Cut(d, Box(p, {centre.x, y}, {half.x * 0.7f, step * 0.14f}, step * 0.1f));
  }
  return d;
}

void Paint(VectorPainter& v, ControlIcon icon) {
  switch (icon) {
    case ControlIcon::RoundPlate:
      v.Fill([](vec2 p) { return Circle(p, kMid, 0.48f); }, {1.f, 1.f, 1.f, 0.75f});
      v.Fill([](vec2 p) { return Ring(p, kMid, 0.465f, 0.03f); });
      break;
    case ControlIcon::PadPlate:
      v.Fill([](vec2 p) { return Box(p, kMid, {0.48f, 0.48f}, 0.16f); }, {1.f, 1.f, 1.f, 0.75f});
      // The absolute value turns the box into a band 0.015 to either side of its outline, so the
      // rim ends at 0.48, flush with the plate.
      v.Fill([](vec2 p) { return std::abs(Box(p, kMid, {0.465f, 0.465f}, 0.15f)) - 0.015f; });
      break;
    case ControlIcon::GasPedal:
      v.Fill([](vec2 p) { return Ridged(p, {0.5f, 0.52f}, {0.2f, 0.36f}, 5); });
      v.Fill([](vec2 p) { return Segment(p, {0.5f, 0.12f}, {0.5f, 0.05f}, 0.12f); }, kShade);
      break;
    case ControlIcon::BrakePedal:
      v.Fill([](vec2 p) { return Ridged(p, {0.5f, 0.55f}, {0.34f, 0.22f}, 3); });
      v.Fill([](vec2 p) { return Segment(p, {0.5f, 0.3f}, {0.5f, 0.1f}, 0.1f); }, kShade);
      break;
    case ControlIcon::Handbrake:
      // A lever on its ratchet, with the release button at its tip.
      v.Fill([](vec2 p) { return Segment(p, {0.68f, 0.22f}, {0.3f, 0.74f}, 0.16f); });
      v.Fill([](vec2 p) { return Circle(p, {0.27f, 0.78f}, 0.09f); }, kShade);
      v.Fill(
          [](vec2 p) {
            const float arc = Ring(p, {0.68f, 0.22f}, 0.3f, 0.05f);
            // The box reaches up to y = 0.22, the pivot's height, so only the upper half of the
            // ring remains as the ratchet.
            return Cut(arc, Box(p, {0.68f, 0.05f}, {0.5f, 0.17f}));
          },
          kShade);
      v.Fill([](vec2 p) { return Box(p, {0.6f, 0.14f}, {0.3f, 0.05f}, 0.02f); });
      break;
    case ControlIcon::Nitro:
      // A flame: a drop pointing up with a hollow core.
      v.Fill([](vec2 p) {
        const float drop = Union(Circle(p, {0.5f, 0.36f}, 0.22f),
                                 Triangle(p, {0.29f, 0.4f}, {0.71f, 0.4f}, {0.56f, 0.92f}));
        return Cut(drop, Union(Circle(p, {0.5f, 0.32f}, 0.1f),
                               Triangle(p, {0.41f, 0.34f}, {0.59f, 0.34f}, {0.52f, 0.62f})));
      });
      // Smaller than the hollow core around it, so a clear gap stays between the dot and the
      // flame.
      v.Fill([](vec2 p) { return Circle(p, {0.5f, 0.3f}, 0.05f); });
      break;
    case ControlIcon::Camera:
      v.Fill([](vec2 p) {
        const float body = Union(Box(p, {0.5f, 0.45f}, {0.36f, 0.24f}, 0.06f),
                                 Box(p, {0.38f, 0.72f}, {0.1f, 0.06f}, 0.02f));
        // Cutting a ring rather than a disc leaves the lens solid in the middle.
        return Cut(body, Ring(p, {0.52f, 0.45f}, 0.14f, 0.06f));
      });
      break;
    case ControlIcon::Pause:
      v.Fill([](vec2 p) {
        return Union(Box(p, {0.36f, 0.5f}, {0.08f, 0.3f}, 0.03f),
                     Box(p, {0.64f, 0.5f}, {0.08f, 0.3f}, 0.03f));
      });
      break;
    case ControlIcon::ArrowLeft:
    case ControlIcon::ArrowRight: {
      const float s = icon == ControlIcon::ArrowLeft ? 1.f : -1.f;
      v.Fill([s](vec2 p) {
        // Both arrows share one left-pointing triangle; for the right one s = -1 mirrors the
        // sample point about x = 0.5, so the tip at 0.24 shows up at 0.76.
        const vec2 q{0.5f + (p.x - 0.5f) * s, p.y};
        // Subtracting 0.02 from the distance grows the triangle and rounds its corners.
        return Triangle(q, {0.24f, 0.5f}, {0.7f, 0.8f}, {0.7f, 0.2f}) - 0.02f;
      });
      break;
    }
    case ControlIcon::SteeringWheel:
      // Rim, hub and three spokes; a mark on top of the rim shows the turn.
      v.Fill([](vec2 p) {
        float d = Ring(p, kMid, 0.4f, 0.1f);
        d = Union(d, Circle(p, kMid, 0.11f));
        d = Union(d, Segment(p, kMid, {0.12f, 0.52f}, 0.08f));
        d = Union(d, Segment(p, kMid, {0.88f, 0.52f}, 0.08f));
        d = Union(d, Segment(p, kMid, {0.5f, 0.12f}, 0.1f));
        return d;
      });
      // Has to follow the fill, because it takes the notch out of the rim already painted.
      v.Erase([](vec2 p) { return Box(p, {0.5f, 0.9f}, {0.04f, 0.05f}); });
      break;
    case ControlIcon::JoystickBase:
      v.Fill([](vec2 p) { return Circle(p, kMid, 0.48f); }, {1.f, 1.f, 1.f, 0.5f});
      v.Fill([](vec2 p) { return Ring(p, kMid, 0.46f, 0.035f); });
      for (int i = 0; i < 4; ++i) {
        const float a = glm::half_pi<float>() * static_cast<float>(i);
        // Unit vectors along and across each quarter turn; for i = 0 the arrowhead's tip lands at
        // (0.9, 0.5), pointing right.
        const vec2 dir{std::cos(a), std::sin(a)}, side{-dir.y, dir.x};
        v.Fill([=](vec2 p) {
          return Triangle(p, kMid + dir * 0.4f, kMid + dir * 0.32f + side * 0.06f,
                          kMid + dir * 0.32f - side * 0.06f);
        });
      }
      break;
    case ControlIcon::JoystickKnob:
      v.Fill([](vec2 p) { return Circle(p, kMid, 0.47f); });
      v.Fill([](vec2 p) { return Ring(p, kMid, 0.34f, 0.04f); }, {0.7f, 0.7f, 0.7f, 1.f});
      break;
  }
}

}  // namespace

// Nothing is cached: each call paints again, so keep the returned texture instead of calling this
// every frame.
std::shared_ptr<Texture> PaintControlIcon(ControlIcon icon, int size) {
  VectorPainter painter(size);
  Paint(painter, icon);
  return painter.MakeTexture("ControlIcon");
}

}  // namespace gh
