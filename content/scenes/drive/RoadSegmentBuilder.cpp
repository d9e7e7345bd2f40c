#include "content/scenes/drive/RoadSegmentBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "content/scenes/drive/Posters.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxListCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace gh {

namespace {
using glm::vec3;
using glm::vec4;

constexpr int kSurface = 0, kMarkings = 1;
constexpr float kMarkingLift = 0.012f;
constexpr float kKerb = 0.15f;

// --- colours
constexpr vec4 kAsphalt{0.16f, 0.165f, 0.17f, 1.f};
constexpr vec4 kAsphaltCity{0.11f, 0.11f, 0.12f, 1.f};
constexpr vec4 kShoulder{0.3f, 0.3f, 0.29f, 1.f};
constexpr vec4 kGravel{0.45f, 0.42f, 0.36f, 1.f};
constexpr vec4 kPavement{0.36f, 0.36f, 0.38f, 1.f};
constexpr vec4 kWhiteLine{0.92f, 0.92f, 0.9f, 1.f};
constexpr vec4 kYellowLine{0.95f, 0.75f, 0.15f, 1.f};
constexpr vec4 kBark{0.32f, 0.22f, 0.14f, 1.f};
constexpr vec4 kPole{0.55f, 0.57f, 0.6f, 1.f};

// The solid parts of the scenery a car can hit (trunks, poles, legs, crates), one static
// collider per stretch. Marker posts bend and stay ghosts.
using Solids = std::vector<BoxListCollider::Box>;

// An upright box from a little under `base` to `height` above it, `width` across.
void Solid(Solids& solids, vec3 base, float width, float height, float yaw = 0.f) {
  constexpr float kBelow = 0.3f;  // no seam with the ground under a wheel
  solids.push_back({.center = base + vec3(0.f, (height - kBelow) * 0.5f, 0.f),
                    .rotation = glm::angleAxis(yaw, vec3(0.f, 1.f, 0.f)),
                    .size = {width, height + kBelow, width}});
}

glm::mat4 At(vec3 p, float yaw = 0.f, vec3 scale = vec3(1.f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.f), p);
  m = glm::rotate(m, yaw, vec3(0.f, 1.f, 0.f));
  return glm::scale(m, scale);
}

float Yaw(const vec3& forward) {
  return std::atan2(forward.x, forward.z);
}

// --- the props, shared by every stretch
const Mesh& Cube() {
  static const Mesh m = MeshBuilder::Box(vec3(1.f));
  return m;
}
const Mesh& Column() {
  static const Mesh m = MeshBuilder::Cylinder(0.5f, 1.f, 8);
  return m;
}
const Mesh& Ball() {
  static const Mesh m = MeshBuilder::Sphere(0.5f, 9, 7);
  return m;
}
const Mesh& Cone() {
  static const Mesh m = [] {
    const glm::vec2 profile[] = {{0.5f, 0.f}, {0.f, 1.f}};
    return MeshBuilder::Lathe(profile, 9);
  }();
  return m;
}
// Their stand-ins in far views, where a tree is a few pixels across.
const Mesh& FarColumn() {
  static const Mesh m = MeshBuilder::Cylinder(0.5f, 1.f, 5);
  return m;
}
const Mesh& FarBall() {
  static const Mesh m = MeshBuilder::Sphere(0.5f, 6, 4);
  return m;
}
const Mesh& FarCone() {
  static const Mesh m = [] {
    const glm::vec2 profile[] = {{0.5f, 0.f}, {0.f, 1.f}};
    return MeshBuilder::Lathe(profile, 6);
  }();
  return m;
}
// Props whose bounds are this far from the camera are drawn with the stand-ins.
constexpr float kFarProps = 150.f;

void Tree(MeshBuilder& b, Solids& solids, vec3 base, float height, float shade) {
  Solid(solids, base, 0.3f, height * 0.4f);
  b.Add(Column(), FarColumn(),
        At(base + vec3(0.f, height * 0.2f, 0.f), 0.f, {0.3f, height * 0.4f, 0.3f}), 0, kBark);
  const vec4 leaves{0.18f * shade, 0.42f * shade, 0.14f * shade, 1.f};
  b.Add(Ball(), FarBall(), At(base + vec3(0.f, height * 0.62f, 0.f), 0.f, vec3(height * 0.55f)), 0,
        leaves);
  b.Add(Ball(), FarBall(), At(base + vec3(0.4f, height * 0.82f, 0.2f), 0.f, vec3(height * 0.38f)),
        0, leaves * 1.1f);
}

void Pine(MeshBuilder& b, vec3 base, float height, float shade) {
  b.Add(Column(), FarColumn(),
        At(base + vec3(0.f, height * 0.12f, 0.f), 0.f, {0.25f, height * 0.25f, 0.25f}), 0, kBark);
  const vec4 needles{0.09f * shade, 0.3f * shade, 0.14f * shade, 1.f};
  b.Add(Cone(), FarCone(),
        At(base + vec3(0.f, height * 0.18f, 0.f), 0.f,
           {height * 0.42f, height * 0.55f, height * 0.42f}),
        0, needles);
  b.Add(Cone(), FarCone(),
        At(base + vec3(0.f, height * 0.45f, 0.f), 0.f,
           {height * 0.3f, height * 0.55f, height * 0.3f}),
        0, needles * 1.15f);
}

