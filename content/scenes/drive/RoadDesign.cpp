/*
 * Builds the driving locations and answers geometric questions about them. Each factory fills a
 * RoadDesign with a closed path, made by Loop from radius and height functions or by Avenue from
 * straights and corners, then sets the cross-section and the look. The query methods work from
 * those fields on each call and store nothing, so changing a width moves terrain, barrier and
 * marker together. SpawnPoints and MarkerPosition read the path and need it set first. Positions
 * are given as s along the road and a lateral offset, positive to the right.
 */
#include "content/scenes/drive/RoadDesign.h"

#include <algorithm>
#include <cmath>

namespace gh {

namespace {
constexpr float kTau = 6.2831853f;

// A closed loop of points `spacing` metres apart, from a radius and height around the centre.
template <typename Radius, typename Height>
std::shared_ptr<const RoadPath> Loop(float baseRadius, float spacing, Radius radius,
                                     Height height) {
  // Takes about 30% more steps than a plain circle would need, as the points are resampled below.
  // For radius 3400 and spacing 10 that gives 2777 raw points.
  const int n = static_cast<int>(kTau * baseRadius * 1.3f / spacing);
  std::vector<glm::vec3> dense;
  dense.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(n);
    const float r = radius(a);
    dense.push_back({r * std::sin(a), height(a), r * std::cos(a)});
  }
  // Even spacing along the curve, so meshes and traffic see steady steps.
  std::vector<glm::vec3> points{dense.front()};
  // Distance travelled since the last point set down, always less than one spacing. With spacing
  // 10 and pieces of 8 metres, the first sets no point and carries 8; the second sets one at 2
  // metres and carries 6.
  float carried = 0.f;
  // Runs one step past the end, where the index wraps to 0, so the closing piece is sampled too.
  for (std::size_t i = 1; i <= dense.size(); ++i) {
    const glm::vec3 a = dense[i - 1], b = dense[i % dense.size()];
    const float len = glm::distance(a, b);
    float t = spacing - carried;
    while (t <= len) {
      points.push_back(glm::mix(a, b, t / len));
      t += spacing;
    }
    carried = len - (t - spacing);
  }
  // The path closes itself, so a last point almost on top of the first would leave a tiny step.
  // Dropping it keeps the closing gap between about half and one and a half spacings.
  if (glm::distance(points.back(), points.front()) < spacing * 0.5f) points.pop_back();
  return std::make_shared<RoadPath>(std::move(points), true);
}

// A rounded rectangle of `width` by `depth` metres with corners of `corner` metres, traced
// counter-clockwise seen from above: up the east side, along the north, and so on.
std::shared_ptr<const RoadPath> Avenue(float width, float depth, float corner, float spacing) {
  std::vector<glm::vec3> points;
  // Half extents to the corner centres, so the corner radius must not exceed half of either side.
  // For 6400 by 4400 with corners of 70 they are 3130 and 2130.
  const float hx = width * 0.5f - corner, hz = depth * 0.5f - corner;
  const glm::vec2 centres[4] = {{hx, hz}, {-hx, hz}, {-hx, -hz}, {hx, -hz}};
  auto around = [&](int c, float angle) {
    return centres[c] + corner * glm::vec2(std::cos(angle), std::sin(angle));
  };
  // A quarter turn of radius 70 at spacing 10 gives 10 steps; at least 4 keep a tight corner
  // round.
  const int arcSteps = std::max(4, static_cast<int>(kTau * 0.25f * corner / spacing));
  for (int c = 0; c < 4; ++c) {
    const float start = kTau * 0.25f * static_cast<float>(c);
    // The straight starts where the previous corner's arc ends and finishes where this one begins.
    // For c = 0 in the night city it runs from (3200, -2130) to (3200, 2130) in x and z.
    const glm::vec2 from = around((c + 3) % 4, start), to = around(c, start);
    const float len = glm::distance(from, to);
    // Both loops leave out their end point, because the next piece starts with it; including it
    // would put two points in the same place.
    for (float t = 0.f; t < len; t += spacing) {
      const glm::vec2 p = from + (to - from) * (t / len);
      points.push_back({p.x, 0.f, p.y});
    }
    for (int i = 0; i < arcSteps; ++i) {
      const glm::vec2 p =
          around(c, start + kTau * 0.25f * static_cast<float>(i) / static_cast<float>(arcSteps));
      points.push_back({p.x, 0.f, p.y});
    }
  }
  return std::make_shared<RoadPath>(std::move(points), true);
}

}  // namespace

