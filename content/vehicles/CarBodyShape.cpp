#include "content/vehicles/CarBodyShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/constants.hpp>

namespace gh {

namespace {

// Where the lines of a category sit, as shares of the length (from the front bumper)
// and of the height.
struct Proportions {
  float nose;        // front face top
  float cowlAt;      // windscreen base, from the front
  float cowl;        // its height
  float roofFrom;    // roof front, from the front
  float roofTo;      // roof rear
  float rearGlass;   // rear window base, from the front
  float deck;        // boot lid height
  float tail;        // rear face top
  float glassWidth;  // glasshouse width / body width
  float noseRound;   // 0: a sharp nose, 1: rounded
};

Proportions ProportionsFor(VehicleCategory category) {
  switch (category) {
    case VehicleCategory::Hatchback:
      return {0.44f, 0.27f, 0.66f, 0.47f, 0.88f, 0.97f, 0.70f, 0.70f, 0.84f, 0.8f};
    case VehicleCategory::Sedan:
      return {0.42f, 0.29f, 0.63f, 0.46f, 0.69f, 0.82f, 0.65f, 0.62f, 0.83f, 0.6f};
    case VehicleCategory::Luxury:
      return {0.47f, 0.34f, 0.65f, 0.50f, 0.73f, 0.85f, 0.66f, 0.63f, 0.84f, 0.4f};
    case VehicleCategory::Classic:
      return {0.46f, 0.40f, 0.61f, 0.52f, 0.69f, 0.79f, 0.62f, 0.60f, 0.80f, 1.f};
    case VehicleCategory::Suv:
      return {0.56f, 0.24f, 0.63f, 0.38f, 0.95f, 0.985f, 0.66f, 0.66f, 0.88f, 0.5f};
    case VehicleCategory::Sport:
      return {0.38f, 0.37f, 0.58f, 0.54f, 0.69f, 0.93f, 0.63f, 0.64f, 0.78f, 0.7f};
    case VehicleCategory::SuperSport:
    default:
      return {0.34f, 0.30f, 0.56f, 0.46f, 0.60f, 0.95f, 0.68f, 0.66f, 0.70f, 0.3f};
  }
}

void AddArch(std::vector<glm::vec2>& out, float axleZ, float radius, float clearance,
             float wheelRadius) {
  // Walked from the front of the arch to its rear, over the top of the wheel.
  constexpr int kSteps = 10;
  out.push_back({axleZ + radius, clearance});
  for (int i = 0; i <= kSteps; ++i) {
    const float a = glm::pi<float>() * static_cast<float>(i) / kSteps;
    const float y = wheelRadius + radius * std::sin(a) * 0.92f;
    out.push_back({axleZ + radius * std::cos(a), std::max(y, clearance)});
  }
  out.push_back({axleZ - radius, clearance});
}

// Lifts the upper edge into a rounded wing over a wheel where it runs lower than
// `height`: full height over the tyre, easing back to the edge within 1.6 radii. `top`
// runs rear to front (z rising).
void RaiseOver(std::vector<glm::vec2>& top, float axle, float radius, float height) {
  const auto heightAt = [&top](float z) {
    for (std::size_t i = 0; i + 1 < top.size(); ++i) {
      const glm::vec2 a = top[i], b = top[i + 1];
      if (z >= a.x && z <= b.x && b.x > a.x) return a.y + (b.y - a.y) * (z - a.x) / (b.x - a.x);
    }
    return z < top.front().x ? top.front().y : top.back().y;
  };
  if (heightAt(axle) >= height) return;
  const float reach = radius * 1.6f;
  std::vector<glm::vec2> out;
  for (const glm::vec2 p : top)
    if (p.x < axle - reach) out.push_back(p);
  constexpr int kSteps = 12;
  for (int i = 0; i <= kSteps; ++i) {
    const float z = axle - reach + 2.f * reach * static_cast<float>(i) / kSteps;
    const float d = std::abs(z - axle);
    const float t = std::clamp((d - radius * 0.75f) / (reach - radius * 0.75f), 0.f, 1.f);
    const float ease = t * t * (3.f - 2.f * t);
    const float base = heightAt(z);
    out.push_back({z, std::max(base, height + (base - height) * ease)});
  }
  for (const glm::vec2 p : top)
    if (p.x > axle + reach) out.push_back(p);
  top = std::move(out);
}

// Each car's own side view: a stable hash of its dimensions moves the lines of its
// category a little (nose, windscreen, roof, boot), so no two cars share a silhouette.
Proportions OwnProportions(Proportions p, const CarBodySpec& b) {
  std::uint32_t h = 2166136261u;
  for (float v : {b.length, b.height, b.wheelbase, b.width, b.wheelRadius}) {
    h ^= static_cast<std::uint32_t>(std::lround(v * 1000.f));
    h *= 16777619u;
  }
  const auto nudge = [&h](float span) {
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return (static_cast<float>(h % 1001u) / 1000.f * 2.f - 1.f) * span;
  };
  p.nose = std::clamp(p.nose + nudge(0.05f), 0.3f, 0.62f);
  p.cowlAt = std::clamp(p.cowlAt + nudge(0.03f), 0.2f, 0.45f);
  p.roofFrom = std::clamp(p.roofFrom + nudge(0.04f), p.cowlAt + 0.08f, 0.6f);
  p.roofTo = std::clamp(p.roofTo + nudge(0.05f), p.roofFrom + 0.1f, 0.96f);
  p.rearGlass = std::clamp(p.rearGlass + nudge(0.03f), p.roofTo + 0.02f, 0.99f);
  p.deck = std::clamp(p.deck + nudge(0.04f), p.cowl - 0.02f, 0.8f);
  p.noseRound = std::clamp(p.noseRound + nudge(0.3f), 0.f, 1.f);
  return p;
}

}  // namespace

CarBodyShape CarBodyShape::For(VehicleCategory category, const CarBodySpec& b) {
  const Proportions p = OwnProportions(ProportionsFor(category), b);
  const float L = b.length, H = b.height, c = b.clearance;
  const auto fromFront = [&](float share) { return L * 0.5f - share * L; };

  CarBodyShape s;
  s.frontZ = L * 0.5f;
  s.rearZ = -L * 0.5f;
  // Short front overhangs for hatchbacks and SUVs, long ones for classics.
  const float shift = (category == VehicleCategory::Classic)      ? -0.04f * L
                      : (category == VehicleCategory::SuperSport) ? -0.03f * L
                                                                  : 0.f;
  s.frontAxleZ = b.wheelbase * 0.5f + shift;
  s.rearAxleZ = -b.wheelbase * 0.5f + shift;
  s.archRadius = b.wheelRadius + 0.06f;
  s.noseY = std::max(p.nose * H, b.wheelRadius * 1.25f);
  s.cowlZ = fromFront(p.cowlAt);
  s.beltY = std::max(p.cowl * H, s.noseY + 0.05f);
  s.roofFrontZ = fromFront(p.roofFrom);
  s.roofRearZ = fromFront(p.roofTo);
  s.roofY = H;
  s.rearGlassZ = fromFront(p.rearGlass);
  s.deckY = std::max(p.deck * H, s.beltY);
  s.tailY = std::max(p.tail * H, s.noseY);
  s.glassWidth = p.glassWidth * b.width;

  // Lower body: bottom edge front to rear with both arches, then up the tail, along the
  // deck and belt, down the bonnet to the nose.
  std::vector<glm::vec2>& o = s.body;
  const float lip = 0.06f;
  o.push_back({s.frontZ - lip, c + 0.02f});
  AddArch(o, s.frontAxleZ, s.archRadius, c, b.wheelRadius);
  AddArch(o, s.rearAxleZ, s.archRadius, c, b.wheelRadius);
  o.push_back({s.rearZ + lip, c + 0.02f});
  o.push_back({s.rearZ, c + 0.12f});
  o.push_back({s.rearZ, s.tailY - 0.06f});
  // The upper edge, rear to front: tail, boot or engine cover, belt, bonnet, nose.
  std::vector<glm::vec2> top;
  top.push_back({s.rearZ + 0.05f, s.tailY});
  if (category == VehicleCategory::Sedan || category == VehicleCategory::Luxury ||
      category == VehicleCategory::Classic) {
    top.push_back({s.rearGlassZ - 0.1f, s.deckY});  // a flat boot lid
  } else if (category == VehicleCategory::SuperSport || category == VehicleCategory::Sport) {
    top.push_back({s.rearZ + 0.025f * L, s.tailY + 0.01f});  // a kicked-up tail
  }
  top.push_back({s.rearGlassZ, s.deckY});
  top.push_back({s.cowlZ, s.beltY});
  // The bonnet falls to the nose; rounded noses get an extra bend.
  const float bonnetMid = (s.cowlZ + s.frontZ) * 0.5f;
  const float bend = p.noseRound * 0.04f * H;
  top.push_back({bonnetMid, (s.beltY + s.noseY) * 0.5f + bend});
  top.push_back({s.frontZ - 0.08f - 0.1f * p.noseRound, s.noseY});
  // Low bodies rise into wings over the wheels.
  const float archTop = b.wheelRadius + s.archRadius * 0.92f + 0.05f;
  for (const float axle : {s.rearAxleZ, s.frontAxleZ}) RaiseOver(top, axle, s.archRadius, archTop);
  o.insert(o.end(), top.begin(), top.end());
  o.push_back({s.frontZ, s.noseY - 0.05f - 0.06f * p.noseRound});
  o.push_back({s.frontZ, c + 0.12f});

  // Glasshouse: windscreen, roof, rear window, closed along the belt.
  s.glass = {
      {s.cowlZ, s.beltY - 0.01f},
      {s.roofFrontZ, s.roofY - 0.03f},
      {s.roofRearZ, s.roofY - 0.03f},
      {s.rearGlassZ, s.deckY - 0.01f},
  };
  return s;
}

}  // namespace gh
