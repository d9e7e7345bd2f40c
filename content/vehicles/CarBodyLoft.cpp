/*
 * Turns a car's side outlines into 3D shells by sweeping a rounded section along its length.
 * Stations picks where to cut, BodyPoint or GlassPoint gives the section there, Grid joins the
 * sections into faces, Cap closes the ends and Append merges the pieces. Outlines are 2D points
 * whose x is the position along the car (z) and whose y is the height. Body, glass and roof must
 * be given the same shape, width and style, because the glass is fitted to the body's width. All
 * of them map texture coordinates to the body outline's bounds, so a picture drawn in side view
 * lines up across the parts.
 */
#include "content/vehicles/CarBodyLoft.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace gh {

namespace {

using glm::vec2;
using glm::vec3;

// Lowest and highest points of a closed outline on the vertical line at z.
vec2 Span(const std::vector<vec2>& o, float z) {
  float lo = 1e9f, hi = -1e9f;
  for (std::size_t i = 0; i < o.size(); ++i) {
    const vec2 a = o[i], b = o[(i + 1) % o.size()];
    // Skips edges wholly to one side of z, and upright ones, which would divide by almost zero;
    // their ends are still met through the neighbouring edges.
    if ((z - a.x) * (z - b.x) > 0.f || std::abs(b.x - a.x) < 1e-6f) continue;
    // Height where the edge crosses z: from (0, 1) to (2, 2) at z = 0.5 it is 1.25.
    const float y = a.y + (b.y - a.y) * (z - a.x) / (b.x - a.x);
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  // No edge crossed: the section collapses to height 0 instead of returning the huge starting
  // values.
  return hi < lo ? vec2(0.f) : vec2(lo, hi);
}

// A power of the magnitude with the sign put back, since pow of a negative number with a
// fractional exponent is NaN.
float Signed(float v, float p) {
  return std::copysign(std::pow(std::abs(v), p), v);
}

// Stations along the car: evenly spaced, plus every corner of the outline (arch edges).
std::vector<float> Stations(const std::vector<vec2>& outline, float from, float to, int count) {
  std::vector<float> z;
  for (int i = 0; i <= count; ++i)
    z.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(count));
  // Without the corners, evenly spaced cuts would slice across the wheel arches and blunt them.
  for (const vec2 p : outline)
    if (p.x > from + 0.01f && p.x < to - 0.01f) z.push_back(p.x);
  std::sort(z.begin(), z.end());
  std::vector<float> out;
  // Drops a cut within 0.012 of the last one kept, which avoids sliver faces. From 1.000, 1.005
  // and 1.020 it keeps the first and the last. This depends on the sort above.
  for (float v : z)
    if (out.empty() || v - out.back() > 0.012f) out.push_back(v);
  return out;
}

// A surface sampled on a grid of (z, around) with smooth normals; `outward` picks the
// winding so faces point away from the car's centre line.
Mesh Grid(const std::vector<float>& zs, int around, const std::function<vec3(float, float)>& at,
          vec2 uvLo, vec2 uvSpan, bool closed) {
  Mesh m("Loft");
  // One column more than there are faces, as the last column ends the final face instead of
  // wrapping to the first.
  const int cols = around + 1;
  for (float z : zs)
    for (int j = 0; j < cols; ++j) {
      const vec3 p = at(z, static_cast<float>(j) / static_cast<float>(around));
      m.positions.push_back(p);
      // Projected from the side, so the left and right flanks show the same part of the texture.
      m.uvs.push_back((vec2(p.z, p.y) - uvLo) / uvSpan);
    }
  const auto idx = [cols](std::size_t i, int j) {
    return static_cast<std::uint32_t>(i * static_cast<std::size_t>(cols) +
                                      static_cast<std::size_t>(j));
  };
  for (std::size_t i = 0; i + 1 < zs.size(); ++i)
    for (int j = 0; j < around; ++j) {
      const std::uint32_t a = idx(i, j), b = idx(i + 1, j), c = idx(i + 1, j + 1),
                          d = idx(i, j + 1);
      m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    }
  // Faces outward: compare the first big face's normal with the way out from the axis.
  float votes = 0.f;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
               c = m.positions[m.indices[t + 2]];
    const vec3 n = glm::cross(b - a, c - a);
    const vec3 mid = (a + b + c) / 3.f;
    // The cross product isn't normalised, so large faces weigh more in the sum. The way out is
    // measured from an axis 0.6 up.
    votes += glm::dot(n, vec3(mid.x, mid.y - 0.6f, 0.f));
  }
  // A negative sum means the faces point inwards on the whole, so every triangle is reversed. This
  // has to come before the normals are computed, which follow the winding.
  if (votes < 0.f)
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
      std::swap(m.indices[t + 1], m.indices[t + 2]);
  (void)closed;
  m.RecalculateNormals();
  return m;
}