float RoadDesign::Terrain(float s, float lateral) const {
  // Distance beyond the drivable edge plus a level strip of 1 metre. On the classic road the edge
  // is at 9.6, so the land stays at 0 out to 10.6 metres.
  const float out = std::max(std::abs(lateral) - DrivableEdge() - 1.f, 0.f);
  const float side = lateral < 0.f ? -1.f : 1.f;
  switch (kind) {
    case RoadKind::Highway: {
      // Gentle farmland: a shallow ditch, then long low swells.
      const float ditch = -0.8f * std::min(out / 4.f, 1.f) * std::max(0.f, 1.f - out / 14.f);
      const float swell = 6.f * std::sin(s * 0.004f + side * 1.7f) * std::min(out / 120.f, 1.f);
      return ditch + std::max(swell, -2.f) + 0.02f * out;
    }
    case RoadKind::Mountain: {
      // One side climbs to the hills, the other falls toward the valley, in turn.
      const float lean = std::sin(s * 0.0021f + 0.6f);
      // The slope lies between -0.27 and 0.63. As lean swings, the falling side changes over, and
      // where lean is near 0 both sides climb gently at 0.18.
      const float slope = side * lean * 0.45f + 0.18f;
      const float knolls = 7.f * std::sin(s * 0.011f + side * 2.3f) * std::min(out / 60.f, 1.f);
      // Fades the knolls a second time, which keeps the roadside smooth: 15 metres out they reach
      // an eighth of their full 7 metres.
      return out * slope + knolls * std::min(out / 30.f, 1.f);
    }
    case RoadKind::City:
    case RoadKind::Arena:
    case RoadKind::DriftPark:
      return 0.f;
    case RoadKind::Desert:
      // Flat streets, then dunes rising beyond the houses.
      return std::max(out - 30.f, 0.f) * 0.08f * (1.f + std::sin(s * 0.02f + side));
  }
  return 0.f;
}

// The kind is tested before barrierHeight because the city and the desert set that to 0 yet still
// have a solid line. The mountain road gets a line at 5.75 metres with its top at 5.9. With no
// barrier at all the result is a line of 0, meaning open land.
RoadDesign::Barrier RoadDesign::BarrierLine() const {
  // Well above the rails: a car thrown up against them, or flying off a crest at full
  // nitro (2.5 m above the road at 300 km/h on the mountain road), must not hop over.
  if (kind == RoadKind::City) return {buildingLine - 0.5f, 8.f};
  if (kind == RoadKind::Desert) return {halfWidth + shoulder + 2.8f, 6.f};
  if (barrierHeight > 0.f) return {halfWidth + shoulder + 0.35f, barrierHeight + 5.f};
  return {};
}

std::vector<std::pair<glm::vec3, glm::quat>> RoadDesign::SpawnPoints(int count) const {
  std::vector<std::pair<glm::vec3, glm::quat>> points;
  // The inner lane of the +s direction.
  float lane = laneWidth * 0.5f;
  bool found = false;
  for (const TrafficLane& l : lanes)
    if (l.direction > 0 && (!found || l.offset < lane)) {
      lane = l.offset;
      found = true;
    }
  for (int i = 0; i < count; ++i) {
    // Starts lie at 12, 34, 56 metres and so on, one behind the other in the same lane.
    const float s = 12.f + 22.f * static_cast<float>(i);
    const RoadFrame f = path->At(s);
    // The order of the cross product matters: forward by right points up, and right, up, forward
    // as columns make a proper rotation with local +z along the road.
    const glm::vec3 up = glm::cross(f.forward, f.right);
    const glm::quat rotation = glm::quat_cast(glm::mat3(f.right, up, f.forward));
    points.push_back({f.position + f.right * lane + glm::vec3(0.f, 0.35f, 0.f), rotation});
  }
  return points;
}

// Four metres past the drivable edge on the left, across from the starting lane: 13.6 metres from
// the centre line on the classic road.
glm::vec3 RoadDesign::MarkerPosition() const {
  const RoadFrame f = path->At(0.f);
  return f.position - f.right * (DrivableEdge() + 4.f);
}

// Names must match exactly, including case. A new career location needs its own line here, or it
// silently gets the classic road.
RoadDesign RoadDesign::ForCareerScene(std::string_view scene) {
  if (scene == "Day_Greenlands") return Greenlands();
  if (scene == "night_moderncity") return NightCity();
  return Classic();
}

