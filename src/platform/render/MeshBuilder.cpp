#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/core/Log.h"

namespace gh {

namespace {

constexpr float kPi = glm::pi<float>();

// The index the next added vertex will get. Take it before adding a group of vertices, since the
// group's indices are offsets from it.
std::uint32_t Base(const Mesh& m) {
  return static_cast<std::uint32_t>(m.positions.size());
}

void AddVertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
}

void AddQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // a-b-c-d counter-clockwise seen from the front.
  m.indices.insert(m.indices.end(), {a, b, d, b, c, d});
}

// A grid of (us x vs) vertices on the plane through `centre` spanned by u and v (u x v
// points to the front).
void AddFaceGrid(Mesh& m, glm::vec3 centre, glm::vec3 u, glm::vec3 v, glm::vec3 normal,
                 std::span<const float> us, std::span<const float> vs) {
  const std::uint32_t base = Base(m);
  // Both spans must hold at least one value. Texture coordinates follow the actual spacing of the
  // values, running from 0 at the first to 1 at the last, so uneven grids don't stretch the
  // texture.
  const float u0 = us.front(), u1 = us.back(), v0 = vs.front(), v1 = vs.back();
  for (float b : vs)
    for (float a : us)
      AddVertex(m, centre + u * a + v * b, normal,
                {(a - u0) / std::max(u1 - u0, 1e-6f), (b - v0) / std::max(v1 - v0, 1e-6f)});
  const auto nu = static_cast<std::uint32_t>(us.size());
  for (std::uint32_t j = 0; j + 1 < vs.size(); ++j)
    for (std::uint32_t i = 0; i + 1 < nu; ++i) {
      // Vertices were added row by row, so (i, j) sits at j * nu + i past the base. With nu = 3, i
      // = 1 and j = 1, a is base + 4 and the vertex above it is base + 7.
      const std::uint32_t a = base + j * nu + i;
      AddQuad(m, a, a + 1, a + 1 + nu, a + nu);
    }
}

struct Face {
  glm::vec3 n, u, v;
};
// u x v = n for each face.
std::array<Face, 6> CubeFaces() {
  std::array<Face, 6> faces{};
  const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (int i = 0; i < 6; ++i) {
    const glm::vec3 n = normals[i];
    // World up serves as v on the side faces, but is parallel to n on the top and bottom, where
    // the cross product would vanish; those use the Z axis instead. The sign of n.y makes u come
    // out as +X on both.
    const glm::vec3 v = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, -n.y) : glm::vec3(0, 1, 0);
    faces[i] = {n, glm::cross(v, n), v};
  }
  return faces;
}

// The absolute value matters because face axes may point in negative directions while half extents
// must stay positive.
float Component(glm::vec3 p, glm::vec3 axis) {
  return std::abs(glm::dot(p, axis));
}

// One segment of a profile with the normals at its two ends.
struct ProfileSegment {
  glm::vec2 a, b;
  glm::vec2 na, nb;
  float va, vb;  // distance along the profile
};

// The unit normal to the right of the direction a to b, which is outward for a counter-clockwise
// outline. From (0,0) to (2,0) it gives (0,-1), below a bottom edge. Coincident points give zero,
// which ProfileSegments uses to skip them.
glm::vec2 SegmentNormal(glm::vec2 a, glm::vec2 b) {
  const glm::vec2 d = b - a;
  const float len = glm::length(d);
  return len > 1e-9f ? glm::vec2(d.y, -d.x) / len : glm::vec2(0.f);
}

