/*
 * Makes the looks of traffic vehicles and walkers in code. Each body is assembled from a row of
 * proportions into a full and a far mesh, and the public functions return models whose `build`
 * callbacks add a child object drawing those meshes. Meshes and materials are made once per call
 * to Bodies or Walkers and shared by everything built from its result. The callbacks hold them by
 * shared pointer, so they last as long as a model does.
 */
#include "content/scenes/drive/TrafficModels.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace gh {

namespace {
using glm::vec3;
using glm::vec4;

// Material slots of a body mesh. They must match the order of the list given to
// SetSharedMaterials.
constexpr int kPaint = 0, kTrim = 1, kLamps = 2;

glm::mat4 At(vec3 p, vec3 scale = vec3(1.f)) {
  return glm::scale(glm::translate(glm::mat4(1.f), p), scale);
}

// Proportions of one body, in metres (width, height, length).
struct Shape {
  const char* name;
  vec3 size;
  float cabinStart;  // of the length, from the rear, where the cabin begins (0..1)
  float cabinEnd;
  float cabinHeight;  // of the height
  float mass;
  float weight;
  // Affects only the cabin's inset and the rounding of its corners; where the cabin sits comes
  // from cabinStart and cabinEnd.
  bool boxy;  // vans, buses, lorries: cabin over the whole body
};

// A row's position also selects its meshes in Shared, whose arrays take their length from this
// table.
constexpr std::array<Shape, 7> kShapes{{
    {"Hatchback", {1.75f, 1.5f, 3.95f}, 0.08f, 0.72f, 0.45f, 1100.f, 3.f, false},
    {"Sedan", {1.82f, 1.45f, 4.65f}, 0.22f, 0.72f, 0.42f, 1400.f, 4.f, false},
    {"Suv", {1.95f, 1.8f, 4.8f}, 0.1f, 0.75f, 0.45f, 1900.f, 2.f, false},
    {"Van", {2.f, 2.3f, 5.2f}, 0.f, 0.82f, 0.6f, 2300.f, 1.2f, true},
    {"Pickup", {2.f, 1.85f, 5.4f}, 0.42f, 0.78f, 0.42f, 2100.f, 1.f, false},
    {"Bus", {2.55f, 3.1f, 11.5f}, 0.f, 1.f, 0.62f, 11000.f, 0.35f, true},
    {"Lorry", {2.5f, 3.4f, 9.f}, 0.f, 0.24f, 0.6f, 9000.f, 0.5f, true},
}};

// Where a car's body is drawn with its stand-in: boxes for the rounded shells and six-sided
// wheels, the rounding being under a pixel there.
constexpr float kFarBody = 100.f;

// The two looks of one body: the model and its far stand-in.
struct BodyMeshes {
  Mesh full, far;
};

BodyMeshes BodyMesh(const Shape& shape) {
  const vec3 size = shape.size;
  // Taller bodies get larger wheels: 0.415 for the hatchback and 0.495 for the bus. The cap would
  // take effect from a height of 4.2 m.
  const float wheelR = std::min(0.34f + size.y * 0.05f, 0.55f);
  // For the sedan the wheel radius is 0.4125, the lower body 0.676 high and its underside at
  // 0.227. The cabin takes what remains, 0.547, so the whole comes to exactly 1.45.
  const float lowerH = size.y * (1.f - shape.cabinHeight) - wheelR * 0.4f;
  const float base = wheelR * 0.55f;
  MeshBuilder b;
  const vec3 lower{size.x, lowerH, size.z};
  b.Add(MeshBuilder::RoundedBox(lower, 0.12f, 2), MeshBuilder::Box(lower),
        At({0.f, base + lowerH * 0.5f, 0.f}), kPaint, vec4(1.f));
  const float cabinLen = size.z * (shape.cabinEnd - shape.cabinStart);
  // Fractions count from the rear at -Z. The sedan's 0.22 to 0.72 of 4.65 m gives a cabin 2.33
  // long, centred at -0.14.
  const float cabinZ = -size.z * 0.5f + size.z * (shape.cabinStart + shape.cabinEnd) * 0.5f;
  const float cabinH = size.y - base - lowerH;
  const float inset = shape.boxy ? 0.02f : 0.12f;
  const vec3 cabin{size.x - 2.f * inset, cabinH, cabinLen};
  b.Add(MeshBuilder::RoundedBox(cabin, shape.boxy ? 0.1f : 0.2f, 2), MeshBuilder::Box(cabin),
        At({0.f, base + lowerH + cabinH * 0.5f, cabinZ}), kPaint, vec4(1.f));
  // Windows: a dark band round the cabin.
  b.Add(MeshBuilder::Box({size.x - 2.f * inset + 0.02f, cabinH * 0.55f, cabinLen * 0.92f}),
        At({0.f, base + lowerH + cabinH * 0.52f, cabinZ}), kTrim, vec4(0.15f, 0.18f, 0.22f, 1.f));
  if (shape.cabinEnd < 0.5f) {  // a lorry: the cargo box behind the cab
    b.Add(MeshBuilder::Box({size.x, size.y - base - 0.1f, size.z * 0.72f}),
          At({0.f, base + (size.y - base) * 0.5f, size.z * 0.14f}), kPaint,
          vec4(0.9f, 0.9f, 0.9f, 1.f));
  }
  // Wheels.
  const Mesh wheel = MeshBuilder::Cylinder(wheelR, 0.28f, 12);
  const Mesh farWheel = MeshBuilder::Cylinder(wheelR, 0.28f, 6);
  // The cylinder stands along Y, so a quarter turn about Z lays its axis across the car.
  const glm::mat4 onSide = glm::rotate(glm::mat4(1.f), glm::radians(90.f), vec3(0.f, 0.f, 1.f));
  // Wheel centres sit 1.4 radii in from each end, which keeps the tyres within the body's length.
  // They are placed one radius up, so the wheels touch y = 0, the height of the model's origin.
  const float axle = size.z * 0.5f - wheelR * 1.4f;
  // The wheel is 0.28 wide and its centre 0.12 inside the flank, so it stands out by 2 cm.
  for (float x : {-size.x * 0.5f + 0.12f, size.x * 0.5f - 0.12f})
    for (float z : {-axle, axle})
      b.Add(wheel, farWheel, At({x, wheelR, z}) * onSide, kTrim, vec4(0.06f, 0.06f, 0.06f, 1.f));
  // Lamps: white-yellow in front, red behind.
  const Mesh lamp = MeshBuilder::Box({0.32f, 0.14f, 0.06f});
  // Lamps sink 1 cm into the body's ends and stand out 5 cm. Front and rear share one material
  // slot and differ by the colour given with the part.
  for (float x : {-size.x * 0.36f, size.x * 0.36f}) {
    b.Add(lamp, At({x, base + lowerH * 0.7f, size.z * 0.5f + 0.02f}), kLamps,
          vec4(1.f, 0.95f, 0.8f, 1.f));
    b.Add(lamp, At({x, base + lowerH * 0.75f, -size.z * 0.5f - 0.02f}), kLamps,
          vec4(1.f, 0.08f, 0.05f, 1.f));
  }
  const std::string name = std::string("Traffic") + shape.name;
  return {b.Build(name), b.BuildCoarse(name + " Far")};
}

std::shared_ptr<Material> Paint(vec4 colour, float metallic, float gloss) {
  auto m = std::make_shared<Material>(ShaderKind::Standard, "TrafficPaint");
  m->SetColor("_Color", colour);
  m->SetFloat("_Metallic", metallic);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

struct Shared {
  std::array<std::shared_ptr<Mesh>, kShapes.size()> meshes, far;
  std::array<std::shared_ptr<Material>, TrafficModels::kPaintCount> paints;
  std::shared_ptr<Material> trim;
  std::shared_ptr<Material> lamps;
};

std::shared_ptr<Shared> MakeShared(bool night) {
  auto shared = std::make_shared<Shared>();
  for (std::size_t i = 0; i < kShapes.size(); ++i) {
    BodyMeshes looks = BodyMesh(kShapes[i]);
    shared->meshes[i] = std::make_shared<Mesh>(std::move(looks.full));
    shared->far[i] = std::make_shared<Mesh>(std::move(looks.far));
  }
  // The list has to keep in step with kPaintCount: a smaller count does not compile, a larger one
  // leaves the added paints at zero.
  const vec4 colours[TrafficModels::kPaintCount] = {
      {0.85f, 0.86f, 0.88f, 1.f}, {0.08f, 0.08f, 0.1f, 1.f}, {0.55f, 0.05f, 0.06f, 1.f},
      {0.1f, 0.22f, 0.5f, 1.f},   {0.45f, 0.47f, 0.5f, 1.f}, {0.12f, 0.32f, 0.18f, 1.f},
      {0.9f, 0.72f, 0.12f, 1.f},  {0.62f, 0.55f, 0.45f, 1.f}};
  // Odd entries are the more metallic ones, at 0.6 against 0.2.
  for (int i = 0; i < TrafficModels::kPaintCount; ++i)
    shared->paints[static_cast<std::size_t>(i)] = Paint(colours[i], i % 2 ? 0.6f : 0.2f, 0.7f);
  shared->trim = Paint(vec4(1.f), 0.1f, 0.8f);
  shared->lamps = std::make_shared<Material>(ShaderKind::Unlit, "TrafficLamps");
  // Values above 1 at night make the lamps brighter than plain white.
  shared->lamps->SetColor("_Color",
                          night ? vec4(1.6f, 1.5f, 1.3f, 1.f) : vec4(0.9f, 0.9f, 0.9f, 1.f));
  return shared;
}
}  // namespace

std::vector<TrafficBodyModel> TrafficModels::Bodies(bool night) {
  const std::shared_ptr<Shared> shared = MakeShared(night);
  std::vector<TrafficBodyModel> bodies;
  for (std::size_t i = 0; i < kShapes.size(); ++i) {
    const Shape& shape = kShapes[i];
    TrafficBodyModel model;
    model.name = shape.name;
    model.size = shape.size;
    model.mass = shape.mass;
    model.weight = shape.weight;
    // Captures by value, because the callback runs after this loop and function have ended. The
    // index picks the same row's meshes again.
    model.build = [shared, i](Object& root, int paint) {
      Object& body = root.GetScene().CreateObject("Body", &root);
      // A paint number past the last wraps round to the first.
      const auto p = static_cast<std::size_t>(paint) % shared->paints.size();
      MeshRenderer& r = body.AddComponent<MeshRenderer>(shared->meshes[i]);
      r.SetSharedMaterials({shared->paints[p], shared->trim, shared->lamps});
      r.SetFarMesh(shared->far[i], kFarBody);
    };
    bodies.push_back(std::move(model));
  }
  return bodies;
}

std::vector<PedestrianModel> TrafficModels::Walkers() {
  struct Outfit {
    vec4 top, legs;
  };
  const Outfit outfits[4] = {{{0.7f, 0.12f, 0.1f, 1.f}, {0.1f, 0.12f, 0.2f, 1.f}},
                             {{0.85f, 0.85f, 0.8f, 1.f}, {0.25f, 0.22f, 0.2f, 1.f}},
                             {{0.15f, 0.4f, 0.6f, 1.f}, {0.08f, 0.08f, 0.08f, 1.f}},
                             {{0.9f, 0.6f, 0.1f, 1.f}, {0.3f, 0.3f, 0.35f, 1.f}}};
  // One material serves all outfits, since the clothes' colours are built into the meshes.
  auto material = std::make_shared<Material>(ShaderKind::Standard, "Walker");
  material->SetFloat("_Glossiness", 0.2f);
  std::vector<std::shared_ptr<Mesh>> meshes;
  for (const Outfit& o : outfits) {
    MeshBuilder b;
    // The legs reach 0.855 and the torso starts at 0.845, so they overlap by 1 cm. The head's top
    // is at 1.77, just under the height given below.
    b.Add(MeshBuilder::Cylinder(0.16f, 0.85f, 8), At({0.f, 0.43f, 0.f}), 0, o.legs);
    b.Add(MeshBuilder::Cylinder(0.22f, 0.65f, 8), At({0.f, 1.17f, 0.f}), 0, o.top);
    b.Add(MeshBuilder::Sphere(0.13f, 10, 8), At({0.f, 1.64f, 0.f}), 0,
          vec4(0.86f, 0.68f, 0.55f, 1.f));
    meshes.push_back(std::make_shared<Mesh>(b.Build("Walker")));
  }
  PedestrianModel model;
  model.height = 1.78f;
  // Follows the number of outfits, so a new one needs only its row and the array's size.
  model.looks = static_cast<int>(meshes.size());
  // Copies the list of pointers, which keeps the meshes and the material alive after this function
  // returns. A look past the last wraps round.
  model.build = [meshes, material](Object& root, int look) {
    Object& figure = root.GetScene().CreateObject("Figure", &root);
    figure.AddComponent<MeshRenderer>(meshes[static_cast<std::size_t>(look) % meshes.size()],
                                      material);
  };
  return {model};
}

}  // namespace gh
