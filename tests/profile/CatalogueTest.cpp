/*
 * Covers the vehicle catalogue: how it is loaded, how a selection or a lookup finds an entry, and
 * how ownership is stored per vehicle ID. The fixture tests use a small registered catalogue whose
 * IDs come from catalogueIds_, while the asset tests parse JSON directly or build an engine of
 * their own. Selection and ownership live in the secure store, so what survives a restart depends
 * on a flush. IDs and positions are kept apart throughout, because an ID need not equal its
 * entry's index.
 */
#include <gtest/gtest.h>

#include "platform/core/TypeRegistry.h"
#include "profile/AllVehicles.h"
#include "profile/AllVehiclesFields.h"
#include "profile/ProfileContext.h"
#include "profile/ProfileFixture.h"
#include "support/DeviceStores.h"
#include "support/LogWatch.h"

namespace gh::test {
namespace {

using CatalogueTest = ProfileFixture;

TEST_F(CatalogueTest, AFreshProfileSelectsTheCarAtPositionZero) {
  const AllVehicles& catalogue = AllVehicles::Instance(GetEngine());
  EXPECT_EQ(catalogue.Count(), 4);
  EXPECT_TRUE(Secure().IsOpen());  // any scene can read ownership straight away
  // No selection has been written, so the 0 read below is a default and not a stored value.
  EXPECT_FALSE(Secure().HasKey(AllVehicles::kSelectedKey));
  EXPECT_EQ(AllVehicles::Choosen(GetEngine()), 0);
  EXPECT_EQ(AllVehicles::SelectedPosition(GetEngine()), 0);
  EXPECT_EQ(&AllVehicles::Instance(GetEngine()), &catalogue);  // loaded once
}

TEST_F(CatalogueTest, TheSelectionResolvesByIdNotByPosition) {
  // The registered loader reads this list when the catalogue is loaded, and that happens once, so
  // it must be replaced before the first use of AllVehicles. ID 5 now sits at position 1.
  catalogueIds_ = {0, 5, 2};
  AllVehicles::SetChoosen(GetEngine(), 5);
  EXPECT_EQ(Secure().GetInt("Selected_Car"), 5);
  EXPECT_EQ(AllVehicles::SelectedPosition(GetEngine()), 1);
  AllVehicles::SetChoosen(GetEngine(), 1);  // a position, but no entry's ID
  EXPECT_EQ(AllVehicles::SelectedPosition(GetEngine()), std::nullopt);
}

TEST_F(CatalogueTest, LookupsFallBackToPositionZero) {
  // ID 2 appears at positions 2 and 3, so a lookup that kept the last match would return the wrong
  // entry.
  catalogueIds_ = {0, 1, 2, 2};
  const AllVehicles& c = AllVehicles::Instance(GetEngine());
  struct Case {
    const char* what;
    const AllVehiclesDatas* found;
    const AllVehiclesDatas* expected;
  };
  // Pointers are compared, not contents, so each case proves which element of Data was returned.
  // Misses land on position 0, and names match by exact case.
  const Case cases[] = {
      {"id 1", c.GetVehicleByID(1), &c.Data[1]},
      {"duplicate id: the first", c.GetVehicleByID(2), &c.Data[2]},
      {"unknown id", c.GetVehicleByID(42), &c.Data[0]},
      {"negative id", c.GetVehicleByID(-1), &c.Data[0]},
      {"name", c.GetVehicleByName("Car1"), &c.Data[1]},
      {"name in other case", c.GetVehicleByName("car1"), &c.Data[0]},
      {"empty name", c.GetVehicleByName(""), &c.Data[0]},
  };
  for (const Case& k : cases) EXPECT_EQ(k.found, k.expected) << k.what;

  // With no entries there is no position 0 to fall back to, so callers must be ready for a null
  // pointer.
  const AllVehicles empty;
  EXPECT_EQ(empty.GetVehicleByID(0), nullptr);
  EXPECT_EQ(empty.GetVehicleByName("Car0"), nullptr);
}

TEST_F(CatalogueTest, OwnershipIsExactlyOneUnderTheIdKey) {
  EXPECT_EQ(AllVehiclesDatas::OwnershipKey(7), "IS_CAR_PURCHASED7");
  EXPECT_EQ(AllVehiclesDatas::OwnershipKey(12), "IS_CAR_PURCHASED12");
  EXPECT_EQ(AllVehiclesDatas::OwnershipKey(-3), "IS_CAR_PURCHASED-3");

  // A bare entry outside any catalogue is enough, since ownership depends on the ID alone. The
  // negative ID shows that the sign becomes part of the key.
  AllVehiclesDatas negative;
  negative.vehicleID = -3;
  negative.SetBought(GetEngine(), true);
  EXPECT_EQ(Secure().GetInt("IS_CAR_PURCHASED-3"), 1);
  EXPECT_TRUE(negative.isBought(GetEngine()));

  // Ownership is a test for exactly 1, not for nonzero, so 2 and -1 count as not bought.
  for (const int stored : {0, 2, -1}) {
    Secure().SetInt("IS_CAR_PURCHASED-3", stored);
    EXPECT_FALSE(negative.isBought(GetEngine())) << stored;
  }
  negative.SetBought(GetEngine(), false);
  EXPECT_TRUE(Secure().HasKey("IS_CAR_PURCHASED-3"));
  // The default of 9 proves that the 0 was stored: removing ownership writes a value and keeps the
  // key.
  EXPECT_EQ(Secure().GetInt("IS_CAR_PURCHASED-3", 9), 0);

  const AllVehicles& c = AllVehicles::Instance(GetEngine());
  // One entry is explicitly marked as not owned, so MarkAllOwned must overwrite a stored 0 and not
  // just fill in absent keys.
  c.Data[2].SetBought(GetEngine(), false);
  c.MarkAllOwned(GetEngine());
  for (const AllVehiclesDatas& d : c.Data) EXPECT_TRUE(d.isBought(GetEngine())) << d.vehicleID;
}

TEST_F(CatalogueTest, TheSelectionReachesTheDeviceOnlyAtAFlush) {
  AllVehicles::SetChoosen(GetEngine(), 3);
  // The restart keeps the files but not the process, so a selection that was set and never flushed
  // is gone and the default 0 returns.
  Restart();
  EXPECT_EQ(AllVehicles::Choosen(GetEngine()), 0);
  AllVehicles::SetChoosen(GetEngine(), 3);
  Secure().Flush();
  Restart();
  EXPECT_EQ(AllVehicles::Choosen(GetEngine()), 3);
}

TEST_F(CatalogueTest, TheDriverReadsTheSelectionAsAClassLevelValue) {
  // Loads the catalogue first; the value is then read through the type registry by name, with the
  // engine as its only argument.
  AllVehicles::Instance(GetEngine());
  AllVehicles::SetChoosen(GetEngine(), 2);
  const TypeInfo* info = TypeRegistry::Global().Find("AllVehicles");
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->classValues.contains("Choosen"));
  EXPECT_EQ(info->classValues.find("Choosen")->second(GetEngine()), 2);
}

TEST(CatalogueAssetTest, JsonEntriesAreReadAndMalformedOnesDropped) {
  LogWatch log;
  // Two of the seven entries are good, A and D. The other five each break one rule: an ID that is
  // text, an empty directory name, an unknown category name, an ID too large for an int, and an
  // element that is not an object.
  const auto json = nlohmann::json::parse(R"({"Data": [
    {"vehicleDirName": "Vehicles/A", "vehicleID": 0, "vehicleName": "A",
     "vehiclePrice": 1200, "km": 10, "vehicleCategory": "Suv", "vehicleKMtoBuy": 2,
     "acceleration": 7.5},
    {"vehicleDirName": "Vehicles/B", "vehicleID": "one", "vehicleName": "B"},
    {"vehicleDirName": "", "vehicleID": 1, "vehicleName": "C"},
    {"vehicleDirName": "Vehicles/D", "vehicleID": 1, "vehicleName": "D",
     "vehicleCategory": 6},
    {"vehicleDirName": "Vehicles/E", "vehicleID": 2, "vehicleName": "E",
     "vehicleCategory": "Spaceship"},
    {"vehicleDirName": "Vehicles/F", "vehicleID": 4000000000, "vehicleName": "F"},
    42
  ]})");
  // Dropped entries leave no gap: D was fourth in the list but becomes Data[1], which also matches
  // its ID of 1. Its category is given as the number 6, while A gives a name, so both forms are
  // accepted.
  const auto c = AllVehicles::FromJson(json);
  ASSERT_EQ(c->Count(), 2);
  EXPECT_EQ(c->Data[0].vehicleName, "A");
  EXPECT_EQ(c->Data[0].vehicleCategory, VehicleCategory::Suv);
  EXPECT_EQ(c->Data[0].vehicleKMtoBuy, VehicleKmPrice::Mountain);
  EXPECT_EQ(c->Data[0].vehiclePrice, 1200);
  EXPECT_FLOAT_EQ(c->Data[0].acceleration, 7.5f);
  EXPECT_EQ(c->Data[1].vehicleName, "D");
  EXPECT_EQ(c->Data[1].vehicleCategory, VehicleCategory::SuperSport);
  EXPECT_EQ(log.Count(LogLevel::Error, "malformed"), 5u);

  // A root that is not an object and a Data member that is not an array both give an empty
  // catalogue, not an exception or a null pointer.
  EXPECT_EQ(AllVehicles::FromJson(nlohmann::json::array())->Count(), 0);
  EXPECT_EQ(AllVehicles::FromJson(nlohmann::json{{"Data", 3}})->Count(), 0);
}

