// The "Lobby" scene's 3D set: rooms, stand, lights, reflections and the camera.
#include "content/scenes/LobbySet.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "content/scenes/RoomLightBake.h"
#include "lobby/CarManager.h"
#include "lobby/GarageCamera.h"
#include "lobby/LobbyManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ReflectionProbe.h"

namespace gh::lobby_scene {

namespace {

using glm::vec3;
using glm::vec4;

// The stand's mesh, collider, bake occluder and the car's resting point all derive from this, so
// they move together when it changes.
constexpr float kStandHeight = 0.12f;
// The ring's torus radius (3.42) and the stand's box sizes in the bake and the physics are
// separate literals; change them along with this one.
constexpr float kStandRadius = 3.4f;
constexpr float kGarageFarClip = 45.f;
// Also handed to the light bake, so moving it alters the bake's input as well as the opening view.
constexpr vec3 kCameraRest{-5.4f, 2.f, 6.2f};  // where the orbiting camera starts

// --- materials and meshes of the 3D set

std::shared_ptr<Material> Surface(std::string name, vec4 colour, float metallic, float gloss,
                                  ShaderKind kind = ShaderKind::Standard) {
  auto m = std::make_shared<Material>(kind, std::move(name));
  m->SetColor("_Color", colour);
  m->SetFloat("_Metallic", metallic);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

// The position is local to the parent. Each prop owns its mesh, while a material may be shared:
// the three ceiling strips use one.
Object& Prop(Scene& s, std::string name, Object* parent, Mesh mesh,
             std::shared_ptr<Material> material, vec3 position) {
  Object& o = s.CreateObject(std::move(name), parent);
  o.GetTransform().SetLocalPosition(position);
  o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), std::move(material));
  return o;
}

// The position is set before LookAt because the aim depends on where the lamp stands. `spot` is
// read for spot lights only, and only directional lights cast shadows, which leaves KeyLight as
// the set's one shadow caster.
Object& Lamp(Scene& s, std::string name, Object* parent, LightType type, vec3 position, vec3 lookAt,
             vec4 colour, float intensity, float range, float spot = 50.f) {
  Object& o = s.CreateObject(std::move(name), parent);
  o.GetTransform().SetLocalPosition(position);
  o.GetTransform().LookAt(lookAt);
  Light& light = o.AddComponent<Light>(type);
  light.SetColor(colour);
  light.SetIntensity(intensity);
  light.SetRange(range);
  if (type == LightType::Spot) light.SetSpotAngle(spot);
  light.SetCastsShadows(type == LightType::Directional);
  return o;
}

// A plane of the static room drawn unlit with its baked light; it casts no shadow.
Object& BakedProp(Scene& s, std::string name, Object* parent, const RoomLightBake& bake,
                  const glm::mat4& toWorld, glm::vec2 size, glm::ivec2 texels,
                  const BakedSurface& surface) {
  Mesh mesh = MeshBuilder::Plane(size);
  // The vertices go straight into world space and the object stays at zero, so the parents must
  // keep an identity transform. The same matrix and size feed the bake below, which keeps the
  // texels lined up with the plane.
  MeshBuilder::Transform(mesh, toWorld);
  // White leaves the baked texture untinted. The material's name is built here, before `name` is
  // moved away.
  auto material = Surface(name + " Light", kWhite, 0.f, 0.f, ShaderKind::Unlit);
  material->SetTexture("_MainTex", bake.Bake(toWorld, size, texels, surface));
  Object& o = Prop(s, std::move(name), parent, std::move(mesh), std::move(material), vec3(0));
  o.GetComponent<MeshRenderer>()->SetShadowCasting(ShadowCasting::Off);
  return o;
}

}  // namespace

// --- the 3D sets

