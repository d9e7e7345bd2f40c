// The paint studio on the test car: what each pick writes (record fields, appearance,
// wheel and last-selection keys), the marks at the next opening, Apply, cars without a
// part, no car at all, sliders out of range and the camera flights.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestCar.h"
#include "content/scenes/LobbySet.h"
#include "content/scenes/StudioScreen.h"
#include "customisation/Studio.h"
#include "customisation/VehicleWheelManager.h"
#include "lobby/UIScreen.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleTuningApi.h"

namespace gh::testing {
namespace {

// Drives the studio screen on a test car and compares the places a pick can reach: the CarEdits
// record, the car's materials and child objects, the plain preference keys and the marks on the
// screen. The fixture builds the lobby scene and the screen for a test, Open spawns a car, and
// Reopen runs the opening sequence on whatever car is set. The table of picks runs through one
// test, with a new car and emptied preferences for each row. Most keys join a prefix with the car
// name, so the key helpers take the prefix and add the name themselves.
constexpr const char* kCar = "Coupe";

// The using declarations make these protected helpers of AppearanceTest public, because the
// lambdas in the pick table stand outside the class and still need them. The data members are
// public for the same reason.
class StudioTest : public AppearanceTest {
 public:
  using AppearanceTest::Child;
  using AppearanceTest::Plain;
  using AppearanceTest::Slot;

  // The screen is built and the camera handed over before any car exists, so a test can open the
  // studio with or without one.
  StudioTest() {
    Enter("Lobby");
    Scene& s = *engine.ActiveScene();
    Object& canvas = UIFactory::CreateCanvas(s, "Canvas");
    Object& layer = UIFactory::CreateLayer(s, "StudioScreen", &canvas);
    UIScreen& screen = layer.AddComponent<UIScreen>();
    lobby_scene::Lobby l;
    l.scene = &s;
    lobby_scene::BuildStudioScreen(l, screen);
    studio = s.FindObjectOfType<Studio>(true);
    // A bare object is enough here, since the flight test reads and sets nothing but its
    // transform.
    camera = &s.CreateObject("Main Camera");
    studio->MainCamera = camera;
  }

  // The lobby's opening calls, on a new car of the test template.
  Object& Open(TestCarOptions options = {}) {
    car = &SpawnAndStart(kCar, options);
    Reopen();
    return *car;
  }
  // Runs the opening calls on the current car without spawning or resetting it. What changed since
  // the last opening is then read from the car and the stored keys. With `car` still null it opens
  // the studio on no car.
  void Reopen() {
    studio->StudioStart();
    studio->SetCar(car);
    studio->ResetAllToZero();
    studio->LoadUI();
    studio->AtStart();
  }

  // True when the object and its parents are active. A path that matches nothing fails the test
  // here and returns false, so a mistyped path cannot slip through an EXPECT_FALSE.
  bool Shown(const std::string& path) {
    Object* o = engine.ActiveScene()->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->ActiveInHierarchy();
  }
  // A mark is switched on (its panel may be hidden behind another tab).
  bool Marked(const std::string& path) {
    Object* o = engine.ActiveScene()->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->ActiveSelf();
  }
  // The prefix comes first and the car name after it: "CarBody_1" is looked up as
  // "CarBody_1Coupe". The wheel manager's keys have the name in front, so tests read those through
  // Plain() directly.
  bool Has(const std::string& prefix) { return Plain().HasKey(prefix + kCar); }
  // The default of -12345 matches no value the tests expect, so a missing key cannot pass for a
  // stored 0.
  int Int(const std::string& prefix) { return Plain().GetInt(prefix + kCar, -12345); }
  float Float(const std::string& prefix) { return Plain().GetFloat(prefix + kCar, -12345.f); }
  Slider& SliderAt(const char* path) {
    return *engine.ActiveScene()->Find(path)->GetComponent<Slider>();
  }
  // Returns a reference into the live component, so a later pick changes what it shows. Copy it to
  // keep a snapshot.
  CarEdits::Properties& Record() { return car->GetComponent<CarEdits>()->properties; }
  VehicleWheelManager& Wheels() { return *car->GetComponent<VehicleWheelManager>(); }

