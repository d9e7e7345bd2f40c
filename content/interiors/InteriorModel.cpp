/*
 * Turns a vehicle category and the cabin's measurements into a small tree of objects under the
 * car. Build picks a style from a table, merges simple boxes, bars and cylinders into one mesh per
 * part, and hangs each part below a new "Interior" object. Parts are modelled directly in car
 * space, except the steering wheel, which has its own origin so that it can be turned. The same
 * few numbers (driver's x, seat z, belt height) place the seats, dials, pedals, wheel and eye
 * point, so moving one of them moves everything that must line up with it.
 */
#include "content/interiors/InteriorModel.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "customisation/SteeringWheelTurn.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace gh {

namespace {

enum class SeatKind { Bench, Comfort, Bucket, Race };

// StyleOf fills this by position, not by name, so a field that is added, removed or moved here
// needs the same change in each of its initialisers.
struct InteriorStyle {
  glm::vec4 upholstery, trim, accent;
  float accentMetallic, accentGloss;
  SeatKind front;
  int rearSeats;      // 0 none, 1 a bench, 2 two single seats
  float seatRaise;    // SUVs sit high
  float wheelRadius;  // steering wheel
  int wheelSpokes;    // 2, 3 or 4
  bool flatBottom;
  int gauges;
  bool rollBar;
};

// Sedan shares its branch with default, so a category without a case of its own still gets a
// complete style.
InteriorStyle StyleOf(VehicleCategory category) {
  switch (category) {
    case VehicleCategory::Hatchback:
      return {{0.34f, 0.35f, 0.40f, 1},
              {0.12f, 0.12f, 0.13f, 1},
              {0.7f, 0.7f, 0.72f, 1},
              0.8f,
              0.6f,
              SeatKind::Comfort,
              1,
              0.f,
              0.18f,
              3,
              false,
              2,
              false};
    case VehicleCategory::Luxury:
      return {{0.55f, 0.36f, 0.20f, 1},
              {0.15f, 0.10f, 0.08f, 1},
              {0.42f, 0.22f, 0.10f, 1},
              0.1f,
              0.9f,
              SeatKind::Comfort,
              2,
              0.f,
              0.19f,
              4,
              false,
              3,
              false};
    case VehicleCategory::Classic:
      return {{0.55f, 0.08f, 0.06f, 1},
              {0.80f, 0.75f, 0.65f, 1},
              {0.9f, 0.9f, 0.92f, 1},
              1.f,
              0.95f,
              SeatKind::Bench,
              1,
              0.f,
              0.22f,
              2,
              false,
              2,
              false};
    case VehicleCategory::Suv:
      return {{0.22f, 0.22f, 0.23f, 1},
              {0.08f, 0.08f, 0.09f, 1},
              {0.55f, 0.55f, 0.58f, 1},
              0.7f,
              0.5f,
              SeatKind::Comfort,
              1,
              0.12f,
              0.20f,
              4,
              false,
              2,
              false};
    case VehicleCategory::Sport:
      return {{0.10f, 0.10f, 0.11f, 1},
              {0.06f, 0.06f, 0.07f, 1},
              {0.75f, 0.08f, 0.06f, 1},
              0.3f,
              0.8f,
              SeatKind::Bucket,
              0,
              0.f,
              0.17f,
              3,
              false,
              3,
              false};
    case VehicleCategory::SuperSport:
      return {{0.07f, 0.07f, 0.08f, 1},
              {0.16f, 0.16f, 0.18f, 1},
              {0.95f, 0.45f, 0.05f, 1},
              0.2f,
              0.8f,
              SeatKind::Race,
              0,
              0.f,
              0.16f,
              3,
              true,
              1,
              true};
    case VehicleCategory::Sedan:
    default:
      return {{0.60f, 0.55f, 0.45f, 1},
              {0.20f, 0.19f, 0.18f, 1},
              {0.72f, 0.72f, 0.74f, 1},
              0.8f,
              0.6f,
              SeatKind::Comfort,
              1,
              0.f,
              0.19f,
              4,
              false,
              2,
              false};
  }
}

// Each call makes a new material, so interiors built by separate calls share no colours, and
// tinting one leaves the others alone.
std::shared_ptr<Material> MakeMaterial(const std::string& name, glm::vec4 colour, float metallic,
                                       float gloss, ShaderKind shader = ShaderKind::Standard) {
  auto m = std::make_shared<Material>(shader, name);
  m->SetColor("_Color", colour);
  m->SetFloat("_Metallic", metallic);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

// Products of these matrices apply from right to left: At(p) * RotX(a) tilts a part about its own
// origin first and then moves it to p.
glm::mat4 At(glm::vec3 p) {
  return glm::translate(glm::mat4(1.f), p);
}
glm::mat4 RotX(float degrees) {
  return glm::rotate(glm::mat4(1.f), glm::radians(degrees), glm::vec3(1, 0, 0));
}

// A bar of square section `thickness` from `a` to `b`.
Mesh Bar(glm::vec3 a, glm::vec3 b, float thickness) {
  const glm::vec3 d = b - a;
  const float length = glm::length(d);
  Mesh m = MeshBuilder::Box({thickness, thickness, length});
  const glm::vec3 z = d / std::max(length, 1e-4f);
  // The helper axis must not be nearly parallel to the bar, or the cross product below shrinks
  // towards zero. A vertical bar with z = (0,1,0) therefore takes up = (1,0,0), which gives x =
  // (0,0,1) and y = (1,0,0).
  const glm::vec3 up = std::abs(z.y) > 0.95f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  const glm::vec3 x = glm::normalize(glm::cross(up, z));
  const glm::vec3 y = glm::cross(z, x);
  // The box is long in its local Z, so the third column carries the bar's direction. The last
  // column puts the box's centre on the midpoint of the two ends.
  glm::mat4 basis(glm::vec4(x, 0), glm::vec4(y, 0), glm::vec4(z, 0), glm::vec4((a + b) * 0.5f, 1));
  MeshBuilder::Transform(m, basis);
  return m;
}

// One seat at its floor point, facing +Z: cushion, backrest, headrest and side bolsters.
void AddSeat(MeshBuilder& b, glm::vec3 at, float width, SeatKind kind) {
  // A race seat counts as a bucket too, so it gets the narrower back and the bolsters below.
  const bool race = kind == SeatKind::Race, bucket = kind == SeatKind::Bucket || race;
  const float cushionY = race ? 0.14f : 0.30f, depth = 0.5f;
  b.Add(MeshBuilder::RoundedBox({width, 0.12f, depth}, 0.04f), At(at + glm::vec3(0, cushionY, 0)));
  const float backHeight = race ? 0.85f : kind == SeatKind::Bench ? 0.55f : 0.62f;
  // A frame hinged at the rear edge of the cushion. The negative angle leans its up axis towards
  // -Z, away from the way the seat faces, and whatever is placed through `back` leans with it. A
  // comfort headrest 0.74 up this axis ends about 0.18 behind the hinge.
  const glm::mat4 back =
      At(at + glm::vec3(0, cushionY + 0.04f, -depth * 0.5f)) * RotX(race ? -22.f : -14.f);
  b.Add(MeshBuilder::RoundedBox({width * (bucket ? 0.9f : 1.f), backHeight, 0.12f}, 0.05f),
        back * At({0, backHeight * 0.5f, 0}));
  // Bench and race backs get no separate headrest; the race back is taller instead, 0.85 against
  // 0.62.
  if (kind == SeatKind::Comfort || kind == SeatKind::Bucket)
    b.Add(MeshBuilder::RoundedBox({width * 0.5f, 0.17f, 0.1f}, 0.04f),
          back * At({0, backHeight + 0.12f, 0}));
  // The upper bolsters go through `back` so that they follow its lean, while the lower ones sit on
  // the level cushion. At a width of 0.5 their centres are 0.24 from the middle, so each wraps the
  // cushion's edge from 0.20 to 0.28.
  if (bucket) {
    for (float side : {-1.f, 1.f}) {
      b.Add(MeshBuilder::RoundedBox({0.08f, backHeight * 0.7f, 0.16f}, 0.03f),
            back * At({side * width * 0.48f, backHeight * 0.4f, 0.05f}));
      b.Add(MeshBuilder::RoundedBox({0.08f, 0.1f, depth * 0.9f}, 0.03f),
            At(at + glm::vec3(side * width * 0.48f, cushionY + 0.08f, 0)));
    }
  }
}

// Rim, spokes and hub in the wheel's own space (facing -Z, turning about +Z); submesh 0
// is the grip, submesh 1 the spokes and hub.
Mesh SteeringWheelMesh(float radius, int spokes, bool flatBottom) {
  MeshBuilder b;
  Mesh rim = MeshBuilder::Torus(radius, 0.018f, 40, 10);
  // The ring is made around the Y axis, and a quarter turn brings that axis onto Z, about which
  // the wheel rotates. The hub needs the same turn.
  MeshBuilder::Transform(rim, RotX(90.f));
  if (flatBottom) {
    // Points below the cut are lifted onto it, which squashes the lower arc flat. With a radius of
    // 0.16 the cut is at y = -0.125. The normals must be worked out again because the surface has
    // changed shape.
    for (glm::vec3& p : rim.positions) p.y = std::max(p.y, -radius * 0.78f);
    rim.RecalculateNormals();
  }
  b.Add(rim, glm::mat4(1.f), 0);
  // Angles run anticlockwise from +X. The two-spoke pair droops by 12 degrees on both sides, and a
  // count other than 2 or 3 gets the four-spoke layout.
  const std::vector<float> angles = spokes == 2   ? std::vector<float>{-12.f, 192.f}
                                    : spokes == 3 ? std::vector<float>{0.f, 180.f, 270.f}
                                                  : std::vector<float>{-30.f, 30.f, 150.f, 210.f};
  for (float a : angles) {
    const glm::vec3 dir(std::cos(glm::radians(a)), std::sin(glm::radians(a)), 0.f);
    // Spokes start inside the hub, whose radius is 0.055, and end within the thickness of the rim,
    // so neither joint shows a gap.
    b.Add(Bar(dir * 0.04f, dir * (radius - 0.01f), 0.022f), glm::mat4(1.f), 1);
  }
  Mesh hub = MeshBuilder::Cylinder(0.055f, 0.05f, 20, true);
  MeshBuilder::Transform(hub, RotX(90.f));
  b.Add(hub, glm::mat4(1.f), 1);
  return b.Build("Steering wheel");
}

// Material i paints submesh i, so the list has to follow the submesh numbers given to
// MeshBuilder::Add. The mesh is taken by value and moved into the renderer's shared pointer, so
// the caller keeps no copy to edit.
Object& AddPart(Object& parent, const std::string& name, Mesh mesh,
                std::vector<std::shared_ptr<Material>> materials) {
  Object& o = parent.GetScene().CreateObject(name, &parent);
  auto& r = o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)));
  r.SetSharedMaterials(std::move(materials));
  r.SetShadowCasting(ShadowCasting::Off);
  return o;
}

}  // namespace