// A flat cap closing the loft at one station.
Mesh Cap(const std::function<vec3(float, float)>& at, float z, int around, bool front, vec2 uvLo,
         vec2 uvSpan) {
  Mesh m("Cap");
  vec3 centre(0.f);
  for (int j = 0; j < around; ++j) centre += at(z, static_cast<float>(j) / around);
  centre /= static_cast<float>(around);
  const vec3 n(0.f, 0.f, front ? 1.f : -1.f);
  m.positions.push_back(centre);
  // Vertex 0 is the centre and the ring runs from 1 to around + 1, repeating its first point so
  // the last triangle can close. These vertices are separate from the loft's, which lets the cap
  // keep a flat normal and a sharp rim.
  for (int j = 0; j <= around; ++j) m.positions.push_back(at(z, static_cast<float>(j) / around));
  for (const vec3& p : m.positions) {
    m.normals.push_back(n);
    m.uvs.push_back((vec2(p.z, p.y) - uvLo) / uvSpan);
  }
  for (int j = 1; j <= around; ++j) {
    const auto a = static_cast<std::uint32_t>(j), b = static_cast<std::uint32_t>(j + 1);
    const vec3 face = glm::cross(m.positions[a] - centre, m.positions[b] - centre);
    // The winding is chosen per triangle, so the cap faces n whichever way the section runs.
    if (glm::dot(face, n) >= 0.f)
      m.indices.insert(m.indices.end(), {0u, a, b});
    else
      m.indices.insert(m.indices.end(), {0u, b, a});
  }
  m.Commit();
  return m;
}

void Append(Mesh& into, const Mesh& part) {
  // The part's indices count from its own first vertex and must be shifted by what is already
  // there. The part needs one normal and one texture coordinate per vertex, or those lists slip
  // out of step with the positions.
  const auto base = static_cast<std::uint32_t>(into.positions.size());
  into.positions.insert(into.positions.end(), part.positions.begin(), part.positions.end());
  into.normals.insert(into.normals.end(), part.normals.begin(), part.normals.end());
  into.uvs.insert(into.uvs.end(), part.uvs.begin(), part.uvs.end());
  for (std::uint32_t i : part.indices) into.indices.push_back(base + i);
}

struct Frame {
  vec2 uvLo, uvSpan;
};

Frame UvFrame(const CarBodyShape& s) {
  vec2 lo(1e9f), hi(-1e9f);
  for (const vec2 p : s.body) lo = glm::min(lo, p), hi = glm::max(hi, p);
  // The lower limit keeps a flat outline from causing a division by zero in the texture
  // coordinates.
  return {lo, glm::max(hi - lo, vec2(1e-4f))};
}

// The plan view: the half width at z, rounded off over the last metres at each end.
float PlanHalfWidth(const CarBodyShape& s, float width, const CarBodyStyle& st, float z) {
  const float e = std::max(st.endLength, 0.05f);
  float k = 0.f, u = 0.f;
  if (z > s.frontZ - e) {
    u = (z - (s.frontZ - e)) / e;
    k = st.noseTaper;
  } else if (z < s.rearZ + e) {
    u = ((s.rearZ + e) - z) / e;
    k = st.tailTaper;
  }
  // Keeps the root below real for a z beyond the car's ends.
  u = std::clamp(u, 0.f, 1.f);
  // A quarter ellipse: u is 0 where the rounding starts and 1 at the tip. With width 1.8 and taper
  // 0.3, the half width is 0.9 at u = 0, 0.846 at u = 0.6 and 0.63 at the tip.
  return width * 0.5f * (1.f - k * (1.f - std::sqrt(1.f - u * u)));
}

// The body's section: `a` 0..1 runs once round, starting and ending under the car.
vec3 BodyPoint(const CarBodyShape& s, float width, const CarBodyStyle& st, float z, float a) {
  const vec2 span = Span(s.body, z);
  // a = 0 is the underside, 0.25 the +x side, 0.5 the top and 0.75 the -x side.
  const float theta = -glm::half_pi<float>() + a * glm::two_pi<float>();
  // Exponent of a superellipse: roundness 2 gives a plain ellipse and larger values a boxier
  // section. With roundness 4 the exponent is 0.5, which moves the 45-degree point from 0.71 out
  // to 0.84.
  const float p = 2.f / std::max(st.roundness, 1.2f);
  const float x = Signed(std::cos(theta), p), y = Signed(std::sin(theta), p);
  // The halves above and below this height are scaled separately, so the section's middle sits
  // here. A span of 0.2 to 1.0 with shoulder 0.55 puts it at 0.64.
  const float shoulderY = span.x + (span.y - span.x) * st.shoulder;
  const float Y =
      y >= 0.f ? shoulderY + (span.y - shoulderY) * y : shoulderY + (shoulderY - span.x) * y;
  const float up = std::max(y, 0.f), down = std::max(-y, 0.f);
  // Squaring makes the narrowing gentle near the shoulder and strongest at the roof edge and the
  // sill.
  const float hw = PlanHalfWidth(s, width, st, z) * (1.f - st.tumblehome * up * up) *
                   (1.f - st.tuck * down * down);
  return {hw * x, Y, z};
}