void BuildGarageSet(Lobby& l, Object& root) {
  Scene& s = *l.scene;
  Object& set = s.CreateObject("GarageSet", &root);
  auto strip = Surface("Light Strip", {1.f, 0.96f, 0.9f, 1.f}, 0.f, 0.f, ShaderKind::Unlit);
  auto accent = Surface("Accent Strip", kAccent, 0.f, 0.f, ShaderKind::Unlit);

  // The floor and the walls facing the room, lit once by the stand's lights (built first).
  RoomLightBake bake(s, kCameraRest,
                     glm::mat3(vec3(kGarageSky[0]), vec3(kGarageSky[1]), vec3(kGarageSky[2])));
  // Occluders are given as centre and size. This wall is 0.3 thick around z = -9, so its inner
  // face is at -8.85, exactly where the BackWall plane is drawn; the side walls' faces at 10.85
  // either way match theirs too.
  bake.AddOccluder({0.f, 4.f, -9.f}, {40.f, 8.f, 0.3f});
  bake.AddOccluder({-11.f, 4.f, 3.f}, {0.3f, 8.f, 30.f});
  bake.AddOccluder({11.f, 4.f, 3.f}, {0.3f, 8.f, 30.f});
  // The same centres and sizes as the wall panels drawn further down; the two loops must stay in
  // step or the baked shadows no longer fit the panels.
  for (int i = 0; i < 5; ++i)
    bake.AddOccluder({-6.f + 3.f * static_cast<float>(i), 2.6f, -8.8f}, {2.6f, 4.f, 0.12f});
  bake.AddOccluder({0.f, kStandHeight * 0.5f, 0.f}, {4.8f, kStandHeight, 4.8f});
  const BakedSurface concrete{{0.16f, 0.165f, 0.17f, 1.f}, 0.1f, 0.55f};
  const BakedSurface wall{{0.09f, 0.095f, 0.11f, 1.f}, 0.f, 0.3f};
  // 256 texels over 40 units is 6.4 per unit. The walls get 8 per unit (176 over 22, 216 over 27);
  // a resized plane needs its texel count scaled to keep its sharpness.
  BakedProp(s, "Floor", &set, bake, glm::mat4(1.f), {40.f, 40.f}, {256, 256}, concrete);
  // The plane lies flat facing up, as the floor uses it. This turn makes it face +Z, into the room
  // from the back wall.
  const glm::mat4 standUp = glm::rotate(glm::mat4(1.f), glm::half_pi<float>(), vec3(1, 0, 0));
  // Takes +Z to +X, so the left wall faces inward; the right wall uses the inverse to face -X.
  // Matrices apply right to left: stand up, turn, then move.
  const glm::mat4 turnRight = glm::rotate(glm::mat4(1.f), glm::half_pi<float>(), vec3(0, 1, 0));
  BakedProp(s, "BackWall", &set, bake, glm::translate(glm::mat4(1.f), {0.f, 4.f, -8.85f}) * standUp,
            {22.f, 8.f}, {176, 64}, wall);
  BakedProp(s, "LeftWall", &set, bake,
            glm::translate(glm::mat4(1.f), {-10.85f, 4.f, 4.5f}) * turnRight * standUp, {27.f, 8.f},
            {216, 64}, wall);
  BakedProp(s, "RightWall", &set, bake,
            glm::translate(glm::mat4(1.f), {10.85f, 4.f, 4.5f}) * glm::inverse(turnRight) * standUp,
            {27.f, 8.f}, {216, 64}, wall);
  // Ribbed panels behind the stand: their edges lit per vertex, their fronts per texel.
  const BakedSurface panel{{0.2f, 0.21f, 0.24f, 1.f}, 0.6f, 0.7f};
  auto edges = Surface("Wall Panel", kWhite, 0.f, 0.f, ShaderKind::Unlit);
  for (int i = 0; i < 5; ++i) {
    const vec3 at{-6.f + 3.f * static_cast<float>(i), 2.6f, -8.8f};
    Mesh box = MeshBuilder::RoundedBox({2.6f, 4.f, 0.12f}, 0.05f);
    // The box must be in world space before BakeVertices, or all five panels would be lit as if
    // they stood at the origin. That is also why the prop is placed at zero.
    MeshBuilder::Transform(box, glm::translate(glm::mat4(1.f), at));
    bake.BakeVertices(box, panel);
    const std::string name = "WallPanel" + std::to_string(i);
    Prop(s, name, &set, std::move(box), edges, vec3(0))
        .GetComponent<MeshRenderer>()
        ->SetShadowCasting(ShadowCasting::Off);
    // The front plane sits at z = -8.738, 0.002 ahead of the box's face at -8.74, so the two don't
    // fight for depth. It is 0.05 smaller on each side, which leaves the rounded edge visible.
    BakedProp(s, name + "Front", &set, bake,
              glm::translate(glm::mat4(1.f), at + vec3(0.f, 0.f, 0.062f)) * standUp, {2.5f, 3.9f},
              {40, 64}, panel);
  }
  // The strips are unlit and only look bright; the light itself comes from the lamps in
  // BuildStand.
  for (int i = 0; i < 3; ++i) {  // ceiling light strips
    const float z = -5.f + 4.f * static_cast<float>(i);
    Prop(s, "CeilingStrip" + std::to_string(i), &set, MeshBuilder::Box({8.f, 0.06f, 0.25f}), strip,
         {0.f, 6.f, z});
  }
  // Half its 0.01 height is the y offset, so it rests on the floor and its top clears the floor
  // plane.
  Prop(s, "FloorAccent", &set, MeshBuilder::Box({18.f, 0.01f, 0.08f}), accent, {0.f, 0.005f, -6.f});
  l.lobby->GarageSpawn.push_back(&set);
}

