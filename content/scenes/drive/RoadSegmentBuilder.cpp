#include "content/scenes/drive/RoadSegmentBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "content/scenes/drive/Posters.h"
#include "content/scenes/drive/RoadScenery.h"
#include "content/scenes/drive/RoadsideProps.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxListCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace gh {

namespace {
using glm::vec3;
using glm::vec4;
using roadside::At;
using roadside::Cube;
using roadside::kKerb;
using roadside::Yaw;

constexpr int kSurface = 0, kMarkings = 1;
constexpr float kMarkingLift = 0.012f;
// Stretches whose bounds are this far from the camera are drawn from frames farther apart
// (the road's own are 4-5 m): 20 m, 8 m on the mountain's tight bends, where the chords then
// sag under a pixel; rail posts come a third as often.
constexpr float kFarGround = 200.f;
float FarFrameStep(const RoadDesign& d) {
  return d.kind == RoadKind::Mountain ? 8.f : 20.f;
}

// --- colours
constexpr vec4 kAsphalt{0.16f, 0.165f, 0.17f, 1.f};
constexpr vec4 kAsphaltCity{0.11f, 0.11f, 0.12f, 1.f};
constexpr vec4 kShoulder{0.3f, 0.3f, 0.29f, 1.f};
constexpr vec4 kGravel{0.45f, 0.42f, 0.36f, 1.f};
constexpr vec4 kPavement{0.36f, 0.36f, 0.38f, 1.f};
constexpr vec4 kWhiteLine{0.92f, 0.92f, 0.9f, 1.f};
constexpr vec4 kYellowLine{0.95f, 0.75f, 0.15f, 1.f};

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
  // `from` must be the smaller offset. AddStrip's winding relies on it, and swapped ends would
  // turn the strip face down.
  float from, to;  // lateral offsets
  vec4 colour;
  bool terrain;  // follows the land (else the road's height, plus `lift`)
  float lift = 0.f;
  bool collides = true;
};

// The frames of a stretch, every `step` metres and at both ends.
std::vector<float> Samples(float s0, float s1, float step) {
  std::vector<float> s;
  // The quarter-step margin avoids a sliver at the end. From 0 to 21 in steps of 5 this gives 0,
  // 5, 10, 15 and 21: 20 is dropped for lying too near the end. From 0 to 22 it keeps 20 and then
  // adds 22.
  for (float x = s0; x < s1 - step * 0.25f; x += step) s.push_back(x);
  s.push_back(s1);
  return s;
}

class StretchBuilder {
 public:
  // Frames every `step` metres; 0: the road's own spacing.
  StretchBuilder(const RoadDesign& d, int index, float s0, float s1, float step = 0.f)
      : d_(d),
        path_(*d.path),
        s0_(s0),
        s1_(s1),
        rng_(static_cast<std::uint32_t>(index) * 7919u + 17u) {
    if (step <= 0.f) step = d.kind == RoadKind::Mountain ? 4.f : 5.f;
    for (float s : Samples(s0, s1, step)) frames_.push_back({s, path_.At(s)});
  }

  vec3 Point(const RoadFrame& f, float s, float lateral, bool terrain, float lift = 0.f) const {
    // For land strips the terrain height replaces `lift`; the two are never added. Either one is
    // applied straight up, not at right angles to a sloping road.
    const float h = terrain ? d_.Terrain(s, lateral) : lift;
    return f.position + f.right * lateral + vec3(0.f, h, 0.f);
  }

