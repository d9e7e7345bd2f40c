#include "content/scenes/drive/RoadScenery.h"

#include <array>
#include <cmath>

#include "content/scenes/drive/RoadsideBuildings.h"
#include "content/scenes/drive/RoadsideProps.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace gh::roadside {

namespace {
using glm::vec3;
using glm::vec4;

// The part of a location's road one stretch covers, and the stretch's own random numbers.
struct Stretch {
  const RoadDesign& d;
  int index;
  float s0, s1;
  std::mt19937& rng;
  float w = d.halfWidth, e = d.halfWidth + d.shoulder;
  RoadFrame At(float s) const { return d.path->At(s); }
};

// A board mid-stretch, `gap` beyond the road's edge on `side`, turned to face the traffic.
void RoadBillboard(Scenery& out, const Stretch& st, float side, float gap, float turn) {
  const float s = (st.s0 + st.s1) * 0.5f;
  const RoadFrame f = st.At(s);
  const float lateral = side * (st.e + gap);
  Billboard(out.props, out.posterFaces, out.solids,
            f.position + f.right * lateral + vec3(0.f, st.d.Terrain(s, lateral), 0.f),
            Yaw(f.forward) + turn * side, st.rng);
}

void Highway(Scenery& out, const Stretch& st) {
  const float s0 = st.s0, s1 = st.s1, e = st.e;
  std::mt19937& rng = st.rng;
  for (float s = std::ceil(s0 / 50.f) * 50.f; s < s1; s += 50.f)  // marker posts
    for (float side : {-1.f, 1.f}) {
      const RoadFrame f = st.At(s);
      Post(out.props, f.position + f.right * side * (e + 0.9f), Yaw(f.forward));
    }
  for (float s = std::ceil(s0 / 60.f) * 60.f; s < s1; s += 60.f) {  // lamp posts, staggered
    const float side = (static_cast<int>(s / 60.f) % 2) ? 1.f : -1.f;
    const RoadFrame f = st.At(s);
    LampPost(out.props, out.glow, out.solids, f.position + f.right * side * (e + 1.6f),
             -f.right * side, 10.f);
  }
  const int trees = 26;
  for (int i = 0; i < trees; ++i) {
    const float s = Uniform(rng, s0, s1);
    const float side = (rng() & 1) ? 1.f : -1.f;
    const float lateral = side * (e + Uniform(rng, 8.f, 140.f));
    const RoadFrame f = st.At(s);
    const vec3 base = f.position + f.right * lateral + vec3(0.f, st.d.Terrain(s, lateral), 0.f);
    Tree(out.props, out.solids, base, Uniform(rng, 5.f, 11.f), Uniform(rng, 0.8f, 1.1f));
  }
  if (st.index % 8 == 3) RoadBillboard(out, st, st.index % 16 == 3 ? 1.f : -1.f, 14.f, 0.4f);
}

void Mountain(Scenery& out, const Stretch& st) {
  const float s0 = st.s0, s1 = st.s1, e = st.e;
  std::mt19937& rng = st.rng;
  for (float s = std::ceil(s0 / 100.f) * 100.f; s < s1; s += 100.f)  // kilometre posts
    for (float side : {-1.f, 1.f}) {
      const RoadFrame f = st.At(s);
      Post(out.props, f.position + f.right * side * (e + 1.f), Yaw(f.forward));
    }
  for (int i = 0; i < 34; ++i) {
    const float s = Uniform(rng, s0, s1);
    const float side = (rng() & 1) ? 1.f : -1.f;
    const float lateral = side * (e + Uniform(rng, 3.f, 110.f));
    const RoadFrame f = st.At(s);
    const vec3 base = f.position + f.right * lateral + vec3(0.f, st.d.Terrain(s, lateral), 0.f);
    if (rng() % 5 == 0)
      Rock(out.props, base, Uniform(rng, 0.8f, 3.f), Uniform(rng, 0.f, 6.f));
    else
      Pine(out.props, base, Uniform(rng, 6.f, 15.f), Uniform(rng, 0.8f, 1.15f));
  }
  if (st.index % 8 == 5) RoadBillboard(out, st, st.index % 16 == 5 ? 1.f : -1.f, 9.f, 0.35f);
}

void DriftPark(Scenery& out, const Stretch& st) {
  const float s0 = st.s0, s1 = st.s1, w = st.w, e = st.e;
  // Red and white kerb blocks on the apron's edge, lamp masts and tyre stacks.
  for (float s = std::ceil(s0 / 4.f) * 4.f; s < s1; s += 4.f)
    for (float side : {-1.f, 1.f}) {
      const RoadFrame f = st.At(s);
      const bool red = static_cast<int>(s / 4.f) % 2 == 0;
      out.props.Add(Cube(),
                    At(f.position + f.right * side * (w + 0.6f) + vec3(0.f, 0.04f, 0.f),
                       Yaw(f.forward), {1.2f, 0.08f, 4.f}),
                    0, red ? vec4(0.8f, 0.1f, 0.08f, 1.f) : vec4(0.92f, 0.92f, 0.9f, 1.f));
    }
  for (float s = std::ceil(s0 / 80.f) * 80.f; s < s1; s += 80.f) {
    const float side = (static_cast<int>(s / 80.f) % 2) ? 1.f : -1.f;
    const RoadFrame f = st.At(s);
    LampPost(out.props, out.glow, out.solids, f.position + f.right * side * (e + 2.f),
             -f.right * side, 12.f);
    for (int t = 0; t < 4; ++t)
      Tyre(out.props, out.solids,
           f.position - f.right * side * (e + 1.2f) + f.forward * (1.4f * static_cast<float>(t)),
           Yaw(f.forward));
  }
}

void Desert(Scenery& out, const Stretch& st) {
  const float s0 = st.s0, s1 = st.s1, e = st.e;
  std::mt19937& rng = st.rng;
  // Houses on both sides with palms between them, lit at night.
  for (float side : {-1.f, 1.f}) {
    DesertHouses(out, st.d, side, s0, s1, rng);
    if (st.d.look.night)
      for (float s2 = std::ceil(s0 / 40.f) * 40.f; s2 < s1; s2 += 40.f) {
        const RoadFrame f = st.At(s2 + (side > 0.f ? 0.f : 20.f));
        out.lamps.push_back(LampPost(out.props, out.glow, out.solids,
                                     f.position + f.right * side * (e + 0.8f), -f.right * side,
                                     6.5f));
      }
  }
  for (int i = 0; i < 6; ++i) {
    const float s = Uniform(rng, s0, s1);
    const float side = (rng() & 1) ? 1.f : -1.f;
    const RoadFrame f = st.At(s);
    Tree(out.props, out.solids, f.position + f.right * side * (e + Uniform(rng, 40.f, 90.f)),
         Uniform(rng, 6.f, 9.f), 0.8f);
  }
}

void City(Scenery& out, const Stretch& st) {
  const float s0 = st.s0, s1 = st.s1;
  // Lights and trees stand in one line a car's width from the wall, solid: a car that
  // clips the kerb has the pavement's front to come back from, one scraping the wall
  // slides along it, and walkers go between the line and the wall.
  const float line = st.w + st.d.pavementWidth * 0.52f;
  for (float s = std::ceil(s0 / 35.f) * 35.f; s < s1; s += 35.f)  // street lights
    for (float side : {-1.f, 1.f}) {
      const RoadFrame f = st.At(s + (side > 0.f ? 0.f : 17.5f));
      const vec3 base = f.position + f.right * side * line + vec3(0.f, kKerb, 0.f);
      out.lamps.push_back(
          LampPost(out.props, out.glow, out.solids, base, -f.right * side, 8.5f, 3.2f));
    }
  for (float s = std::ceil(s0 / 25.f) * 25.f + 12.f; s < s1; s += 25.f)  // street trees
    for (float side : {-1.f, 1.f}) {
      const RoadFrame f = st.At(s);
      Tree(out.props, out.solids, f.position + f.right * side * line + vec3(0.f, kKerb, 0.f), 5.5f,
           0.9f);
    }
  CityBlocks(out, st.d, s0, s1, st.rng);
}

// Turns the gathered scenery into the segment's objects.
void AddObjects(Object& segment, const RoadDesign& d, Scenery& out, const SceneryMaterials& mat) {
  Scene& scene = segment.GetScene();
  // One collider per side: its bounds then stay off the road on a straight, and a car in
  // the lanes is not paired with it every step. Behind the rails a post is out of reach;
  // one within the barrier's thickness would meet a fast car pushed a metre into the
  // barrier within a step, and push it on through.
  const float rail = d.BarrierLine().line;
  std::array<Solids, 2> sides;
  std::size_t hint = static_cast<std::size_t>(-1);
  for (const BoxListCollider::Box& b : out.solids) {
    const float lateral = d.path->Project(b.center, hint).lateral;
    if (rail <= 0.f || std::abs(lateral) <= rail) sides[lateral > 0.f].push_back(b);
  }
  for (Solids& side : sides)
    if (!side.empty())
      scene.CreateObject("Obstacles", &segment).AddComponent<BoxListCollider>(std::move(side));
  if (!out.props.Empty()) {
    Object& o = scene.CreateObject("Props", &segment);
    MeshRenderer& r =
        o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(out.props.Build("Props")), mat.props);
    r.SetFarMesh(std::make_shared<Mesh>(out.props.BuildCoarse("Props Far")), kFarProps);
    r.AddFarMesh(std::make_shared<Mesh>(out.props.BuildCoarse("Props Farthest", 1)),
                 kFarthestProps);
  }
  if (!out.glow.Empty()) {
    Object& o = scene.CreateObject("Glow", &segment);
    MeshRenderer& r =
        o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(out.glow.Build("Glow")), mat.glow);
    r.SetFarMesh(std::make_shared<Mesh>(out.glow.BuildCoarse("Glow Far")), kFarProps);
    r.SetShadowCasting(ShadowCasting::Off);
  }
  if (!out.posterFaces.Empty()) {
    Object& o = scene.CreateObject("Posters", &segment);
    MeshRenderer& r = o.AddComponent<MeshRenderer>(
        std::make_shared<Mesh>(out.posterFaces.Build("Posters")), mat.posters);
    r.SetShadowCasting(ShadowCasting::Off);
  }
  if (d.look.night) {
    for (const vec3& at : out.lamps) {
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

}  // namespace

void AddScenery(Object& segment, const RoadDesign& d, int index, float s0, float s1,
                std::mt19937& rng, const SceneryMaterials& mat) {
  Scenery out;
  const Stretch st{d, index, s0, s1, rng};
  switch (d.kind) {
    case RoadKind::Highway:
    case RoadKind::Arena:
      Highway(out, st);
      break;
    case RoadKind::Mountain:
      Mountain(out, st);
      break;
    case RoadKind::DriftPark:
      DriftPark(out, st);
      break;
    case RoadKind::Desert:
      Desert(out, st);
      break;
    case RoadKind::City:
      City(out, st);
      break;
  }
  AddObjects(segment, d, out, mat);
}

}  // namespace gh::roadside