void Rock(MeshBuilder& b, vec3 base, float size, float yaw) {
  b.Add(Ball(), FarBall(),
        At(base + vec3(0.f, size * 0.2f, 0.f), yaw, {size, size * 0.6f, size * 0.8f}), 0,
        vec4(0.48f, 0.47f, 0.45f, 1.f));
}

void Post(MeshBuilder& b, vec3 base, float yaw) {
  b.Add(Cube(), At(base + vec3(0.f, 0.5f, 0.f), yaw, {0.12f, 1.f, 0.12f}), 0, vec4(0.95f));
  b.Add(Cube(), At(base + vec3(0.f, 0.85f, 0.f), yaw, {0.13f, 0.12f, 0.13f}), 0,
        vec4(0.9f, 0.1f, 0.05f, 1.f));
}

// A lamp post leaning its arm over the road (`side` -1 left, +1 right); the head glows.
vec3 LampPost(MeshBuilder& props, MeshBuilder& glow, Solids& solids, vec3 base, vec3 towardRoad,
              float height, float arm = 2.2f) {
  Solid(solids, base, 0.2f, height);
  props.Add(Column(), At(base + vec3(0.f, height * 0.5f, 0.f), 0.f, {0.2f, height, 0.2f}), 0,
            kPole);
  const vec3 armEnd = base + vec3(0.f, height, 0.f) + towardRoad * arm;
  const float yaw = Yaw(towardRoad);
  props.Add(Cube(),
            At(base + vec3(0.f, height, 0.f) + towardRoad * (arm * 0.5f), yaw,
               {0.12f, 0.12f, arm + 0.1f}),
            0, kPole);
  glow.Add(Cube(), At(armEnd - vec3(0.f, 0.12f, 0.f), yaw, {0.45f, 0.14f, 0.8f}), 0,
           vec4(1.f, 0.86f, 0.6f, 1.f));
  return armEnd - vec3(0.f, 0.3f, 0.f);
}

// A poster face each way on a board of `size` (local XY plane, +Z along the road).
Mesh PosterFaces(glm::vec2 size, float depth, int front, int back) {
  Mesh m("Poster");
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  // Seen from -Z the viewer's right is -X; seen from +Z it is +X.
  const auto face = [&](float z, float facing, int poster) {
    const glm::vec4 uv = posters::Uv(poster);
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const float right = -facing;
    m.positions.insert(m.positions.end(), {vec3(-right * hx, -hy, z), vec3(right * hx, -hy, z),
                                           vec3(right * hx, hy, z), vec3(-right * hx, hy, z)});
    m.normals.insert(m.normals.end(), 4, vec3(0.f, 0.f, facing));
    m.uvs.insert(m.uvs.end(), {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}});
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  };
  face(-depth, -1.f, front);
  face(depth, 1.f, back);
  m.Commit();
  return m;
}

// A board on two legs with one of the game's posters on each face.
void Billboard(MeshBuilder& props, MeshBuilder& posterFaces, Solids& solids, vec3 base, float yaw,
               std::mt19937& rng) {
  for (float x : {-3.f, 3.f}) {
    const vec3 leg =
        base + vec3(glm::rotate(glm::mat4(1.f), yaw, vec3(0, 1, 0)) * glm::vec4(x, 0.f, 0.f, 0.f));
    props.Add(Column(), At(leg + vec3(0.f, 3.f, 0.f), 0.f, {0.35f, 6.f, 0.35f}), 0, kPole);
    Solid(solids, leg, 0.35f, 6.f);
  }
  props.Add(Cube(), At(base + vec3(0.f, 7.5f, 0.f), yaw, {9.f, 4.f, 0.3f}), 0,
            vec4(0.15f, 0.15f, 0.16f, 1.f));
  const int front = static_cast<int>(rng() % posters::kCount);
  const int back = (front + 1 + static_cast<int>(rng() % (posters::kCount - 1))) % posters::kCount;
  posterFaces.Add(PosterFaces({8.4f, 3.5f}, 0.17f, front, back),
                  At(base + vec3(0.f, 7.5f, 0.f), yaw));
}

}  // namespace

// --- materials

struct RoadSegmentBuilder::Materials {
  std::shared_ptr<Material> surface, markings, metal, props, glow, posters;
};

RoadSegmentBuilder::RoadSegmentBuilder(std::shared_ptr<const RoadDesign> design)
    : design_(std::move(design)), materials_(std::make_shared<Materials>()) {
  Materials& m = *materials_;
  m.surface = std::make_shared<Material>(ShaderKind::Standard, "RoadSurface");
  m.surface->SetFloat("_Glossiness", design_->look.night ? 0.55f : 0.2f);
  m.markings = std::make_shared<Material>(ShaderKind::Standard, "RoadMarkings");
  m.markings->SetFloat("_Glossiness", 0.4f);
  m.metal = std::make_shared<Material>(ShaderKind::Standard, "GuardRail");
  m.metal->SetColor("_Color", vec4(0.72f, 0.74f, 0.76f, 1.f));
  m.metal->SetFloat("_Metallic", 0.8f);
  m.metal->SetFloat("_Glossiness", 0.6f);
  m.props = std::make_shared<Material>(ShaderKind::Standard, "Scenery");
  m.props->SetFloat("_Glossiness", 0.25f);
  m.glow = std::make_shared<Material>(ShaderKind::Unlit, "Glow");
  m.glow->SetColor("_Color", design_->look.night ? vec4(1.4f) : vec4(0.85f));
  // Lit boards: they read at night and do not darken in the shade by day.
  m.posters = std::make_shared<Material>(ShaderKind::Unlit, "Posters");
  m.posters->SetTexture("_MainTex", posters::Sheet());
  m.posters->SetColor("_Color", design_->look.night ? vec4(1.05f) : vec4(0.92f));
}