// Turns a polyline into segments that carry their own end normals, so a corner can be smooth or
// sharp without sharing vertices. An open profile of n points has n - 1 segments, a closed one n.
// The callers make sure there are at least two points.
std::vector<ProfileSegment> ProfileSegments(std::span<const glm::vec2> pts, bool closed,
                                            float creaseDegrees) {
  std::vector<ProfileSegment> out;
  const std::size_t n = pts.size();
  const std::size_t count = closed ? n : n - 1;
  const float cosCrease = std::cos(glm::radians(creaseDegrees));
  auto normalOf = [&](std::size_t k) { return SegmentNormal(pts[k % n], pts[(k + 1) % n]); };
  auto smooth = [&](glm::vec2 own, glm::vec2 other) {
    // Normals that differ by more than the crease angle stay apart and give a hard edge. At 30
    // degrees the limit is about 0.866: a 45 degree bend (0.707) stays sharp, a 20 degree one
    // (0.94) is averaged.
    if (glm::dot(own, other) < cosCrease) return own;
    const glm::vec2 s = own + other;
    // Opposite normals cancel out, and normalising their zero sum would give NaN.
    return glm::length(s) > 1e-9f ? glm::normalize(s) : own;
  };
  float along = 0.f;
  for (std::size_t k = 0; k < count; ++k) {
    const glm::vec2 nk = normalOf(k);
    if (nk == glm::vec2(0.f)) continue;
    const bool hasPrev = closed || k > 0;
    const bool hasNext = closed || k + 1 < count;
    // Adding n before subtracting 1 keeps the unsigned index from wrapping at k = 0, where a
    // closed profile needs its last segment.
    const glm::vec2 na = hasPrev ? smooth(nk, normalOf((k + n - 1) % n)) : nk;
    const glm::vec2 nb = hasNext ? smooth(nk, normalOf(k + 1)) : nk;
    const glm::vec2 a = pts[k], b = pts[(k + 1) % n];
    const float len = glm::length(b - a);
    // The running length makes the last segment's vb the total length, which Extrude and Lathe
    // divide by for texture coordinates.
    out.push_back({a, b, na, nb, along, along + len});
    along += len;
  }
  return out;
}

// Shoelace formula: positive for counter-clockwise points, negative for clockwise. The unit square
// taken counter-clockwise gives +1.
float SignedArea(std::span<const glm::vec2> pts) {
  float area = 0.f;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const glm::vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5f;
}

// The point is outside when the three side tests disagree in sign, so either winding of the
// triangle works. A point exactly on an edge counts as inside.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  auto side = [](glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) {
    return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
  };
  const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
  const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Ear clipping of a counter-clockwise simple polygon; triangles as index triples.
std::vector<std::uint32_t> Triangulate(std::span<const glm::vec2> pts) {
  std::vector<std::uint32_t> out;
  std::vector<std::uint32_t> ring(pts.size());
  for (std::uint32_t i = 0; i < ring.size(); ++i) ring[i] = i;
  std::size_t guard = 0;
  // Each pass cuts off one corner or ends the loop. A convex pentagon loses two ears here and the
  // remaining triangle is added after the loop, making three in total.
  while (ring.size() > 3 && guard < pts.size() * pts.size()) {
    ++guard;
    bool clipped = false;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const auto ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i],
                 ic = ring[(i + 1) % ring.size()];
      const glm::vec2 a = pts[ia], b = pts[ib], c = pts[ic];
      const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      if (cross <= 1e-12f) continue;  // reflex or flat corner
      bool inside = false;
      // An ear may be cut only if no other remaining corner lies in it; otherwise the new edge
      // from a to c could run outside the polygon.
      for (auto other : ring)
        if (other != ia && other != ib && other != ic && InTriangle(pts[other], a, b, c)) {
          inside = true;
          break;
        }
      if (inside) continue;
      out.insert(out.end(), {ia, ib, ic});
      // Dropping the tip joins its two neighbours and keeps the ring's order, so the later
      // triangles wind the same way.
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not simple: stop rather than loop
  }
  if (ring.size() == 3) out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

}  // namespace

// The six faces share no vertices, which keeps the normals flat and the edges hard: 24 vertices,
// 12 triangles. For size (2, 4, 6) the +X face lies at x = 1 and spans 3 either way along Z and 2
// along Y.
Mesh MeshBuilder::Box(glm::vec3 size) {
  Mesh m("Box");
  const glm::vec3 h = size * 0.5f;
  for (const Face& f : CubeFaces()) {
    const float hu = Component(h, f.u), hv = Component(h, f.v), hn = Component(h, f.n);
    const float us[] = {-hu, hu}, vs[] = {-hv, hv};
    AddFaceGrid(m, f.n * hn, f.u, f.v, f.n, us, vs);
  }
  m.Commit();
  return m;
}