// The sines take whole multiples of the angle, which makes radius and height meet again after a
// full turn; a fractional one would leave a jump at the seam. The radius stays within 2975 to 3825
// metres.
RoadDesign RoadDesign::Classic() {
  RoadDesign d;
  d.name = "Day_Classic";
  d.kind = RoadKind::Highway;
  d.path = Loop(
      3400.f, 10.f,
      [](float a) {
        return 3400.f * (1.f + 0.07f * std::sin(3.f * a) + 0.04f * std::sin(7.f * a + 1.f) +
                         0.015f * std::sin(17.f * a + 2.f));
      },
      [](float a) { return 6.f * std::sin(5.f * a) + 3.f * std::sin(11.f * a + 0.7f); });
  d.lanes = {
      {-5.25f, -1, 75, 100}, {-1.75f, -1, 90, 125}, {1.75f, 1, 90, 125}, {5.25f, 1, 75, 100}};
  d.halfWidth = 7.2f;
  d.shoulder = 2.4f;
  // The fog ends 50 metres before the far clip distance, so scenery is fogged before it is cut
  // off. Fields not named, such as night, keep their defaults.
  d.look = {.skyTop = {0.24f, 0.47f, 0.85f, 1.f},
            .skyHorizon = {0.72f, 0.83f, 0.94f, 1.f},
            .skyGround = {0.42f, 0.46f, 0.36f, 1.f},
            .fog = {0.74f, 0.82f, 0.9f, 1.f},
            .fogStart = 350.f,
            .fogEnd = 1150.f,
            .ambient = {0.48f, 0.52f, 0.58f, 1.f},
            .sun = {1.f, 0.96f, 0.86f, 1.f},
            .sunIntensity = 1.15f,
            .sunEuler = {48.f, 35.f, 0.f},
            .farClip = 1200.f};
  return d;
}

// The radius swings by up to 19.5% and the height by up to 83 metres either way, with points 8
// metres apart to follow the tighter bends.
RoadDesign RoadDesign::Greenlands() {
  RoadDesign d;
  d.name = "Day_Greenlands";
  d.kind = RoadKind::Mountain;
  d.path = Loop(
      3300.f, 8.f,
      [](float a) {
        return 3300.f * (1.f + 0.1f * std::sin(5.f * a) + 0.06f * std::sin(11.f * a + 0.5f) +
                         0.025f * std::sin(23.f * a + 1.3f) + 0.01f * std::sin(41.f * a));
      },
      [](float a) {
        return 55.f * std::sin(4.f * a) + 22.f * std::sin(13.f * a + 1.f) +
               6.f * std::sin(29.f * a + 0.4f);
      });
  d.lanes = {{-1.9f, -1, 55, 80}, {1.9f, 1, 55, 80}};
  d.laneWidth = 3.8f;
  d.halfWidth = 4.2f;
  d.shoulder = 1.2f;
  d.barrierHeight = 0.9f;
  d.look = {.skyTop = {0.3f, 0.55f, 0.9f, 1.f},
            .skyHorizon = {0.8f, 0.88f, 0.92f, 1.f},
            .skyGround = {0.3f, 0.45f, 0.25f, 1.f},
            .fog = {0.78f, 0.86f, 0.88f, 1.f},
            .fogStart = 220.f,
            .fogEnd = 950.f,
            .ambient = {0.46f, 0.54f, 0.5f, 1.f},
            .sun = {1.f, 0.95f, 0.84f, 1.f},
            .sunIntensity = 1.1f,
            .sunEuler = {40.f, -60.f, 0.f},
            .farClip = 1000.f};
  return d;
}

RoadDesign RoadDesign::NightCity() {
  RoadDesign d;
  d.name = "night_moderncity";
  d.kind = RoadKind::City;
  d.path = Avenue(6400.f, 4400.f, 70.f, 10.f);
  d.lanes = {{-8.75f, -1, 45, 65}, {-5.25f, -1, 50, 75}, {-1.75f, -1, 55, 80},
             {1.75f, 1, 55, 80},   {5.25f, 1, 50, 75},   {8.75f, 1, 45, 65}};
  // The cross-section builds outward: asphalt to 10.6, pavement to 15.2, the solid line at 15.5
  // and house fronts at 16. Changing one width means checking the others.
  d.halfWidth = 10.6f;
  d.shoulder = 0.f;
  d.barrierHeight = 0.f;
  d.pavementWidth = 4.6f;
  d.pavements = {-14.4f, 14.4f};  // behind the line of lights and trees
  d.buildingLine = 16.f;
  // Designated initialisers must follow the order of the fields in RoadLook, so night comes before
  // farClip.
  d.look = {.skyTop = {0.01f, 0.015f, 0.04f, 1.f},
            .skyHorizon = {0.08f, 0.06f, 0.12f, 1.f},
            .skyGround = {0.02f, 0.02f, 0.03f, 1.f},
            .fog = {0.05f, 0.045f, 0.08f, 1.f},
            .fogStart = 120.f,
            .fogEnd = 800.f,
            .ambient = {0.09f, 0.09f, 0.14f, 1.f},
            .sun = {0.55f, 0.62f, 0.85f, 1.f},
            .sunIntensity = 0.18f,
            .sunEuler = {35.f, 140.f, 0.f},
            .night = true,
            .farClip = 900.f};
  return d;
}