  Studio* studio = nullptr;
  Object* camera = nullptr;
  Object* car = nullptr;
};

// One expected key. Whole numbers are kept as float too and cast back for the comparison;
// `isFloat` chooses which preference getter reads the key.
struct Stored {
  const char* key;  // prefix; the car name follows
  float value;
  bool isFloat = false;
};

// One row of the table. `pick` runs on an opened studio; `stored` and `absent` are then checked
// against the preferences, and `check` looks at the car.
struct PickCase {
  const char* name;
  std::function<void(StudioTest&, Studio&)> pick;
  std::vector<Stored> stored;
  std::vector<const char*> absent;  // keys the pick must not write
  // May be nullptr, which makes an empty std::function that the loop skips.
  std::function<void(StudioTest&)> check;
};

// Each row: the picks, then every key they write and the record or car they change.
const PickCase kPicks[] = {
    {"ZoneOneColour",
     [](StudioTest&, Studio& s) { s.CarColor1_Color(4); },
     {{"CarBody_1", 4}, {"CarColor1_Last", 4}},
     {"CarTexture_1"},
     [](StudioTest& t) { EXPECT_EQ(t.Record().carBody1Color, 4); }},
    {"ZoneTwoColour",
     [](StudioTest&, Studio& s) { s.CarColor2_Color(6); },
     {{"CarBody_2", 6}, {"CarColor2_Last", 6}},
     {"CarBody_1"},
     [](StudioTest& t) { EXPECT_EQ(t.Record().carBody2Color, 6); }},
    {"ZoneOneMetallic",
     [](StudioTest&, Studio& s) { s.OnCarColor1_MaterialTypes(1); },
     {{"CarBody_1_MaterialType", 1}, {"CarMaterialType1_Last", 1}},
     {},
     [](StudioTest& t) {
       // Slot 1 of the body is the zone one material in the test template. The template starts it
       // at 0.123, so 0.7 can come only from the pick.
       EXPECT_FLOAT_EQ(StudioTest::Slot(*t.car, "Exterior/Body", 1)->GetFloat("_Metallic"), 0.7f);
     }},
    {"ZoneTwoChrome",
     [](StudioTest&, Studio& s) { s.OnCarColor2_MaterialTypes(3); },
     {{"CarBody_2_MaterialType", 3}, {"CarMaterialType2_Last", 3}},
     {},
     [](StudioTest& t) { EXPECT_EQ(t.Record().carBody2MaterialType, 3); }},
    {"ZoneOneVinylTurnsWhiteAndSolid",
     [](StudioTest&, Studio& s) { s.Abstract_CarBody1(7); },
     {{"CarTexture_1", 7},
      {"CarTexture1_Last", 7},
      {"CarBody_1", 2},
      {"CarColor1_Last", 2},
      {"CarBody_1_MaterialType", 0}},
     {},
     [](StudioTest& t) {
       EXPECT_EQ(t.Record().carTexture1, 7);
       const auto tex = StudioTest::Slot(*t.car, "Exterior/Body", 1)->GetTexture("_MainTex");
       ASSERT_NE(tex, nullptr);
     }},
    {"ZoneOneVinylKeepsTheVisitsFinish",
     [](StudioTest&, Studio& s) {
       // The finish is picked before the vinyl. The vinyl then leaves type 1 in place, whereas in
       // the row above, with no finish picked in this visit, it stores 0.
       s.OnCarColor1_MaterialTypes(1);
       s.Abstract_CarBody1(3);
     },
     {{"CarBody_1_MaterialType", 1}, {"CarTexture_1", 3}},
     {},
     nullptr},
    {"ZoneTwoVinylAlwaysSolid",
     [](StudioTest&, Studio& s) {
       // The same order as in the zone one row gives the other result: the vinyl overwrites finish
       // 1 with 0.
       s.OnCarColor2_MaterialTypes(1);
       s.Abstract_CarBody2(3);
     },
     {{"CarBody_2_MaterialType", 0}, {"CarTexture_2", 3}, {"CarBody_2", 2}},
     {},
     nullptr},
    {"PlainColourRecordsCode99",
     [](StudioTest&, Studio& s) { s.OnJustolor(); },
     {{"CarTexture_1", 99}, {"CarTexture1_Last", 99}, {"CarBody_1", 2}},
     {},
     [](StudioTest& t) {
       // The template's texture here is named "template vinyl", so the name shows that the pick
       // replaced it, although the stored code is 99.
       const auto tex = StudioTest::Slot(*t.car, "Exterior/Body", 1)->GetTexture("_MainTex");
       ASSERT_NE(tex, nullptr);
       EXPECT_EQ(tex->Name(), "Plain");
     }},
    {"OwnVinylZoneTwo",
     [](StudioTest&, Studio& s) { s.OnOwnViny2(); },
     {{"CarTexture_2", 99}, {"CarTexture2_Last", 99}},
     {},
     nullptr},
    {"WindowColourUsesTheSliderAlpha",
     [](StudioTest& t, Studio& s) {
       // Moves the slider without its callback, so no transparency key is written. The colour pick
       // still reads the slider, and its 200 becomes an alpha of 200/255.
       t.SliderAt("WindowsTransparency").SetValueWithoutNotify(200.f);
       s.OnWindowsColor(12);
     },
     {{"Windows_Color", 12}, {"WindowsColor_Last", 12}},
     {"Windows_Transparency"},
     [](StudioTest& t) {
       const glm::vec4 c = StudioTest::Slot(*t.car, "Exterior/Windows", 0)->GetColor("_Color");
       // Palette entry 12 is (148, 201, 115), the same entry GlassAlphaIsTheLowEightBits checks as
       // bytes.
       EXPECT_NEAR(c.r, 148 / 255.f, 1e-4f);
       EXPECT_NEAR(c.a, 200 / 255.f, 1e-4f);
     }},
    {"WindowTransparencySlider",
     [](StudioTest& t, Studio&) { t.SliderAt("WindowsTransparency").SetValue(255.f); },
     {{"Windows_Transparency", 255}, {"WindowsTransparency_Last", 255}, {"Windows_Color", 0}},
     {},
     [](StudioTest& t) { EXPECT_EQ(t.Record().windowsTransparency, 255); }},
    {"LampGlassTransparencyAndColour",
     [](StudioTest& t, Studio& s) {
       // SetValue does run the callback, so the transparency is stored before the colour pick adds
       // its own keys.
       t.SliderAt("GlassTransparency").SetValue(128.f);
       s.OnGlassColor(5);
     },
     {{"Glass_Transparency", 128},
      {"GlassTransparency_Last", 128},
      {"Glass_Color", 5},
      {"GlassColor_Last", 5}},
     {},
     [](StudioTest& t) { EXPECT_EQ(t.Record().glassColor, 5); }},
    {"Headlights",
     [](StudioTest&, Studio& s) { s.Light_Color(6); },
     {{"LightColor", 6}, {"LightColor_Last", 6}},
     {},
     nullptr},
    {"Smoke",
     [](StudioTest&, Studio& s) { s.Smoke_Color(4); },
     {{"Smoke_Color", 4}, {"SmokeColor_Last", 4}},
     {},
     [](StudioTest& t) { EXPECT_EQ(t.Record().smokeColor, 4); }},
    {"AddOnSpoilerTwoThenItsColour",
     [](StudioTest&, Studio& s) {
       // Pick number and child index differ for spoilers: 4 shows Spoiler_2. The extra colour that
       // follows goes to the kind of part picked last, so the spoiler key is written and the scoop
       // key is not.
       s.SetSpoiler(4);
       s.SetExtra_Color(9);
     },
     {{"Spoiler", 4}, {"Spoiler_Last", 4}, {"SpoilerColor", 9}, {"SpoilerColor_Last", 9}},
     {"ScoopColor"},
     [](StudioTest& t) {
       EXPECT_TRUE(StudioTest::Child(*t.car, "Exterior/Spoiler_2")->ActiveSelf());
       EXPECT_FALSE(StudioTest::Child(*t.car, "Exterior/Spoiler_0")->ActiveSelf());
       EXPECT_FALSE(StudioTest::Child(*t.car, "Exterior/OwnSpoiler")->ActiveSelf());
       // Spoiler_2_Mesh has a single material, as the template gives spoiler i a count of 3 - i,
       // so slot 0 is the whole part.
       const glm::vec4 c =
           StudioTest::Slot(*t.car, "Exterior/Spoiler_2/Spoiler_2_Mesh", 0)->GetColor("_Color");
       EXPECT_NEAR(c.g, 1.f, 1e-4f);
     }},
    {"ScoopThenItsColour",
     [](StudioTest&, Studio& s) {
       // The same SetExtra_Color call as in the spoiler row now writes the scoop key, because a
       // scoop was picked last. Scoop picks match the child index, so 2 shows Scoop_2.
       s.SetScoop(2);
       s.SetExtra_Color(11);
     },
     {{"Scoop", 2}, {"Scoop_Last", 2}, {"ScoopColor", 11}, {"ScoopColor_Last", 11}},
     {"SpoilerColor"},
     [](StudioTest& t) {
       // The template starts with Scoop_1 showing, so finding it off proves that the pick hid the
       // old scoop as well as showing the new one.
       EXPECT_TRUE(StudioTest::Child(*t.car, "Exterior/Scoop_2")->ActiveSelf());
       EXPECT_FALSE(StudioTest::Child(*t.car, "Exterior/Scoop_1")->ActiveSelf());
     }},
    {"DroppingTheShownScoopStores20",
     [](StudioTest&, Studio& s) {
       // Picking the same scoop twice takes it off. The result is a stored 20, not a removed key,
       // so a later opening can tell a dropped scoop from one never picked.
       s.SetScoop(1);
       s.SetScoop(1);
     },
     {{"Scoop", 20}, {"Scoop_Last", 20}},
     {},
     [](StudioTest& t) {
       EXPECT_EQ(t.Record().scoop, 20);
       for (const char* scoop : {"Exterior/Scoop_0", "Exterior/Scoop_1", "Exterior/Scoop_2"})
         EXPECT_FALSE(StudioTest::Child(*t.car, scoop)->ActiveSelf()) << scoop;
     }},
    {"Rim",
     [](StudioTest&, Studio& s) { s.SetDiskIndex(3); },
     {{"Rim_Last", 3}},
     {},
     [](StudioTest& t) {
       // The wheel manager's own key, "CoupediskIndex". The pick must reach both this key and the
       // settings in memory, besides the studio's last-selection key.
       EXPECT_EQ(t.Plain().GetInt(std::string(kCar) + "diskIndex", -1), 3);
       EXPECT_EQ(t.Wheels().defaultSettings.diskIndex, 3);
     }},
    {"RimColour",
     [](StudioTest&, Studio& s) { s.SetDiskColor(4); },
     {{"RimColor_Last", 4}},
     {},
     [](StudioTest& t) {
       // Red is made of zeros and ones, so the colours can be compared exactly. For the stored
       // colour, just the presence of its key is checked.
       EXPECT_EQ(t.Wheels().defaultSettings.diskColor, glm::vec4(1.f, 0.f, 0.f, 1.f));
       EXPECT_TRUE(t.Plain().HasKey(std::string(kCar) + "diskColor"));
     }},
    {"TyreAndRimMaterials",
     [](StudioTest&, Studio& s) {
       s.SetWheelMaterial(2);
       s.SetDiskMaterial(1);
     },
     {{"Tire", 2}, {"Tire_Last", 2}, {"RimMaterial_Last", 1}},
     {},
     [](StudioTest& t) {
       EXPECT_EQ(t.Plain().GetInt(std::string(kCar) + "tireMaterialIndex", -1), 2);
       EXPECT_EQ(t.Plain().GetInt(std::string(kCar) + "diskMaterialIndex", -1), 1);
     }},
    {"TyreSizeSlider",
     [](StudioTest& t, Studio&) { t.SliderAt("wheelSizeSlider").SetValue(2.f); },
     {{"TireSize", 2}, {"TireSize_Last", 2}},
     {},
     [](StudioTest& t) {
       EXPECT_EQ(t.Plain().GetInt(std::string(kCar) + "tireSizeIndex", -1), 2);
     }},
    {"TrackOffsets",
     [](StudioTest& t, Studio& s) {
       s.OnMainItems(9);
       t.SliderAt("FrontOffset").SetValue(0.05f);
       t.SliderAt("RearOffset").SetValue(-0.05f);
     },
     {{"OffsetFront", 0.05f, true},
      {"OffsetFront_Last", 0.05f, true},
      {"OffsetRear", -0.05f, true},
      {"OffsetRear_Last", -0.05f, true}},
     {},
     [](StudioTest& t) {
       EXPECT_FLOAT_EQ(t.Record().offsetFront, 0.05f);
       // A positive offset moves a wheel outwards and a negative one inwards. Front left goes from
       // -0.8 to -0.85, rear right from 0.8 to 0.75.
       EXPECT_NEAR(StudioTest::Child(*t.car, "WheelFL")->GetTransform().LocalPosition().x,
                   -kHalfTrack - 0.05f, 1e-5f);
       EXPECT_NEAR(StudioTest::Child(*t.car, "WheelRR")->GetTransform().LocalPosition().x,
                   kHalfTrack - 0.05f, 1e-5f);
     }},
};

// The studio object is shared by all rows while the car and the preferences are not, so a row must
// not rely on picks made by an earlier one.
TEST_F(StudioTest, EachPickWritesItsRecordFieldsAndKeys) {
  for (const PickCase& c : kPicks) {
    SCOPED_TRACE(c.name);
    // Emptied before the next car is spawned, so that the car starts without stored edits. Keys
    // left by an earlier row would also satisfy `stored` or break `absent`.
    Plain().DeleteAll();
    if (car) engine.ActiveScene()->Destroy(*car);
    Frames(1);
    Open();
    c.pick(*this, *studio);
    for (const Stored& s : c.stored) {
      // A missing key ends the whole test, rows after it included; a wrong value is reported and
      // the loop goes on.
      ASSERT_TRUE(Has(s.key)) << s.key;
      if (s.isFloat) {
        EXPECT_FLOAT_EQ(Float(s.key), s.value) << s.key;
      } else {
        EXPECT_EQ(Int(s.key), static_cast<int>(s.value)) << s.key;
      }
    }
    for (const char* key : c.absent) EXPECT_FALSE(Has(key)) << key;
    if (c.check) c.check(*this);
  }
}

TEST_F(StudioTest, GlassAlphaIsTheLowEightBits) {
  Open();
  // 300 is 256 + 44, so an alpha of 44 remains. 511 is 256 + 255 and gives 255.
  studio->GetColor2(12, 300);
  EXPECT_EQ(studio->TheColor2, glm::u8vec4(148, 201, 115, 44));
  studio->GetColor3(4, 511);
  EXPECT_EQ(studio->TheColor3, glm::u8vec4(255, 0, 0, 255));
  studio->GetColor(13);  // outside the palette: unchanged
  // An index below the palette leaves the colour of the previous call, alpha included: it stays
  // 255 and does not become 0.
  studio->GetColor3(-1, 0);
  EXPECT_EQ(studio->TheColor3, glm::u8vec4(255, 0, 0, 255));
}

TEST_F(StudioTest, MarksFollowTheLastSelectionKeysAtTheNextOpening) {
  Open();
  // A model never edited: light and smoke on white, tyre and rim on the template's
  // defaults, the own vinyl applied; nothing else.
  EXPECT_TRUE(Marked("Light_Color/2/Applieds_Of_LightColor"));
  EXPECT_TRUE(Marked("Smoke_Color/2/Choosens_Of_SmokeColor"));
  EXPECT_TRUE(Marked("SetWheelMaterial/0/Applieds_Of_Tyers"));
  EXPECT_TRUE(Marked("SetDiskIndex/0/Applieds_Of_Rims"));
  EXPECT_TRUE(Marked("Applied_OwnTex1"));
  EXPECT_FALSE(Marked("CarColor1_Color/0/Applieds_Of_CarColo1"));

  // The colour comes before the vinyl on purpose. The vinyl repaints the zone with colour 2, so
  // the next opening must mark 2 and not 4.
  studio->CarColor1_Color(4);
  studio->Abstract_CarBody1(5);
  studio->SetDiskIndex(2);
  studio->SetScoop(0);
  // Picks mark as chosen; the applied marks stay where the opening put them.
  EXPECT_TRUE(Marked("Abstract_CarBody1/5/Choosens_Of_CarTex1"));
  EXPECT_FALSE(Marked("Abstract_CarBody1/5/Applieds_Of_CarTex1"));
  EXPECT_TRUE(Marked("SetDiskIndex/0/Applieds_Of_Rims"));

  // The car stays the same; what moves the applied marks is the second run of the opening calls.
  Reopen();
  EXPECT_TRUE(Marked("CarColor1_Color/2/Applieds_Of_CarColo1"));  // the vinyl painted white
  EXPECT_TRUE(Marked("CarColor1_Color/2/Choosens_Of_CarColo1"));
  EXPECT_TRUE(Marked("Abstract_CarBody1/5/Applieds_Of_CarTex1"));
  EXPECT_FALSE(Marked("Applied_OwnTex1"));
  EXPECT_TRUE(Marked("SetDiskIndex/2/Applieds_Of_Rims"));
  EXPECT_FALSE(Marked("SetDiskIndex/0/Applieds_Of_Rims"));
  EXPECT_TRUE(Marked("SetScoop/0/Applieds_Of_Scoops"));
  // The vinyl stored finish 0, as no finish was picked in this visit, so the first finish is
  // marked without a click on it.
  EXPECT_TRUE(Marked("CarColor1_MaterialTypes/0/Applieds_Of_CarBody1"));
  EXPECT_EQ(studio->PriceText->text, "0");

  // Plain paint records the own-vinyl code, so the own vinyl reads as applied after Apply.
  studio->OnJustolor();
  // Apply moves the applied marks at once, without another opening.
  studio->Apply();
  EXPECT_TRUE(Marked("Applied_OwnTex1"));
  EXPECT_FALSE(Marked("Abstract_CarBody1/5/Applieds_Of_CarTex1"));
}

// The car needs a real VehicleController here, because the beams, the smoke colour and the name of
// the stats key are read from it.
TEST_F(StudioTest, ApplySavesTheTuningValuesAndTheWheels) {
  TestCarOptions options;
  options.controller = true;
  Open(options);
  VehicleController& controller = *car->GetComponent<VehicleController>();
  studio->OnMainItems(4);  // the headlight tab shows the beams while it is open
  EXPECT_TRUE(controller.HeadlightsOn());
  studio->Light_Color(6);
  EXPECT_EQ(controller.HeadlightsColor(), glm::vec4(0.f, 0.f, 1.f, 1.f));
  studio->Smoke_Color(12);
  EXPECT_EQ(controller.SmokeColor(0), glm::vec4(148 / 255.f, 201 / 255.f, 115 / 255.f, 1.f));
  studio->OnMainItems(8);
  // Going from tab 4 to another tab switches the beams off again.
  EXPECT_FALSE(controller.HeadlightsOn());

  const std::string stats = VehicleTuningApi::StatsKey(controller);
  ASSERT_TRUE(Plain().HasKey(stats));  // each colour pick saves at once
  // The colour picks have already written this key, so it is removed first. Finding it again
  // afterwards shows that Apply saves by itself.
  Plain().DeleteKey(stats);
  Wheels().defaultSettings.diskIndex = 4;  // changed without a save
  studio->Apply();
  EXPECT_TRUE(Plain().HasKey(stats));
  EXPECT_EQ(Plain().GetInt(std::string(kCar) + "diskIndex", -1), 4);
  EXPECT_EQ(studio->visit.CarColor1_Test, 0);  // the visit starts over
  EXPECT_TRUE(Marked("Light_Color/6/Applieds_Of_LightColor"));
  EXPECT_TRUE(Marked("Smoke_Color/12/Applieds_Of_SmokeColor"));
}

TEST_F(StudioTest, ACarWithoutAPartShowsTheNoticeAndItsPicksChangeNothing) {
  TestCarOptions options;
  options.secondZone = false;
  options.glass = false;
  options.addOns = false;
  Open(options);
  // The template has no option to omit the wheel manager, so the test disables it; the studio
  // treats a disabled manager like a missing one.
  Wheels().SetEnabled(false);
  // A copy by value, taken before the first pick, to compare with the live record at the end.
  const CarEdits::Properties before = Record();
  for (int tab : {1, 2, 3, 5, 6, 7, 10}) {
    studio->OnMainItems(tab);
    EXPECT_TRUE(Shown("NotAvailAble")) << "tab " << tab;
  }
  // Tab 0 belongs to body zone one, which the template has under any options, so the notice has to
  // go away again.
  studio->OnMainItems(0);
  EXPECT_FALSE(Shown("NotAvailAble"));

  studio->CarColor2_Color(4);
  studio->OnCarColor2_MaterialTypes(1);
  studio->Abstract_CarBody2(3);
  studio->OnWindowsColor(4);
  // Sliders run their callbacks here, so those paths have to cope with the missing part as the
  // buttons do.
  SliderAt("WindowsTransparency").SetValue(90.f);
  studio->OnGlassColor(4);
  studio->OnX_GlassTransparency();
  studio->SetSpoiler(3);
  studio->SetScoop(1);
  studio->SetExtra_Color(4);
  studio->SetDiskIndex(2);
  studio->SetWheelMaterial(1);
  studio->SetDiskColor(3);
  SliderAt("wheelSizeSlider").SetValue(3.f);
  EXPECT_EQ(Record(), before);
  for (const char* key : {"CarBody_2", "CarBody_2_MaterialType", "CarTexture_2", "Windows_Color",
                          "Windows_Transparency", "Glass_Color", "Spoiler", "Scoop", "SpoilerColor",
                          "ScoopColor", "Rim_Last", "Tire", "RimColor_Last", "TireSize"})
    EXPECT_FALSE(Has(key)) << key;
  EXPECT_FALSE(Plain().HasKey(std::string(kCar) + "diskIndex"));
}

TEST_F(StudioTest, WithNoCarOnShowTheStudioDoesNothingAndLeavesCleanly) {
  // `car` is still null because Open was never called, so the studio is handed a null car.
  Reopen();  // no car
  for (int tab = 0; tab < Studio::kTabCount; ++tab) studio->OnMainItems(tab);
  studio->OnMainItems(11);  // no such tab
  studio->CarColor1_Color(3);
  studio->Abstract_CarBody1(2);
  studio->OnOwnVinyl();
  studio->OnWindowsColor(2);
  studio->Light_Color(2);
  studio->Smoke_Color(2);
  studio->SetSpoiler(2);
  studio->SetScoop(0);
  studio->SetDiskIndex(1);
  SliderAt("FrontOffset").SetValue(0.1f);
  studio->Apply();
  studio->SetActiving_False();
  // Frames run after leaving, so per-frame work is also exercised without a car.
  Frames(3);
  // With no car there is no name to append, so the bare prefixes are looked up.
  for (const char* key :
       {"CarBody_1", "CarColor1_Last", "CarTexture_1", "Windows_Color", "LightColor", "Smoke_Color",
        "Spoiler", "Scoop", "Rim_Last", "OffsetFront"})
    EXPECT_FALSE(Plain().HasKey(key)) << key;
  EXPECT_TRUE(Shown("Panels/Panel0"));
  EXPECT_FALSE(Shown("Panels/Panel5"));
}

TEST_F(StudioTest, SliderValuesOutsideTheirRangeAreClamped) {
  Open();
  studio->OnMainItems(9);
  // The stored value is compared with the panel's limits, not the slider's own position.
  SliderAt("FrontOffset").SetValue(5.f);
  EXPECT_FLOAT_EQ(Float("OffsetFront"), StudioSuspensionPanel::kMaxOffset);
  SliderAt("RearOffset").SetValue(-5.f);
  EXPECT_FLOAT_EQ(Float("OffsetRear"), StudioSuspensionPanel::kMinOffset);
  // The result must be 255. Keeping the low eight bits, as the glass colour functions do, would
  // turn 400 into 144.
  SliderAt("WindowsTransparency").SetValue(400.f);
  EXPECT_EQ(Int("Windows_Transparency"), 255);
  // Valid sizes run from 0 to 3, so 9 ends at 3 and -2 at 0. The index is clamped and stored; the
  // call is not ignored.
  studio->SetWheelSizeIndex(9);  // a call past the catalogue's sizes
  EXPECT_EQ(Int("TireSize"), 3);
  studio->SetWheelSizeIndex(-2);
  EXPECT_EQ(Int("TireSize"), 0);
}

TEST_F(StudioTest, TheCameraFliesToTheTabsViewpointAndStops) {
  Open();
  // Starts well away from the car, so the flight takes several frames and its speed can be
  // measured.
  camera->GetTransform().SetPosition({12.f, 6.f, 12.f});
  studio->OnMainItems(8);  // smoke: behind the car
  EXPECT_TRUE(studio->flight.Flying(StudioViewpoint::Smoke));
  glm::vec3 last = camera->GetTransform().Position();
  // The limit of 600 frames, ten seconds at 1/60 s, keeps a flight that never arrives from hanging
  // the test. The check after the loop tells arrival from running out of frames.
  for (int i = 0; i < 600 && studio->flight.Current(); ++i) {
    Frames(1);
    const glm::vec3 now = camera->GetTransform().Position();
    // The limit is the distance flown in two steps of 0.02 s plus a small tolerance. A normal
    // frame of 1/60 s stays below it, while a jump straight to the viewpoint does not.
    EXPECT_LE(glm::length(now - last), StudioCameraFlight::kSpeed * 0.02f * 2.f + 1e-4f);
    last = now;
  }
  EXPECT_FALSE(studio->flight.Current());
  EXPECT_LT(glm::length(camera->GetTransform().Position() - studio->Smoke_CamPos), 1e-5f);

  // Opening another tab replaces the target, so just one viewpoint is being flown to at a time.
  studio->OnMainItems(1);
  EXPECT_TRUE(studio->flight.Flying(StudioViewpoint::CarColor2));
  EXPECT_FALSE(studio->flight.Flying(StudioViewpoint::Smoke));
  studio->SetActiving_False();  // leaving ends the flight and returns to tab 0
  EXPECT_FALSE(studio->flight.Current());
  EXPECT_TRUE(Shown("Panels/Panel0"));
  EXPECT_FALSE(Shown("Panels/Panel1"));
}

}  // namespace
}  // namespace gh::testing