// --- one stretch

namespace {

struct Strip {
  float from, to;  // lateral offsets
  vec4 colour;
  bool terrain;  // follows the land (else the road's height, plus `lift`)
  float lift = 0.f;
  bool collides = true;
};

// The frames of a stretch, every `step` metres and at both ends.
std::vector<float> Samples(float s0, float s1, float step) {
  std::vector<float> s;
  for (float x = s0; x < s1 - step * 0.25f; x += step) s.push_back(x);
  s.push_back(s1);
  return s;
}

class StretchBuilder {
 public:
  StretchBuilder(const RoadDesign& d, int index, float s0, float s1)
      : d_(d),
        path_(*d.path),
        s0_(s0),
        s1_(s1),
        rng_(static_cast<std::uint32_t>(index) * 7919u + 17u) {
    const float step = d.kind == RoadKind::Mountain ? 4.f : 5.f;
    for (float s : Samples(s0, s1, step)) frames_.push_back({s, path_.At(s)});
  }

  vec3 Point(const RoadFrame& f, float s, float lateral, bool terrain, float lift = 0.f) const {
    const float h = terrain ? d_.Terrain(s, lateral) : lift;
    return f.position + f.right * lateral + vec3(0.f, h, 0.f);
  }

  // Ribbons along the road between two offsets.
  void AddStrip(const Strip& strip, Mesh& mesh, std::vector<vec3>* collider,
                std::vector<std::uint32_t>* colliderIndices) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const auto cbase = collider ? static_cast<std::uint32_t>(collider->size()) : 0u;
    for (const auto& [s, f] : frames_) {
      for (float lateral : {strip.from, strip.to}) {
        const vec3 p = Point(f, s, lateral, strip.terrain, strip.lift);
        mesh.positions.push_back(p);
        mesh.colours.push_back(strip.colour);
        mesh.uvs.push_back({lateral * 0.25f, s * 0.25f});
        if (collider && strip.collides) collider->push_back(p);
      }
    }
    for (std::uint32_t j = 0; j + 1 < frames_.size(); ++j) {
      const std::uint32_t a = base + 2 * j, b = a + 1, c = a + 3, e = a + 2;
      // Facing up: from -lateral to +lateral across, s along.
      mesh.indices.insert(mesh.indices.end(), {a, e, b, b, e, c});
      if (collider && strip.collides) {
        const std::uint32_t ca = cbase + 2 * j, cb = ca + 1, cc = ca + 3, ce = ca + 2;
        colliderIndices->insert(colliderIndices->end(), {ca, ce, cb, cb, ce, cc});
      }
    }
  }

  // A vertical face along the road at `lateral`, from `bottom` to `top` above the road.
  void AddWall(float lateral, float bottom, float top, vec4 colour, Mesh* mesh,
               std::vector<vec3>& collider, std::vector<std::uint32_t>& indices) {
    const auto cbase = static_cast<std::uint32_t>(collider.size());
    const auto mbase = mesh ? static_cast<std::uint32_t>(mesh->positions.size()) : 0u;
    for (const auto& [s, f] : frames_) {
      for (float h : {bottom, top}) {
        const vec3 p = Point(f, s, lateral, false, h);
        collider.push_back(p);
        if (mesh) {
          mesh->positions.push_back(p);
          mesh->colours.push_back(colour);
          mesh->uvs.push_back({h, s * 0.25f});
        }
      }
    }
    const bool facesLeft = lateral > 0.f;  // faces the road
    for (std::uint32_t j = 0; j + 1 < frames_.size(); ++j) {
      const std::uint32_t a = 2 * j, b = a + 1, c = a + 3, e = a + 2;
      const std::array<std::uint32_t, 6> quad =
          facesLeft ? std::array<std::uint32_t, 6>{a, b, e, b, c, e}
                    : std::array<std::uint32_t, 6>{a, e, b, b, e, c};
      for (std::uint32_t i : quad) indices.push_back(cbase + i);
      if (mesh)
        for (std::uint32_t i : quad) mesh->indices.push_back(mbase + i);
    }
  }

