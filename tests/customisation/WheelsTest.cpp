// Wheel settings: defaults, the stored keys with the encoded rim colour, rebuilding and
// re-tinting the spawned tyres and rims, and choices the catalogue lacks.
#include <gtest/gtest.h>

#include "TestCar.h"
#include "content/wheels/WheelAssets.h"
#include "customisation/EncodedColor.h"
#include "customisation/VehicleWheels.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace gh::testing {
namespace {

using Settings = VehicleWheelManager::Settings;
// Listed in the order of the manager's parts: entry i of activeParts hangs under the wheel named
// at index i here, so even places are left wheels and odd ones right.
constexpr const char* kWheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

class Wheels : public AppearanceTest {
 protected:
  // Dereferences the lookup at once, so the car passed in must carry the component.
  static VehicleWheelManager& Manager(Object& car) {
    return *car.GetComponent<VehicleWheelManager>();
  }
  // Null goes in and comes out as null, so a missing object reaches MaterialName as "(none)"
  // instead of crashing there.
  static MeshRenderer* Renderer(Object* o) { return o ? o->GetComponent<MeshRenderer>() : nullptr; }
  // The tyre's rubber and the rim's first renderer of spawned wheel `i`.
  static MeshRenderer* Rubber(VehicleWheelManager& m, std::size_t i) {
    // The rim is parented to the tyre as well, so this relies on the rubber mesh staying at child
    // 0, ahead of the rim.
    return Renderer(&m.activeParts->at(i).tire->GetTransform().Child(0)->GetObject());
  }
  static MeshRenderer* Rim(VehicleWheelManager& m, std::size_t i) {
    return Renderer(m.activeParts->at(i).disk.Get());
  }
  std::string MaterialName(MeshRenderer* r) {
    return r && r->SharedMaterial(0) ? r->SharedMaterial(0)->Name() : std::string("(none)");
  }
};

// No preference is written before the spawn, so everything checked here comes from a
// default-constructed Settings: size 0, the first rim and a mid-grey tint.
TEST_F(Wheels, CarWithoutStoredKeysGetsTheCatalogueDefaults) {
  Object& car = SpawnAndStart("Fresh Wheels");
  VehicleWheelManager& m = Manager(car);
  EXPECT_EQ(m.defaultSettings, Settings{});
  ASSERT_TRUE(m.activeParts);
  // Asserted rather than expected, because the loop indexes four parts and would go out of range
  // on a shorter list.
  ASSERT_EQ(m.activeParts->size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    Object* tire = m.activeParts->at(i).tire.Get();
    Object* disk = m.activeParts->at(i).disk.Get();
    ASSERT_TRUE(tire && disk);
    EXPECT_EQ(tire->Name(), "Tire_Size0");
    EXPECT_EQ(disk->Name(), "Disk_Classic5");
    EXPECT_EQ(disk->Parent(), tire);
    // Under the template's own wheel mesh, which is now hidden.
    Object* own =
        Child(car, std::string("WheelModels/") + kWheels[i] + "_Model/" + kWheels[i] + "_Mesh");
    EXPECT_EQ(tire->Parent(), own);
    // Only the renderer is switched off; the object itself stays in use as the parent of the
    // spawned tyre.
    EXPECT_FALSE(own->GetComponent<MeshRenderer>()->Enabled());
    EXPECT_EQ(tire->GetTransform().LocalScale(), glm::vec3(0.7f));
    EXPECT_EQ(tire->GetTransform().LocalPosition(), glm::vec3(0.f));
    EXPECT_EQ(MaterialName(Rubber(m, i)), "Tire_Black");
    // The suffix marks a copy of the material made for this renderer. The rubber above has none,
    // so it still uses the shared material, which must not be tinted.
    EXPECT_EQ(MaterialName(Rim(m, i)), "Rim_Chrome (Instance)");
    EXPECT_EQ(Rim(m, i)->SharedMaterial(0)->GetColor("_Color"), glm::vec4(0.5f, 0.5f, 0.5f, 1.f));
  }
  // Left tyres turn to face outward, right ones keep the model's rotation.
  const glm::quat left = m.activeParts->at(0).tire->GetTransform().LocalRotation();
  // A quaternion and its negation describe the same rotation, so the absolute dot product is
  // compared with 1. The expected turn is half a circle about the vertical axis.
  EXPECT_NEAR(std::abs(glm::dot(left, glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)))), 1.f,
              1e-5f);
  // glm takes w first, so this is the identity rotation.
  EXPECT_EQ(m.activeParts->at(1).tire->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
}