Mesh MeshBuilder::RoundedBox(glm::vec3 size, float radius, int segments) {
  const glm::vec3 h = size * 0.5f;
  // A radius beyond the smallest half extent would turn the inner box inside out. At the limit a
  // cube becomes a sphere.
  const float r = std::clamp(radius, 0.f, std::min({h.x, h.y, h.z}));
  // With no radius the points would equal their core points below, leaving a zero vector to
  // normalise.
  if (r <= 0.f) return Box(size);
  segments = std::max(segments, 1);
  const glm::vec3 inner = h - r;
  Mesh m("RoundedBox");
  auto coords = [&](float half) {
    // Evenly spaced angles on each rounded quarter (tangent spacing on the flat face).
    std::vector<float> c;
    // With half = 2, r = 0.5 and two segments, `in` is 1.5 and the coordinates are -2, -1.707,
    // -1.5, 1.5, 1.707 and 2. The wide middle gap is the flat part of the face.
    const float in = half - r;
    for (int k = segments; k >= 0; --k) c.push_back(-in - r * std::tan(kPi / 4 * k / segments));
    for (int k = 0; k <= segments; ++k) c.push_back(in + r * std::tan(kPi / 4 * k / segments));
    return c;
  };
  for (const Face& f : CubeFaces()) {
    const auto us = coords(Component(h, f.u)), vs = coords(Component(h, f.v));
    const std::uint32_t first = Base(m);
    AddFaceGrid(m, f.n * Component(h, f.n), f.u, f.v, f.n, us, vs);
    for (std::uint32_t i = first; i < Base(m); ++i) {
      const glm::vec3 p = m.positions[i];
      // The core is the nearest point of the box shrunk by r, and the vertex is moved to distance
      // r from it. Points over the flat part stay where they are. A face point lies r beyond the
      // inner box along n, so the difference can't be zero. Neighbouring faces reach the same
      // positions and normals along their common edge, so the seam doesn't show.
      const glm::vec3 core = glm::clamp(p, -inner, inner);
      const glm::vec3 n = glm::normalize(p - core);
      m.positions[i] = core + n * r;
      m.normals[i] = n;
    }
  }
  m.Commit();
  return m;
}

Mesh MeshBuilder::Cylinder(float radius, float height, int segments, bool caps) {
  segments = std::max(segments, 3);
  Mesh m("Cylinder");
  const float y0 = -height * 0.5f, y1 = height * 0.5f;
  // The last column repeats the first one's position, so that the texture can end at t = 1 instead
  // of running back to 0 across the last strip. Column i holds vertices 2i (bottom) and 2i + 1
  // (top).
  for (int i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / segments, a = t * 2 * kPi;
    const glm::vec3 n(std::cos(a), 0, std::sin(a));
    AddVertex(m, {n.x * radius, y0, n.z * radius}, n, {t, 0});
    AddVertex(m, {n.x * radius, y1, n.z * radius}, n, {t, 1});
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
    const std::uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    // The angle runs from +X towards +Z, so going up first and then along makes the triangles face
    // outward.
    m.indices.insert(m.indices.end(), {b0, t0, b1, b1, t0, t1});
  }
  if (caps) {
    for (int side = 0; side < 2; ++side) {
      const float y = side ? y1 : y0;
      const glm::vec3 n(0, side ? 1.f : -1.f, 0);
      const std::uint32_t centre = Base(m);
      // Caps need their own rim vertices, because their normals point along Y and their texture
      // coordinates map a disc.
      AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
      for (int i = 0; i <= segments; ++i) {
        const float a = static_cast<float>(i) / segments * 2 * kPi;
        const float c = std::cos(a), s = std::sin(a);
        AddVertex(m, {c * radius, y, s * radius}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
      }
      for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        const std::uint32_t p = centre + 1 + i, q = p + 1;
        // Centre, p, q runs from +X to +Z, which faces down; the top cap swaps the last two.
        if (side)
          m.indices.insert(m.indices.end(), {centre, q, p});
        else
          m.indices.insert(m.indices.end(), {centre, p, q});
      }
    }
  }
  m.Commit();
  return m;
}