  // A painted line: solid, or dashes of `dash` metres every `period` metres of the road.
  void AddLine(MeshBuilder& b, float lateral, float width, vec4 colour, float dash, float period) {
    auto quad = [&](float a, float c) {
      Mesh m;
      const RoadFrame fa = path_.At(a), fc = path_.At(c);
      const vec3 up(0.f, kMarkingLift, 0.f);
      m.positions = {fa.position + fa.right * (lateral - width * 0.5f) + up,
                     fa.position + fa.right * (lateral + width * 0.5f) + up,
                     fc.position + fc.right * (lateral + width * 0.5f) + up,
                     fc.position + fc.right * (lateral - width * 0.5f) + up};
      m.indices = {0, 3, 1, 1, 3, 2};
      m.normals.assign(4, vec3(0.f, 1.f, 0.f));
      b.Add(m, glm::mat4(1.f), kMarkings, colour);
    };
    if (dash <= 0.f) {
      for (std::size_t j = 0; j + 1 < frames_.size(); ++j)
        quad(frames_[j].first, frames_[j + 1].first);
      return;
    }
    for (float a = std::ceil(s0_ / period) * period; a < s1_; a += period)
      quad(a, std::min(a + dash, s1_));
  }

  const RoadDesign& d_;
  const RoadPath& path_;
  float s0_, s1_;
  std::mt19937 rng_;
  std::vector<std::pair<float, RoadFrame>> frames_;
};

// Solid boxes behind the barrier's face on both sides, one per frame step, each reaching
// into its neighbours so no seam opens on a bend; one collider per side. A one-sided wall
// lets a fast car through within one physics step (over 2 m at 400 km/h); two metres of
// solid push it back, even nose first.
void AddBarrier(Scene& scene, Object& segment,
                const std::vector<std::pair<float, RoadFrame>>& frames,
                const RoadDesign::Barrier& barrier) {
  constexpr float kThickness = 2.f, kBelow = 0.5f, kOverlap = 0.6f;
  if (barrier.line <= 0.f) return;
  for (float side : {-1.f, 1.f}) {
    std::vector<BoxListCollider::Box> boxes;
    for (std::size_t j = 0; j + 1 < frames.size(); ++j) {
      const RoadFrame& fa = frames[j].second;
      const RoadFrame& fc = frames[j + 1].second;
      const float lateral = side * (barrier.line + kThickness * 0.5f);
      const vec3 a = fa.position + fa.right * lateral, c = fc.position + fc.right * lateral;
      // Upright, not pitched with the road: a pitched block's end face leans over the
      // next one's on a crest, and a car sliding along caught it and was thrown up.
      const vec3 up(0.f, 1.f, 0.f);
      const vec3 along = glm::normalize(vec3(c.x - a.x, 0.f, c.z - a.z));
      const vec3 right = glm::normalize(glm::cross(up, along));
      const float rise = std::abs(c.y - a.y);
      boxes.push_back(
          {.center = (a + c) * 0.5f + up * ((barrier.top - kBelow) * 0.5f),
           .rotation = glm::quat_cast(glm::mat3(right, up, along)),
           .size = {kThickness, barrier.top + kBelow + rise,
                    glm::distance(vec3(a.x, 0.f, a.z), vec3(c.x, 0.f, c.z)) + kOverlap}});
    }
    Object& wall = scene.CreateObject("Barrier", &segment);
    BoxListCollider& collider = wall.AddComponent<BoxListCollider>(std::move(boxes));
    collider.SetJoined(true);
    // Smooth: a car glances off and slides along. With the usual grip a glancing hit at
    // 400 km/h caught the face and threw the car up over the barrier.
    collider.SetMaterial({.friction = 0.f});
  }
}

float Uniform(std::mt19937& rng, float a, float b) {
  return std::uniform_real_distribution<float>(a, b)(rng);
}

}  // namespace

