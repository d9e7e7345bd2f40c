// Records applied to the test car: paint, finish, vinyls, glass, parts and offsets.
#include <gtest/gtest.h>

#include "TestCar.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace gh::testing {
namespace {

// Takes channels as 0..255 and scales them to 0..1, so an alpha of 44 becomes about 0.173; without
// a fourth value the colour is opaque.
glm::vec4 Rgb(int r, int g, int b, int a = 255) {
  return glm::vec4(r, g, b, a) / 255.f;
}

void ExpectColour(const Material* m, glm::vec4 expected, const char* what) {
  // An assertion in a helper leaves only the helper, so the calling test goes on to its other
  // checks.
  ASSERT_NE(m, nullptr) << what;
  const glm::vec4 c = m->GetColor("_Color");
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], expected[i], 1e-4f) << what << " channel " << i;
}

// Finish values are compared almost exactly, unlike colours, which get a tolerance of 1e-4.
void ExpectFinish(const Material* m, float metallic, float glossiness, const char* what) {
  ASSERT_NE(m, nullptr) << what;
  EXPECT_FLOAT_EQ(m->GetFloat("_Metallic"), metallic) << what;
  EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), glossiness) << what;
}

// A missing material and a material without a texture both read as "(none)"; the colour checks on
// the same slots catch the missing material.
std::string TextureName(const Material* m) {
  const auto t = m ? m->GetTexture("_MainTex") : nullptr;
  return t ? t->Name() : std::string("(none)");
}

// One record and what the car must show for it. Entries use designated initialisers, which have to
// follow the order of the fields here.
struct ApplyCase {
  const char* name;
  CarEdits::Properties record;
  // expectations
  glm::vec4 zone1, zone2;
  float metallic1, gloss1, metallic2, gloss2;
  std::string vinyl1, vinyl2;
  glm::vec4 windows, lamps;
  bool ownSpoiler;
  std::array<bool, 3> spoilers, scoops;
  // One wheel per axle is enough, as the test derives the front right from the front left by
  // changing the sign.
  float frontLeftX, rearRightX;
  // Black unless a case says otherwise, matching what a default record paints on the add-ons.
  glm::vec4 spoilerPaint = Rgb(0, 0, 0), scoopPaint = Rgb(0, 0, 0);
  std::size_t warnings;  // one per bad value, none otherwise
};

// Starts from a default record and lets the case change only the fields it is about, so the rest
// keep their defaults.
CarEdits::Properties Record(auto&& edit) {
  CarEdits::Properties p;
  edit(p);
  return p;
}

