/*
 * Boots the lobby and checks the car catalogue against what the garage makes of it. The garage
 * spawns the entry at a given index and holds it as the car on show; paging replaces that car. The
 * tests cover the entries themselves, the parts found on each spawned template, the assets left
 * loaded while paging, and entries whose template cannot be loaded. A test that swaps the
 * catalogue has to do so before booting.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "LobbyFixture.h"
#include "content/vehicles/CarTemplateParts.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"
#include "support/LogWatch.h"

namespace gh::test {
namespace {

using CarCatalogueTest = LobbyFixture;

// Add-on meshes sit on the part's first child. A missing child or renderer counts as zero
// materials, so the caller's minimum fails instead of the test crashing.
std::size_t MaterialsOfFirstChild(const Ref<Object>& part) {
  Transform* child = part->GetTransform().Child(0);
  if (!child) return 0;
  const auto* r = child->GetObject().GetComponent<MeshRenderer>();
  return r ? r->MaterialCount() : 0;
}

TEST_F(CarCatalogueTest, TheCatalogueHoldsThirtyDistinctCarsWithIdsAtTheirPositions) {
  Boot();
  const AllVehicles& c = AllVehicles::Instance(GetEngine());
  ASSERT_GE(c.Count(), 30);
  std::set<std::string> names, dirs;
  std::set<VehicleCategory> categories;
  for (int i = 0; i < c.Count(); ++i) {
    const AllVehiclesDatas& d = c.Data[static_cast<std::size_t>(i)];
    // The id has to equal the position, so either can be used to find a car.
    EXPECT_EQ(d.vehicleID, i);
    names.insert(d.vehicleName);
    dirs.insert(d.vehicleDirName);
    categories.insert(d.vehicleCategory);
  }
  // Sets drop duplicates, so a size equal to the number of entries proves that no name or
  // directory occurs twice.
  EXPECT_EQ(names.size(), c.Data.size());
  EXPECT_EQ(dirs.size(), c.Data.size());
  EXPECT_EQ(categories.size(), 7u);  // hatchback to supersport
  EXPECT_TRUE(c.IsPosition(5));
  EXPECT_TRUE(c.IsPosition(26));
}

// Spawns every car of the catalogue and checks what the other features rely on.
TEST_F(CarCatalogueTest, EveryTemplateCarriesTheChildrenTheGameExpects) {
  Boot();
  const AllVehicles& c = AllVehicles::Instance(GetEngine());
  // Torque and top speed cut to whole numbers. Two cars that differ only in the fraction would
  // count as the same and fail the final comparison.
  std::set<std::pair<int, int>> handling;
  std::map<VehicleCategory, int> cabinShare;
  for (int i = 0; i < c.Count(); ++i) {
    const AllVehiclesDatas& d = c.Data[static_cast<std::size_t>(i)];
    SCOPED_TRACE(d.vehicleName);
    Garage().CarInstantiation(i);
    Object* car = Garage().THECAR.Get();
    ASSERT_NE(car, nullptr);
    // Keeps what follows the first slash, so "Vehicles/Civetta" gives "Civetta". Without a slash,
    // find returns npos, adding 1 wraps to 0 and the whole name is kept.
    const std::string expectedName = d.vehicleDirName.substr(d.vehicleDirName.find('/') + 1);
    EXPECT_EQ(car->Name(), expectedName);
    EXPECT_TRUE(car->CompareTag("Player"));
    const auto* horn = car->GetComponent<AudioSource>();
    ASSERT_NE(horn, nullptr);
    EXPECT_NE(horn->Clip(), nullptr);
    const auto* controller = car->GetComponent<VehicleController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->AllWheelColliders().size(), 4u);
    handling.insert({static_cast<int>(controller->MaxEngineTorque()),
                     static_cast<int>(controller->MaxSpeed())});

    const CarTemplateParts& p = *car->GetComponent<CarTemplateParts>();
    ASSERT_TRUE(p.CarColor1 && p.CarColor2 && p.WindowGlass && p.LightGlass);
    // The cast turns a negative index into a huge number, so this one comparison rejects both ends
    // of the range.
    EXPECT_LT(static_cast<std::size_t>(p.CarColor1_Index), p.CarColor1->MaterialCount());
    EXPECT_LT(static_cast<std::size_t>(p.Windows_Index), p.WindowGlass->MaterialCount());
    EXPECT_LT(static_cast<std::size_t>(p.Light_Index), p.LightGlass->MaterialCount());
    // Two body parts sharing one material could not be painted separately.
    EXPECT_NE(p.CarColor1->SharedMaterial(0), p.CarColor2->SharedMaterial(0));
    ASSERT_TRUE(p.OwnSpoiler);
    ASSERT_EQ(p.Spoilers.size(), 3u);
    EXPECT_GE(MaterialsOfFirstChild(p.Spoilers[0]), 3u);
    EXPECT_GE(MaterialsOfFirstChild(p.Spoilers[1]), 2u);
    EXPECT_GE(MaterialsOfFirstChild(p.Spoilers[2]), 1u);
    ASSERT_EQ(p.Scoops.size(), 3u);
    // The first scoop is a pair: two sides, each with its mesh one level further down than in the
    // other scoops.
    ASSERT_EQ(p.Scoops[0]->GetTransform().ChildCount(), 2u);
    for (Transform* side : p.Scoops[0]->GetTransform().Children())
      EXPECT_NE(side->Child(0)->GetObject().GetComponent<MeshRenderer>(), nullptr);
    EXPECT_GE(MaterialsOfFirstChild(p.Scoops[1]), 1u);
    EXPECT_GE(MaterialsOfFirstChild(p.Scoops[2]), 1u);
    for (const auto& addOn : {p.Spoilers[0], p.Scoops[0]}) EXPECT_FALSE(addOn->ActiveSelf());

    ASSERT_EQ(p.FrontWheelColliders.size(), 2u);
    ASSERT_EQ(p.RearWheelColliders.size(), 2u);
    const auto x = [](const Ref<Object>& o) { return o->GetTransform().LocalPosition().x; };
    EXPECT_FLOAT_EQ(x(p.FrontWheelColliders[0]), -p.Default_Front_Offset);  // left first
    EXPECT_FLOAT_EQ(x(p.FrontWheelColliders[1]), p.Default_Front_Offset);
    EXPECT_FLOAT_EQ(x(p.RearWheelColliders[0]), -p.Default_Rear_Offset);
    EXPECT_FLOAT_EQ(x(p.RearWheelColliders[1]), p.Default_Rear_Offset);
    EXPECT_NE(p.FrontWheelColliders[0]->GetComponent<WheelCollider>()->wheelModel.Get(), nullptr);
    EXPECT_NE(p.GearText.Get(), nullptr);
    // Both or neither: an animator without a clip name, or a name without an animator, fails.
    EXPECT_EQ(p.SpoilerAnimator.Get() != nullptr, !p.Spoiler_AnimationName.empty());

    for (const char* head :
         {"StreetDriverSDHelmet_LOD0", "StreetDriverSDHelmet_LOD1", "StreetDriverSDHelmet_LOD2"})
      EXPECT_NE(car->GetTransform().Find(std::string("Driver/") + head), nullptr) << head;
    int engineSounds = 0;
    for (Transform* child : car->GetTransform().Children())
      engineSounds += child->GetObject().CompareTag("EngineSounds") ? 1 : 0;
    EXPECT_EQ(engineSounds, 1);
    EXPECT_NE(car->GetTransform().Find("BlobShadow"), nullptr);

    // The side view: how much of the length the glasshouse takes, per category.
    const float cabin = p.CarColor2->GetMesh()->GetBounds().Size().z;
    const float body = p.CarColor1->GetMesh()->GetBounds().Size().z;
    // The share in thousandths, cut to a whole number so that it can be compared exactly. A later
    // car of the same category overwrites the earlier one.
    cabinShare[d.vehicleCategory] = static_cast<int>(1000.f * cabin / body);
  }
  EXPECT_EQ(handling.size(), c.Data.size());  // every car drives its own way
  std::set<int> shares;
  for (const auto& [category, share] : cabinShare) shares.insert(share);
  EXPECT_EQ(shares.size(), 7u);  // seven visibly different shapes
}

TEST_F(CarCatalogueTest, PagingThroughTheCatalogueKeepsOnlyTheCarOnShowLoaded) {
  Boot();
  Resources& res = GetEngine().GetResources();
  // Taken with the first car on show, so its template is already counted and each later car merely
  // replaces it. The sums below hold only if that first car brings no vinyl.
  const std::size_t base = res.LoadedCount();
  const AllVehicles& c = AllVehicles::Instance(GetEngine());
  for (int i = 1; i < c.Count(); ++i) {
    Garage().OnNext();
    // The frame must come before the release: until the old car is destroyed it still uses its
    // assets, and they would stay loaded.
    Frame();
    // The previous car goes at the end of the frame; its vinyl with the next release.
    res.ReleaseUnusedAssets();
    const auto& parts = *Garage().THECAR->GetComponent<CarTemplateParts>();
    EXPECT_EQ(res.LoadedCount(), base + (parts.MainTexture_Name.empty() ? 0 : 1)) << i;
    EXPECT_TRUE(res.IsLoaded(c.Data[static_cast<std::size_t>(i)].vehicleDirName));
    EXPECT_FALSE(res.IsLoaded(c.Data[static_cast<std::size_t>(i - 1)].vehicleDirName));
  }
}

TEST_F(CarCatalogueTest, AMissingOrBrokenCarFileShowsNoCarAndTheGarageGoesOn) {
  // Replaces the catalogue with one loadable car at position 0 and two entries that yield none, so
  // paging crosses both failures and returns.
  catalogue_ = [] {
    auto broken = std::make_shared<AllVehicles>();
    broken->Data.push_back({"Vehicles/Civetta", 0, 0, 0, VehicleCategory::Hatchback,
                            VehicleKmPrice::All, 1.f, "Civetta"});
    broken->Data.push_back(
        {"Vehicles/Nowhere", 1, 0, 0, VehicleCategory::Sedan, VehicleKmPrice::All, 1.f, "Nowhere"});
    broken->Data.push_back({"Vehicles/../secure", 2, 0, 0, VehicleCategory::Sedan,
                            VehicleKmPrice::All, 1.f, "Escape"});
    return broken;
  };
  LogWatch log;
  Boot();
  Garage().OnNext();
  EXPECT_EQ(Garage().THECAR.Get(), nullptr);
  // The index moves on even though nothing was spawned; otherwise paging would be stuck in front
  // of the broken entry.
  EXPECT_EQ(Garage().CarIndex, 1);
  Garage().OnNext();
  EXPECT_EQ(Garage().THECAR.Get(), nullptr);
  // Two steps back from position 2 pass the missing car again and reach position 0, where a car
  // must appear as usual.
  Garage().OnPrev();
  Garage().OnPrev();
  EXPECT_EQ(CarOnShow(), "Civetta");
  EXPECT_GE(log.Count(LogLevel::Error, "car template"), 2u);
}

}  // namespace
}  // namespace gh::test