void BuildStudioSet(Lobby& l, Object& root) {
  Scene& s = *l.scene;
  Object& set = s.CreateObject("StudioSet", &root);
  auto cyclorama = Surface("Studio Floor", {0.86f, 0.87f, 0.89f, 1.f}, 0.f, 0.35f);
  auto softbox = Surface("Softbox", {1.f, 1.f, 1.f, 1.f}, 0.f, 0.f, ShaderKind::Unlit);
  auto rig = Surface("Light Rig", {0.12f, 0.12f, 0.13f, 1.f}, 0.7f, 0.6f);
  Prop(s, "StudioFloor", &set, MeshBuilder::Cylinder(12.f, 0.02f, 64), cyclorama,
       {0.f, 0.01f, 0.f});
  // Shares the floor's material so the two blend. The radius of 12 keeps the camera inside, since
  // its orbit ends 11 from the target on the axis.
  Prop(s, "StudioBackdrop", &set, MeshBuilder::Cylinder(12.f, 9.f, 64, false), cyclorama,
       {0.f, 4.5f, 0.f});
  for (int i = 0; i < 3; ++i) {
    const float x = -4.f + 4.f * static_cast<float>(i);
    Prop(s, "Softbox" + std::to_string(i), &set, MeshBuilder::Box({2.4f, 0.05f, 1.2f}), softbox,
         {x, 5.f, 0.f});
    Prop(s, "Rig" + std::to_string(i), &set, MeshBuilder::Cylinder(0.03f, 1.5f, 8), rig,
         {x, 5.8f, 0.f});
  }
  // A child of the set, so it goes on and off with the studio, unlike the stand's lights.
  Lamp(s, "StudioKey", &set, LightType::Point, {0.f, 4.5f, 2.f}, vec3(0), {1.f, 1.f, 1.f, 1.f},
       2.2f, 14.f);
  // The lobby opens in the garage; the studio's reflection probe starts inactive to match.
  set.SetActive(false);
  l.lobby->StudioSpawn.push_back(&set);
}

