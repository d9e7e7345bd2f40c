// Every catalogue car carries its looks: spawned by its resource path in a bare scene, it
// loads the stored paint, spoiler and rim, swaps its own wheels for the catalogue's, and
// shows its interior (and only then) in the first-person view.
#include <gtest/gtest.h>

#include <functional>

#include "content/Content.h"
#include "content/interiors/AttachAppearance.h"
#include "content/vehicles/CarTemplateParts.h"
#include "customisation/CarEdits.h"
#include "customisation/CarLookController.h"
#include "customisation/PaintPalette.h"
#include "customisation/VehicleWheelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "profile/AllVehicles.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace gh::test {
namespace {

class CarTemplateAppearanceTest : public ::testing::Test {
 protected:
  // Spawns catalogue car `index` alone in a scene; its first frame has run.
  Object& Spawn(int index, const std::function<void(PlainPrefs&, const std::string&)>& store) {
    engine_.Set(std::make_unique<PlainPrefs>(dir_ / "prefs.sqlite"));
    RegisterContent(engine_);
    const AllVehiclesDatas& d =
        AllVehicles::Instance(engine_).Data.at(static_cast<std::size_t>(index));
    name_ = d.vehicleDirName.substr(d.vehicleDirName.find('/') + 1);
    store(*engine_.Find<PlainPrefs>(), name_);
    const std::string path = d.vehicleDirName;
    engine_.AddScene("Bare", [path](Scene& s) { s.Instantiate(path); });
    engine_.LoadScene("Bare");
    engine_.Frame(1.0 / 60.0);
    Object* car = engine_.ActiveScene()->Find(name_);
    EXPECT_NE(car, nullptr) << path;
    return *car;
  }

  static glm::vec4 Colour(const Ref<MeshRenderer>& r, int slot) {
    return r->SharedMaterial(static_cast<std::size_t>(slot))->GetColor("_Color");
  }
  // Drawn renderers below a wheel collider's model: the template's own and the spawns.
  static int DrawnWheelMeshes(const Ref<Object>& collider) {
    int n = 0;
    Object* model = collider->GetComponent<WheelCollider>()->wheelModel.Get();
    for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(true))
      n += r->Enabled() && r->GetObject().ActiveInHierarchy() ? 1 : 0;
    return n;
  }
  static int NamedChildren(Object& car, const std::string& name) {
    int n = 0;
    for (Transform* child : car.GetTransform().Children())
      n += child->GetObject().Name() == name ? 1 : 0;
    return n;
  }

  TempDir dir_;
  HeadlessGameEngine engine_;
  std::string name_;
};

TEST_F(CarTemplateAppearanceTest, ACatalogueCarWearsItsStoredPaintSpoilerAndRim) {
  Object& car = Spawn(3, [](PlainPrefs& p, const std::string& car) {
    p.SetInt("CarBody_1" + car, 4);  // red
    p.SetInt("Spoiler" + car, 2);    // add-on spoiler 0
    p.SetInt(car + VehicleWheelManager::kDiskKey, 1);
  });
  const auto* edits = car.GetComponent<CarEdits>();
  auto* wheels = car.GetComponent<VehicleWheelManager>();
  ASSERT_NE(edits, nullptr);
  ASSERT_NE(wheels, nullptr);
  const auto& parts = *car.GetComponent<CarTemplateParts>();
  EXPECT_EQ(edits->properties.carBody1Color, 4);
  EXPECT_EQ(Colour(edits->CarColor1, edits->CarColor1_Index),
            PaintPalette::ToFloat(*PaintPalette::At(4)));
  // No key for zone 2: the template's own roof colour stands.
  EXPECT_EQ(edits->properties.carBody2Color, parts.carBody2Color);
  EXPECT_TRUE(parts.Spoilers[0]->ActiveInHierarchy());
  EXPECT_FALSE(parts.OwnSpoiler->ActiveInHierarchy());

  EXPECT_EQ(wheels->defaultSettings.diskIndex, 1);
  ASSERT_TRUE(wheels->activeParts.has_value());
  ASSERT_EQ(wheels->activeParts->size(), 4u);
  for (const auto& part : *wheels->activeParts) {
    EXPECT_TRUE(part.tire && part.disk);
  }
  // One look at every wheel: the catalogue's tyre and rim, the template's own meshes off.
  const int perWheel = DrawnWheelMeshes(parts.FrontWheelColliders[0]);
  EXPECT_GT(perWheel, 0);
  for (const auto& side : {parts.FrontWheelColliders, parts.RearWheelColliders})
    for (const Ref<Object>& collider : side) {
      EXPECT_EQ(DrawnWheelMeshes(collider), perWheel);
      for (MeshRenderer* r : collider->GetComponent<WheelCollider>()
                                 ->wheelModel->GetComponentsInChildren<MeshRenderer>(true)) {
        if (r->GetObject().Name() == "Wheel") {
          EXPECT_FALSE(r->Enabled());
        }
      }
    }
}

TEST_F(CarTemplateAppearanceTest, WithNothingStoredTheCarShowsItsFactoryPaint) {
  Object& car = Spawn(0, [](PlainPrefs&, const std::string&) {});
  const auto& edits = *car.GetComponent<CarEdits>();
  const auto& parts = *car.GetComponent<CarTemplateParts>();
  EXPECT_EQ(edits.properties.carBody1Color, parts.carBody1Color);
  EXPECT_EQ(Colour(edits.CarColor1, edits.CarColor1_Index),
            PaintPalette::ToFloat(*PaintPalette::At(parts.carBody1Color)));
  EXPECT_TRUE(parts.OwnSpoiler->ActiveInHierarchy());                 // its own spoiler, not hidden
  EXPECT_GT(Colour(edits.WindowGlass, edits.Windows_Index).a, 0.5f);  // the glass shows
}

TEST_F(CarTemplateAppearanceTest, FirstPersonSwapsTheExteriorForOneInteriorAndKeepsTheWheels) {
  Object& car = Spawn(5, [](PlainPrefs&, const std::string&) {});
  auto* look = car.GetComponent<CarLookController>();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(NamedChildren(car, "Interior"), 1);
  EXPECT_EQ(NamedChildren(car, kDriverCameraName), 1);
  const auto& parts = *car.GetComponent<CarTemplateParts>();
  const int perWheel = DrawnWheelMeshes(parts.FrontWheelColliders[0]);
  const auto* body = parts.CarColor1.Get();
  const auto interiorDrawn = [&] {
    int n = 0;
    for (MeshRenderer* r : look->interior->GetComponentsInChildren<MeshRenderer>(true))
      n += r->Enabled() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(interiorDrawn(), 0);
  look->EnableInterior(true);
  EXPECT_FALSE(body->Enabled());
  EXPECT_FALSE(parts.CarColor2->Enabled());
  EXPECT_GT(interiorDrawn(), 0);
  EXPECT_EQ(DrawnWheelMeshes(parts.FrontWheelColliders[0]), perWheel);
  look->EnableInterior(false);
  EXPECT_TRUE(body->Enabled());
  EXPECT_EQ(interiorDrawn(), 0);
  // Leaving first person switches no template wheel or spare helmet back on.
  EXPECT_EQ(DrawnWheelMeshes(parts.FrontWheelColliders[0]), perWheel);
  EXPECT_FALSE(parts.Helmets[1]->GetComponent<MeshRenderer>()->Enabled());
}

}  // namespace
}  // namespace gh::test