// Moves every setting away from its default, saves, then spawns a second car under the same name.
// The settings can reach that car only through the preferences.
TEST_F(Wheels, SettingsRoundTripThroughTheStoredKeys) {
  Object& car = SpawnAndStart("Saved Wheels");
  VehicleWheelManager& m = Manager(car);
  m.SetSize(2);
  m.SetDisk(5);
  m.SetMaterial(3);
  m.SetDiskMaterial(1);
  // 165/255 is about 0.647 and has no exact float form, so the comparison of settings after
  // reloading also shows whether the stored text loses precision.
  const glm::vec4 colour(1.f, 165.f / 255.f, 0.f, 1.f);
  m.SetDiskColor(colour);
  EXPECT_FALSE(Plain().HasKey("Saved WheelsdiskColor"));  // setters do not save
  m.Save();
  // A key is the car's name followed directly by the setting's name, with no separator. Changing
  // either part orphans values already stored.
  EXPECT_EQ(Plain().GetInt("Saved WheelstireSizeIndex"), 2);
  EXPECT_EQ(Plain().GetInt("Saved WheelsdiskIndex"), 5);
  EXPECT_EQ(Plain().GetInt("Saved WheelstireMaterialIndex"), 3);
  EXPECT_EQ(Plain().GetInt("Saved WheelsdiskMaterialIndex"), 1);
  EXPECT_EQ(Plain().GetString("Saved WheelsdiskColor"), EncodedColor::Encode(colour));

  Object& again = SpawnAndStart("Saved Wheels");
  EXPECT_EQ(Manager(again).defaultSettings, m.defaultSettings);
  EXPECT_EQ(Manager(again).activeParts->at(0).tire->Name(), "Tire_Size2");
  EXPECT_EQ(Manager(again).activeParts->at(0).disk->Name(), "Disk_Turbine");
  // A car with another name finds none of those keys and falls back to the defaults, so settings
  // do not leak between cars.
  Object& other = SpawnAndStart("Other Wheels");
  EXPECT_EQ(Manager(other).defaultSettings, Settings{});
}

// Pins the stored text itself in both directions. An encoding changed on the writing and reading
// sides together would still pass the round trip above, but it would fail here.
TEST_F(Wheels, StoredGreyIsTheDocumentedText) {
  Plain().SetString("Grey WheelsdiskColor", "AAAAAD8AAAA/AAAAPwAAgD8=");
  Object& car = SpawnAndStart("Grey Wheels");
  EXPECT_EQ(Manager(car).defaultSettings.diskColor, glm::vec4(0.5f, 0.5f, 0.5f, 1.f));
  Manager(car).Save();
  EXPECT_EQ(Plain().GetString("Grey WheelsdiskColor"), "AAAAAD8AAAA/AAAAPwAAgD8=");
}