TEST(CatalogueAssetTest, IdsThatAreNotPositionsAreReported) {
  LogWatch log;
  // B has ID 7 at position 1. The mismatch is logged once but the entry is kept, unlike a
  // malformed one.
  const auto c = AllVehicles::FromJson(nlohmann::json::parse(
      R"({"Data": [{"vehicleDirName": "V/A", "vehicleID": 0, "vehicleName": "A"},
                   {"vehicleDirName": "V/B", "vehicleID": 7, "vehicleName": "B"}]})"));
  EXPECT_EQ(c->Count(), 2);
  EXPECT_EQ(log.Count(LogLevel::Error, "IDs must equal positions"), 1u);
}

TEST(CatalogueAssetTest, AMissingAssetGivesAnEmptyCatalogueWithoutFailing) {
  LogWatch log;
  // Built without the fixture, because the fixture registers a catalogue and this test needs the
  // asset to be absent.
  Engine engine;
  InstallStores(engine);
  engine.Add<ProfileContext>();
  const AllVehicles& c = AllVehicles::Instance(engine);  // no asset
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(AllVehicles::SelectedPosition(engine), std::nullopt);
  EXPECT_GE(log.Count(LogLevel::Error, "All Vehicles"), 1u);
}

TEST(CatalogueAssetTest, AJsonFileUnderTheDataRootIsParsed) {
  TempDir dir;
  {
    // The inner scope closes the stream, so the text is on disk before the engine reads the file.
    std::ofstream out(dir / "All Vehicles.json");
    out << R"({"Data": [{"vehicleDirName": "V/A", "vehicleID": 0, "vehicleName": "Alpha"}]})";
  }
  Engine engine;
  InstallStores(engine);
  engine.Add<ProfileContext>();
  // The data root must be set before the first Instance call, which is what loads the catalogue.
  engine.GetResources().SetDataRoot(dir.Path().string());
  const AllVehicles& c = AllVehicles::Instance(engine);
  ASSERT_EQ(c.Count(), 1);
  EXPECT_EQ(c.Data[0].vehicleName, "Alpha");
}

}  // namespace
}  // namespace gh::test
