#include "content/wheels/RimModel.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "content/wheels/TireModel.h"
#include "platform/render/MeshBuilder.h"

namespace gh {

namespace {

const glm::mat4 kYToX = glm::rotate(glm::mat4(1.f), glm::radians(-90.f), glm::vec3(0, 0, 1));

// The x of the face plane and of the spokes' hub end, in metres of the model.
struct RimFrame {
  float radius;
  float halfWidth;
  float face;  // x of the lip's outer face
  float hubX;  // x of the spokes' hub end
};

RimFrame FrameOf(const RimDesign& d, const TireSize& size) {
  const float R = size.rimRadius;
  const float hw = TireModel::RimWidth(size) * 0.5f;
  return {R, hw, hw, hw - d.dish * R};
}

// The barrel's cross-section: a tube from the back to the face with an outer lip.
Mesh Barrel(const RimFrame& f, int segments) {
  const float R = f.radius, h = f.halfWidth;
  const std::vector<glm::vec2> section = {
      {0.86f * R, -h},
      {0.97f * R, -h},
      {0.97f * R, h - 0.035f * R},
      {1.05f * R, h - 0.035f * R},
      {1.05f * R, h},
      {0.86f * R, h},
      {0.86f * R, -h},
  };
  Mesh m = MeshBuilder::Lathe(section, segments, 30.f);
  MeshBuilder::Transform(m, kYToX);
  return m;
}

// A flat ring (annulus) between two radii at depth x, `depth` thick.
Mesh Ring(float inner, float outer, float x, float depth, int segments) {
  const std::vector<glm::vec2> section = {{inner, x - depth * 0.5f},
                                          {outer, x - depth * 0.5f},
                                          {outer, x + depth * 0.5f},
                                          {inner, x + depth * 0.5f},
                                          {inner, x - depth * 0.5f}};
  Mesh m = MeshBuilder::Lathe(section, segments, 30.f);
  MeshBuilder::Transform(m, kYToX);
  return m;
}

Mesh Disc(float radius, float x, float depth, int segments = 32) {
  Mesh m = MeshBuilder::Cylinder(radius, depth, segments, true);
  MeshBuilder::Transform(m, glm::translate(glm::mat4(1.f), {x, 0, 0}) * kYToX);
  return m;
}

// One strand as a flat outline around its centre line, leaving along +Y (angle 0).
Mesh Strand(const SpokeStrand& s, float r0, float r1, float thickness) {
  constexpr int kSamples = 8;
  std::vector<glm::vec2> left, right;  // (z, y) profile points
  auto centre = [&](float t) {
    const float r = r0 + (r1 - r0) * t;
    const float a = glm::radians(s.angleAtHub + s.sweep * t);
    return glm::vec2(r * std::sin(a), r * std::cos(a));
  };
  for (int i = 0; i <= kSamples; ++i) {
    const float t = static_cast<float>(i) / kSamples;
    const glm::vec2 c = centre(t);
    const glm::vec2 d = centre(std::min(t + 0.01f, 1.f)) - centre(std::max(t - 0.01f, 0.f));
    const glm::vec2 n = glm::normalize(glm::vec2(-d.y, d.x));
    const float w = (s.widthAtHub + (s.widthAtRim - s.widthAtHub) * t) * r1 * 0.5f;
    left.push_back(c + n * w);
    right.push_back(c - n * w);
  }
  std::vector<glm::vec2> outline(left.begin(), left.end());
  outline.insert(outline.end(), right.rbegin(), right.rend());
  return MeshBuilder::Extrude(outline, thickness, Axis::X, 50.f);
}

}  // namespace

const std::vector<RimDesign>& RimModel::Designs() {
  static const std::vector<RimDesign> designs = [] {
    std::vector<RimDesign> d;
    // 0: five plain tapered spokes.
    d.push_back({.name = "Classic5", .spokes = 5, .strands = {{0, 0, 0.20f, 0.13f}}});
    // 1: six spokes, each split in a V towards the lip.
    d.push_back({.name = "Split6",
                 .spokes = 6,
                 .strands = {{0, -7, 0.09f, 0.07f}, {0, 7, 0.09f, 0.07f}},
                 .nuts = 5});
    // 2: ten thin straight spokes.
    d.push_back({.name = "Fine10",
                 .spokes = 10,
                 .strands = {{0, 0, 0.07f, 0.05f}},
                 .tiltDegrees = 4.f,
                 .nuts = 4});
    // 3: a cross-laced mesh: every spoke is two strands crossing each other.
    d.push_back({.name = "Mesh",
                 .spokes = 8,
                 .strands = {{-11, 22, 0.05f, 0.05f}, {11, -22, 0.05f, 0.05f}},
                 .thickness = 0.05f,
                 .tiltDegrees = 2.f,
                 .dish = 0.18f});
    // 4: a pressed steel plate with eight round windows.
    d.push_back({.name = "Steelie",
                 .spokes = 8,
                 .strands = {{0, 0, 0.36f, 0.36f}},
                 .hubRadius = 0.50f,
                 .thickness = 0.04f,
                 .tiltDegrees = 0.f,
                 .dish = 0.20f,
                 .nuts = 4,
                 .steelPlate = true});
    // 5: twelve curved turbine blades.
    d.push_back({.name = "Turbine",
                 .spokes = 12,
                 .strands = {{0, 38, 0.10f, 0.06f}},
                 .hubRadius = 0.30f,
                 .tiltDegrees = 3.f});
    // 6: four wide spokes.
    d.push_back({.name = "Cross4",
                 .spokes = 4,
                 .strands = {{0, 0, 0.34f, 0.22f}},
                 .hubRadius = 0.30f,
                 .tiltDegrees = 10.f,
                 .nuts = 4});
    // 7: three swept racing spokes.
    d.push_back({.name = "Tri3",
                 .spokes = 3,
                 .strands = {{0, 22, 0.30f, 0.16f}},
                 .tiltDegrees = 12.f,
                 .dish = 0.16f});
    // 8: a seven-pointed star, wide at the hub and sharp at the lip.
    d.push_back({.name = "Star7",
                 .spokes = 7,
                 .strands = {{0, 0, 0.26f, 0.04f}},
                 .hubRadius = 0.30f,
                 .tiltDegrees = 6.f});
    // 9: sixteen needle spokes.
    d.push_back({.name = "Multi16",
                 .spokes = 16,
                 .strands = {{0, 0, 0.045f, 0.035f}},
                 .thickness = 0.05f,
                 .tiltDegrees = 0.f,
                 .dish = 0.06f,
                 .nuts = 6});
    // 10: five twisted double spokes.
    d.push_back({.name = "Twist5",
                 .spokes = 5,
                 .strands = {{-6, 26, 0.08f, 0.06f}, {6, 26, 0.08f, 0.06f}},
                 .tiltDegrees = 9.f});
    return d;
  }();
  return designs;
}

Mesh RimModel::Build(const RimDesign& d, const TireSize& size, int segments) {
  const RimFrame f = FrameOf(d, size);
  const float R = f.radius;
  const float thickness = d.thickness * R;
  MeshBuilder builder;
  builder.Add(Barrel(f, segments));
  // Hub, a little proud of the spokes.
  builder.Add(Disc(d.hubRadius * R, f.hubX + 0.01f * R, thickness + 0.03f * R, segments * 2 / 3));
  if (d.steelPlate) builder.Add(Ring(0.76f * R, 0.90f * R, f.hubX, thickness, segments));

  const float r0 = d.hubRadius * R * 0.8f, r1 = 0.92f * R;
  const float tilt = glm::radians(d.tiltDegrees);
  for (int i = 0; i < d.spokes; ++i) {
    const float base = 360.f * static_cast<float>(i) / static_cast<float>(d.spokes);
    for (const SpokeStrand& s : d.strands) {
      Mesh strand = Strand(s, r0, r1, thickness);
      // Lean the outer end towards the face, then turn the spoke to its place.
      const glm::mat4 m = glm::translate(glm::mat4(1.f), {f.hubX - r0 * std::sin(tilt), 0, 0}) *
                          glm::rotate(glm::mat4(1.f), glm::radians(base), glm::vec3(1, 0, 0)) *
                          glm::rotate(glm::mat4(1.f), -tilt, glm::vec3(0, 0, 1));
      builder.Add(strand, m);
    }
  }
  Mesh mesh = builder.Build("Rim " + d.name + " " + size.name);
  return mesh;
}

Mesh RimModel::BuildCap(const RimDesign& d, const TireSize& size) {
  const RimFrame f = FrameOf(d, size);
  const float R = f.radius;
  const float front = f.hubX + 0.01f * R + (d.thickness * R + 0.03f * R) * 0.5f;
  MeshBuilder builder;
  builder.Add(Disc(0.11f * R, front + 0.012f * R, 0.025f * R));
  for (int i = 0; i < d.nuts; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(d.nuts);
    Mesh nut = MeshBuilder::Cylinder(0.03f * R, 0.04f * R, 6, true);
    const glm::mat4 m = glm::translate(glm::mat4(1.f), {front + 0.015f * R, 0.18f * R * std::cos(a),
                                                        0.18f * R * std::sin(a)}) *
                        kYToX;
    builder.Add(nut, m);
  }
  return builder.Build("Rim cap " + d.name);
}

}  // namespace gh