Mesh MeshBuilder::Torus(float majorRadius, float minorRadius, int majorSegments,
                        int minorSegments) {
  majorSegments = std::max(majorSegments, 3);
  minorSegments = std::max(minorSegments, 3);
  Mesh m("Torus");
  for (int i = 0; i <= majorSegments; ++i) {
    const float ti = static_cast<float>(i) / majorSegments, a = ti * 2 * kPi;
    for (int j = 0; j <= minorSegments; ++j) {
      const float tj = static_cast<float>(j) / minorSegments, b = tj * 2 * kPi;
      // Angle a goes round the Y axis and b round the tube. Both loops repeat their starting
      // vertices to close the texture seams.
      const glm::vec3 n(std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a));
      const glm::vec3 centre(majorRadius * std::cos(a), 0, majorRadius * std::sin(a));
      AddVertex(m, centre + n * minorRadius, n, {ti, tj});
    }
  }
  const auto ring = static_cast<std::uint32_t>(minorSegments + 1);
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(majorSegments); ++i)
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(minorSegments); ++j) {
      // A ring has minorSegments + 1 vertices. With 8 minor segments, i = 2 and j = 3 give a = 21,
      // and c = 30 on the next ring.
      const std::uint32_t a = i * ring + j, b = a + 1, c = a + ring, d = c + 1;
      m.indices.insert(m.indices.end(), {a, b, c, c, b, d});
    }
  m.Commit();
  return m;
}

Mesh MeshBuilder::Sphere(float radius, int longitude, int latitude) {
  longitude = std::max(longitude, 3);
  latitude = std::max(latitude, 2);
  Mesh m("Sphere");
  for (int i = 0; i <= longitude; ++i) {
    const float ti = static_cast<float>(i) / longitude, a = ti * 2 * kPi;
    for (int j = 0; j <= latitude; ++j) {
      // b runs from -90 degrees at the bottom pole to +90 at the top one.
      const float tj = static_cast<float>(j) / latitude, b = (tj - 0.5f) * kPi;
      const glm::vec3 n(std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a));
      AddVertex(m, n * radius, n, {ti, tj});
    }
  }
  const auto ring = static_cast<std::uint32_t>(latitude + 1);
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(longitude); ++i)
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(latitude); ++j) {
      const std::uint32_t a = i * ring + j, b = a + 1, c = a + ring, d = c + 1;
      // At a pole a whole row of vertices falls on one point, so one triangle of the quad there
      // has no area. The first is left out at the bottom and the second at the top, giving
      // longitude * (2 * latitude - 2) triangles.
      if (j > 0) m.indices.insert(m.indices.end(), {a, b, c});
      if (j + 1 < static_cast<std::uint32_t>(latitude))
        m.indices.insert(m.indices.end(), {c, b, d});
    }
  m.Commit();
  return m;
}

Mesh MeshBuilder::Plane(glm::vec2 size, glm::ivec2 segments, glm::vec2 uvRepeat) {
  segments = glm::max(segments, glm::ivec2(1));
  Mesh m("Plane");
  for (int j = 0; j <= segments.y; ++j)
    for (int i = 0; i <= segments.x; ++i) {
      const glm::vec2 t(static_cast<float>(i) / segments.x, static_cast<float>(j) / segments.y);
      // Texture coordinates run from 0 to uvRepeat, so a repeat of 4 tiles a wrapping texture four
      // times across the plane.
      AddVertex(m, {(t.x - 0.5f) * size.x, 0, (t.y - 0.5f) * size.y}, {0, 1, 0}, t * uvRepeat);
    }
  const auto row = static_cast<std::uint32_t>(segments.x + 1);
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments.y); ++j)
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments.x); ++i) {
      const std::uint32_t a = j * row + i, b = a + row, c = a + 1, d = b + 1;
      m.indices.insert(m.indices.end(), {a, b, c, c, b, d});
    }
  m.Commit();
  return m;
}