  // Ribbons along the road between two offsets.
  void AddStrip(const Strip& strip, Mesh& mesh, std::vector<vec3>* collider,
                std::vector<std::uint32_t>* colliderIndices) {
    // Remember where this strip's vertices begin, separately for each list. The visible mesh also
    // holds strips without collision, so the two counts drift apart.
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const auto cbase = collider ? static_cast<std::uint32_t>(collider->size()) : 0u;
    for (const auto& [s, f] : frames_) {
      for (float lateral : {strip.from, strip.to}) {
        const vec3 p = Point(f, s, lateral, strip.terrain, strip.lift);
        mesh.positions.push_back(p);
        mesh.colours.push_back(strip.colour);
        // One texture unit per 4 m. Using the distance along the whole road keeps the pattern
        // running on across the joint between stretches.
        mesh.uvs.push_back({lateral * 0.25f, s * 0.25f});
        if (collider && strip.collides) collider->push_back(p);
      }
    }
    // Each frame added two vertices, left then right, so quad j uses 2j to 2j + 3. With fewer than
    // two frames the loop adds nothing.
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
      // A solid line follows the same frames as the asphalt, so it bends at the same points and
      // keeps its lift above the surface.
      for (std::size_t j = 0; j + 1 < frames_.size(); ++j)
        quad(frames_[j].first, frames_[j + 1].first);
      return;
    }
    // Dashes begin at multiples of `period` along the whole road, not at s0, which keeps the
    // rhythm across stretches. With s0 = 100 and a period of 12 the first starts at 108. One that
    // would run past s1 is cut there.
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

// Which of the ground a mesh holds: all of it, or (in the city) all but the plaza behind
// the building line, or only that plaza (no paint).
enum class GroundPart { All, Near, Behind };

// The ground (road, shoulders or kerbs and pavements, the land) in submesh 0 and its
// painted lines in submesh 1, on `sb`'s frames; the ground's collider into `cv`/`ci` when
// given. `shadeAt` is the stretch's start, which picks the land's shade.
Mesh RoadMesh(StretchBuilder& sb, std::vector<vec3>* cvOut, std::vector<std::uint32_t>* ciOut,
              float shadeAt, GroundPart part = GroundPart::All) {
  const RoadDesign& d = sb.d_;
  const float s0 = shadeAt, s1 = sb.s1_;
  const bool city = d.kind == RoadKind::City;
  std::vector<vec3> spareV;
  std::vector<std::uint32_t> spareI;
  std::vector<vec3>& cv = cvOut ? *cvOut : spareV;
  std::vector<std::uint32_t>& ci = ciOut ? *ciOut : spareI;
  // --- the ground: road, shoulders or kerbs and pavements, and the land
  Mesh surface("RoadSurface");
  const float w = d.halfWidth, e = w + d.shoulder;
  if (part == GroundPart::Behind) {
    const vec4 plaza{0.2f, 0.2f, 0.22f, 1.f};
    const float solid = d.buildingLine + 2.f;
    sb.AddStrip({-d.buildingLine - 30.f, -solid, plaza, false, kKerb}, surface, nullptr, nullptr);
    sb.AddStrip({solid, d.buildingLine + 30.f, plaza, false, kKerb}, surface, nullptr, nullptr);
    surface.RecalculateNormals();
    MeshBuilder behind;
    behind.Add(surface, glm::mat4(1.f), kSurface);
    return behind.Build("Road Behind");
  }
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
    if (part == GroundPart::All) {
      sb.AddStrip({-d.buildingLine - 30.f, -solid, plaza, false, kKerb}, surface, nullptr, nullptr);
      sb.AddStrip({solid, d.buildingLine + 30.f, plaza, false, kKerb}, surface, nullptr, nullptr);
    }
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

  // --- markings
  MeshBuilder paint;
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
    for (float z = std::ceil(sb.s0_ / 320.f) * 320.f; z < s1 - 4.f; z += 320.f)
      for (float x = -w + 0.6f; x < w; x += 1.2f) {
        const RoadFrame f = d.path->At(z + 2.f);
        const vec3 p = f.position + f.right * x + vec3(0.f, kMarkingLift, 0.f);
        paint.Add(Cube(), At(p, Yaw(f.forward), {0.6f, 0.005f, 4.f}), kMarkings, kWhiteLine);
      }
  MeshBuilder road;
  surface.RecalculateNormals();
  road.Add(surface, glm::mat4(1.f), kSurface);
  if (!paint.Empty()) road.Add(paint.Build("RoadPaint"), glm::mat4(1.f), kMarkings);
  return road.Build("Road");
}

// Guard rails on both sides: a beam between each two frames and a post every `postStep`
// metres of the road.
void AddRails(MeshBuilder& rails, const std::vector<std::pair<float, RoadFrame>>& frames,
              const RoadDesign& d, float postStep) {
  const float rail = d.BarrierLine().line;
  const float s0 = frames.front().first, s1 = frames.back().first;
  for (float side : {-1.f, 1.f}) {
    for (std::size_t j = 0; j + 1 < frames.size(); ++j) {
      const RoadFrame& fa = frames[j].second;
      const RoadFrame& fc = frames[j + 1].second;
      const vec3 a = fa.position + fa.right * side * rail, c = fc.position + fc.right * side * rail;
      const vec3 mid = (a + c) * 0.5f + vec3(0.f, d.barrierHeight * 0.75f, 0.f);
      const float len = glm::distance(a, c);
      rails.Add(Cube(), At(mid, Yaw(c - a), {0.08f, 0.32f, len + 0.05f}));
    }
    for (float s = std::ceil(s0 / postStep) * postStep; s < s1; s += postStep) {
      const RoadFrame f = d.path->At(s);
      const vec3 p = f.position + f.right * side * (rail + 0.1f);
      rails.Add(Cube(), At(p + vec3(0.f, d.barrierHeight * 0.45f, 0.f), Yaw(f.forward),
                           {0.1f, d.barrierHeight * 0.9f, 0.1f}));
    }
  }
}

}  // namespace

