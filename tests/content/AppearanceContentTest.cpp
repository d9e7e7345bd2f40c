// The generated content: vinyl textures, rim designs and the interiors per category.
#include <gtest/gtest.h>

#include <set>

#include "content/interiors/InteriorModel.h"
#include "content/vinyls/VinylTextures.h"
#include "content/wheels/RimModel.h"
#include "content/wheels/TireModel.h"
#include "customisation/SteeringWheelTurn.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "support/HeadlessGame.h"

namespace gh {
namespace {

// Folds every byte of the picture into a 64-bit number, xor first and then multiply, so the order
// of the bytes counts as well as their values. The multiplication wraps round, which is well
// defined for unsigned integers. Equal pixels always give equal prints, so a repeated picture
// cannot pass as a new one.
std::uint64_t Fingerprint(const Image& image) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : image.Pixels()) h = (h ^ b) * 1099511628211ull;
  return h;
}

// The vinyls are registered with the engine's resources before the first load, because the test
// fetches them by path as the game's resources rather than from the generator.
TEST(Vinyls, SixteenDistinctPicturesUnderCarsPicture) {
  Engine engine;
  VinylTextures::Register(engine.GetResources());
  std::set<std::uint64_t> prints;
  for (int n = 0; n < VinylTextures::kCount; ++n) {
    const auto texture = engine.GetResources().Load<Texture>("Cars_Picture/" + std::to_string(n));
    ASSERT_NE(texture, nullptr) << n;
    const Image& image = texture->GetImage();
    // Some paint shows through (white) and some of the picture covers it.
    int white = 0, drawn = 0;
    // Samples every fourth pixel in both directions, one in sixteen. Only fully opaque white
    // counts as bare paint; any other colour or alpha counts as drawn. More than 80 drawn samples
    // therefore stand for roughly 1300 pixels of picture.
    for (int y = 0; y < image.Height(); y += 4)
      for (int x = 0; x < image.Width(); x += 4)
        (image.At(x, y) == glm::u8vec4(255) ? white : drawn)++;
    EXPECT_GT(drawn, 80) << VinylTextures::Name(n);
    prints.insert(Fingerprint(image));
  }
  // A set keeps one copy of equal prints, so two identical pictures would leave it smaller than
  // kCount.
  EXPECT_EQ(prints.size(), static_cast<std::size_t>(VinylTextures::kCount));
}

// The refused paths cover an empty number, the first one past the end (16), a sign, a leading zero
// and trailing text. "07", "+3" and "3x" matter because a lenient number parser would accept them,
// and one picture would then answer to several paths.
TEST(Vinyls, OnlyCanonicalNumbersInRangeAreVinyls) {
  for (const char* path : {"Cars_Picture/", "Cars_Picture/16", "Cars_Picture/-1", "Cars_Picture/07",
                           "Cars_Picture/+3", "Cars_Picture/3x", "Cars_Picture/99", "Other/3"})
    EXPECT_FALSE(VinylTextures::NumberOf(path)) << path;
  EXPECT_EQ(VinylTextures::NumberOf("Cars_Picture/0"), 0);
  EXPECT_EQ(VinylTextures::NumberOf("Cars_Picture/15"), 15);
}

TEST(Rims, DesignsDifferInSpokeCountOrShape) {
  const auto& designs = RimModel::Designs();
  ASSERT_GE(designs.size(), 8u);
  std::set<int> counts;
  std::set<std::tuple<int, std::size_t, float, float, bool>> shapes;
  for (const RimDesign& d : designs) {
    counts.insert(d.spokes);
    // The shape is compared by exact values, and the name is left out, so renaming a copied design
    // does not make it distinct. Reading strands[0] requires each design to have at least one
    // strand.
    shapes.insert(
        {d.spokes, d.strands.size(), d.strands[0].sweep, d.strands[0].widthAtRim, d.steelPlate});
  }
  EXPECT_GE(counts.size(), 8u);
  EXPECT_EQ(shapes.size(), designs.size());
}