// The glasshouse's section: `a` 0..1 runs from the belt on the right over the roof to the
// belt on the left.
vec3 GlassPoint(const CarBodyShape& s, float width, const CarBodyStyle& st, float z, float a,
                float lift = 0.f) {
  const vec2 span = Span(s.glass, z);
  const float phi = a * glm::pi<float>();
  const float c = std::cos(phi), sn = std::sin(phi);
  // At a = 1 the sine can come out slightly below zero, and pow would turn that into NaN.
  const float x = Signed(c, 0.55f), y = std::pow(std::max(sn, 0.f), 0.55f);
  // Inside the body's top edge there.
  const float top = PlanHalfWidth(s, width, st, z) * (1.f - st.tumblehome) * 0.9f;
  // However wide the shape asks for, the glass stays within 90% of the body's top edge.
  const float hwBase = std::min(s.glassWidth * 0.5f, top);
  // glassLean is the roof's width as a share of the belt's: 0.74 leaves 74% at the top. lift
  // pushes the surface outwards and up, for parts lying over the glass.
  const float hw = hwBase * (1.f - (1.f - st.glassLean) * y) + lift;
  return {hw * x, span.x + (span.y - span.x) * y + lift, z};
}

}  // namespace

CarBodyStyle CarBodyStyle::For(VehicleCategory category, const CarBodySpec& b) {
  CarBodyStyle st;
  switch (category) {
    case VehicleCategory::Hatchback:
      st = {3.2f, 0.07f, 0.55f, 0.22f, 0.12f, 0.45f, 0.05f, 0.74f};
      break;
    case VehicleCategory::Sedan:
      st = {3.6f, 0.08f, 0.56f, 0.24f, 0.16f, 0.55f, 0.05f, 0.72f};
      break;
    case VehicleCategory::Luxury:
      st = {4.2f, 0.07f, 0.6f, 0.18f, 0.14f, 0.5f, 0.04f, 0.74f};
      break;
    case VehicleCategory::Classic:
      st = {2.8f, 0.1f, 0.5f, 0.3f, 0.24f, 0.7f, 0.07f, 0.78f};
      break;
    case VehicleCategory::Suv:
      st = {4.6f, 0.05f, 0.6f, 0.16f, 0.1f, 0.4f, 0.04f, 0.8f};
      break;
    case VehicleCategory::Sport:
      st = {3.f, 0.12f, 0.45f, 0.32f, 0.2f, 0.65f, 0.08f, 0.66f};
      break;
    case VehicleCategory::SuperSport:
    default:
      st = {2.6f, 0.14f, 0.4f, 0.38f, 0.22f, 0.8f, 0.1f, 0.6f};
      break;
  }
  // Each car's own lines: a stable hash of its dimensions nudges every number.
  std::uint32_t h = 2166136261u;
  for (float v : {b.length, b.width, b.height, b.wheelbase, b.wheelRadius, b.clearance}) {
    // Rounding to thousandths first means tiny float differences don't change the look.
    h ^= static_cast<std::uint32_t>(std::lround(v * 1000.f));
    h *= 16777619u;
  }
  // Each call moves the hash on, so the order of the calls below matters: adding or swapping one
  // changes all the later numbers of every car. The result runs from -span, when h % 1000 is 0, to
  // +span at 999.
  const auto nudge = [&h](float span) {
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (static_cast<float>(h % 1000u) / 999.f * 2.f - 1.f) * span;
  };
  // The limits stop a nudge from pushing a style out of its workable range. tuck isn't nudged and
  // keeps its category's value.
  st.roundness = std::max(2.2f, st.roundness + nudge(0.6f));
  st.tumblehome = std::max(0.02f, st.tumblehome + nudge(0.03f));
  st.shoulder = std::clamp(st.shoulder + nudge(0.08f), 0.3f, 0.75f);
  st.noseTaper = std::clamp(st.noseTaper + nudge(0.08f), 0.05f, 0.45f);
  st.tailTaper = std::clamp(st.tailTaper + nudge(0.06f), 0.05f, 0.4f);
  st.endLength = std::clamp(st.endLength + nudge(0.15f), 0.25f, 1.f);
  st.glassLean = std::clamp(st.glassLean + nudge(0.05f), 0.5f, 0.9f);
  return st;
}