Mesh MeshBuilder::Extrude(std::span<const glm::vec2> profile, float depth, Axis axis,
                          float creaseDegrees) {
  Mesh m("Extrusion");
  if (profile.size() < 3) {
    Log::Warning("extrusion needs at least three profile points");
    return m;
  }
  std::vector<glm::vec2> pts(profile.begin(), profile.end());
  // The outward side normals and the ear clipping both rely on counter-clockwise order, so callers
  // may pass the profile either way round.
  if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
  glm::vec3 U(1, 0, 0), V(0, 1, 0);
  switch (axis) {
    case Axis::X:
      U = {0, 0, 1}, V = {0, 1, 0};
      break;
    case Axis::Y:
      U = {1, 0, 0}, V = {0, 0, 1};
      break;
    case Axis::Z:
      U = {1, 0, 0}, V = {0, 1, 0};
      break;
  }
  // W comes out as -X, -Y or +Z depending on the axis. Deriving it keeps U, V, W right-handed, so
  // one winding works for all three.
  const glm::vec3 W = glm::cross(U, V);  // the profile is counter-clockwise seen from +W
  const float hw = depth * 0.5f;
  auto place = [&](glm::vec2 p, float w) { return U * p.x + V * p.y + W * w; };

  const auto segs = ProfileSegments(pts, true, creaseDegrees);
  const float perimeter = segs.empty() ? 1.f : segs.back().vb;
  for (const ProfileSegment& s : segs) {
    const std::uint32_t base = Base(m);
    const glm::vec3 na = U * s.na.x + V * s.na.y, nb = U * s.nb.x + V * s.nb.y;
    AddVertex(m, place(s.a, -hw), na, {s.va / perimeter, 0});
    AddVertex(m, place(s.b, -hw), nb, {s.vb / perimeter, 0});
    AddVertex(m, place(s.b, hw), nb, {s.vb / perimeter, 1});
    AddVertex(m, place(s.a, hw), na, {s.va / perimeter, 1});
    AddQuad(m, base, base + 1, base + 2, base + 3);
  }
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (glm::vec2 p : pts) lo = glm::min(lo, p), hi = glm::max(hi, p);
  // Cap texture coordinates are positions within the profile's bounding box; the minimum avoids
  // dividing by zero for a flat profile.
  const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
  const auto tris = Triangulate(pts);
  for (int side = 0; side < 2; ++side) {
    const float w = side ? hw : -hw;
    const glm::vec3 n = side ? W : -W;
    const std::uint32_t base = Base(m);
    // The cap vertices follow the order of `pts`, so triangle indices need only the base added.
    // The -W cap reuses the same triangles with two corners swapped to face the other way.
    for (glm::vec2 p : pts) AddVertex(m, place(p, w), n, (p - lo) / span);
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
      if (side)
        m.indices.insert(m.indices.end(), {base + tris[t], base + tris[t + 1], base + tris[t + 2]});
      else
        m.indices.insert(m.indices.end(), {base + tris[t], base + tris[t + 2], base + tris[t + 1]});
    }
  }
  m.Commit();
  return m;
}

// Profile x is the distance from the Y axis and y the height. Unlike Extrude, the point order is
// kept and decides which side faces out: an outer wall must run upwards, as (1,0) to (1,2) gives
// the normal (1,0).
Mesh MeshBuilder::Lathe(std::span<const glm::vec2> profile, int segments, float creaseDegrees) {
  Mesh m("Lathe");
  if (profile.size() < 2) {
    Log::Warning("lathe needs at least two profile points");
    return m;
  }
  segments = std::max(segments, 3);
  const auto segs = ProfileSegments(profile, false, creaseDegrees);
  const float total = segs.empty() ? 1.f : segs.back().vb;
  for (const ProfileSegment& s : segs) {
    const std::uint32_t base = Base(m);
    for (int i = 0; i <= segments; ++i) {
      const float t = static_cast<float>(i) / segments, a = t * 2 * kPi;
      const float c = std::cos(a), sn = std::sin(a);
      AddVertex(m, {s.a.x * c, s.a.y, s.a.x * sn}, {s.na.x * c, s.na.y, s.na.x * sn},
                {t, s.va / total});
      AddVertex(m, {s.b.x * c, s.b.y, s.b.x * sn}, {s.nb.x * c, s.nb.y, s.nb.x * sn},
                {t, s.vb / total});
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
      const std::uint32_t a0 = base + 2 * i, a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;
      m.indices.insert(m.indices.end(), {a0, a1, b0, b0, a1, b1});
    }
  }
  m.Commit();
  return m;
}