// Builds every design in every tyre size, so a new entry in either list is covered without a
// change here. The axle runs along x, so the largest y is a radius and the x extent is the width.
TEST(Rims, EveryDesignFitsInsideItsTyre) {
  for (const TireSize& size : TireModel::Sizes()) {
    const Mesh tyre = TireModel::Build(size);
    EXPECT_NEAR(tyre.GetBounds().max.y, TireModel::kOuterRadius, 0.01f);
    for (const RimDesign& d : RimModel::Designs()) {
      const Mesh rim = RimModel::Build(d, size);
      ASSERT_GT(rim.TriangleCount(), 100u) << d.name;
      // Within the lip radius across, and within the tyre's width along the axle.
      EXPECT_LE(rim.GetBounds().max.y, size.rimRadius * 1.06f) << d.name;
      // The mesh is centred on the axle's origin, so half the tyre's width is allowed on each
      // side, plus a thousandth for rounding.
      EXPECT_LE(rim.GetBounds().max.x, size.width * 0.5f + 1e-3f) << d.name << " " << size.name;
      EXPECT_GE(rim.GetBounds().min.x, -size.width * 0.5f - 1e-3f) << d.name;
    }
  }
}

class Interiors : public ::testing::TestWithParam<VehicleCategory> {};

// An empty scene is loaded first because the car object has to be created in an active one. The
// parts are looked up by name under the layout's root, so those names are a contract with the
// builder.
TEST_P(Interiors, EveryCategoryHasSeatsDashboardAndATurningWheel) {
  gh::test::HeadlessGameEngine engine;
  engine.AddScene("Test", [](Scene&) {});
  engine.LoadScene(0);
  Object& car = engine.ActiveScene()->CreateObject("Car");
  const InteriorFit fit = InteriorFit::FromBody(1.8f, 1.45f, 2.6f, 0.15f);
  const InteriorLayout layout = InteriorModel::Build(car, GetParam(), fit, {});
  ASSERT_TRUE(layout.root);
  for (const char* part : {"Seats", "Dashboard", "Gauges", "Shell", "SteeringWheel"}) {
    Transform* t = layout.root->GetTransform().Find(part);
    ASSERT_NE(t, nullptr) << part;
    auto* r = t->GetObject().GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr) << part;
    EXPECT_GT(r->GetMesh()->TriangleCount(), 10u) << part;
  }
  EXPECT_NE(layout.steeringWheel->GetComponent<SteeringWheelTurn>(), nullptr);
  // The driver sits on the left, inside the cabin, above the floor.
  EXPECT_LT(layout.driverEye.x, 0.f);
  // The eye must be more than half a unit above the floor yet below the roof, and behind the
  // dashboard, since z grows towards the front.
  EXPECT_GT(layout.driverEye.y, fit.floorY + 0.5f);
  EXPECT_LT(layout.driverEye.y, fit.roofY);
  EXPECT_LT(layout.driverEye.z, fit.dashZ);
}

// Runs the test above once per listed category. A category added to the enum is not tested until
// it is added here too.
INSTANTIATE_TEST_SUITE_P(Categories, Interiors,
                         ::testing::Values(VehicleCategory::Hatchback, VehicleCategory::Sedan,
                                           VehicleCategory::Luxury, VehicleCategory::Classic,
                                           VehicleCategory::Suv, VehicleCategory::Sport,
                                           VehicleCategory::SuperSport));

// Tells interiors apart by a pair of triangle counts, seats and steering wheel. Two categories may
// share one of the counts, but if both match, the set ends up with fewer than five entries.
TEST(Interiors, CategoriesLookDifferent) {
  gh::test::HeadlessGameEngine engine;
  engine.AddScene("Test", [](Scene&) {});
  engine.LoadScene(0);
  std::set<std::pair<std::size_t, std::size_t>> seatsAndWheels;
  for (VehicleCategory c :
       {VehicleCategory::Hatchback, VehicleCategory::Luxury, VehicleCategory::Classic,
        VehicleCategory::Sport, VehicleCategory::SuperSport}) {
    // The cars pile up in one scene under the same name, so the parts are searched from each
    // layout's own root and not from the scene.
    Object& car = engine.ActiveScene()->CreateObject("Car");
    const InteriorLayout layout = InteriorModel::Build(car, c, InteriorFit{}, {});
    auto tris = [&](const char* part) {
      return layout.root->GetTransform()
          .Find(part)
          ->GetObject()
          .GetComponent<MeshRenderer>()
          ->GetMesh()
          ->TriangleCount();
    };
    seatsAndWheels.insert({tris("Seats"), tris("SteeringWheel")});
  }
  EXPECT_EQ(seatsAndWheels.size(), 5u);
}

}  // namespace
}  // namespace gh