Mesh CarBodyLoft::Body(const CarBodyShape& s, float width, const CarBodyStyle& st, int stations,
                       int around) {
  const Frame f = UvFrame(s);
  // Pulled in a little from both tips so that the end sections still cross the outline.
  const float from = s.rearZ + 0.004f, to = s.frontZ - 0.004f;
  const std::vector<float> zs = Stations(s.body, from, to, stations);
  const auto at = [&](float z, float a) { return BodyPoint(s, width, st, z, a); };
  Mesh m = Grid(zs, around, at, f.uvLo, f.uvSpan, true);
  // The caps use the same section function and end positions as the grid, so their rims meet its
  // ends.
  Append(m, Cap(at, from, around, false, f.uvLo, f.uvSpan));
  Append(m, Cap(at, to, around, true, f.uvLo, f.uvSpan));
  m.SetName("Body Shell");
  m.Commit();
  return m;
}

Mesh CarBodyLoft::Glass(const CarBodyShape& s, float width, const CarBodyStyle& st) {
  const Frame f = UvFrame(s);
  std::vector<vec2> outline = s.glass;
  // min and max make the order of the two ends irrelevant; the inset keeps the cuts inside the
  // glass outline.
  const float from = std::min(s.rearGlassZ, s.cowlZ) + 0.01f,
              to = std::max(s.rearGlassZ, s.cowlZ) - 0.01f;
  const std::vector<float> zs = Stations(outline, from, to, 40);
  const auto at = [&](float z, float a) { return GlassPoint(s, width, st, z, a); };
  Mesh m = Grid(zs, 20, at, f.uvLo, f.uvSpan, false);
  Append(m, Cap(at, from, 20, false, f.uvLo, f.uvSpan));
  Append(m, Cap(at, to, 20, true, f.uvLo, f.uvSpan));
  m.SetName("Glasshouse");
  m.Commit();
  return m;
}

Mesh CarBodyLoft::RoofAndPillars(const CarBodyShape& s, float width, const CarBodyStyle& st) {
  const Frame f = UvFrame(s);
  Mesh out("Roof");
  // Builds a strip of the glasshouse surface between two z values and two fractions of the way
  // round, raised 0.012 so it lies clear of the glass. Each strip goes through Grid alone and so
  // settles its own winding.
  const auto patch = [&](float zFrom, float zTo, float aFrom, float aTo) {
    // Some shapes leave no room for a pillar; a range that is too short or reversed adds nothing.
    if (zTo - zFrom < 0.01f) return;
    std::vector<float> zs;
    for (int i = 0; i <= 12; ++i)
      zs.push_back(zFrom + (zTo - zFrom) * static_cast<float>(i) / 12.f);
    const auto at = [&](float z, float a) {
      // Stretches the grid's 0..1 over the strip: for the roof, 0.2 to 0.8, a = 0.5 stays at 0.5.
      return GlassPoint(s, width, st, z, aFrom + (aTo - aFrom) * a, 0.012f);
    };
    Append(out, Grid(zs, 6, at, f.uvLo, f.uvSpan, false));
  };
  const float front = std::max(s.cowlZ, s.roofFrontZ), back = std::min(s.rearGlassZ, s.roofRearZ);
  const float rf = s.roofFrontZ - 0.02f, rr = s.roofRearZ + 0.02f;
  patch(rr, rf, 0.2f, 0.8f);  // the roof
  for (float side : {0.f, 1.f}) {
    // The two sides mirror each other about 0.5 and touch the roof strip's edges at 0.2 and 0.8.
    const float a0 = side == 0.f ? 0.14f : 0.8f, a1 = side == 0.f ? 0.2f : 0.86f;
    patch(rf - 0.02f, front - 0.02f, a0, a1);  // A-pillars along the windscreen's edges
    patch(back + 0.02f, rr + 0.02f, a0 - 0.06f, a1 + 0.06f);  // broad C-pillars
    // The middle pillar stands 45% of the way back along the roof: from 0.4 to -0.8 that is -0.14.
    // It is 0.08 wide and runs from the belt up to the roof strip.
    const float bz = s.roofFrontZ - (s.roofFrontZ - s.roofRearZ) * 0.45f;
    patch(bz - 0.04f, bz + 0.04f, side == 0.f ? 0.f : 0.8f, side == 0.f ? 0.2f : 1.f);
  }
  out.Commit();
  return out;
}

// Gives the body's half width so other parts can be set against its side. t runs from low on the
// flank (a = 0.125) through the shoulder at t = 0.5 (a = 0.25) to high on it (a = 0.375); values
// outside 0..1 are held at the ends.
float CarBodyLoft::HalfWidthAt(const CarBodyShape& s, float width, const CarBodyStyle& st, float z,
                               float t) {
  // a runs from under the car (0) round the right side (0.25, the shoulder) to the top.
  return std::abs(BodyPoint(s, width, st, z, 0.125f + 0.25f * std::clamp(t, 0.f, 1.f)).x);
}

}  // namespace gh