const ApplyCase kCases[] = {
    {.name = "a new record",
     .record = {},
     .zone1 = Rgb(0, 0, 0),
     .zone2 = Rgb(0, 0, 0),
     .metallic1 = 0.3f,
     .gloss1 = 1.f,
     .metallic2 = 0.3f,
     .gloss2 = 1.f,
     .vinyl1 = "template vinyl",
     .vinyl2 = "(none)",
     .windows = Rgb(0, 0, 0, 0),
     .lamps = Rgb(0, 0, 0, 0),
     .ownSpoiler = false,
     .spoilers = {false, false, false},
     .scoops = {false, true, false},
     .frontLeftX = -kHalfTrack,
     .rearRightX = kHalfTrack,
     .warnings = 0},
    {.name = "red metallic and chrome, own spoiler, scoop 0, vinyls",
     .record = Record([](auto& p) {
       // Colour 4 is expected as red and colour 12 as the green (148, 201, 115). Type 1 gives
       // metallic 0.7 with glossiness 0.9, and type 3 gives 1 and 1.
       p.carBody1Color = 4, p.carBody1MaterialType = 1;
       p.carBody2Color = 12, p.carBody2MaterialType = 3;
       // Number 3 is a shared vinyl, while 99 shows a picture that depends on the zone: "Woodland
       // camouflage" here on zone 2, "Flames" on zone 1 in the next case.
       p.carTexture1 = 3, p.carTexture2 = 99;
       // An alpha above 255 is expected to wrap like a byte, 300 - 256 = 44, and without a
       // warning.
       p.windowsColor = 6, p.windowsTransparency = 300;
       p.glassColor = 12, p.glassTransparency = 255;
       // Spoiler 1 is the car's own, and add-ons start at 2, so 4 shows add-on 2. Scoops count
       // straight from 0.
       p.spoiler = 1, p.scoop = 0;
       p.spoilerColor = 12, p.scoopColor = 9;
       // A positive offset moves wheels outwards: the front left goes from -kHalfTrack to
       // -kHalfTrack - 0.05, while -0.1 brings the rear right in to kHalfTrack - 0.1.
       p.offsetFront = 0.05f, p.offsetRear = -0.1f;
     }),
     .zone1 = Rgb(255, 0, 0),
     .zone2 = Rgb(148, 201, 115),
     .metallic1 = 0.7f,
     .gloss1 = 0.9f,
     .metallic2 = 1.f,
     .gloss2 = 1.f,
     .vinyl1 = "Number 23",
     .vinyl2 = "Woodland camouflage",
     .windows = Rgb(0, 0, 255, 44),
     .lamps = Rgb(148, 201, 115, 255),
     .ownSpoiler = true,
     .spoilers = {false, false, false},
     .scoops = {true, false, false},
     .frontLeftX = -kHalfTrack - 0.05f,
     .rearRightX = kHalfTrack - 0.1f,
     .spoilerPaint = Rgb(148, 201, 115),
     .scoopPaint = Rgb(255, 255, 0),
     .warnings = 0},
    {.name = "matte and solid, add-on spoiler 2, scoop 2, own vinyl",
     .record = Record([](auto& p) {
       p.carBody1Color = 9, p.carBody1MaterialType = 2;
       p.carBody2Color = 7, p.carBody2MaterialType = 0;
       // A texture of -1 means no vinyl and gives no warning, unlike the unknown 42 in the last
       // case.
       p.carTexture1 = 99, p.carTexture2 = -1;
       p.spoiler = 4, p.scoop = 2;
     }),
     .zone1 = Rgb(255, 255, 0),
     .zone2 = Rgb(13, 13, 108),
     .metallic1 = 0.4f,
     .gloss1 = 0.75f,
     .metallic2 = 0.3f,
     .gloss2 = 1.f,
     .vinyl1 = "Flames",
     .vinyl2 = "(none)",
     .windows = Rgb(0, 0, 0, 0),
     .lamps = Rgb(0, 0, 0, 0),
     .ownSpoiler = false,
     .spoilers = {false, false, true},
     .scoops = {false, false, true},
     .frontLeftX = -kHalfTrack,
     .rearRightX = kHalfTrack,
     .warnings = 0},
    {.name = "scoop 20 leaves the template's scoops",
     .record = Record([](auto& p) { p.scoop = 20, p.spoiler = 2; }),
     .zone1 = Rgb(0, 0, 0),
     .zone2 = Rgb(0, 0, 0),
     .metallic1 = 0.3f,
     .gloss1 = 1.f,
     .metallic2 = 0.3f,
     .gloss2 = 1.f,
     .vinyl1 = "template vinyl",
     .vinyl2 = "(none)",
     .windows = Rgb(0, 0, 0, 0),
     .lamps = Rgb(0, 0, 0, 0),
     .ownSpoiler = false,
     .spoilers = {true, false, false},
     .scoops = {false, true, false},
     .frontLeftX = -kHalfTrack,
     .rearRightX = kHalfTrack,
     .warnings = 0},
    {.name = "bad values",
     .record = Record([](auto& p) {
       p.scoopColor = 10;                                 // orange: the last good lookup
       // Expecting orange on both zones fixes an order: the scoop colour has to be looked up
       // before the body colours.
       p.carBody1Color = 13, p.carBody2Color = -1;        // both keep orange
       p.carBody1MaterialType = 7;                        // finish untouched
       p.carTexture1 = 42;                                // no such vinyl: cleared
       p.windowsColor = 20, p.windowsTransparency = 128;  // colour stays black, alpha applies
       p.spoiler = 9;                                     // no such add-on: none shown
       p.scoop = 5;                                       // no such scoop: none shown
     }),
     .zone1 = Rgb(255, 165, 0),
     .zone2 = Rgb(255, 165, 0),
     .metallic1 = kTemplateMetallic,
     .gloss1 = kTemplateGlossiness,
     .metallic2 = 0.3f,
     .gloss2 = 1.f,
     .vinyl1 = "(none)",
     .vinyl2 = "(none)",
     .windows = Rgb(0, 0, 0, 128),
     .lamps = Rgb(0, 0, 0, 0),
     .ownSpoiler = false,
     .spoilers = {false, false, false},
     .scoops = {false, false, false},
     .frontLeftX = -kHalfTrack,
     .rearRightX = kHalfTrack,
     .scoopPaint = Rgb(255, 165, 0),
     // Window colour, vinyl, spoiler, scoop, finish and the two body colours: one line each.
     .warnings = 7},
};

