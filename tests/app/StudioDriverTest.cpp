// The paint studio played through the automation driver: a player pages to a yellow car,
// paints its body red metallic over a vinyl, fits other rims, applies and leaves; after a
// restart the garage shows the car that way (its record, its wheels and its pixels), and
// so does a career run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DriverProcess.h"
#include "platform/render/Image.h"

namespace gh::test {
namespace {

// Pixels of the picture that read as strong red: the painted body.
int RedPixels(const std::string& file) {
  const auto image = ReadImageFile(file);
  if (!image) return -1;
  int red = 0;
  for (int y = 0; y < image->Height(); ++y)
    for (int x = 0; x < image->Width(); ++x) {
      const glm::u8vec4 c = image->At(x, y);
      if (c.r > 110 && c.r > 2 * c.g + 20 && c.r > 2 * c.b + 20) ++red;
    }
  return red;
}

std::vector<std::string> Checked(const DriverRun& run, std::size_t commands) {
  EXPECT_EQ(run.replies.size(), commands) << run.stderrText;
  std::vector<std::string> errors;
  for (std::size_t i = 0; i < run.replies.size(); ++i)
    if (run.replies[i]["ok"] != true)
      errors.push_back(std::to_string(i) + ": " + run.replies[i].dump());
  return errors;
}

TEST(StudioDriverTest, APaintJobAndNewRimsAreOnTheCarAfterARestart) {
  const std::string dir = FreshDataDir("studio-e2e");
  const std::string args = "--data-dir " + dir + " --render --size 640x360";
  const std::string before = dir + "/before.png", after = dir + "/after.png";
  // A first start asks for the player's age and name; the lobby reloads after them.
  const std::vector<std::string> starter = {
      R"({"cmd":"type","path":"AgeField","text":"30"})",
      R"({"cmd":"frames","count":2})",
      R"({"cmd":"click","path":"NextBtn"})",
      R"({"cmd":"frames","count":2})",
      R"({"cmd":"type","path":"NameField","text":"Painter"})",
      R"({"cmd":"frames","count":2})",
      R"({"cmd":"click","path":"NextBtn2"})",
      R"({"cmd":"step","seconds":0.5})",
  };
  std::vector<std::string> first = {
      R"({"cmd":"click","path":"NextCarButton"})",  // 0: the yellow hatchback
      R"({"cmd":"step","seconds":3.0})",
      "{\"cmd\":\"screenshot\",\"file\":\"" + before + "\"}",
      R"({"cmd":"app","state":"pause"})",  // the selection is flushed
      R"({"cmd":"app","state":"resume"})",
      R"({"cmd":"click","path":"StudioButton"})",  // 5
      R"({"cmd":"step","seconds":0.5})",
      R"({"cmd":"click","path":"Abstract_CarBody1/0"})",
      R"({"cmd":"click","path":"CarColor1_Color/4"})",
      R"({"cmd":"click","path":"CarColor1_MaterialTypes/1"})",
      R"({"cmd":"click","path":"MainItems/6"})",  // 10
      R"({"cmd":"click","path":"SetDiskIndex/5"})",
      R"({"cmd":"click","path":"Apply"})",
      R"({"cmd":"click","path":"MainItems/0"})",  // 13: the applied mark sits on red
      R"({"cmd":"exists","path":"CarColor1_Color/4/Applieds_Of_CarColo1"})",
      R"({"cmd":"get","component":"CarManager","field":"THECAR"})",  // 15
      R"({"cmd":"click","path":"BackButton"})",
      R"({"cmd":"step","seconds":0.5})",
      R"({"cmd":"exists","path":"GarageSet"})",
  };
  first.insert(first.begin(), starter.begin(), starter.end());
  const DriverRun a = RunDriver(first, args);
  EXPECT_TRUE(Checked(a, first.size()).empty())
      << ::testing::PrintToString(Checked(a, first.size()));
  ASSERT_EQ(a.replies.size(), first.size());
  const std::size_t at = starter.size();
  EXPECT_EQ(a.replies[at + 14]["active"], true);
  EXPECT_EQ(a.replies[at + 18]["active"], true);
  const std::string car = a.replies[at + 15]["value"];
  EXPECT_EQ(car, "Pico_GT");

  const std::vector<std::string> second = {
      R"({"cmd":"click","path":"LaterButton"})",  // the second start asks for a rating
      R"({"cmd":"step","seconds":3.0})",
      "{\"cmd\":\"screenshot\",\"file\":\"" + after + "\"}",
      R"({"cmd":"get","component":"CarManager","field":"THECAR"})",
      R"({"cmd":"get","component":"CarEdits","field":"properties"})",
      R"({"cmd":"get","component":"VehicleWheelManager","field":"defaultSettings"})",
      "{\"cmd\":\"prefs.get\",\"store\":\"plain\",\"key\":\"CarBody_1_MaterialType" + car +
          "\",\"type\":\"int\"}",
      // 7: a career run on the free road drives the same car, as painted
      R"({"cmd":"click","path":"garageScreen/NextButton"})",
      R"({"cmd":"step","seconds":0.6})",
      R"({"cmd":"call","component":"CareerPanel","method":"OnClassic"})",
      R"({"cmd":"step","seconds":3.0})",
      R"({"cmd":"get","component":"CarEdits","field":"properties"})",  // 11
      R"({"cmd":"get","component":"VehicleWheelManager","field":"defaultSettings"})",
  };
  const DriverRun b = RunDriver(second, args);
  EXPECT_TRUE(Checked(b, second.size()).empty())
      << ::testing::PrintToString(Checked(b, second.size()));
  ASSERT_EQ(b.replies.size(), second.size());
  EXPECT_EQ(b.replies[3]["value"], car);
  const auto& record = b.replies[4]["value"];
  EXPECT_EQ(record["carBody1Color"], 4);
  EXPECT_EQ(record["carBody1MaterialType"], 1);
  EXPECT_EQ(record["carTexture1"], 0);
  EXPECT_EQ(b.replies[5]["value"]["diskIndex"], 5);
  EXPECT_EQ(b.replies[6]["value"], 1);
  EXPECT_EQ(b.replies[10]["scene"], "Day_Classic");
  EXPECT_EQ(b.replies[11]["value"]["carBody1Color"], 4);
  EXPECT_EQ(b.replies[11]["value"]["carTexture1"], 0);
  EXPECT_EQ(b.replies[12]["value"]["diskIndex"], 5);

  // The yellow car was hardly red in the garage before; now its body is.
  const int redBefore = RedPixels(before), redAfter = RedPixels(after);
  ASSERT_GE(redBefore, 0);
  ASSERT_GE(redAfter, 0);
  // (At 640x360 the body covers some 3000 pixels, less the vinyl's stripes.)
  EXPECT_LT(redBefore, 300) << "before " << redBefore;
  EXPECT_GT(redAfter, redBefore + 1500) << "before " << redBefore << ", after " << redAfter;
}

// Every pick list, cancel key and slider of the eleven panels answers a driver at the path
// the handler names (the list's name, then the item's position), tab by tab, and what
// they pick lands in the record and the wheels.
TEST(StudioDriverTest, EveryPanelsControlsAreReachableByTheirPaths) {
  struct Step {
    const char* path;
    double slider = -1e9;  // a slider value, or a click
  };
  const Step steps[] = {
      {"StudioButton"},
      {"MainItems/0"},
      {"CarColor1_Color/3"},
      {"CarColor1_MaterialTypes/2"},
      {"Abstract_CarBody1/4"},
      {"OnJustolor"},
      {"MainItems/1"},
      {"CarColor2_Color/5"},
      {"CarColor2_MaterialTypes/1"},
      {"Abstract_CarBody2/2"},
      {"OnJustolor2"},
      {"MainItems/2"},
      {"OnWindowsColor/4"},
      {"WindowsTransparency", 120},
      {"OnX_WindowsTransparency"},
      {"MainItems/3"},
      {"OnGlassColor/3"},
      {"GlassTransparency", 60},
      {"OnX_GlassTransparency"},
      {"MainItems/4"},
      {"Light_Color/6"},
      {"MainItems/5"},
      {"wheelSizeSlider", 2},
      {"OnX_TireSize"},
      {"SetWheelMaterial/3"},
      {"MainItems/6"},
      {"SetDiskIndex/4"},
      {"SetDiskMaterial/2"},
      {"DiskMainBtns/1"},
      {"MainItems/7"},
      {"SetDiskColor/9"},
      {"MainItems/8"},
      {"Smoke_Color/11"},
      {"MainItems/9"},
      {"FrontOffset", 0.05},
      {"RearOffset", -0.03},
      {"MainItems/10"},
      {"SetSpoiler/3"},
      {"SetScoop/1"},
      {"SetExtra_Color/10"},
      {"Apply"},
  };
  std::vector<std::string> commands;
  for (const Step& step : steps) {
    nlohmann::json line = {{"path", step.path}};
    if (step.slider > -1e8) {
      line["cmd"] = "slider";
      line["value"] = step.slider;
    } else {
      line["cmd"] = "click";
    }
    commands.push_back(line.dump());
  }
  const std::size_t reads = commands.size();
  commands.push_back(R"({"cmd":"get","component":"CarEdits","field":"properties"})");
  commands.push_back(
      R"({"cmd":"get","component":"VehicleWheelManager","field":"defaultSettings"})");
  commands.push_back(
      R"({"cmd":"prefs.get","store":"plain","key":"LightColorCivetta","type":"int"})");

  const DriverRun run = RunDriver(commands, "--data-dir " + FreshDataDir("studio-paths"));
  EXPECT_TRUE(Checked(run, commands.size()).empty())
      << ::testing::PrintToString(Checked(run, commands.size()));
  ASSERT_EQ(run.replies.size(), commands.size());
  const auto& record = run.replies[reads]["value"];
  EXPECT_EQ(record["carBody1MaterialType"], 2);
  EXPECT_EQ(record["carTexture1"], 99);  // plain paint keeps the own-vinyl code
  EXPECT_EQ(record["carTexture2"], 99);
  EXPECT_EQ(record["windowsColor"], 4);
  EXPECT_EQ(record["windowsTransparency"], 120);
  EXPECT_EQ(record["glassColor"], 3);
  EXPECT_EQ(record["glassTransparency"], 60);
  EXPECT_EQ(record["smokeColor"], 11);
  EXPECT_EQ(record["spoiler"], 3);
  EXPECT_EQ(record["scoop"], 1);
  EXPECT_EQ(record["scoopColor"], 10);  // the scoop was picked last
  EXPECT_NEAR(record["offsetFront"].get<double>(), 0.05, 1e-6);
  EXPECT_NEAR(record["offsetRear"].get<double>(), -0.03, 1e-6);
  const auto& wheels = run.replies[reads + 1]["value"];
  EXPECT_EQ(wheels["tireSizeIndex"], 2);
  EXPECT_EQ(wheels["tireMaterialIndex"], 3);
  EXPECT_EQ(wheels["diskIndex"], 4);
  EXPECT_EQ(wheels["diskMaterialIndex"], 2);
  EXPECT_EQ(wheels["diskColor"], nlohmann::json::array({1.0, 1.0, 0.0, 1.0}));
  EXPECT_EQ(run.replies[reads + 2]["value"], 6);
}

}  // namespace
}  // namespace gh::test
