#include "content/vehicles/CarModel.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "content/interiors/AttachAppearance.h"
#include "content/vehicles/CarOnlineParts.h"
#include "content/vehicles/CarTemplateParts.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/vehicle/EngineSoundComponent.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleControllerSettings.h"
#include "session/DriverManager.h"
#include "session/ShadowPositioner.h"

namespace gh {

namespace {

using glm::vec3;

// The index is the level of detail, and matches the index into the helmet meshes and
// parts.Helmets.
constexpr const char* kHelmetNames[3] = {"StreetDriverSDHelmet_LOD0", "StreetDriverSDHelmet_LOD1",
                                         "StreetDriverSDHelmet_LOD2"};
constexpr const char* kSpoilerAnimation = "Deploy";

// Sets the position only, in the parent's space, so a part that needs a turn or a scale sets it
// afterwards.
Object& Child(Object& parent, std::string name, vec3 position = vec3(0.f)) {
  Object& o = parent.GetScene().CreateObject(std::move(name), &parent);
  o.GetTransform().SetLocalPosition(position);
  return o;
}

// The order of the materials is the mesh's submesh order, so a swapped pair paints the wrong
// surface.
MeshRenderer& Draw(Object& o, const std::shared_ptr<Mesh>& mesh,
                   std::vector<std::shared_ptr<Material>> materials) {
  MeshRenderer& r = o.AddComponent<MeshRenderer>(mesh);
  r.SetSharedMaterials(std::move(materials));
  return r;
}

// The spoiler's place holds until 0.25 s, then moves 0.14 up and 0.04 back by 0.9 s. The rotation
// has no such hold: its keys run from 0 s to 0.9 s, ending at -8 degrees about X. From a rest of
// zero the last position is (0, 0.14, -0.04).
std::shared_ptr<AnimationClip> DeployClip(vec3 rest) {
  auto clip = std::make_shared<AnimationClip>(kSpoilerAnimation);
  // The track is bound by name, so it must stay equal to the name Build gives the own spoiler's
  // object.
  AnimationTrack& track = clip->Track("OwnSpoiler");
  track.position = {{0.f, rest}, {0.25f, rest}, {0.9f, rest + vec3(0.f, 0.14f, -0.04f)}};
  track.rotation = {{0.f, glm::quat(1, 0, 0, 0)},
                    {0.9f, glm::angleAxis(glm::radians(-8.f), vec3(1, 0, 0))}};
  return clip;
}

// The paint the car leaves the factory with: the template's colours and glass tints, its
// own spoiler and own vinyls; a stored key of the car overrides any of them.
CarEdits::Properties StartRecord(const CarPaintSpec& paint) {
  CarEdits::Properties r;
  r.windowsColor = 1;           // dark grey
  r.windowsTransparency = 200;  // mostly opaque, the cabin still shows
  r.glassColor = 2;             // white
  r.glassTransparency = 77;
  r.spoiler = 1;
  // -1 stands for no vinyl in that slot; a named texture selects the car's own one instead.
  r.carTexture1 = paint.texture1.empty() ? -1 : CarEdits::kOwnVinyl;
  r.carTexture2 = paint.texture2.empty() ? -1 : CarEdits::kOwnVinyl;
  r.carBody1Color = paint.body;
  r.carBody2Color = paint.roof;
  return r;
}

// The cabin's inside from the body's side view: floor over the sill, the window line,
// the windscreen foot and the back of the glasshouse.
InteriorFit CabinFit(const CarBodyShape& s, const CarBodySpec& body) {
  InteriorFit f;
  f.floorY = body.clearance + 0.12f;
  f.beltY = s.beltY;
  f.roofY = s.roofY - 0.07f;
  f.dashZ = s.cowlZ;
  // Front is +Z, so max picks the boundary further forward. With rearGlassZ -1.6 and roofRearZ
  // -1.0 the choice is between -1.6 and -1.35, and the cabin ends at -1.35.
  f.rearZ = std::max(s.rearGlassZ, s.roofRearZ - 0.35f);
  // The narrower of body and glass wins, so the inside can't poke through either. A width of 1.8
  // and a glass width of 1.5 give min(0.81, 0.75) = 0.75.
  f.halfWidth = std::min(body.width * 0.5f - 0.09f, s.glassWidth * 0.5f);
  f.driverSide = -1.f;
  return f;
}

// What the exterior view hides in first person, besides the body itself.
struct ExteriorParts {
  Ref<Object> body;
  std::vector<Ref<Object>> items;
};

AppearanceParts ToAppearance(const CarTemplateParts& p, const CarSpec& spec,
                             const CarBodyShape& shape, const ExteriorParts& exterior) {
  AppearanceParts a;
  a.startRecord = StartRecord(spec.paint);
  static_cast<CarTemplateFields&>(a) = p;
  // The catalogue's tyres replace the template's own: outer radius 0.5, axle along X.
  a.wheelsScale = glm::vec3(2.f * spec.body.wheelRadius);
  a.wheelRotationsLeft = {0.f, 180.f, 0.f};
  a.wheelRotationsRight = glm::vec3(0.f);
  a.exterior = exterior.body;
  a.items = exterior.items;
  a.interiorCategory = spec.category;
  a.interiorFit = CabinFit(shape, spec.body);
  return a;
}

// The body's box starts above kerb height. Reaching down to the sill (0.10-0.15 m on most
// cars, under the city's 0.15 m kerb) it met a kerb with its corner ahead of the front wheel,
// and the kerb's edge lifted that side at the far corner and rolled the car onto its roof.
// A floor box kept between the wheels caught the kerb too: the suspension takes the step
// before the body rises. Now only the tyres meet a kerb, and climb it.
void AddBodyCollider(Object& root, const CarBodySpec& body, const CarBodyShape& s) {
  constexpr float kAboveKerb = 0.3f;
  const float bottom = std::min(std::max(body.clearance, kAboveKerb), s.beltY - 0.1f);
  const float height = s.beltY - bottom;
  Child(root, "Body Collider", {0.f, bottom + height * 0.5f, 0.f})
      .AddComponent<BoxCollider>(vec3(body.width, height, body.length));
}

}  // namespace

// The spec is read by the mesh and material builders before it is moved into the model; moving it
// earlier would hand them an emptied one.
std::shared_ptr<const CarModel> CarModel::Make(std::string name, CarSpec spec,
                                               std::shared_ptr<AudioClip> horn,
                                               std::shared_ptr<AudioClip> engineLoop) {
  auto model = std::make_shared<CarModel>();
  model->name = std::move(name);
  model->meshes = CarMeshes::For(spec.category, spec.body, spec.features);
  // Uses model->name because the parameter has already been moved from.
  model->materials = CarMaterials::For(model->name, spec.paint);
  model->spec = std::move(spec);
  model->horn = std::move(horn);
  model->engineLoop = std::move(engineLoop);
  return model;
}

void CarModel::Build(Object& root) const {
  const CarMeshes& m = meshes;
  const CarMaterials& mat = materials;
  const CarBodyShape& s = m.shape;
  const CarBodySpec& body = spec.body;
  const CarHandlingSpec& handling = spec.handling;
  Scene& scene = root.GetScene();
  CarTemplateParts& parts = root.AddComponent<CarTemplateParts>();
  root.SetTag("Player");
  parts.category = spec.category;
  parts.handling = handling;
  parts.carBody1Color = spec.paint.body;
  parts.carBody2Color = spec.paint.roof;
  parts.MainTexture_Name = spec.paint.texture1;
  parts.MainTexture_Name2 = spec.paint.texture2;
  parts.Steering_Helper = handling.steeringHelper;

  // --- the body: the rigid body, its box and the horn on the root
  RigidbodySettings rb;
  rb.mass = handling.mass;
  rb.centerOfMass = vec3(0.f, body.clearance + 0.25f, (s.frontAxleZ + s.rearAxleZ) * 0.5f);
  root.AddComponent<Rigidbody>(rb);
  AudioSourceSettings horn;
  horn.clip = this->horn;
  horn.spatialBlend = 1.f;
  horn.minDistance = 3.f;
  root.AddComponent<AudioSource>(horn);
  AddBodyCollider(root, body, s);
  Child(root, "Cabin Collider",
        {0.f, (s.beltY + s.roofY) * 0.5f, (s.roofFrontZ + s.roofRearZ) * 0.5f})
      .AddComponent<BoxCollider>(
          vec3(s.glassWidth, s.roofY - s.beltY, s.roofFrontZ - s.roofRearZ + 0.4f));

  Object& bodyObject = Child(root, "Body");
  parts.CarColor1 = &Draw(bodyObject, m.body, {mat.paint1, mat.trim, mat.chrome});
  parts.CarColor1->SetShadowMesh(m.bodyShadow);
  parts.CarColor1_Index = CarMeshes::kBodyPaint;
  Object& cabin = Child(root, "Cabin");
  MeshRenderer& cabinRenderer = Draw(cabin, m.cabin, {mat.paint2, mat.windowGlass});
  parts.CarColor2 = &cabinRenderer;
  parts.CarColor2_Index = CarMeshes::kCabinPaint;
  parts.WindowGlass = &cabinRenderer;
  parts.Windows_Index = CarMeshes::kCabinGlass;
  Object& lamps = Child(root, "Lamps");
  parts.LightGlass = &Draw(lamps, m.lampGlass, {mat.lightHousing, mat.lightGlass});
  parts.Light_Index = CarMeshes::kLampGlass;
  Draw(Child(lamps, "Headlights"), m.headLamps, {mat.headLamp});
  Draw(Child(lamps, "Taillights"), m.tailLamps, {mat.tailLamp});

  // --- the gear label and the driver (the cabin's inside comes with the appearance)
  Object& display = UIFactory::CreateWorldCanvas(scene, "GearDisplay", {60.f, 40.f}, &root);
  display.GetTransform().SetLocalPosition(m.gearDisplayAt);
  display.GetTransform().SetLocalScale(vec3(0.0025f));
  display.GetTransform().SetLocalEulerAngles({-30.f, 180.f, 0.f});  // faces the driver
  Object& gearText = UIFactory::CreateText(scene, "GearText", &display, "N", 30);
  parts.GearText = gearText.GetComponent<Text>();

  Object& driver = Child(root, "Driver", m.driverSeat);
  driver.AddComponent<DriverManager>();
  parts.Driver = &driver;
  Object& driverBody = Child(driver, "DriverBody");  // the first child
  Draw(driverBody, m.driverBody, {mat.suit});
  ExteriorParts exterior{&bodyObject, {&cabin, &lamps, &driverBody}};
  const vec3 headAt{0.f, 0.76f, 0.f};
  for (int lod = 0; lod < 3; ++lod) {
    Object& head = Child(driver, kHelmetNames[lod], headAt);
    MeshRenderer& r = Draw(head, m.helmets[static_cast<std::size_t>(lod)], {mat.helmet});
    // One level of detail draws at a time; the coarser ones stand by for distance.
    if (lod > 0) r.SetEnabled(false);
    if (lod == 0) Draw(Child(head, "Visor"), m.visor, {mat.visor});
    // Only the drawn level is switched with the exterior, so the others stay off.
    if (lod == 0) exterior.items.emplace_back(&head);
    parts.Helmets[static_cast<std::size_t>(lod)] = &head;
  }

  // --- spoilers and scoops
  Object* spoilerParent = &root;
  if (spec.features.activeSpoiler) {
    Object& animated = Child(root, "SpoilerAnimator");
    Animator& animator = animated.AddComponent<Animator>();
    animator.AddClip(DeployClip(vec3(0.f)));
    AudioSourceSettings whirr;
    whirr.spatialBlend = 1.f;
    animated.AddComponent<AudioSource>(whirr);
    parts.SpoilerAnimator = &animated;
    parts.Spoiler_AnimationName = kSpoilerAnimation;
    spoilerParent = &animated;
  }
  Object& own = Child(*spoilerParent, "OwnSpoiler");
  Draw(own, m.ownSpoiler, {mat.paint1});
  parts.OwnSpoiler = &own;

  Object& spoilers = Child(root, "Spoilers", m.spoilerAt);
  exterior.items.emplace_back(&own);
  exterior.items.emplace_back(&spoilers);
  const std::vector<std::shared_ptr<Material>> spoilerMaterials[3] = {
      {mat.trim, mat.carbon, mat.spoilerPaint},
      {mat.trim, mat.spoilerPaint},
      {mat.spoilerPaint, mat.trim}};
  for (int i = 0; i < 3; ++i) {
    Object& addOn = Child(spoilers, "Spoiler_" + std::to_string(i));
    Draw(Child(addOn, "Model"), m.spoilers[static_cast<std::size_t>(i)], spoilerMaterials[i]);
    addOn.SetActive(false);
    parts.Spoilers.push_back(&addOn);
  }
  Object& scoops = Child(root, "Scoops");
  exterior.items.emplace_back(&scoops);
  Object& twin = Child(scoops, "Scoop_0", m.bonnetScoopAt);
  Draw(Child(Child(twin, "Left"), "Model"), m.scoopLeft, {mat.scoopPaint});
  Draw(Child(Child(twin, "Right"), "Model"), m.scoopRight, {mat.scoopPaint});
  Object& bonnet = Child(scoops, "Scoop_1", m.bonnetScoopAt);
  Draw(Child(bonnet, "Model"), m.scoopBonnet, {mat.scoopPaint, mat.trim});
  Object& roof = Child(scoops, "Scoop_2", m.roofScoopAt);
  Draw(Child(roof, "Model"), m.scoopRoof, {mat.scoopPaint, mat.trim});
  for (Object* scoop : {&twin, &bonnet, &roof}) {
    scoop->SetActive(false);
    parts.Scoops.push_back(scoop);
  }

  // --- wheels: colliders at +/- the half tracks, models the controller moves
  Object& colliders = Child(root, "Wheel Colliders");
  Object& models = Child(root, "Wheel Models");
  WheelColliderSettings wheel;
  wheel.radius = body.wheelRadius;
  wheel.suspensionDistance = spec.category == VehicleCategory::Suv ? 0.28f : 0.2f;
  wheel.spring = handling.mass * 9.81f * 0.25f / (wheel.suspensionDistance * 0.5f);
  wheel.damper = wheel.spring * 0.13f;
  wheel.forwardStiffness = handling.grip;
  wheel.sidewaysStiffness = handling.grip;
  const float hubY = body.wheelRadius + wheel.suspensionDistance * 0.5f;
  struct Corner {
    const char* name;
    float x, z;
    bool front;
  };
  const Corner corners[] = {
      {"FrontLeft", -handling.frontTrack, s.frontAxleZ, true},
      {"FrontRight", handling.frontTrack, s.frontAxleZ, true},
      {"RearLeft", -handling.rearTrack, s.rearAxleZ, false},
      {"RearRight", handling.rearTrack, s.rearAxleZ, false},
  };
  for (const Corner& c : corners) {
    Object& model = Child(models, c.name, {c.x, body.wheelRadius, c.z});
    Object& tyre = Child(model, "Wheel");
    Draw(tyre, m.tyre, {mat.tyre});
    Draw(Child(tyre, "Rim"), m.rim, {mat.rim});
    Object& collider = Child(colliders, c.name, {c.x, hubY, c.z});
    WheelCollider& wc = collider.AddComponent<WheelCollider>(wheel);
    wc.wheelModel = &model;
    (c.front ? parts.FrontWheelColliders : parts.RearWheelColliders).push_back(&collider);
    parts.WheelModels.push_back(&model);
  }
  VehicleController& controller = root.AddComponent<VehicleController>(spec.ToVehicleSpec());
  const auto wheelOf = [](const Ref<Object>& o) { return o->GetComponent<WheelCollider>(); };
  controller.SetWheelColliders(
      wheelOf(parts.FrontWheelColliders[0]), wheelOf(parts.FrontWheelColliders[1]),
      wheelOf(parts.RearWheelColliders[0]), wheelOf(parts.RearWheelColliders[1]));
  parts.Default_Front_Offset = handling.frontTrack;
  parts.Default_Rear_Offset = handling.rearTrack;

  // --- engine sound holder and the blob shadow
  Object& engineSounds = Child(root, "EngineSounds");
  engineSounds.SetTag("EngineSounds");
  AudioSourceSettings loop;
  loop.clip = engineLoop;
  loop.volume = 0.f;
  loop.loop = true;
  loop.spatialBlend = 1.f;
  loop.minDistance = 4.f;
  loop.maxDistance = 250.f;
  loop.output = scene.GetEngine().Require<VehicleControllerSettings>().MixerGroup();
  engineSounds.AddComponent<AudioSource>(loop);
  engineSounds.AddComponent<EngineSoundComponent>();
  parts.EngineSounds = &engineSounds;
  Object& shadow = Child(root, "BlobShadow", {0.f, 0.02f, 0.f});
  MeshRenderer& shadowRenderer = Draw(shadow, m.shadow, {mat.shadow});
  shadowRenderer.SetShadowCasting(ShadowCasting::Off);
  shadowRenderer.SetReceiveShadows(false);
  shadow.AddComponent<ShadowPositioner>();
  parts.BlobShadow = &shadow;

  // --- looks: the stored paint and wheels, and the interior of the first-person view
  AttachAppearance(root, ToAppearance(parts, spec, s, exterior));
  AttachOnlineParts(root, s.roofY);
}

}  // namespace gh