InteriorFit InteriorFit::FromBody(float width, float height, float wheelbase, float clearance,
                                  float groundY) {
  InteriorFit f;
  // Height is measured from the ground, so clearance raises the floor but not the roof. A body 1.8
  // wide and 1.45 high with a wheelbase of 2.7 and a clearance of 0.15 gives floor 0.27, belt
  // 0.825, roof 1.38, half width 0.81, dash 0.9 and rear -1.2. The driver's side keeps its
  // default.
  f.floorY = groundY + clearance + 0.12f;
  f.roofY = groundY + height - 0.07f;
  f.beltY = f.floorY + (f.roofY - f.floorY) * 0.5f;
  f.halfWidth = width * 0.5f - 0.09f;
  f.dashZ = wheelbase * 0.5f - 0.45f;
  f.rearZ = -wheelbase * 0.5f + 0.15f;
  return f;
}

InteriorLayout InteriorModel::Build(Object& car, VehicleCategory category, const InteriorFit& fit,
                                    std::span<WheelCollider* const> steeredWheels) {
  const InteriorStyle style = StyleOf(category);
  Scene& scene = car.GetScene();
  // Each call creates another "Interior" object; an earlier one is neither looked for nor
  // replaced.
  Object& root = scene.CreateObject("Interior", &car);
  const auto upholstery = MakeMaterial("Interior upholstery", style.upholstery, 0.f, 0.25f);
  const auto trim = MakeMaterial("Interior trim", style.trim, 0.05f, 0.35f);
  const auto accent =
      MakeMaterial("Interior accent", style.accent, style.accentMetallic, style.accentGloss);
  const auto dial =
      MakeMaterial("Gauge face", {0.92f, 0.92f, 0.88f, 1}, 0.f, 0.5f, ShaderKind::Unlit);
  const auto needle =
      MakeMaterial("Gauge needle", {0.95f, 0.15f, 0.1f, 1}, 0.f, 0.5f, ShaderKind::Unlit);

  // The driver's side is reduced to a sign, so its size does not matter and zero counts as right.
  const float hw = fit.halfWidth, side = fit.driverSide < 0 ? -1.f : 1.f;
  const float driverX = side * hw * 0.48f;
  const float seatZ = fit.dashZ - 0.95f;
  // The raise lifts the seats and the eye point in full and the steering wheel by half. Console,
  // pedals and shell stay on fit.floorY.
  const float floorY = fit.floorY + style.seatRaise;

  // --- seats
  MeshBuilder seats;
  // One bench spans both front places; otherwise two seats stand at the same 0.48 offset that
  // gives driverX, so the driver's seat is in line with the wheel and dials.
  if (style.front == SeatKind::Bench) {
    AddSeat(seats, {0, floorY, seatZ}, hw * 1.7f, SeatKind::Bench);
  } else {
    for (float s : {-1.f, 1.f}) AddSeat(seats, {s * hw * 0.48f, floorY, seatZ}, 0.5f, style.front);
  }
  // The rear row sits 0.9 behind the front one, or further forward when the cabin ends sooner, and
  // is left out unless at least 0.6 separates them. With a FromBody fit, a wheelbase of 2.7 gives
  // -0.75 against a limit of -0.65, so it fits; 2.5 gives -0.65 against -0.75, so it is dropped.
  const float rearSeatZ = std::max(fit.rearZ + 0.45f, seatZ - 0.9f);
  if (style.rearSeats == 1 && rearSeatZ < seatZ - 0.6f)
    AddSeat(seats, {0, floorY, rearSeatZ}, hw * 1.75f, SeatKind::Bench);
  if (style.rearSeats == 2 && rearSeatZ < seatZ - 0.6f)
    for (float s : {-1.f, 1.f})
      AddSeat(seats, {s * hw * 0.46f, floorY, rearSeatZ}, 0.52f, SeatKind::Comfort);
  AddPart(root, "Seats", seats.Build("Seats"), {upholstery});

  // --- dashboard, gauges, console, pedals
  MeshBuilder dash;
  dash.Add(MeshBuilder::RoundedBox({hw * 2.f, 0.26f, 0.5f}, 0.06f),
           At({0, fit.beltY - 0.08f, fit.dashZ - 0.1f}), 0);
  dash.Add(MeshBuilder::RoundedBox({0.42f, 0.1f, 0.22f}, 0.04f),
           At({driverX, fit.beltY + 0.07f, fit.dashZ - 0.22f}), 0);  // the cowl over the dials
  dash.Add(MeshBuilder::Box({0.24f, 0.24f, fit.dashZ - seatZ}),
           At({0, fit.floorY + 0.12f, (fit.dashZ + seatZ) * 0.5f - 0.05f}), 0);  // console
  dash.Add(MeshBuilder::Box({hw * 1.9f, 0.025f, 0.05f}),
           At({0, fit.beltY - 0.02f, fit.dashZ - 0.36f}), 1);
  // The console's top is 0.24 above the floor. A lever 0.18 long centred at 0.33 therefore stands
  // exactly on it, with the knob over its upper end.
  dash.Add(MeshBuilder::Cylinder(0.012f, 0.18f, 8), At({0.f, fit.floorY + 0.33f, seatZ + 0.42f}),
           1);
  dash.Add(MeshBuilder::Sphere(0.03f, 12, 8), At({0.f, fit.floorY + 0.43f, seatZ + 0.42f}), 1);
  for (int p = 0; p < 3; ++p)
    dash.Add(MeshBuilder::Box({0.05f, 0.08f, 0.015f}),
             At({driverX + (p - 1) * 0.09f, fit.floorY + 0.1f, fit.dashZ - 0.02f}), 0);
  AddPart(root, "Dashboard", dash.Build("Dashboard"), {trim, accent});

  MeshBuilder dials;
  for (int g = 0; g < style.gauges; ++g) {
    // Centres the row on the driver whatever the count: three dials sit at -0.12, 0 and 0.12, two
    // at -0.06 and 0.06, and a single one at 0.
    const float x = driverX + (static_cast<float>(g) - (style.gauges - 1) * 0.5f) * 0.12f;
    Mesh face = MeshBuilder::Cylinder(0.05f, 0.005f, 24);
    MeshBuilder::Transform(face, At({x, fit.beltY + 0.05f, fit.dashZ - 0.335f}) * RotX(90.f));
    dials.Add(face, glm::mat4(1.f), 0);
    // The needle's centre is 5 mm nearer the driver than the dial's. That puts it just in front of
    // the disc's surface instead of buried in it.
    dials.Add(Bar({x, fit.beltY + 0.05f, fit.dashZ - 0.34f},
                  {x + 0.03f, fit.beltY + 0.08f, fit.dashZ - 0.34f}, 0.005f),
              glm::mat4(1.f), 1);
  }
  AddPart(root, "Gauges", dials.Build("Gauges"), {dial, needle});

  // --- the cabin shell seen from inside: floor, doors, roof lining and pillars
  MeshBuilder shell;
  const float length = fit.dashZ - fit.rearZ, midZ = (fit.dashZ + fit.rearZ) * 0.5f;
  shell.Add(MeshBuilder::Box({hw * 2.f, 0.03f, length}), At({0, fit.floorY - 0.015f, midZ}));
  for (float s : {-1.f, 1.f}) {
    shell.Add(MeshBuilder::Box({0.06f, fit.beltY - fit.floorY, length}),
              At({s * hw, (fit.beltY + fit.floorY) * 0.5f, midZ}));
    // The pillars lean inwards and end at the roof's front and back edges. Their 0.55 and 0.35 are
    // repeated in roofFront and roofBack and must change together with them, or the roof parts
    // from its pillars.
    shell.Add(Bar({s * hw, fit.beltY, fit.dashZ}, {s * (hw - 0.06f), fit.roofY, fit.dashZ - 0.55f},
                  0.06f));
    shell.Add(Bar({s * hw, fit.beltY, fit.rearZ}, {s * (hw - 0.06f), fit.roofY, fit.rearZ + 0.35f},
                  0.08f));
    // The middle pillar depends on the style's rear seat count, not on whether the rear row found
    // room above.
    if (style.rearSeats > 0)
      shell.Add(Bar({s * hw, fit.beltY, seatZ - 0.35f},
                    {s * (hw - 0.05f), fit.roofY, seatZ - 0.35f}, 0.07f));
  }
  const float roofFront = fit.dashZ - 0.55f, roofBack = fit.rearZ + 0.35f;
  shell.Add(MeshBuilder::Box({hw * 2.f - 0.1f, 0.03f, roofFront - roofBack}),
            At({0, fit.roofY, (roofFront + roofBack) * 0.5f}));
  if (style.rollBar)
    for (float s : {-1.f, 1.f})
      shell.Add(Bar({s * (hw - 0.1f), fit.floorY, seatZ - 0.4f},
                    {s * (hw - 0.15f), fit.roofY - 0.05f, seatZ - 0.4f}, 0.05f));
  AddPart(root, "Shell", shell.Build("Cabin shell"), {trim});

  // --- steering column and wheel
  const glm::vec3 wheelAt(driverX, fit.beltY + 0.02f + style.seatRaise * 0.5f, fit.dashZ - 0.45f);
  MeshBuilder column;
  // The lower end lies inside the dashboard box, which hides where the column stops.
  column.Add(Bar(wheelAt + glm::vec3(0, -0.02f, 0.03f),
                 {driverX, fit.beltY - 0.1f, fit.dashZ - 0.15f}, 0.06f));
  AddPart(root, "SteeringColumn", column.Build("Steering column"), {trim});

  Object& wheel = AddPart(root, "SteeringWheel",
                          SteeringWheelMesh(style.wheelRadius, style.wheelSpokes, style.flatBottom),
                          {trim, accent});
  // This mesh is centred on its own origin, so unlike the other parts it has to be moved into
  // place. The 25 degree tilt turns its face up towards the driver.
  wheel.GetTransform().SetLocalPosition(wheelAt);
  wheel.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(25.f), glm::vec3(1, 0, 0)));
  auto& turn = wheel.AddComponent<SteeringWheelTurn>();
  for (WheelCollider* w : steeredWheels) turn.steeredWheels.emplace_back(w);

  InteriorLayout layout;
  layout.root.Reset(&root);
  layout.steeringWheel.Reset(&wheel);
  // A race seat's cushion is 0.16 lower, so the eye drops as well. In an SUV the raise of 0.12
  // brings the eye to 0.98 above the cabin floor.
  const float eyeAbove = style.front == SeatKind::Race ? 0.74f : 0.86f;
  layout.driverEye = {driverX, floorY + eyeAbove, seatZ - 0.12f};
  return layout;
}

}  // namespace gh