void RoadSegmentBuilder::Build(Object& segment, int index, float s0, float s1) const {
  const RoadDesign& d = *design_;
  const Materials& mat = *materials_;
  Scene& scene = segment.GetScene();
  StretchBuilder sb(d, index, s0, s1);
  const bool city = d.kind == RoadKind::City;

  // --- the ground: road, shoulders or kerbs and pavements, and the land
  Mesh surface("RoadSurface");
  std::vector<vec3> cv;
  std::vector<std::uint32_t> ci;
  const float w = d.halfWidth, e = w + d.shoulder;
  sb.AddStrip({-w, w, city ? kAsphaltCity : kAsphalt, false}, surface, &cv, &ci);
  if (d.shoulder > 0.f) {
    const vec4 edge = d.kind == RoadKind::Mountain ? kGravel : kShoulder;
    sb.AddStrip({-e, -w, edge, false}, surface, &cv, &ci);
    sb.AddStrip({w, e, edge, false}, surface, &cv, &ci);
  }
  if (city) {
    const float p = w + d.pavementWidth;
    sb.AddStrip({-p, -w, kPavement, false, kKerb}, surface, &cv, &ci);
    sb.AddStrip({w, p, kPavement, false, kKerb}, surface, &cv, &ci);
    sb.AddWall(-w, 0.f, kKerb, kPavement, &surface, cv, ci);
    sb.AddWall(w, 0.f, kKerb, kPavement, &surface, cv, ci);
    // The plaza is solid up to and under the building line: with the ground ending at the
    // pavement's edge, 0.3 m short of the wall, a car against the wall dropped its wheels
    // on that side into the gap, came down on its sill and stood there at full throttle.
    const vec4 plaza{0.2f, 0.2f, 0.22f, 1.f};
    const float solid = d.buildingLine + 2.f;
    sb.AddStrip({-solid, -p, plaza, false, kKerb}, surface, &cv, &ci);
    sb.AddStrip({p, solid, plaza, false, kKerb}, surface, &cv, &ci);
    sb.AddStrip({-d.buildingLine - 30.f, -solid, plaza, false, kKerb}, surface, nullptr, nullptr);
    sb.AddStrip({solid, d.buildingLine + 30.f, plaza, false, kKerb}, surface, nullptr, nullptr);
  } else {
    const float rings[] = {0.f, 1.f, 4.f, 12.f, 30.f, 70.f, 150.f, 300.f};
    const bool mountain = d.kind == RoadKind::Mountain;
    for (std::size_t r = 0; r + 1 < std::size(rings); ++r) {
      const float shade = 0.85f + 0.15f * std::sin(s0 * 0.01f + static_cast<float>(r));
      vec4 grass = mountain ? vec4(0.2f * shade, 0.46f * shade, 0.16f * shade, 1.f)
                            : vec4(0.36f * shade, 0.5f * shade, 0.2f * shade, 1.f);
      if (d.kind == RoadKind::Desert)
        grass = vec4(0.78f * shade, 0.64f * shade, 0.42f * shade, 1.f);
      if (d.kind == RoadKind::DriftPark)  // the apron, then dry grass
        grass = r < 3 ? vec4(0.34f * shade, 0.34f * shade, 0.35f * shade, 1.f)
                      : vec4(0.55f * shade, 0.52f * shade, 0.32f * shade, 1.f);
      const bool collides = rings[r] < 70.f;
      for (float side : {-1.f, 1.f}) {
        const float a = side * (e + rings[r]), b = side * (e + rings[r + 1]);
        sb.AddStrip({std::min(a, b), std::max(a, b), grass, true, 0.f, collides}, surface,
                    collides ? &cv : nullptr, collides ? &ci : nullptr);
      }
    }
  }

  // --- markings and guard rails
  MeshBuilder paint, rails;
  sb.AddLine(paint, -w + 0.25f, 0.15f, kWhiteLine, 0.f, 0.f);
  sb.AddLine(paint, w - 0.25f, 0.15f, kWhiteLine, 0.f, 0.f);
  if (d.medianLine) {
    if (d.kind == RoadKind::Mountain) {
      sb.AddLine(paint, 0.f, 0.12f, kYellowLine, 4.f, 10.f);
    } else {
      sb.AddLine(paint, -0.15f, 0.12f, kYellowLine, 0.f, 0.f);
      sb.AddLine(paint, 0.15f, 0.12f, kYellowLine, 0.f, 0.f);
    }
  }
  for (std::size_t i = 0; i + 1 < d.lanes.size(); ++i) {
    const TrafficLane& a = d.lanes[i];
    const TrafficLane& b = d.lanes[i + 1];
    if (a.direction != b.direction) continue;
    sb.AddLine(paint, (a.offset + b.offset) * 0.5f, 0.13f, kWhiteLine, 3.f, 12.f);
  }
  if (city)  // zebra crossings now and then
    for (float z = std::ceil(s0 / 320.f) * 320.f; z < s1 - 4.f; z += 320.f)
      for (float x = -w + 0.6f; x < w; x += 1.2f) {
        const RoadFrame f = d.path->At(z + 2.f);
        const vec3 p = f.position + f.right * x + vec3(0.f, kMarkingLift, 0.f);
        paint.Add(Cube(), At(p, Yaw(f.forward), {0.6f, 0.005f, 4.f}), kMarkings, kWhiteLine);
      }
  // Rails, the city's building line and the desert's house fronts keep a car on the road.
  AddBarrier(scene, segment, sb.frames_, d.BarrierLine());
  if (d.barrierHeight > 0.f) {
    const float rail = d.BarrierLine().line;
    for (float side : {-1.f, 1.f}) {
      for (std::size_t j = 0; j + 1 < sb.frames_.size(); ++j) {
        const RoadFrame& fa = sb.frames_[j].second;
        const RoadFrame& fc = sb.frames_[j + 1].second;
        const vec3 a = fa.position + fa.right * side * rail,
                   c = fc.position + fc.right * side * rail;
        const vec3 mid = (a + c) * 0.5f + vec3(0.f, d.barrierHeight * 0.75f, 0.f);
        const float len = glm::distance(a, c);
        rails.Add(Cube(), At(mid, Yaw(c - a), {0.08f, 0.32f, len + 0.05f}));
      }
      for (float s = std::ceil(s0 / 4.f) * 4.f; s < s1; s += 4.f) {
        const RoadFrame f = d.path->At(s);
        const vec3 p = f.position + f.right * side * (rail + 0.1f);
        rails.Add(Cube(), At(p + vec3(0.f, d.barrierHeight * 0.45f, 0.f), Yaw(f.forward),
                             {0.1f, d.barrierHeight * 0.9f, 0.1f}));
      }
    }
  }
  // Surface (slot 0) and paint (slot 1) in one mesh. The ground casts no shadow: it would
  // fill the whole shadow map to shade nothing but itself. The rails cast theirs.
  MeshBuilder road;
  surface.RecalculateNormals();
  road.Add(surface, glm::mat4(1.f), kSurface);
  if (!paint.Empty()) road.Add(paint.Build("RoadPaint"), glm::mat4(1.f), kMarkings);
  Object& ground = scene.CreateObject("Surface", &segment);
  MeshRenderer& roadRenderer =
      ground.AddComponent<MeshRenderer>(std::make_shared<Mesh>(road.Build("Road")));
  roadRenderer.SetSharedMaterials({mat.surface, mat.markings});
  roadRenderer.SetShadowCasting(ShadowCasting::Off);
  ground.AddComponent<MeshCollider>(std::move(cv), std::move(ci));
  if (!rails.Empty()) {
    Object& o = scene.CreateObject("GuardRails", &segment);
    o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(rails.Build("GuardRails")), mat.metal);
  }

  // --- scenery
  MeshBuilder props, glow, posterFaces;
  Solids solids;
  std::mt19937& rng = sb.rng_;
  std::vector<vec3> lamps;
  auto frameAt = [&](float s) { return d.path->At(s); };
  // A board mid-stretch, `gap` beyond the road's edge on `side`, turned to face the traffic.
  auto billboard = [&](float side, float gap, float turn) {
    const float s = (s0 + s1) * 0.5f;
    const RoadFrame f = frameAt(s);
    const float lateral = side * (e + gap);
    Billboard(props, posterFaces, solids,
              f.position + f.right * lateral + vec3(0.f, d.Terrain(s, lateral), 0.f),
              Yaw(f.forward) + turn * side, rng);
  };
  switch (d.kind) {
    case RoadKind::Highway:
    case RoadKind::Arena: {
      for (float s = std::ceil(s0 / 50.f) * 50.f; s < s1; s += 50.f)  // marker posts
        for (float side : {-1.f, 1.f}) {
          const RoadFrame f = frameAt(s);
          Post(props, f.position + f.right * side * (e + 0.9f), Yaw(f.forward));
        }
      for (float s = std::ceil(s0 / 60.f) * 60.f; s < s1; s += 60.f) {  // lamp posts, staggered
        const float side = (static_cast<int>(s / 60.f) % 2) ? 1.f : -1.f;
        const RoadFrame f = frameAt(s);
        LampPost(props, glow, solids, f.position + f.right * side * (e + 1.6f), -f.right * side,
                 10.f);
      }
      const int trees = 26;
      for (int i = 0; i < trees; ++i) {
        const float s = Uniform(rng, s0, s1);
        const float side = (rng() & 1) ? 1.f : -1.f;
        const float lateral = side * (e + Uniform(rng, 8.f, 140.f));
        const RoadFrame f = frameAt(s);
        const vec3 base = f.position + f.right * lateral + vec3(0.f, d.Terrain(s, lateral), 0.f);
        Tree(props, solids, base, Uniform(rng, 5.f, 11.f), Uniform(rng, 0.8f, 1.1f));
      }
      if (index % 8 == 3) billboard(index % 16 == 3 ? 1.f : -1.f, 14.f, 0.4f);
      break;
    }
    case RoadKind::Mountain: {
      for (float s = std::ceil(s0 / 100.f) * 100.f; s < s1; s += 100.f)  // kilometre posts
        for (float side : {-1.f, 1.f}) {
          const RoadFrame f = frameAt(s);
          Post(props, f.position + f.right * side * (e + 1.f), Yaw(f.forward));
        }
      for (int i = 0; i < 34; ++i) {
        const float s = Uniform(rng, s0, s1);
        const float side = (rng() & 1) ? 1.f : -1.f;
        const float lateral = side * (e + Uniform(rng, 3.f, 110.f));
        const RoadFrame f = frameAt(s);
        const vec3 base = f.position + f.right * lateral + vec3(0.f, d.Terrain(s, lateral), 0.f);
        if (rng() % 5 == 0)
          Rock(props, base, Uniform(rng, 0.8f, 3.f), Uniform(rng, 0.f, 6.f));
        else
          Pine(props, base, Uniform(rng, 6.f, 15.f), Uniform(rng, 0.8f, 1.15f));
      }
      if (index % 8 == 5) billboard(index % 16 == 5 ? 1.f : -1.f, 9.f, 0.35f);
      break;
    }
    case RoadKind::DriftPark: {
      // Red and white kerb blocks on the apron's edge, lamp masts and tyre stacks.
      for (float s = std::ceil(s0 / 4.f) * 4.f; s < s1; s += 4.f)
        for (float side : {-1.f, 1.f}) {
          const RoadFrame f = frameAt(s);
          const bool red = static_cast<int>(s / 4.f) % 2 == 0;
          props.Add(Cube(),
                    At(f.position + f.right * side * (w + 0.6f) + vec3(0.f, 0.04f, 0.f),
                       Yaw(f.forward), {1.2f, 0.08f, 4.f}),
                    0, red ? vec4(0.8f, 0.1f, 0.08f, 1.f) : vec4(0.92f, 0.92f, 0.9f, 1.f));
        }
      for (float s = std::ceil(s0 / 80.f) * 80.f; s < s1; s += 80.f) {
        const float side = (static_cast<int>(s / 80.f) % 2) ? 1.f : -1.f;
        const RoadFrame f = frameAt(s);
        LampPost(props, glow, solids, f.position + f.right * side * (e + 2.f), -f.right * side,
                 12.f);
        for (int t = 0; t < 4; ++t) {
          const vec3 tyres =
              f.position - f.right * side * (e + 1.2f) + f.forward * (1.4f * static_cast<float>(t));
          props.Add(Column(), At(tyres + vec3(0.f, 0.5f, 0.f), 0.f, {1.f, 1.f, 1.f}), 0,
                    vec4(0.06f, 0.06f, 0.07f, 1.f));
          Solid(solids, tyres, 1.f, 1.f, Yaw(f.forward));
        }
      }
      break;
    }
    case RoadKind::Desert: {
      // Sandstone houses with flat roofs close to the street, crates and palms between them.
      const vec4 warm{1.f, 0.78f, 0.45f, 1.f};
      for (float side : {-1.f, 1.f}) {
        float s = s0 + Uniform(rng, 0.f, 5.f);
        while (s < s1) {
          const float width = Uniform(rng, 8.f, 18.f);
          const float centre = s + width * 0.5f;
          s += width + Uniform(rng, 3.f, 9.f);
          if (centre > s1) break;
          const RoadFrame f = frameAt(centre);
          const float depth = Uniform(rng, 8.f, 14.f);
          const float height = Uniform(rng, 4.f, 11.f);
          const float set = e + Uniform(rng, 3.f, 7.f);
          const vec3 front = f.position + f.right * side * set;
          const float tone = Uniform(rng, 0.8f, 1.f);
          props.Add(Cube(),
                    At(front + f.right * side * (depth * 0.5f) + vec3(0.f, height * 0.5f, 0.f),
                       Yaw(f.forward), {width, height, depth}),
                    0, vec4(0.86f * tone, 0.72f * tone, 0.5f * tone, 1.f));
          props.Add(
              Cube(),
              At(front + vec3(0.f, height + 0.3f, 0.f), Yaw(f.forward), {width + 0.4f, 0.6f, 0.5f}),
              0, vec4(0.7f * tone, 0.56f * tone, 0.38f * tone, 1.f));
          for (float x = -width * 0.5f + 2.f; x < width * 0.5f - 1.5f; x += 3.5f) {
            const vec3 at = front + f.forward * x + vec3(0.f, 2.2f, 0.f) - f.right * side * 0.03f;
            const bool lit = d.look.night && rng() % 3 == 0;
            (lit ? glow : props)
                .Add(Cube(), At(at, Yaw(f.forward), {1.2f, 1.5f, 0.05f}), 0,
                     lit ? warm : vec4(0.18f, 0.14f, 0.1f, 1.f));
          }
          if (rng() % 3 == 0) {
            const vec3 crate = f.position + f.right * side * (e + 1.2f) + vec3(0.f, 0.6f, 0.f);
            props.Add(Cube(), At(crate, Yaw(f.forward) + 0.3f, {1.2f, 1.2f, 1.2f}), 0,
                      vec4(0.55f, 0.4f, 0.22f, 1.f));
            Solid(solids, crate - vec3(0.f, 0.6f, 0.f), 1.2f, 1.2f, Yaw(f.forward) + 0.3f);
          }
        }
        if (d.look.night)
          for (float s2 = std::ceil(s0 / 40.f) * 40.f; s2 < s1; s2 += 40.f) {
            const RoadFrame f = frameAt(s2 + (side > 0.f ? 0.f : 20.f));
            lamps.push_back(LampPost(props, glow, solids, f.position + f.right * side * (e + 0.8f),
                                     -f.right * side, 6.5f));
          }
      }
      for (int i = 0; i < 6; ++i) {
        const float s = Uniform(rng, s0, s1);
        const float side = (rng() & 1) ? 1.f : -1.f;
        const RoadFrame f = frameAt(s);
        Tree(props, solids, f.position + f.right * side * (e + Uniform(rng, 40.f, 90.f)),
             Uniform(rng, 6.f, 9.f), 0.8f);
      }
      break;
    }
    case RoadKind::City: {
      // Lights and trees stand in one line a car's width from the wall, solid: a car that
      // clips the kerb has the pavement's front to come back from, one scraping the wall
      // slides along it, and walkers go between the line and the wall.
      const float line = w + d.pavementWidth * 0.52f;
      for (float s = std::ceil(s0 / 35.f) * 35.f; s < s1; s += 35.f)  // street lights
        for (float side : {-1.f, 1.f}) {
          const RoadFrame f = frameAt(s + (side > 0.f ? 0.f : 17.5f));
          const vec3 base = f.position + f.right * side * line + vec3(0.f, kKerb, 0.f);
          lamps.push_back(LampPost(props, glow, solids, base, -f.right * side, 8.5f, 3.2f));
        }
      for (float s = std::ceil(s0 / 25.f) * 25.f + 12.f; s < s1; s += 25.f)  // street trees
        for (float side : {-1.f, 1.f}) {
          const RoadFrame f = frameAt(s);
          Tree(props, solids, f.position + f.right * side * line + vec3(0.f, kKerb, 0.f), 5.5f,
               0.9f);
        }
      // Buildings along both sides, their fronts on the building line, windows lit; every
      // third tall one carries a lit poster over the street.
      int built = 0;
      for (float side : {-1.f, 1.f}) {
        float s = s0 + Uniform(rng, 0.f, 6.f);
        while (s < s1) {
          const float width = Uniform(rng, 14.f, 30.f);
          const float centre = s + width * 0.5f;
          s += width + Uniform(rng, 2.f, 7.f);
          if (centre > s1) break;
          const RoadFrame f = frameAt(centre);
          const RoadFrame a = frameAt(centre - 20.f), b = frameAt(centre + 20.f);
          if (glm::dot(a.forward, b.forward) < 0.97f) continue;  // a corner: keep it open
          const float depth = Uniform(rng, 14.f, 26.f);
          const float height = Uniform(rng, 14.f, 85.f);
          const vec3 front = f.position + f.right * side * d.buildingLine + vec3(0.f, kKerb, 0.f);
          const vec3 centreAt =
              front + f.right * side * (depth * 0.5f) + vec3(0.f, height * 0.5f, 0.f);
          const float shade = Uniform(rng, 0.14f, 0.32f);
          props.Add(Cube(), At(centreAt, Yaw(f.forward), {width, height, depth}), 0,
                    vec4(shade, shade, shade * 1.15f, 1.f));
          constexpr glm::vec2 kPoster{12.f, 5.f};
          constexpr float kPosterHeight = 9.5f;
          const bool poster = ++built % 3 == 1 && height > 22.f && width > 16.f;
          if (poster) {
            const int shown = static_cast<int>(rng() % posters::kCount);
            posterFaces.Add(PosterFaces(kPoster, 0.1f, shown, (shown + 1) % posters::kCount),
                            At(front - f.right * side * 0.3f + vec3(0.f, kPosterHeight, 0.f),
                               Yaw(f.forward) + glm::half_pi<float>()));
          }
          // No lit window shows through the poster.
          const auto underPoster = [&](float x, float y) {
            return poster && std::abs(x) < kPoster.x * 0.5f + 0.8f &&
                   std::abs(y - kPosterHeight) < kPoster.y * 0.5f + 0.9f;
          };
          const vec4 warm{1.f, 0.82f, 0.5f, 1.f}, cool{0.6f, 0.78f, 1.f, 1.f};
          int windows = 0;
          for (float y = 3.5f; y < height - 2.f && windows < 140; y += 3.6f)
            for (float x = -width * 0.5f + 2.f; x < width * 0.5f - 1.5f && windows < 140;
                 x += 3.2f) {
              if (rng() % 100 > 42 || underPoster(x, y)) continue;
              ++windows;
              const vec3 at = front + f.forward * x + vec3(0.f, y, 0.f) - f.right * side * 0.03f;
              glow.Add(Cube(), At(at, Yaw(f.forward), {1.6f, 1.8f, 0.04f}), 0,
                       (rng() & 1) ? warm : cool);
            }
        }
      }
      break;
    }
  }
  // One collider per side: its bounds then stay off the road on a straight, and a car in
  // the lanes is not paired with it every step. Behind the rails a post is out of reach;
  // one within the barrier's thickness would meet a fast car pushed a metre into the
  // barrier within a step, and push it on through.
  const float rail = d.BarrierLine().line;
  std::array<Solids, 2> sides;
  std::size_t hint = static_cast<std::size_t>(-1);
  for (const BoxListCollider::Box& b : solids) {
    const float lateral = d.path->Project(b.center, hint).lateral;
    if (rail <= 0.f || std::abs(lateral) <= rail) sides[lateral > 0.f].push_back(b);
  }
  for (Solids& side : sides)
    if (!side.empty())
      scene.CreateObject("Obstacles", &segment).AddComponent<BoxListCollider>(std::move(side));
  if (!props.Empty()) {
    Object& o = scene.CreateObject("Props", &segment);
    o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(props.Build("Props")), mat.props)
        .SetFarMesh(std::make_shared<Mesh>(props.BuildCoarse("Props Far")), kFarProps);
  }
  if (!glow.Empty()) {
    Object& o = scene.CreateObject("Glow", &segment);
    MeshRenderer& r =
        o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(glow.Build("Glow")), mat.glow);
    r.SetShadowCasting(ShadowCasting::Off);
  }
  if (!posterFaces.Empty()) {
    Object& o = scene.CreateObject("Posters", &segment);
    MeshRenderer& r = o.AddComponent<MeshRenderer>(
        std::make_shared<Mesh>(posterFaces.Build("Posters")), mat.posters);
    r.SetShadowCasting(ShadowCasting::Off);
  }
  if (d.look.night) {
    for (const vec3& at : lamps) {
      Object& o = scene.CreateObject("StreetLight", &segment);
      o.GetTransform().SetPosition(at);
      Light& light = o.AddComponent<Light>(LightType::Point);
      light.SetColor({1.f, 0.84f, 0.6f, 1.f});
      light.SetIntensity(2.4f);
      light.SetRange(24.f);
      light.SetCastsShadows(false);
    }
  }
}

}  // namespace gh
