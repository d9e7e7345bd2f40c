/*
 * Turns a car's five wheel settings into spawned tyre and rim models. Start loads the stored
 * values over the template's, then SetupWheels looks up the chosen size and rim in the catalogue,
 * destroys the previous models and spawns new ones for the colliders the vehicle link reports. The
 * material and colour steps work on activeParts, so they do nothing until a set-up has succeeded.
 * Setters write defaultSettings first and then run the step their value calls for; Save writes
 * that same record back under the car's name.
 */
#include "customisation/VehicleWheelManager.h"

#include "customisation/AppearanceStores.h"
#include "customisation/EncodedColor.h"
#include "customisation/VehicleLink.h"
#include "customisation/VehicleWheels.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace gh {

// The JSON library turns a braced list of pairs that each start with a string into an object,
// while the colour's four plain numbers become an array.
nlohmann::json VehicleWheelManager::Settings::ToJson() const {
  return {{"tireSizeIndex", tireSizeIndex},
          {"tireMaterialIndex", tireMaterialIndex},
          {"diskIndex", diskIndex},
          {"diskColor", {diskColor.r, diskColor.g, diskColor.b, diskColor.a}},
          {"diskMaterialIndex", diskMaterialIndex}};
}

// This name is the prefix of the stored keys, so after the root object is renamed Load no longer
// finds what Save wrote under the old name.
const std::string& VehicleWheelManager::CarName() const {
  return GetObject().Name();
}

// Fetches the catalogue on demand, so a setter called before Start works too. The member keeps it
// alive, which keeps pointers from its lookups valid during a set-up.
const VehicleWheels& VehicleWheelManager::Catalogue() {
  if (!vehicleWheels) vehicleWheels = VehicleWheels::Instance(GetEngine());
  return *vehicleWheels;
}

void VehicleWheelManager::ReleaseUnused() {
  GetEngine().GetResources().ReleaseUnusedAssets();
}

void VehicleWheelManager::Start() {
  vehicleWheels = VehicleWheels::Instance(GetEngine());
  Load();
  ApplySettings();
}

// --- stored settings

void VehicleWheelManager::Load() {
  const PlainPrefs& prefs = AppearanceStores::Plain(GetEngine());
  const std::string& car = CarName();
  Settings& s = defaultSettings;
  // Each current value is passed as its own fallback, so a missing key leaves the setting as it
  // was. For a car named "Van" this reads "VantireSizeIndex".
  s.tireSizeIndex = prefs.GetInt(car + kTireSizeKey, s.tireSizeIndex);
  s.tireMaterialIndex = prefs.GetInt(car + kTireMaterialKey, s.tireMaterialIndex);
  s.diskIndex = prefs.GetInt(car + kDiskKey, s.diskIndex);
  // Decode takes no fallback, so the key is tested first; without it the current tint stays.
  if (const std::string key = car + kDiskColorKey; prefs.HasKey(key))
    s.diskColor = EncodedColor::Decode(prefs.GetString(key));
  s.diskMaterialIndex = prefs.GetInt(car + kDiskMaterialKey, s.diskMaterialIndex);
}

// Keys and colour encoding must match those in Load, or saved settings are not found again.
void VehicleWheelManager::Save() {
  PlainPrefs& prefs = AppearanceStores::Plain(GetEngine());
  const std::string& car = CarName();
  const Settings& s = defaultSettings;
  prefs.SetInt(car + kTireSizeKey, s.tireSizeIndex);
  prefs.SetInt(car + kTireMaterialKey, s.tireMaterialIndex);
  prefs.SetInt(car + kDiskKey, s.diskIndex);
  prefs.SetString(car + kDiskColorKey, EncodedColor::Encode(s.diskColor));
  prefs.SetInt(car + kDiskMaterialKey, s.diskMaterialIndex);
}

// --- setters (none saves: the studio calls Save after each change)

void VehicleWheelManager::SetSize(int sizeIndex) {
  // The rim index is kept and now counts within the new size's rims: with rim 3 chosen, a size
  // that has only rims 0 to 2 makes SetupWheels refuse the change.
  defaultSettings.tireSizeIndex = sizeIndex;
  SetupWheels();
}

void VehicleWheelManager::SetDisk(int diskIndex) {
  defaultSettings.diskIndex = diskIndex;
  SetupWheels();
}

void VehicleWheelManager::SetMaterial(int materialIndex) {
  // A tyre material goes onto the models already spawned, so nothing is rebuilt.
  defaultSettings.tireMaterialIndex = materialIndex;
  ChangeTireMaterial();
}

void VehicleWheelManager::SetDiskMaterial(int index) {
  defaultSettings.diskMaterialIndex = index;
  ChangeDiskMaterial();
}

void VehicleWheelManager::SetDiskColor(glm::vec4 color) {
  defaultSettings.diskColor = color;
  ChangeDiskColor();
}

// --- building the wheels

void VehicleWheelManager::ApplySettings() {
  // SetupWheels runs both material steps itself, but returns early when the size or rim is
  // unknown; the calls below then still reach wheels left from an earlier set-up.
  SetupWheels();
  ChangeTireMaterial();
  ChangeDiskMaterial();
  ChangeDiskColor();
  ReleaseUnused();
}