void MeshBuilder::Transform(Mesh& mesh, const glm::mat4& mat) {
  // The inverse transpose keeps normals perpendicular under uneven scaling, so the matrix must be
  // invertible. Scaling x by 2 turns the direction (1,1,0) into (0.5,1,0) before it is normalised
  // again.
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(mat));
  for (glm::vec3& p : mesh.positions) p = glm::vec3(mat * glm::vec4(p, 1.f));
  for (glm::vec3& n : mesh.normals) {
    const glm::vec3 t = normalMatrix * n;
    const float len = glm::length(t);
    n = len > 1e-12f ? t / len : n;
  }
  if (glm::determinant(glm::mat3(mat)) < 0.f)  // a mirror turns the faces inside out
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
      std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
  mesh.Commit();
}

void MeshBuilder::SetColour(Mesh& mesh, glm::vec4 colour) {
  // Replaces existing vertex colours, whereas the tint given to Add multiplies them.
  mesh.colours.assign(mesh.positions.size(), colour);
  mesh.Commit();
}

namespace {

void Place(Mesh& mesh, const glm::mat4& transform, glm::vec4 colour) {
  MeshBuilder::Transform(mesh, transform);
  mesh.colours.resize(mesh.positions.size(), glm::vec4(1.f));
  for (glm::vec4& c : mesh.colours) c *= colour;
}

}  // namespace

MeshBuilder& MeshBuilder::Add(const Mesh& part, const glm::mat4& transform, int subMesh,
                              glm::vec4 colour) {
  // Made in place: a Mesh only copies, and a vector that grows would copy every part again.
  Part& p = parts_.emplace_back(part, std::max(subMesh, 0));
  Place(p.mesh, transform, colour);
  return *this;
}

MeshBuilder& MeshBuilder::Add(const Mesh& part, const Mesh& coarse, const glm::mat4& transform,
                              int subMesh, glm::vec4 colour) {
  return Add(part, {std::cref(coarse)}, transform, subMesh, colour);
}

MeshBuilder& MeshBuilder::Add(const Mesh& part,
                              std::initializer_list<std::reference_wrapper<const Mesh>> coarse,
                              const glm::mat4& transform, int subMesh, glm::vec4 colour) {
  Add(part, transform, subMesh, colour);
  for (const Mesh& level : coarse) {
    Mesh& stand = parts_.back().coarse.emplace_back(level);
    Place(stand, transform, colour);
  }
  return *this;
}

Mesh MeshBuilder::Build(std::string name) const {
  return Merge(std::move(name), -1);
}

Mesh MeshBuilder::BuildCoarse(std::string name, int level) const {
  return Merge(std::move(name), std::max(level, 0));
}

Mesh MeshBuilder::Merge(std::string name, int level) const {
  Mesh out(std::move(name));
  int subCount = 0;
  // Slots are counted up to the highest one used. Parts in slots 0 and 2 give three submeshes, the
  // middle one with no indices, so slot 2 keeps its number.
  for (const Part& p : parts_) subCount = std::max(subCount, p.subMesh + 1);
  // Going slot by slot puts a slot's indices in one contiguous run, whatever order the parts were
  // added in.
  for (int s = 0; s < subCount; ++s) {
    const auto start = static_cast<std::uint32_t>(out.indices.size());
    for (const Part& p : parts_) {
      if (p.subMesh != s) continue;
      const Mesh& m =
          level < 0 || p.coarse.empty()
              ? p.mesh
              : p.coarse[std::min(static_cast<std::size_t>(level), p.coarse.size() - 1)];
      // Part indices start at 0, so they are shifted by the vertices already merged. The four
      // streams must be equally long in each part, or later parts would pair positions with the
      // wrong attributes.
      const std::uint32_t base = Base(out);
      out.positions.insert(out.positions.end(), m.positions.begin(), m.positions.end());
      out.normals.insert(out.normals.end(), m.normals.begin(), m.normals.end());
      out.uvs.insert(out.uvs.end(), m.uvs.begin(), m.uvs.end());
      out.colours.insert(out.colours.end(), m.colours.begin(), m.colours.end());
      for (std::uint32_t i : m.indices) out.indices.push_back(base + i);
    }
    out.subMeshes.push_back({start, static_cast<std::uint32_t>(out.indices.size()) - start});
  }
  out.Commit();
  return out;
}

}  // namespace gh