// Starts from the classic design and keeps what is not set here: look, lane width, barrier height
// and median line. A change to Classic therefore shows here too.
RoadDesign RoadDesign::Arena() {
  RoadDesign d = Classic();
  d.name = "Arena";
  d.kind = RoadKind::Arena;
  d.path = Loop(
      420.f, 6.f, [](float a) { return 420.f * (1.f + 0.15f * std::sin(3.f * a)); },
      [](float) { return 0.f; });
  d.lanes = {{-1.75f, -1, 40, 60}, {1.75f, 1, 40, 60}};
  d.halfWidth = 9.f;
  d.shoulder = 3.f;
  return d;
}

RoadDesign RoadDesign::DriftPark() {
  RoadDesign d = Classic();
  d.name = "Drift Zone";
  d.kind = RoadKind::DriftPark;
  // Hairpins and sweepers on a flat apron, about 4 km round.
  d.path = Loop(
      560.f, 5.f,
      [](float a) {
        return 560.f * (1.f + 0.28f * std::sin(3.f * a) + 0.12f * std::sin(7.f * a + 0.8f) +
                        0.05f * std::sin(13.f * a + 2.f));
      },
      [](float) { return 0.f; });
  // Runs start in the lane at 3.5 metres, as it is the only one in the +s direction.
  d.lanes = {{-3.5f, -1, 40, 60}, {3.5f, 1, 40, 60}};
  d.halfWidth = 12.f;
  d.shoulder = 6.f;
  d.barrierHeight = 0.8f;
  d.medianLine = false;
  // Only these parts of the classic look change; the fog distances, ambient light and sun strength
  // carry over.
  d.look.skyTop = {0.32f, 0.5f, 0.86f, 1.f};
  d.look.skyHorizon = {0.95f, 0.82f, 0.62f, 1.f};
  d.look.fog = {0.9f, 0.82f, 0.7f, 1.f};
  d.look.sunEuler = {32.f, -40.f, 0.f};
  d.look.farClip = 1100.f;
  return d;
}

// Day and night share the same road and lanes; only the name and the look differ.
RoadDesign RoadDesign::DesertTown(bool night) {
  RoadDesign d;
  d.name = night ? "de_dust_night" : "de_dust_day";
  d.kind = RoadKind::Desert;
  // Streets that bend round the blocks of a walled town.
  d.path = Loop(
      700.f, 6.f,
      [](float a) {
        return 700.f * (1.f + 0.18f * std::sin(4.f * a) + 0.07f * std::sin(9.f * a + 1.2f));
      },
      [](float a) { return 2.f * std::sin(3.f * a); });
  d.lanes = {{-1.9f, -1, 40, 60}, {1.9f, 1, 40, 60}};
  d.laneWidth = 3.8f;
  d.halfWidth = 5.5f;
  d.shoulder = 2.5f;
  // No rails, but the desert kind still gives a solid line, here 10.8 metres from the centre.
  d.barrierHeight = 0.f;
  d.medianLine = false;
  if (night)
    d.look = {.skyTop = {0.02f, 0.03f, 0.09f, 1.f},
              .skyHorizon = {0.16f, 0.12f, 0.16f, 1.f},
              .skyGround = {0.08f, 0.06f, 0.05f, 1.f},
              .fog = {0.1f, 0.08f, 0.1f, 1.f},
              .fogStart = 120.f,
              .fogEnd = 700.f,
              .ambient = {0.14f, 0.12f, 0.15f, 1.f},
              .sun = {0.6f, 0.65f, 0.9f, 1.f},
              .sunIntensity = 0.22f,
              .sunEuler = {40.f, 120.f, 0.f},
              .night = true,
              .farClip = 800.f};
  else
    d.look = {.skyTop = {0.3f, 0.55f, 0.9f, 1.f},
              .skyHorizon = {0.95f, 0.86f, 0.68f, 1.f},
              .skyGround = {0.78f, 0.64f, 0.42f, 1.f},
              .fog = {0.93f, 0.84f, 0.66f, 1.f},
              .fogStart = 250.f,
              .fogEnd = 1000.f,
              .ambient = {0.58f, 0.52f, 0.44f, 1.f},
              .sun = {1.f, 0.93f, 0.78f, 1.f},
              .sunIntensity = 1.25f,
              .sunEuler = {58.f, 20.f, 0.f},
              .farClip = 1000.f};
  return d;
}

}  // namespace gh