// Everything here hangs off the root and not off a room, so it stays when the garage and studio
// are swapped. Run it before BuildGarageSet, whose bake reads these lights, and before
// BuildCamera, which looks up CameraTarget.
void BuildStand(Lobby& l, Object& root) {
  Scene& s = *l.scene;
  // A lighter, glossy top: a dark car stands out against it and shows in its sheen. It stays
  // lit per pixel: the car on show casts its shadow on it.
  auto standTop = Surface("Stand Top", {0.2f, 0.205f, 0.22f, 1.f}, 0.25f, 0.85f);
  auto ring = Surface("Stand Ring", kAccent, 0.f, 0.f, ShaderKind::Unlit);
  Object& stand = Prop(s, "Stand", &root, MeshBuilder::Cylinder(kStandRadius, kStandHeight, 72),
                       standTop, {0.f, kStandHeight * 0.5f, 0.f});
  // The ring is a child of the stand, whose centre is at 0.06, so a local 0.06 puts it at the top
  // edge, 0.12.
  Prop(s, "StandRing", &stand, MeshBuilder::Torus(3.42f, 0.025f, 96, 6), ring,
       {0.f, kStandHeight * 0.5f, 0.f});
  // The ground the car rests on: the floor and the stand.
  s.CreateObject("FloorCollider", &root)
      .AddComponent<BoxCollider>(vec3(40.f, 0.2f, 40.f))
      .GetTransform()
      .SetPosition({0.f, -0.1f, 0.f});
  // The collider's top is at 0.12, level with the visible stand; the floor collider's top is at 0
  // (centre -0.1, half height 0.1).
  Object& standCollider = s.CreateObject("StandCollider", &root);
  standCollider.GetTransform().SetPosition({0.f, kStandHeight * 0.5f, 0.f});
  standCollider.AddComponent<BoxCollider>(vec3(6.f, kStandHeight, 6.f));

  Object& spot = s.CreateObject("CarsPosition", &root);
  // Leaves a gap of 0.02 above the stand's collider, so the spot itself is at 0.14 and does not
  // touch it.
  spot.GetTransform().SetPosition({0.f, kStandHeight + 0.02f, 0.f});
  spot.GetTransform().SetEulerAngles({0.f, -12.f, 0.f});  // a front three-quarter view
  l.garage->CarsPosition = &spot;

  Object& lights = s.CreateObject("StandLights", &root);
  // For a directional light only the direction from this position to the origin matters, not the
  // distance.
  Lamp(s, "KeyLight", &lights, LightType::Directional, {4.f, 8.f, 6.f}, vec3(0),
       {1.f, 0.97f, 0.92f, 1.f}, 1.1f, 100.f);
  Lamp(s, "SpotFront", &lights, LightType::Spot, {3.5f, 5.5f, 5.f}, vec3(0), kWhite, 3.f, 16.f,
       55.f);
  Lamp(s, "SpotBack", &lights, LightType::Spot, {-4.f, 5.5f, -4.f}, vec3(0),
       {0.75f, 0.85f, 1.f, 1.f}, 2.4f, 16.f, 55.f);
  Lamp(s, "RimLeft", &lights, LightType::Point, {-5.f, 2.5f, -2.f}, vec3(0), kAccent, 1.f, 9.f);
  Lamp(s, "RimRight", &lights, LightType::Point, {5.f, 2.5f, -3.f}, vec3(0), {0.4f, 0.6f, 1.f, 1.f},
       0.9f, 9.f);
  // A white rim from behind and above draws the roof line and the flanks of dark paint
  // (the renderer takes eight lights: the studio's key is the eighth).
  Lamp(s, "RimBack", &lights, LightType::Spot, {0.f, 4.f, -6.5f}, {0.f, 0.6f, 0.f}, kWhite, 3.2f,
       14.f, 50.f);

  Object& particles = s.CreateObject("GarageParticles", &root);
  particles.GetTransform().SetPosition({0.f, 0.3f, 0.f});
  // Turns local +Z to point up.
  particles.GetTransform().SetEulerAngles({-90.f, 0.f, 0.f});
  ParticleSettings dust;
  dust.startLifetime = 8.f;
  dust.startSpeed = 0.12f;
  dust.startSize = 0.035f;
  dust.startColor = {1.f, 0.92f, 0.8f, 0.18f};
  // At 3 a second and 8 seconds of life about 24 motes are alive at once, well under the cap of
  // 80. Each drifts roughly 0.12 x 8 = 0.96 units while fading to nothing.
  dust.emissionRate = 3.f;
  dust.coneAngle = 60.f;
  dust.shapeRadius = 4.f;
  dust.endSize = 1.f;
  dust.endAlpha = 0.f;
  dust.maxParticles = 80;
  dust.additive = true;
  particles.AddComponent<ParticleSystem>(dust);
  l.lobby->GarageParticles = &particles;

  // Reflection set-ups: the high one switches between the garage and studio probes.
  Object& high = s.CreateObject("HighReflection", &root);
  Object& reflectGarage = s.CreateObject("ReflectionGarage", &high);
  reflectGarage.AddComponent<ReflectionProbe>().SetIntensity(1.f);
  Object& reflectStudio = s.CreateObject("ReflectionStudio", &high);
  reflectStudio.AddComponent<ReflectionProbe>().SetIntensity(1.2f);
  reflectStudio.SetActive(false);
  Object& low = s.CreateObject("LowReflection", &root);
  low.AddComponent<ReflectionProbe>().SetIntensity(0.4f);
  // Of the three probes only the garage's starts active.
  low.SetActive(false);
  l.lobby->ReflectionGarage = &reflectGarage;
  l.lobby->ReflectionStudio = &reflectStudio;
  s.CreateObject("CameraTarget", &root).GetTransform().SetPosition({0.f, 0.65f, 0.f});
}

void BuildCamera(Lobby& l) {
  Scene& s = *l.scene;
  Object& cam = s.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.GetTransform().SetPosition(kCameraRest);
  // The same point as CameraTarget, so the first view already agrees with the orbit's centre.
  cam.GetTransform().LookAt({0.f, 0.65f, 0.f});
  Camera& camera = cam.AddComponent<Camera>();
  camera.SetFieldOfView(45.f);
  // The room's far corner is nearer than this from anywhere on the orbit; the sun's shadow
  // map is fitted to what the camera sees.
  camera.SetFarClip(kGarageFarClip);
  cam.AddComponent<AudioListener>();
  GarageCamera& orbit = cam.AddComponent<GarageCamera>();
  // Found by name, so renaming the object in BuildStand breaks the link.
  orbit.target = s.Find("CameraTarget");
  // The rest position is about 8.3 from the target, inside these limits; keep it so when changing
  // either.
  orbit.minDistance = 4.f;
  orbit.maxDistance = 11.f;
  orbit.yMinLimit = 3;
  orbit.yMaxLimit = 40;
}

}  // namespace gh::lobby_scene
