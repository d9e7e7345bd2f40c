/*
 * Builds the meshes of one car model out of simple solids and lofted surfaces, all sized from the
 * side view and the car's dimensions in metres. The shape is worked out first, because every
 * mounting point and fitted part reads its heights and z positions; the style follows and goes
 * unchanged to the body, cabin and lamps, so parts fitted to the shell agree with its surface.
 * Helpers collect transformed parts in a builder, with a number choosing the material slot, and
 * each builder is then baked into a shared mesh. Body, cabin, lamps and the car's own spoiler are
 * modelled in car space, while add-ons, wheels and driver are modelled around their own origins.
 */
#include "content/vehicles/CarMeshes.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "content/vehicles/CarBodyLoft.h"
#include "platform/render/MeshBuilder.h"

namespace gh {

namespace {

using glm::mat4;
using glm::vec2;
using glm::vec3;

mat4 At(vec3 p) {
  return glm::translate(mat4(1.f), p);
}
// Tilts the part about its own origin first, then moves it. A positive pitch lowers the +Z end and
// lifts the rear: a blade 0.3 deep at 0.12 rad has its rear edge about 0.018 higher than its
// middle.
mat4 At(vec3 p, float pitchRad) {
  return glm::rotate(At(p), pitchRad, vec3(1, 0, 0));
}

// Reads the builder without changing it, so the body's builder can still yield its coarse shadow
// mesh afterwards.
std::shared_ptr<Mesh> Share(const MeshBuilder& b, const char* name) {
  return std::make_shared<Mesh>(b.Build(name));
}

// The height of the body's upper edge at z (for parts that sit on the bonnet or deck).
float TopAt(const CarBodyShape& s, float z) {
  const auto& o = s.body;
  // Stays 0, ground level, when z lies beyond both ends of the outline.
  float best = 0.f;
  for (std::size_t i = 0; i < o.size(); ++i) {
    // The modulo joins the last point to the first, closing the outline along the front face.
    const vec2 a = o[i], b = o[(i + 1) % o.size()];
    // A positive product means both ends lie on the same side of z, so the edge does not cross it;
    // an end exactly at z gives 0 and counts. Near-vertical edges are dropped before the division
    // below; their end heights still come in through the neighbouring edges.
    if ((z - a.x) * (z - b.x) > 0.f || std::abs(b.x - a.x) < 1e-5f) continue;
    const float t = (z - a.x) / (b.x - a.x);
    // A vertical line crosses both the underside and the upper edge, and the maximum keeps the
    // upper one. From (1, 0.8) to (2, 0.6), z = 1.25 gives t = 0.25 and a height of 0.75.
    best = std::max(best, a.y + (b.y - a.y) * t);
  }
  return best;
}

// Adds everything fixed to the shell to one builder. Trim, chrome and paint differ only by slot,
// so they end up in a single mesh.
void AddBody(MeshBuilder& b, const CarBodyShape& s, const CarBodySpec& spec, const CarFeatures& f,
             const CarBodyStyle& style) {
  const float W = spec.width;
  // The shell casts its shadow from half the cross-sections along the car: the outline
  // moves less than a shadow map texel. Fewer points round the sections showed on the
  // paint where it turns from the sun.
  b.Add(CarBodyLoft::Body(s, W, style), CarBodyLoft::Body(s, W, style, 36, 36), mat4(1.f),
        CarMeshes::kBodyPaint, glm::vec4(1.f));
  // Dark wheel wells, so no light shows through the arches.
  for (const float axle : {s.frontAxleZ, s.rearAxleZ})
    b.Add(MeshBuilder::Cylinder(s.archRadius * 0.97f, W * 0.9f, 20),
          glm::rotate(At({0.f, spec.wheelRadius + 0.02f, axle}), glm::half_pi<float>(),
                      vec3(0, 0, 1)),
          CarMeshes::kBodyTrim);
  // Bumpers, in chrome on cars that have it, as wide as the rounded-off ends.
  const int bumper = f.chrome ? CarMeshes::kBodyChrome : CarMeshes::kBodyTrim;
  const float bumperY = spec.clearance + 0.14f;
  // Sampled at the same z as the bumper's centre, so the bumper follows the narrowed end instead
  // of the full car width.
  const float frontW = 2.f * CarBodyLoft::HalfWidthAt(s, W, style, s.frontZ - 0.05f, 0.3f);
  const float rearW = 2.f * CarBodyLoft::HalfWidthAt(s, W, style, s.rearZ + 0.05f, 0.3f);
  b.Add(MeshBuilder::RoundedBox({frontW + 0.02f, 0.16f, 0.18f}, 0.07f),
        At({0, bumperY, s.frontZ - 0.05f}), bumper);
  b.Add(MeshBuilder::RoundedBox({rearW + 0.02f, 0.16f, 0.18f}, 0.07f),
        At({0, bumperY, s.rearZ + 0.05f}), bumper);
  // Grille, sills and the under-tray.
  const float grilleY = (bumperY + s.noseY) * 0.5f + 0.02f;
  // The grille fills the gap between bumper and nose top less 0.1, but never gets thinner than
  // 0.06 on a low nose, where the difference could reach zero or below.
  b.Add(MeshBuilder::RoundedBox({frontW * 0.45f, std::max(0.06f, s.noseY - bumperY - 0.1f), 0.04f},
                                0.015f),
        At({0, grilleY, s.frontZ - 0.005f}), CarMeshes::kBodyTrim);
  // The distance between the axles less one arch radius at each: 2.6 with arches of 0.38 leaves
  // 1.84, so the sill ends where the arches begin.
  const float sill = s.frontAxleZ - s.rearAxleZ - 2.f * s.archRadius;
  for (float side : {-1.f, 1.f}) {
    b.Add(MeshBuilder::RoundedBox({0.05f, 0.09f, sill}, 0.02f),
          At({side * (W * 0.5f * (1.f - style.tuck) - 0.01f), spec.clearance + 0.06f,
              (s.frontAxleZ + s.rearAxleZ) * 0.5f}),
          CarMeshes::kBodyTrim);
    // Door mirrors at the windscreen base, on a short stalk.
    const float mirrorX =
        side * (CarBodyLoft::HalfWidthAt(s, W, style, s.cowlZ - 0.12f, 1.f) + 0.08f);
    // The housing is 0.16 wide and centred 0.08 outside the surface, so its inner edge just meets
    // the body's side; the stalk below is centred on that surface and bridges the two.
    b.Add(MeshBuilder::RoundedBox({0.16f, 0.1f, 0.07f}, 0.035f),
          At({mirrorX, s.beltY + 0.1f, s.cowlZ - 0.14f}), CarMeshes::kBodyPaint);
    b.Add(MeshBuilder::Box({0.12f, 0.03f, 0.04f}),
          At({mirrorX - side * 0.08f, s.beltY + 0.06f, s.cowlZ - 0.12f}), CarMeshes::kBodyTrim);
    // Exhausts: one or two tips per side.
    const int tips = f.twinExhaust ? 2 : (side > 0 ? 1 : 0);
    // Without twinExhaust there is a single tip, on the +X side; with it each side gets two, 0.1
    // apart.
    for (int t = 0; t < tips; ++t) {
      const float x = side * (W * 0.3f + 0.1f * t);
      // Cylinders stand along Y, so a quarter turn about X lays the tip along the car. It ends
      // 0.07 behind the rear face.
      b.Add(MeshBuilder::Cylinder(0.045f, 0.22f, 12),
            glm::rotate(At({x, spec.clearance + 0.06f, s.rearZ + 0.04f}), glm::half_pi<float>(),
                        vec3(1, 0, 0)),
            CarMeshes::kBodyChrome);
    }
  }
  if (f.chrome) {  // a bright strip along the flanks
    // The strip stops 0.25 short of each bumper face, before it would stand clear of the rounded
    // ends.
    const float len = s.frontZ - s.rearZ - 0.5f;
    for (float side : {-1.f, 1.f})
      b.Add(MeshBuilder::Box({0.02f, 0.03f, len}),
            At({side * (W * 0.5f + 0.005f), (s.beltY + spec.clearance) * 0.55f, 0.f}),
            CarMeshes::kBodyChrome);
  }
  if (f.hoodScoop) {  // a fixed bulge on the bonnet
    const float z = (s.cowlZ + s.frontZ) * 0.5f;
    // Centred 0.02 above the bonnet and 0.08 high, the bulge sinks 0.02 into the surface, which
    // hides its lower edge where the bonnet slopes.
    b.Add(MeshBuilder::RoundedBox({W * 0.3f, 0.08f, (s.frontZ - s.cowlZ) * 0.45f}, 0.03f),
          At({0, TopAt(s, z) + 0.02f, z}), CarMeshes::kBodyPaint);
  }
  if (f.roofRails) {
    for (float side : {-1.f, 1.f})
      b.Add(MeshBuilder::Box({0.04f, 0.05f, (s.roofFrontZ - s.roofRearZ) * 0.9f}),
            At({side * s.glassWidth * 0.42f, s.roofY + 0.05f, (s.roofFrontZ + s.roofRearZ) * 0.5f}),
            CarMeshes::kBodyTrim);
  }
  if (f.spareWheel) {
    // The wheel's front face reaches 0.01 into the tail, so no gap shows behind it.
    b.Add(
        MeshBuilder::Cylinder(spec.wheelRadius, 0.22f, 20),
        glm::rotate(At({0, s.tailY * 0.62f, s.rearZ - 0.1f}), glm::half_pi<float>(), vec3(1, 0, 0)),
        CarMeshes::kBodyTrim);
  }
}

void AddCabin(MeshBuilder& b, const CarBodyShape& s, const CarBodySpec& spec,
              const CarBodyStyle& style) {
  b.Add(CarBodyLoft::Glass(s, spec.width, style), mat4(1.f), CarMeshes::kCabinGlass);
  b.Add(CarBodyLoft::RoofAndPillars(s, spec.width, style), mat4(1.f), CarMeshes::kCabinPaint);
}

// Housings and glass share one mesh with two slots, while the lit parts of head and tail lamps go
// to their own builders and can take separate materials.
void AddLamps(MeshBuilder& glass, MeshBuilder& heads, MeshBuilder& tails, const CarBodyShape& s,
              const CarBodySpec& spec, const CarFeatures& f, const CarBodyStyle& style) {
  // Lamps sit on the rounded-off ends, inside their width.
  const float headY = s.noseY - 0.08f;
  const float tailY = s.tailY - 0.1f;
  const float noseHalf = CarBodyLoft::HalfWidthAt(s, spec.width, style, s.frontZ - 0.06f, 0.8f);
  const float tailHalf = CarBodyLoft::HalfWidthAt(s, spec.width, style, s.rearZ + 0.06f, 0.8f);
  // Here W is the width of the rounded nose plus 5 %, capped at the car's width. With a half width
  // of 0.75 it is 1.575, and a square lamp's outer edge at 0.43 W lies at 0.68, still inside the
  // nose.
  const float W = std::min(spec.width, noseHalf * 2.f * 1.05f);
  const float TW = std::min(spec.width, tailHalf * 2.f * 1.05f);
  for (float side : {-1.f, 1.f}) {
    const vec3 head{side * W * 0.31f, headY, s.frontZ - 0.03f};
    if (f.roundLights) {
      const mat4 m = glm::rotate(At(head), glm::half_pi<float>(), vec3(1, 0, 0));
      // The three cylinders share a centre and differ in depth: housing 0.06, lamp 0.065, glass
      // 0.07. Each face therefore has its own plane and they do not flicker against each other;
      // the boxes below keep the same order.
      glass.Add(MeshBuilder::Cylinder(0.1f, 0.06f, 16), m, CarMeshes::kLampHousing);
      glass.Add(MeshBuilder::Cylinder(0.085f, 0.07f, 16), m, CarMeshes::kLampGlass);
      heads.Add(MeshBuilder::Cylinder(0.06f, 0.065f, 12), m);
    } else {
      glass.Add(MeshBuilder::Box({W * 0.24f, 0.11f, 0.05f}), At(head), CarMeshes::kLampHousing);
      glass.Add(MeshBuilder::Box({W * 0.22f, 0.09f, 0.06f}), At(head), CarMeshes::kLampGlass);
      heads.Add(MeshBuilder::Box({W * 0.08f, 0.05f, 0.055f}), At(head + vec3(side * 0.04f, 0, 0)));
    }
    const vec3 tail{side * TW * 0.33f, tailY, s.rearZ + 0.03f};
    glass.Add(MeshBuilder::RoundedBox({TW * 0.22f, 0.1f, 0.06f}, 0.02f), At(tail),
              CarMeshes::kLampHousing);
    glass.Add(MeshBuilder::RoundedBox({TW * 0.2f, 0.08f, 0.07f}, 0.02f), At(tail),
              CarMeshes::kLampGlass);
    // The deepest of the three, so the lit part stands 0.0025 proud of the glass, unlike at the
    // front.
    tails.Add(MeshBuilder::Box({TW * 0.17f, 0.06f, 0.075f}), At(tail));
  }
}

// A style with no case below leaves the builder empty, and the caller still gets a mesh pointer
// rather than null.
std::shared_ptr<Mesh> OwnSpoilerMesh(const CarBodyShape& s, const CarBodySpec& spec,
                                     OwnSpoilerStyle style) {
  MeshBuilder b;
  const float W = spec.width;
  switch (style) {
    case OwnSpoilerStyle::Roof:
      b.Add(MeshBuilder::Box({s.glassWidth * 0.95f, 0.04f, 0.25f}),
            At({0, s.roofY + 0.01f, s.roofRearZ - 0.05f}, 0.15f));
      break;
    case OwnSpoilerStyle::Lip:
      b.Add(MeshBuilder::Box({W * 0.8f, 0.04f, 0.12f}),
            At({0, s.deckY + 0.03f, s.rearZ + 0.1f}, 0.3f));
      break;
    case OwnSpoilerStyle::Ducktail:
      b.Add(MeshBuilder::Box({W * 0.9f, 0.05f, 0.22f}),
            At({0, s.tailY + 0.05f, s.rearZ + 0.12f}, 0.35f));
      break;
    case OwnSpoilerStyle::Fins:
      for (float side : {-1.f, 1.f})
        b.Add(MeshBuilder::Extrude(std::vector<vec2>{{0.f, 0.f}, {-0.9f, 0.f}, {-1.f, 0.22f}},
                                   0.05f, Axis::X),
              At({side * (W * 0.5f - 0.08f), s.tailY - 0.01f, s.rearZ + 1.f}));
      break;
    case OwnSpoilerStyle::Wing:
      // The posts stand on the deck and end at deckY + 0.22, exactly the underside of the level
      // blade, so a change of post height must move the blade too.
      for (float side : {-1.f, 1.f})
        b.Add(MeshBuilder::Box({0.04f, 0.22f, 0.1f}),
              At({side * W * 0.32f, s.deckY + 0.11f, s.rearZ + 0.28f}));
      b.Add(MeshBuilder::RoundedBox({W * 0.92f, 0.04f, 0.3f}, 0.015f),
            At({0, s.deckY + 0.24f, s.rearZ + 0.26f}, 0.12f));
      break;
  }
  return Share(b, "Own Spoiler");
}

// Add-on spoilers: a tall wing, a mid wing and a low lip, with their material layout.
void AddOnSpoilers(CarMeshes& m, const CarBodySpec& spec) {
  const float W = spec.width;
  MeshBuilder gt;
  // Heights start at 0 because the origin is the mounting point on the deck. The end plates are
  // centred on the blade's tips, at 0.47 W, and the posts reach slightly into the blade to hide
  // the joint.
  for (float side : {-1.f, 1.f}) {
    gt.Add(MeshBuilder::Box({0.04f, 0.32f, 0.12f}), At({side * W * 0.3f, 0.16f, 0}), 0);
    gt.Add(MeshBuilder::Box({0.02f, 0.14f, 0.36f}), At({side * W * 0.47f, 0.34f, 0}), 1);
  }
  gt.Add(MeshBuilder::RoundedBox({W * 0.94f, 0.045f, 0.34f}, 0.02f), At({0, 0.33f, 0}, 0.14f), 2);
  m.spoilers[0] = Share(gt, "Spoiler 0");

  MeshBuilder mid;
  for (float side : {-1.f, 1.f})
    mid.Add(MeshBuilder::Box({0.05f, 0.16f, 0.1f}), At({side * W * 0.28f, 0.08f, 0}), 0);
  mid.Add(MeshBuilder::RoundedBox({W * 0.86f, 0.04f, 0.26f}, 0.015f), At({0, 0.17f, 0}, 0.1f), 1);
  m.spoilers[1] = Share(mid, "Spoiler 1");

  MeshBuilder lip;
  lip.Add(MeshBuilder::Box({W * 0.84f, 0.05f, 0.16f}), At({0, 0.03f, 0}, 0.35f), 0);
  lip.Add(MeshBuilder::Box({W * 0.8f, 0.02f, 0.04f}), At({0, 0.005f, 0.08f}), 1);
  m.spoilers[2] = Share(lip, "Spoiler 2");
}

void AddOnScoops(CarMeshes& m, const CarBodySpec& spec) {
  // Side profile in z and y: flat underneath, rising from the front to 0.09 at the rear.
  const std::vector<vec2> wedge{{0.25f, 0.f}, {-0.25f, 0.f}, {-0.25f, 0.09f}, {0.1f, 0.03f}};
  MeshBuilder left, right, bonnet, roof;
  // The sideways offset is part of each mesh, so both halves can use one mounting point on the
  // centre line.
  left.Add(MeshBuilder::Extrude(wedge, 0.22f, Axis::X), At({-spec.width * 0.16f, 0, 0}));
  right.Add(MeshBuilder::Extrude(wedge, 0.22f, Axis::X), At({spec.width * 0.16f, 0, 0}));
  bonnet.Add(MeshBuilder::Extrude(wedge, 0.5f, Axis::X), mat4(1.f), 0);
  // The second slot covers the opening, at the rear of the bonnet scoop but at the front of the
  // roof scoop.
  bonnet.Add(MeshBuilder::Box({0.4f, 0.06f, 0.02f}), At({0, 0.05f, -0.26f}), 1);
  roof.Add(MeshBuilder::RoundedBox({0.34f, 0.12f, 0.45f}, 0.04f), At({0, 0.06f, 0}), 0);
  roof.Add(MeshBuilder::Box({0.26f, 0.07f, 0.02f}), At({0, 0.06f, 0.225f}), 1);
  m.scoopLeft = Share(left, "Scoop 0 Left");
  m.scoopRight = Share(right, "Scoop 0 Right");
  m.scoopBonnet = Share(bonnet, "Scoop 1");
  m.scoopRoof = Share(roof, "Scoop 2");
}

void AddWheel(CarMeshes& m, const CarBodySpec& spec) {
  const float r = spec.wheelRadius, w = r * 0.72f;
  // Pairs of radius and position along the axle, from one bead over the tread to the other. The
  // bore at 0.64 r stays open and the rim, at 0.66 r, overlaps it and closes the gap.
  const std::vector<vec2> profile{{r * 0.64f, -w * 0.5f}, {r * 0.93f, -w * 0.5f},
                                  {r, -w * 0.32f},        {r, w * 0.32f},
                                  {r * 0.93f, w * 0.5f},  {r * 0.64f, w * 0.5f}};
  // Lathed around Y, then turned so the axle is the X axis.
  const mat4 toAxle = glm::rotate(mat4(1.f), glm::half_pi<float>(), vec3(0, 0, 1));
  MeshBuilder tyre;
  tyre.Add(MeshBuilder::Lathe(profile, 28), toAxle);
  m.tyre = Share(tyre, "Tyre");

  MeshBuilder rim;
  rim.Add(MeshBuilder::Cylinder(r * 0.66f, w * 0.62f, 24), toAxle);
  rim.Add(MeshBuilder::Cylinder(r * 0.16f, w * 0.8f, 12), toAxle);
  for (int i = 0; i < 5; ++i) {  // spokes on both faces, so one rim fits either side
    const float a = glm::two_pi<float>() * static_cast<float>(i) / 5.f;
    for (float face : {-1.f, 1.f}) {
      const mat4 spoke = glm::rotate(At({face * w * 0.36f, 0, 0}), a, vec3(1, 0, 0));
      // Read right to left: the spoke is pushed outwards to span 0.05 r to 0.55 r, turned by its
      // multiple of 72 degrees, then moved to the wheel's face. Turning before pushing out would
      // stack all five in one direction.
      rim.Add(MeshBuilder::Box({0.03f, r * 0.5f, 0.06f}), spoke * At({0, r * 0.3f, 0}));
    }
  }
  m.rim = Share(rim, "Rim");
}

void AddDriver(CarMeshes& m) {
  MeshBuilder body;
  // The negative pitch leans the torso back, while the arms' positive pitch lowers the hands.
  body.Add(MeshBuilder::RoundedBox({0.4f, 0.5f, 0.24f}, 0.08f), At({0, 0.3f, -0.05f}, -0.15f));
  body.Add(MeshBuilder::Cylinder(0.06f, 0.12f, 10), At({0, 0.6f, -0.02f}));  // neck
  for (float side : {-1.f, 1.f})  // arms reaching for the wheel
    body.Add(MeshBuilder::Box({0.09f, 0.09f, 0.45f}), At({side * 0.2f, 0.42f, 0.16f}, 0.45f));
  m.driverBody = Share(body, "Driver Body");
  // Divisions of the helmet sphere, finest first. The radius stays the same, so changing level
  // does not alter its size.
  const int detail[3][2] = {{24, 16}, {12, 8}, {8, 5}};
  for (int lod = 0; lod < 3; ++lod) {
    MeshBuilder h;
    h.Add(MeshBuilder::Sphere(0.14f, detail[lod][0], detail[lod][1]));
    m.helmets[static_cast<std::size_t>(lod)] = Share(h, "Helmet");
  }
  MeshBuilder visor;
  // Centred on the helmet's origin, not the torso's; its front reaches 0.145, just outside the
  // 0.14 sphere.
  visor.Add(MeshBuilder::RoundedBox({0.2f, 0.08f, 0.06f}, 0.025f), At({0, 0.01f, 0.115f}));
  m.visor = Share(visor, "Visor");
}

}  // namespace

// The local s refers to the shape stored inside the result, so that shape must stay in place and
// unchanged until all parts are built.
CarMeshes CarMeshes::For(VehicleCategory category, const CarBodySpec& spec, const CarFeatures& f) {
  CarMeshes m;
  m.shape = CarBodyShape::For(category, spec);
  const CarBodyShape& s = m.shape;
  // The seat lies 45 % of the roof's length behind its front edge, at most 0.6: a roof of 1.0
  // gives 0.45, one of 1.6 gives 0.6.
  m.driverSeat = {-s.glassWidth * 0.24f, spec.clearance + 0.22f,
                  s.roofFrontZ - std::min(0.6f, (s.roofFrontZ - s.roofRearZ) * 0.45f)};
  // Low cars seat the driver lower, so the helmet stays under the roof.
  m.driverSeat.y = std::min(m.driverSeat.y, s.roofY - 0.95f);
  // Applied last, so the floor wins over the roof limit. With a roof at 1.1 and clearance 0.12,
  // the height goes from 0.34 to 0.15 and back up to 0.17.
  m.driverSeat.y = std::max(m.driverSeat.y, spec.clearance + 0.05f);
  const float bonnetZ = (s.cowlZ + s.frontZ) * 0.5f;
  // Sunk by 0.01 so the scoop's flat base does not hover over the sloping bonnet.
  m.bonnetScoopAt = {0, TopAt(s, bonnetZ) - 0.01f, bonnetZ};
  m.roofScoopAt = {0, s.roofY + 0.01f, s.roofFrontZ - 0.35f};
  const float spoilerZ = s.rearZ + 0.3f;
  m.spoilerAt = {0, TopAt(s, spoilerZ), spoilerZ};
  // In the middle of the dashboard's face, towards the driver.
  m.gearDisplayAt = {0.f, s.beltY - 0.04f, s.cowlZ - 0.37f};

  const CarBodyStyle style = CarBodyStyle::For(category, spec);
  MeshBuilder body, cabin, glass, heads, tails;
  AddBody(body, s, spec, f, style);
  AddCabin(cabin, s, spec, style);
  AddLamps(glass, heads, tails, s, spec, f, style);
  m.body = Share(body, "Body");
  // Comes from the same builder as the visible body, so it must follow the AddBody call.
  m.bodyShadow = std::make_shared<Mesh>(body.BuildCoarse("Body Shadow"));
  m.cabin = Share(cabin, "Cabin");
  m.lampGlass = Share(glass, "Lamp Glass");
  m.headLamps = Share(heads, "Head Lamps");
  m.tailLamps = Share(tails, "Tail Lamps");
  m.ownSpoiler = OwnSpoilerMesh(s, spec, f.ownSpoiler);
  AddOnSpoilers(m, spec);
  AddOnScoops(m, spec);
  AddWheel(m, spec);
  AddDriver(m);
  // The blob reaches 0.25 past each side and 0.3 past each end.
  m.shadow = std::make_shared<Mesh>(MeshBuilder::Plane({spec.width + 0.5f, spec.length + 0.6f}));
  return m;
}

}  // namespace gh