// SetupWheels destroys the old tyres just before it spawns new ones, and objects marked that way
// can still be found under the model. Without the filter, a new tyre could be parented to one that
// is about to disappear.
std::vector<MeshRenderer*> VehicleWheelManager::ModelRenderers(Object& model) {
  std::vector<MeshRenderer*> out;
  for (MeshRenderer* r : model.GetComponentsInChildren<MeshRenderer>(true))
    if (!r->GetObject().IsMarkedForDestruction()) out.push_back(r);
  return out;
}

// Accepts null because a Part may have no rim; callers then get null and skip that wheel.
MeshRenderer* VehicleWheelManager::FirstRenderer(Object* object) {
  if (!object) return nullptr;
  const auto renderers = object->GetComponentsInChildren<MeshRenderer>(true);
  return renderers.empty() ? nullptr : renderers.front();
}

void VehicleWheelManager::SetupWheels() {
  const Settings& s = defaultSettings;
  const VehicleWheels& catalogue = Catalogue();
  const VehicleWheels::Tire* tire = catalogue.TireAt(s.tireSizeIndex);
  const VehicleWheels::Disks* disk = catalogue.DiskAt(s.tireSizeIndex, s.diskIndex);
  // Checked before anything is torn down: a choice the catalogue lacks keeps the wheels.
  if (!tire || !disk) {
    Log::Warning("wheels: ", CarName(), " asks for tyre size ", s.tireSizeIndex, " and rim ",
                 s.diskIndex, ", which the catalogue lacks; the wheels stay as they are");
    return;
  }
  if (activeParts) {
    for (const Part& part : *activeParts) {
      if (Object* o = part.disk.Get()) GetScene().Destroy(*o);
      if (Object* o = part.tire.Get()) GetScene().Destroy(*o);
    }
    // Cleared before the new list is built in a local, so activeParts holds either no wheels or a
    // complete set.
    activeParts.reset();
  }
  Object& car = GetObject();
  VehicleLink& link = VehicleLink::Of(GetEngine());
  std::vector<Part> parts;
  for (WheelCollider* collider : link.WheelColliders(car)) {
    Part part = SpawnWheel(*collider, tire->path, disk->path);
    if (Object* spawned = part.tire.Get()) {
      // The Euler angles replace the identity rotation that SpawnWheel gave the tyre, and the rim
      // turns with it as its child. A collider in none of the four named places keeps the
      // identity.
      switch (link.PositionOf(car, *collider)) {
        case WheelPosition::FrontRight:
        case WheelPosition::RearRight:
          spawned->GetTransform().SetLocalEulerAngles(wheelRotationsRight);
          break;
        case WheelPosition::FrontLeft:
        case WheelPosition::RearLeft:
          spawned->GetTransform().SetLocalEulerAngles(wheelRotationsLeft);
          break;
        case WheelPosition::Other:
          break;
      }
    }
    // A part is added even when nothing was spawned, so entry i still belongs to collider i.
    parts.push_back(part);
  }
  // Must come before the material steps, which return at once while activeParts is empty.
  activeParts = std::move(parts);
  ChangeTireMaterial();
  ChangeDiskMaterial();
  ReleaseUnused();
}

VehicleWheelManager::Part VehicleWheelManager::SpawnWheel(WheelCollider& collider,
                                                          const std::string& tirePath,
                                                          const std::string& diskPath) {
  // Both references start empty, and each early return hands the part back like that; callers
  // therefore test the tyre and the rim before using them.
  Part part;
  Object* model = collider.wheelModel.Get();
  if (!model) return part;
  const std::vector<MeshRenderer*> own = ModelRenderers(*model);
  for (MeshRenderer* r : own) r->SetEnabled(false);  // the template's wheels stay hidden
  Resources& resources = GetEngine().GetResources();
  auto tireModel = resources.Load<Template>(tirePath);
  if (!tireModel) return part;
  // The tyre hangs on the object of the first original renderer, so it follows that mesh's place
  // and movement; a model without renderers is the parent itself.
  Object* parent = own.empty() ? model : &own.front()->GetObject();
  Object& tire = GetScene().Instantiate(tireModel, {}, glm::quat(1, 0, 0, 0), parent);
  Transform& t = tire.GetTransform();
  t.SetLocalPosition(glm::vec3(0.f));
  t.SetLocalRotation(glm::quat(1, 0, 0, 0));  // the model's own rotation
  t.SetLocalScale(wheelsScale);
  part.tire.Reset(&tire);
  // The rim is optional: if its model does not load, the wheel is a tyre alone. As the tyre's
  // child it also takes on wheelsScale, so it gets no scale of its own.
  if (auto diskModel = resources.Load<Template>(diskPath)) {
    Object& disk = GetScene().Instantiate(diskModel, {}, glm::quat(1, 0, 0, 0), &tire);
    disk.GetTransform().SetLocalPosition(glm::vec3(0.f));
    disk.GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    part.disk.Reset(&disk);
  }
  return part;
}