// All other choices are moved off their defaults first, so a rebuild that fell back to default
// rims, materials or tint would show.
TEST_F(Wheels, SizeChangeRebuildsWithTheSameRimMaterialsAndColour) {
  Object& car = SpawnAndStart("Rebuilt");
  VehicleWheelManager& m = Manager(car);
  m.SetDisk(3);
  m.SetMaterial(4);
  m.SetDiskMaterial(2);
  m.SetDiskColor({0.f, 0.f, 1.f, 1.f});
  // A Ref reads as false once its object is destroyed, which lets the test watch the old tyre go.
  Ref<Object> oldTire = m.activeParts->at(0).tire;
  m.SetSize(3);
  // Destruction waits for the end of the frame. Without this step the old tyre would still be
  // alive, and the child count at the end would include it.
  Frames(1);
  EXPECT_FALSE(oldTire);  // destroyed with the frame
  ASSERT_EQ(m.activeParts->size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(m.activeParts->at(i).tire->Name(), "Tire_Size3");
    EXPECT_EQ(m.activeParts->at(i).disk->Name(), "Disk_Mesh");
    EXPECT_EQ(MaterialName(Rubber(m, i)), "Tire_RedLine");
    EXPECT_EQ(MaterialName(Rim(m, i)), "Rim_Matte (Instance)");
    EXPECT_EQ(Rim(m, i)->SharedMaterial(0)->GetColor("_Color"), glm::vec4(0, 0, 1, 1));
  }
  // Only one set of tyres hangs under each wheel model.
  Object* model = Child(car, "WheelModels/WheelFL_Model/WheelFL_Mesh");
  EXPECT_EQ(model->GetTransform().ChildCount(), 1u);
}

// Holds on to one tyre and checks that it is still the same object afterwards, which a rebuild
// would have replaced.
TEST_F(Wheels, MaterialAndColourChangesOnlyRetint) {
  Object& car = SpawnAndStart("Retinted");
  VehicleWheelManager& m = Manager(car);
  Ref<Object> tire = m.activeParts->at(2).tire;
  m.SetMaterial(1);
  m.SetDiskColor({1, 0, 0, 1});
  // The rim material is changed after the colour on purpose: the new material must be given the
  // stored colour again, or the rim would show that material's own tint.
  m.SetDiskMaterial(4);
  Frames(1);
  EXPECT_TRUE(tire);
  EXPECT_EQ(m.activeParts->at(2).tire, tire);
  EXPECT_EQ(MaterialName(Rubber(m, 2)), "Tire_Worn");
  EXPECT_EQ(MaterialName(Rim(m, 2)), "Rim_Carbon (Instance)");
  EXPECT_EQ(Rim(m, 2)->SharedMaterial(0)->GetColor("_Color"), glm::vec4(1, 0, 0, 1));
  // The centre cap keeps its own material and tint.
  auto* cap = Renderer(&m.activeParts->at(2).disk->GetTransform().Child(0)->GetObject());
  // The name has no "(Instance)" suffix, so no tinted copy was made for the cap.
  EXPECT_EQ(MaterialName(cap), "Rim cap");
}

// Both cars start with the same rim material. Writing the colour to the shared material instead of
// a per-car copy would turn the second car's rims green too.
TEST_F(Wheels, RimTintIsThisCarsOwn) {
  Object& a = SpawnAndStart("Tint A");
  Object& b = SpawnAndStart("Tint B");
  Manager(a).SetDiskColor({0, 1, 0, 1});
  EXPECT_EQ(Rim(Manager(b), 0)->SharedMaterial(0)->GetColor("_Color"),
            glm::vec4(0.5f, 0.5f, 0.5f, 1.f));
}