void RoadSegmentBuilder::Build(Object& segment, int index, float s0, float s1) const {
  const RoadDesign& d = *design_;
  const Materials& mat = *materials_;
  Scene& scene = segment.GetScene();
  StretchBuilder sb(d, index, s0, s1);

  // Rails, the city's building line and the desert's house fronts keep a car on the road.
  AddBarrier(scene, segment, sb.frames_, d.BarrierLine());
  MeshBuilder rails, farRails;
  if (d.barrierHeight > 0.f) {
    AddRails(rails, sb.frames_, d, 4.f);
    AddRails(farRails, StretchBuilder(d, index, s0, s1, FarFrameStep(d)).frames_, d, 12.f);
  }
  // Surface (slot 0) and paint (slot 1) in one mesh. The ground casts no shadow: it would
  // fill the whole shadow map to shade nothing but itself. The rails cast theirs.
  std::vector<vec3> cv;
  std::vector<std::uint32_t> ci;
  Object& ground = scene.CreateObject("Surface", &segment);
  Mesh whole = RoadMesh(sb, &cv, &ci, s0);
  ground.AddComponent<MeshCollider>(std::move(cv), std::move(ci));
  auto addGround = [&](Object& o, Mesh near, Mesh far) {
    MeshRenderer& r = o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(near)));
    r.SetFarMesh(std::make_shared<Mesh>(std::move(far)), kFarGround);
    r.SetSharedMaterials({mat.surface, mat.markings});
    r.SetShadowCasting(ShadowCasting::Off);
  };
  if (!d.look.night) {
    StretchBuilder farGround(d, index, s0, s1, FarFrameStep(d));
    addGround(ground, std::move(whole), RoadMesh(farGround, nullptr, nullptr, s0));
  } else {
    // Every lamp of a stretch reaches somewhere on its ground, so drawn whole each of its
    // pixels would run the longest light loop. In pieces along the road (on the far mesh's
    // frames, so far and near match), with the plaza behind the buildings apart, each piece
    // gets only the few lights whose range reaches it.
    const float piece = FarFrameStep(d) * std::max(1.f, std::round(20.f / FarFrameStep(d)));
    const bool city = d.kind == RoadKind::City;
    const GroundPart part = city ? GroundPart::Near : GroundPart::All;
    for (float a = s0; a < s1 - 0.5f; a += piece) {
      const float b = std::min(a + piece, s1);
      StretchBuilder near(d, index, a, b), far(d, index, a, b, FarFrameStep(d));
      addGround(scene.CreateObject("SurfacePiece", &ground),
                RoadMesh(near, nullptr, nullptr, s0, part),
                RoadMesh(far, nullptr, nullptr, s0, part));
    }
    if (city) {
      StretchBuilder far(d, index, s0, s1, FarFrameStep(d));
      addGround(scene.CreateObject("SurfaceBehind", &ground),
                RoadMesh(sb, nullptr, nullptr, s0, GroundPart::Behind),
                RoadMesh(far, nullptr, nullptr, s0, GroundPart::Behind));
    }
  }
  if (!rails.Empty()) {
    Object& o = scene.CreateObject("GuardRails", &segment);
    o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(rails.Build("GuardRails")), mat.metal)
        .SetFarMesh(std::make_shared<Mesh>(farRails.Build("GuardRails Far")), kFarGround);
  }

  roadside::AddScenery(segment, d, index, s0, s1, sb.rng_,
                       {.props = mat.props, .glow = mat.glow, .posters = mat.posters});
}

}  // namespace gh