// --- materials and colour

void VehicleWheelManager::ChangeTireMaterial() {
  if (!activeParts) return;
  const std::string* path = Catalogue().TireMaterialAt(defaultSettings.tireMaterialIndex);
  if (!path) {
    // An empty record differs from every index, so the first miss is logged. If index 9 is
    // missing, the first call logs it and repeats stay silent, until a valid index clears the
    // record and 9 would be logged again.
    if (reportedTireMaterial_ != defaultSettings.tireMaterialIndex)
      Log::Warning("wheels: ", CarName(), " asks for tyre material ",
                   defaultSettings.tireMaterialIndex, ", which the catalogue lacks");
    reportedTireMaterial_ = defaultSettings.tireMaterialIndex;
    return;
  }
  reportedTireMaterial_.reset();
  std::shared_ptr<Material> material = GetEngine().GetResources().Load<Material>(*path);
  for (const Part& part : *activeParts) {
    Object* tire = part.tire.Get();
    if (!tire) continue;
    // The tyre's rubber renderers are the ones whose object name contains "Rim".
    for (MeshRenderer* r : tire->GetComponentsInChildren<MeshRenderer>(true))
      if (r->GetObject().Name().find("Rim") != std::string::npos) r->SetSharedMaterial(0, material);
  }
  ReleaseUnused();
}

// The material is looked up by size, rim and material index together, so the same material index
// can mean another material after a rim change. When there is none, the rim keeps the material it
// has.
void VehicleWheelManager::ChangeDiskMaterial() {
  if (!activeParts) return;
  const Settings& s = defaultSettings;
  const VehicleWheels& catalogue = Catalogue();
  const std::string* path =
      catalogue.DiskMaterialAt(s.tireSizeIndex, s.diskIndex, s.diskMaterialIndex);
  if (path) {
    reportedDiskMaterial_.reset();
    std::shared_ptr<Material> material = GetEngine().GetResources().Load<Material>(*path);
    for (const Part& part : *activeParts)
      if (MeshRenderer* r = FirstRenderer(part.disk.Get())) r->SetSharedMaterial(0, material);
  } else if (catalogue.DiskAt(s.tireSizeIndex, s.diskIndex) &&
             reportedDiskMaterial_ != s.diskMaterialIndex) {
    // (An unknown rim is reported by the set-up.)
    Log::Warning("wheels: ", CarName(), " asks for rim material ", s.diskMaterialIndex,
                 ", which its rim lacks");
    reportedDiskMaterial_ = s.diskMaterialIndex;
  }
  // The tint lives in each renderer's own material copy, which a newly set shared material
  // replaces, so the colour has to be applied again afterwards.
  ChangeDiskColor();
  ReleaseUnused();
}

void VehicleWheelManager::ChangeDiskColor() {
  if (!activeParts) return;
  for (const Part& part : *activeParts) {
    MeshRenderer* r = FirstRenderer(part.disk.Get());
    // This renderer's own copy, so other cars sharing the rim material keep their tint.
    if (auto material = r ? r->MaterialInstance(0) : nullptr)
      material->SetColor("_Color", defaultSettings.diskColor);
  }
}

// --- driver

void VehicleWheelManager::Reflect(TypeBuilder<VehicleWheelManager>& t) {
  t.Method("Load", &VehicleWheelManager::Load)
      .Method("Save", &VehicleWheelManager::Save)
      .Method("ApplySettings", &VehicleWheelManager::ApplySettings)
      .Method("SetSize", &VehicleWheelManager::SetSize)
      .Method("SetDisk", &VehicleWheelManager::SetDisk)
      .Method("SetMaterial", &VehicleWheelManager::SetMaterial)
      .Method("SetDiskMaterial", &VehicleWheelManager::SetDiskMaterial)
      .Method("SetupWheels", &VehicleWheelManager::SetupWheels)
      .Getter("defaultSettings",
              [](const VehicleWheelManager* m) -> nlohmann::json {
                return m ? m->defaultSettings.ToJson() : nullptr;
              })
      .Getter("activeParts",
              [](const VehicleWheelManager* m) -> nlohmann::json {
                // Null means that no set-up has succeeded yet, while an empty array means a set-up
                // that found no wheel colliders.
                if (!m || !m->activeParts) return nullptr;
                nlohmann::json out = nlohmann::json::array();
                for (const Part& p : *m->activeParts)
                  out.push_back({{"tire", ToFieldValue(p.tire)}, {"disk", ToFieldValue(p.disk)}});
                return out;
              })
      .Getter("wheelsScale",
              [](const VehicleWheelManager* m) -> nlohmann::json {
                if (!m) return nullptr;
                return {m->wheelsScale.x, m->wheelsScale.y, m->wheelsScale.z};
              })
      .Field("Default_TireMaterial", &VehicleWheelManager::Default_TireMaterial)
      .Field("Default_TireSize", &VehicleWheelManager::Default_TireSize)
      .Field("Default_Rim", &VehicleWheelManager::Default_Rim);
}

}  // namespace gh