TEST_F(Wheels, SixCollidersGetSixWheelsAndTheExtraOnesKeepTheirRotation) {
  Object& car = SpawnAndStart("Six", {.sixWheels = true});
  VehicleWheelManager& m = Manager(car);
  ASSERT_EQ(m.activeParts->size(), 6u);
  // Tyre 4 would count as a left wheel if sides simply alternated by index, yet it must not be
  // turned; the half turn belongs to the named left wheels.
  for (std::size_t i = 4; i < 6; ++i) {
    ASSERT_TRUE(m.activeParts->at(i).tire);
    EXPECT_EQ(m.activeParts->at(i).tire->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
  }
}

// One damaged preference and its expected outcome. The two counts are kept apart, so a case that
// logs an error does not list it again under warnings.
struct BadStoredWheel {
  const char* name;
  // Receives the car's name as the key prefix and runs before the spawn, since the keys are read
  // while the car starts.
  std::function<void(PlainPrefs&, const std::string&)> store;
  std::size_t errors, warnings;
  bool ownWheelsShown;  // a choice the catalogue lacks keeps the template's wheels
  glm::vec4 rimColour;  // what the rim colour reads as
};

class WheelsFromBadKeys : public Wheels, public ::testing::WithParamInterface<BadStoredWheel> {};

// Each case damages one key and expects the remaining settings to load as usual. A bad size or rim
// leaves the template's wheels visible, while a bad colour or tyre material still gets spawned
// wheels.
TEST_P(WheelsFromBadKeys, BadValueChangesOnlyItsOwnAspect) {
  const BadStoredWheel& c = GetParam();
  const std::string car = "Bad Keys";
  c.store(Plain(), car);
  Object& spawned = SpawnAndStart(car);
  VehicleWheelManager& m = Manager(spawned);
  const auto own =
      Child(spawned, "WheelModels/WheelRR_Model/WheelRR_Mesh")->GetComponent<MeshRenderer>();
  EXPECT_EQ(own->Enabled(), c.ownWheelsShown);
  EXPECT_EQ(m.defaultSettings.diskColor, c.rimColour);
  // With the template's own wheels on show there is no spawned rim to read, so the colour is then
  // checked only in the settings above.
  if (!c.ownWheelsShown) {
    EXPECT_EQ(Rim(m, 3)->SharedMaterial(0)->GetColor("_Color"), c.rimColour);
  }
  EXPECT_EQ(LoggedSinceStart(LogLevel::Error), c.errors);
  // The count at warning level includes errors. The undecodable colour logs one error and no
  // warning of its own, so 1 + 0 = 1 is expected here.
  EXPECT_EQ(LoggedSinceStart(LogLevel::Warning), c.errors + c.warnings);
}

// The default rim colour, expected wherever a case leaves the colour key alone.
const glm::vec4 kGrey(0.5f, 0.5f, 0.5f, 1.f);

// The tests are called Case0 to Case5 because gtest allows only letters, digits and underscores in
// these names, and the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, WheelsFromBadKeys,
    ::testing::Values(
        BadStoredWheel{
            "colour not base64",
            [](PlainPrefs& p, const std::string& c) { p.SetString(c + "diskColor", "grey!"); }, 1,
            0, false, glm::vec4(0.f)},
        BadStoredWheel{"colour of three floats",
                       [](PlainPrefs& p, const std::string& c) {
                         // Text that decodes but has the wrong length costs a warning, where
                         // undecodable text costs an error. Both leave the colour at zero, and the
                         // wheels are still spawned.
                         p.SetString(c + "diskColor", "AAAAAD8AAAA/AAAAPw==");
                       },
                       0, 1, false, glm::vec4(0.f)},
        BadStoredWheel{
            "negative tyre size",
            [](PlainPrefs& p, const std::string& c) { p.SetInt(c + "tireSizeIndex", -1); }, 0, 1,
            true, kGrey},
        BadStoredWheel{
            "huge tyre size",
            [](PlainPrefs& p, const std::string& c) { p.SetInt(c + "tireSizeIndex", 2147483647); },
            0, 1, true, kGrey},
        BadStoredWheel{"rim beyond the size's rims",
                       [](PlainPrefs& p, const std::string& c) { p.SetInt(c + "diskIndex", 11); },
                       0, 1, true, kGrey},
        BadStoredWheel{"tyre material beyond the list, rim colour still applies",
                       [](PlainPrefs& p, const std::string& c) {
                         // Unlike a bad size or rim, a bad tyre material does not stop the build,
                         // so the valid colour stored next to it must reach the rims.
                         p.SetInt(c + "tireMaterialIndex", 6);
                         p.SetString(c + "diskColor", EncodedColor::Encode({1, 0, 0, 1}));
                       },
                       0, 1, false, glm::vec4(1, 0, 0, 1)}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The same refusal at run time: wheels are already spawned, and a choice outside the catalogue
// must leave them in place instead of removing them first.
TEST_F(Wheels, RebuildToAChoiceTheCatalogueLacksKeepsTheWheels) {
  Object& car = SpawnAndStart("Kept Wheels");
  VehicleWheelManager& m = Manager(car);
  Ref<Object> tire = m.activeParts->at(0).tire;
  m.SetSize(9);
  m.SetDisk(-2);
  // Gives a wrongly scheduled destruction the chance to happen before the tyre is checked.
  Frames(1);
  EXPECT_TRUE(tire);
  EXPECT_EQ(m.activeParts->at(0).tire, tire);
  EXPECT_EQ(LoggedSinceStart(LogLevel::Warning), 2u);
}

// The catalogue names its assets by path, so a typing error would surface only when that wheel is
// chosen. Loading each path here finds it early.
TEST(WheelCatalogue, EveryPathItNamesLoads) {
  Engine engine;
  engine.Add<WheelCatalogueCache>();
  // The wheel assets must be registered before any path is loaded.
  WheelAssets::Register(engine.GetResources());
  const auto catalogue = VehicleWheels::Instance(engine);
  ASSERT_EQ(catalogue->tires.size(), 4u);
  for (const auto& tire : catalogue->tires) {
    EXPECT_NE(engine.GetResources().Load<Template>(tire.path), nullptr) << tire.path;
    ASSERT_GE(tire.disks.size(), 8u);
    for (const auto& disk : tire.disks) {
      EXPECT_NE(engine.GetResources().Load<Template>(disk.path), nullptr) << disk.path;
      EXPECT_FALSE(disk.materialsPathes.empty());
      for (const auto& m : disk.materialsPathes)
        EXPECT_NE(engine.GetResources().Load<Material>(m), nullptr) << m;
    }
  }
  for (const auto& m : catalogue->tiresMaterials)
    EXPECT_NE(engine.GetResources().Load<Material>(m), nullptr) << m;
  // Kept for the run, while the models it names go once nothing uses them.
  engine.GetResources().ReleaseUnusedAssets();
  EXPECT_EQ(engine.GetResources().LoadedCount(), 1u);
  // A second request returns the same catalogue object, so it is not built again after the
  // release.
  EXPECT_EQ(VehicleWheels::Instance(engine), catalogue);
}

TEST(WheelCatalogue, JsonDataOfTheSameShapeLoadsAndBadShapesAreRejected) {
  const auto good = VehicleWheels::FromJson(nlohmann::json::parse(R"({
    "tires": [{"path": "T0", "disks": [{"path": "D0", "materialsPathes": ["M0", "M1"]}]}],
    "tiresMaterials": ["R0"]})"));
  ASSERT_NE(good, nullptr);
  // The arguments are tyre, rim and material index. The single rim has two materials, so index 1
  // gives "M1" and index 2 gives null rather than a failed access.
  EXPECT_EQ(*good->DiskMaterialAt(0, 0, 1), "M1");
  EXPECT_EQ(good->DiskMaterialAt(0, 0, 2), nullptr);
  EXPECT_EQ(good->DiskAt(1, 0), nullptr);
  // Each text is valid JSON, so parsing succeeds and FromJson itself has to refuse the shape. One
  // wrong entry deep inside rejects the whole catalogue.
  for (const char* bad : {R"([])", R"({"tires": 3})", R"({"tires": [{"disks": []}]})",
                          R"({"tires": [{"path": "T", "disks": [{"path": 1}]}]})",
                          R"({"tires": [], "tiresMaterials": [1]})"})
    EXPECT_EQ(VehicleWheels::FromJson(nlohmann::json::parse(bad)), nullptr) << bad;
}

}  // namespace
}  // namespace gh::testing