// AppearanceTest is already a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CarEditsApply : public AppearanceTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(CarEditsApply, RecordShowsOnTheCar) {
  const ApplyCase& c = GetParam();
  // The record is handed over at spawn, so the checks see what starting the car makes of it.
  Object& car = SpawnAndStart("Apply Car", {.startRecord = c.record});
  const auto* edits = car.GetComponent<CarEdits>();
  ASSERT_NE(edits, nullptr);
  // Applying must not rewrite the record: in the bad-values case the 13 and the -1 are still there
  // afterwards.
  EXPECT_EQ(edits->properties, c.record);

  // Zone 1 is read from slot 1 of the body and zone 2 from slot 0 of the roof, each standing for
  // its zone.
  ExpectColour(Slot(car, "Exterior/Body", 1), c.zone1, "zone 1");
  ExpectColour(Slot(car, "Exterior/Body/Roof", 0), c.zone2, "zone 2");
  ExpectFinish(Slot(car, "Exterior/Body", 1), c.metallic1, c.gloss1, "zone 1");
  ExpectFinish(Slot(car, "Exterior/Body/Roof", 0), c.metallic2, c.gloss2, "zone 2");
  EXPECT_EQ(TextureName(Slot(car, "Exterior/Body", 1)), c.vinyl1);
  EXPECT_EQ(TextureName(Slot(car, "Exterior/Body/Roof", 0)), c.vinyl2);
  ExpectColour(Slot(car, "Exterior/Windows", 0), c.windows, "windows");
  ExpectColour(Slot(car, "Exterior/Lamps", 1), c.lamps, "light glass");

  // Looks at each object's own active flag, so a hidden parent would not affect the result.
  EXPECT_EQ(Child(car, "Exterior/OwnSpoiler")->ActiveSelf(), c.ownSpoiler);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Child(car, "Exterior/Spoiler_" + std::to_string(i))->ActiveSelf(), c.spoilers[i])
        << "spoiler " << i;
    EXPECT_EQ(Child(car, "Exterior/Scoop_" + std::to_string(i))->ActiveSelf(), c.scoops[i])
        << "scoop " << i;
  }
  // The add-on colours sit in materials 2, 1 and 0 of the spoilers, 0 of the scoops.
  ExpectColour(Slot(car, "Exterior/Spoiler_0/Spoiler_0_Mesh", 2), c.spoilerPaint, "spoiler 0");
  // Colours are checked on hidden add-ons too: in the second case all three are off but must still
  // carry the spoiler paint.
  ExpectColour(Slot(car, "Exterior/Spoiler_1/Spoiler_1_Mesh", 1), c.spoilerPaint, "spoiler 1");
  ExpectColour(Slot(car, "Exterior/Spoiler_2/Spoiler_2_Mesh", 0), c.spoilerPaint, "spoiler 2");
  // Scoop 0 has separate left and right meshes, and both must take the colour.
  for (const char* scoop :
       {"Exterior/Scoop_0/Left/Scoop_0_Left", "Exterior/Scoop_0/Right/Scoop_0_Right",
        "Exterior/Scoop_1/Scoop_1_Mesh", "Exterior/Scoop_2/Scoop_2_Mesh"})
    ExpectColour(Slot(car, scoop, 0), c.scoopPaint, scoop);
  const glm::vec3 fl = Child(car, "WheelFL")->GetTransform().LocalPosition();
  const glm::vec3 fr = Child(car, "WheelFR")->GetTransform().LocalPosition();
  const glm::vec3 rr = Child(car, "WheelRR")->GetTransform().LocalPosition();
  EXPECT_NEAR(fl.x, c.frontLeftX, 1e-5f);
  // The front wheels mirror each other around x = 0, so one offset moves them in opposite
  // directions.
  EXPECT_NEAR(fr.x, -c.frontLeftX, 1e-5f);
  EXPECT_NEAR(rr.x, c.rearRightX, 1e-5f);
  // Offsets may change x only; height and position along the car stay as built.
  EXPECT_FLOAT_EQ(fl.y, 0.4f);
  EXPECT_FLOAT_EQ(fl.z, 1.3f);
  // An exact count, so a superfluous warning fails the case just as a missing one does.
  EXPECT_EQ(LoggedSinceStart(LogLevel::Warning), c.warnings);
}

// Named by index, as the case names contain spaces and commas that a test name cannot hold.
INSTANTIATE_TEST_SUITE_P(Records, CarEditsApply, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace gh::testing
