// The paint studio played through the automation driver: a player pages to a yellow car,
// paints its body red metallic over a vinyl, fits other rims, applies and leaves; after a
// restart the garage shows the car that way (its record, its wheels and its pixels).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriverProcess.h"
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

  // The yellow car was hardly red in the garage before; now its body is.
  const int redBefore = RedPixels(before), redAfter = RedPixels(after);
  ASSERT_GE(redBefore, 0);
  ASSERT_GE(redAfter, 0);
  // (At 640x360 the body covers some 3000 pixels, less the vinyl's stripes.)
  EXPECT_LT(redBefore, 300) << "before " << redBefore;
  EXPECT_GT(redAfter, redBefore + 1500) << "before " << redBefore << ", after " << redAfter;
}

}  // namespace
}  // namespace gh::test
