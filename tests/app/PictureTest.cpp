/*
 * Takes a rendered tour through the game's screens at two window sizes and judges the pictures
 * without reference images. Tour writes a list of driver commands with a label for each; one
 * process runs them all and saves the screenshots; then the test walks through the replies and
 * uses the labels to choose a check. The checks look for texts that collide or leave their panel,
 * pictures that are a flat colour, and single frames that flash during a scene change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "support/DriverProcess.h"

namespace gh::test {
namespace {

using nlohmann::json;

// The tour runs at a phone's 30 frames a second: a flash is a frame drawn out of order,
// which shows at any rate, and half the frames halve the run's rendering.
constexpr int kFramesPerSecond = 30;

// The pictures of a run stay in the build folder for a person to look at.
std::string PictureDir(const std::string& size) {
  // The old folder is removed first, so a picture left by an earlier run cannot stand in for one
  // that this run failed to write.
  const auto dir = std::filesystem::path(GH_TEST_BINARY_DIR) / "pictures" / size;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// A driver script and, per command, what to check in its reply.
struct Script {
  // The lines and labels run in parallel: entry i of both belongs to reply i. Add is the one place
  // that extends them, and it always extends both.
  std::string dir;
  std::vector<std::string> lines;
  std::vector<std::string> labels;  // what each reply is, for the checks and messages

  // A command without a label is checked for success and nothing more.
  void Add(const json& command, std::string label = "") {
    lines.push_back(command.dump());
    labels.push_back(std::move(label));
  }
  void Step(double seconds) { Add({{"cmd", "step"}, {"seconds", seconds}}); }
  // The texts are requested straight after the screenshot with no frame between, so both describe
  // the same moment.
  void Shot(const std::string& name, bool texts = true) {
    Add({{"cmd", "screenshot"}, {"file", dir + "/" + name + ".png"}}, "shot:" + name);
    if (texts) Add({{"cmd", "ui.texts"}}, "texts:" + name);
  }
  void Call(const char* component, const char* method) {
    Add({{"cmd", "call"}, {"component", component}, {"method", method}});
  }
  void Click(const char* path) { Add({{"cmd", "click"}, {"path", path}}); }
  // The label holds the shot and then the path, as in rect:career:ClassicCard/Picture. The named
  // shot must come earlier in the script, because its image is looked up when this reply is
  // checked.
  void Rect(const std::string& path, const std::string& shot) {
    Add({{"cmd", "ui.rect"}, {"path", path}}, "rect:" + shot + ":" + path);
  }
  // One picture per frame across a scene change.
  void Frames(const std::string& name, double seconds) {
    // Rounded up so that the whole time is covered: 3.5 seconds give 105 frames.
    const int count = static_cast<int>(std::ceil(seconds * kFramesPerSecond));
    for (int i = 0; i < count; ++i) {
      Add({{"cmd", "frames"}, {"count", 1}});
      Add({{"cmd", "screenshot"}, {"file", dir + "/" + name + "_" + std::to_string(i) + ".png"}},
          "frame:" + name + ":" + std::to_string(i));
    }
  }
};

// A rectangle given by its low and high corners, in the order the driver's arrays list them.
struct Box {
  float x0, y0, x1, y1;
  static Box Of(const json& a) {
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()};
  }
  // The shared area, or 0 when the boxes are apart: (0, 0, 10, 10) and (8, 5, 20, 20) share 2 * 5
  // = 10. Without the limit at 0, two negative sides would multiply to a positive area.
  float Overlap(const Box& o) const {
    return std::max(0.f, std::min(x1, o.x1) - std::max(x0, o.x0)) *
           std::max(0.f, std::min(y1, o.y1) - std::max(y0, o.y0));
  }
  bool Inside(const Box& o, float slack) const {
    return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
  }
  bool operator==(const Box&) const = default;
};

// Texts on one screen: no two overlap (digits laid over faded zeros in one box excepted),
// none leaves the panel it is drawn on.
void CheckTexts(const json& texts, const std::string& where) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const json& a = texts[i];
    // Two rectangles are used for each text: ink for running out and overlapping, and box further
    // down to recognise texts that are stacked on purpose.
    const Box ink = Box::Of(a["ink"]);
    EXPECT_TRUE(ink.Inside(Box::Of(a["panelRect"]), 2.f))
        << where << ": \"" << a["text"].get<std::string>() << "\" (" << a["name"]
        << ") runs out of " << a["panel"];
    // Starting after i compares each pair once and never a text with itself.
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const json& b = texts[j];
      if (Box::Of(a["box"]) == Box::Of(b["box"])) continue;
      // Allows a small touch: a shared corner of 1 by 3 passes, while 2 by 2 gives 4 and fails.
      EXPECT_LT(ink.Overlap(Box::Of(b["ink"])), 4.f)
          << where << ": \"" << a["text"].get<std::string>() << "\" overlaps \""
          << b["text"].get<std::string>() << "\"";
    }
  }
}

// A picture on screen is a picture: more than a few colours inside its rectangle.
void CheckPicture(const Image& shot, const Box& r, const std::string& where) {
  // Holds each colour once, packed into one number with five bits per channel.
  std::set<int> colours;
  const int h = shot.Height();
  // Samples every third pixel and stays two pixels inside the edge, so a border around the picture
  // does not add colours.
  for (int y = static_cast<int>(r.y0) + 2; y < static_cast<int>(r.y1) - 2; y += 3)
    for (int x = static_cast<int>(r.x0) + 2; x < static_cast<int>(r.x1) - 2; x += 3) {
      // The rectangle counts y from the bottom and the image counts rows from the top, so in a
      // picture 720 high y = 0 reads row 719.
      const glm::u8vec4 c = shot.At(x, h - 1 - y);
      // Dropping the low three bits merges near shades: 200 and 207 both become 25. Slight shading
      // on a plain block therefore adds few colours.
      colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
    }
  // At least 13 colours are needed. A rectangle too small to be sampled has none and fails as
  // well.
  EXPECT_GT(colours.size(), 12u) << where << " looks like a flat colour block";
}

// Mean difference of two frames on a coarse grid (0..255).
float Difference(const Image& a, const Image& b) {
  // Frames of different size cannot be compared pixel by pixel, so they count as completely
  // different.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 255.f;
  double sum = 0.0;
  int n = 0;
  // One pixel in each 9 by 9 block is read, about one in 81, which is enough for a change of the
  // whole frame and keeps long sequences quick.
  for (int y = 4; y < a.Height(); y += 9)
    for (int x = 4; x < a.Width(); x += 9) {
      const glm::ivec4 p(a.At(x, y)), q(b.At(x, y));
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
      n += 3;
    }
  // The sum is divided by channels, not pixels, so the result stays within 0 to 255. An image too
  // small for a sample gives 0.
  return n ? static_cast<float>(sum / n) : 0.f;
}

// A flash: one frame unlike both its neighbours while they are alike.
void CheckNoFlash(const std::vector<Image>& frames, const std::string& where) {
  // The first and last frames have just one neighbour and are not judged. Writing i + 1 on the
  // left avoids size() - 1, which would wrap round for an empty list.
  for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
    const float before = Difference(frames[i - 1], frames[i]);
    const float after = Difference(frames[i], frames[i + 1]);
    const float across = Difference(frames[i - 1], frames[i + 1]);
    // All three conditions are needed. Differences of 40, 38 and 2 are a flash; a plain cut gives
    // 40, 1 and 40 and passes, because the picture stays changed afterwards.
    EXPECT_FALSE(before > 12.f && after > 12.f && across < 6.f)
        << where << ": frame " << i << " flashes (" << before << ", " << after << ", " << across
        << ")";
  }
}

// Writes the whole tour as one script. Every part starts where the previous one ended, so each
// screen is left again before the next is opened, and the waits give the screens time to change
// before a picture is taken.
Script Tour(const std::string& dir) {
  Script s{dir, {}, {}};
  s.Step(1.5);
  s.Shot("garage");
  s.Click("garageScreen/StudioButton");
  s.Step(1.0);
  s.Shot("studio");
  s.Click("BackButton");
  s.Step(0.8);
  s.Click("garageScreen/UpgradeButton");
  s.Step(1.0);
  s.Shot("upgrades");
  s.Click("BackButton");
  s.Step(0.8);
  s.Click("SettingsButton");
  s.Step(1.0);
  s.Shot("settings");
  s.Click("BackButton");
  s.Step(0.8);
  s.Click("garageScreen/NextButton");
  s.Step(1.0);
  s.Shot("career");
  // No step lies between the career shot and these rectangles, so they fit that picture.
  for (const char* card : {"ClassicCard", "MountainCard", "NightCard", "OnlineCard"})
    s.Rect(std::string(card) + "/Picture", "career");
  // Unlock the other two locations.
  s.Call("CareerPanel", "OnMountain");
  s.Call("CareerPanel", "OnYes_Location");
  s.Call("CareerPanel", "OnNightNY");
  s.Call("CareerPanel", "OnYes_Location");
  const char* locations[3][2] = {
      {"OnClassic", "classic"}, {"OnMountain", "greenlands"}, {"OnNightNY", "nightcity"}};
  for (int i = 0; i < 3; ++i) {
    const std::string name = locations[i][1];
    s.Call("CareerPanel", locations[i][0]);
    // Only the first location is recorded frame by frame, on the way there and back. The others
    // pass with a plain step, which saves some hundreds of screenshots.
    if (i == 0) {
      s.Frames("to_" + name, 3.5);  // the loading fade, the change and the new scene's fade
    } else {
      s.Step(3.0);
    }
    s.Step(1.5);
    s.Shot("run_" + name);
    s.Call("GameCanvas", "OnPause");
    s.Add({{"cmd", "frames"}, {"count", 2}});
    s.Shot("pause_" + name);
    s.Call("GameCanvas", "OnResume");
    s.Call("GameCanvas", "OnMenu");
    s.Add({{"cmd", "frames"}, {"count", 3}});
    s.Shot("results_" + name);
    // The number in the path follows the order of the locations table, so reordering the table
    // breaks this lookup.
    s.Rect("LocationPicture" + std::to_string(i), "results_" + name);
    s.Call("GameCanvas", "OnContinue");
    if (i == 0) {
      s.Frames("back_" + name, 2.2);
    } else {
      s.Step(2.5);
    }
    // Opens the career screen again, where the next round's location call expects to be.
    s.Click("garageScreen/NextButton");
    s.Step(1.0);
  }
  return s;
}

// The parameter is the window size as text; it goes to --size and also names the folders.
class PictureTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PictureTest, EveryScreenReadsCleanlyAndNothingFlashes) {
  const std::string size = GetParam();
  const bool phone = size == "1170x540";
  const std::string data = FreshDataDir("pictures-" + size);
  // The frame time has to match kFramesPerSecond, since Frames turns seconds into a frame count
  // with that constant.
  const std::string args = "--render --data-dir " + data + " --seed 5 --frame-dt " +
                           std::to_string(1.0 / kFramesPerSecond) + " --size " + size +
                           (phone ? " --platform phone" : "");
  // Saved in a run of its own, so the tour starts with the money already there. The balance must
  // cover both purchases in the tour, or the later locations stay locked.
  const DriverRun seed = RunDriver(
      {R"({"cmd":"prefs.set","store":"plain","key":"FP","type":"int","value":1})",
       R"({"cmd":"prefs.set","store":"secure","key":"MainMoney","type":"int","value":900000})",
       R"({"cmd":"prefs.flush"})"},
      args);
  // A machine without a display skips the test. Any other failure of this first run still fails on
  // the next line.
  if (seed.exitCode != 0 && seed.stderrText.find("cannot open a window") != std::string::npos)
    GTEST_SKIP() << "no display for --render";
  ASSERT_EQ(seed.exitCode, 0) << seed.stderrText;

  const Script script = Tour(PictureDir(size));
  const DriverRun run = RunDriver(script.lines, args);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.replies.size(), script.lines.size()) << run.stderrText;

  // Frames are gathered by transition name and shots by their own name. Replies come in script
  // order, so the frames of a transition are stored in the order they were drawn.
  std::map<std::string, std::vector<Image>> transitions;
  std::map<std::string, Image> shots;
  for (std::size_t i = 0; i < run.replies.size(); ++i) {
    const json& reply = run.replies[i];
    ASSERT_EQ(reply["ok"], true) << script.lines[i] << " -> " << reply.dump();
    const std::string& label = script.labels[i];
    const auto colon = label.find(':');
    // An empty label has no colon: find gives npos, and npos + 1 wraps to 0, so kind and rest are
    // both empty and no check below applies.
    const std::string kind = label.substr(0, colon), rest = label.substr(colon + 1);
    // The file name is taken back from the command itself; commands without one give an empty
    // string that is not used.
    const std::string file = json::parse(script.lines[i]).value("file", "");
    if (kind == "shot") {
      auto image = ReadImageFile(file);
      ASSERT_TRUE(image) << file;
      shots[rest] = std::move(*image);
    } else if (kind == "texts") {
      CheckTexts(reply["texts"], size + " " + rest);
    } else if (kind == "rect") {
      const auto second = rest.find(':');
      const std::string shot = rest.substr(0, second);
      ASSERT_TRUE(reply["active"].get<bool>()) << rest;
      // The index operator would quietly add an empty image for an unknown name, so this relies on
      // the script taking the shot before its rectangles.
      CheckPicture(shots[shot], Box::Of(reply["rect"]), size + " " + rest);
    } else if (kind == "frame") {
      auto image = ReadImageFile(file);
      ASSERT_TRUE(image) << file;
      // Cuts the frame number off: to_classic:17 is filed under to_classic.
      transitions[rest.substr(0, rest.find(':'))].push_back(std::move(*image));
    }
  }
  // Expects to_classic and back_classic. Without this, a tour that recorded no frames would pass
  // the loop below unchecked.
  ASSERT_EQ(transitions.size(), 2u);
  for (const auto& [name, frames] : transitions) CheckNoFlash(frames, size + " " + name);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureTest, ::testing::Values("1280x720", "1170x540"),
                         [](const auto& info) {
                           // Converted to a string first, because comparing two char pointers
                           // would compare addresses and not text.
                           return std::string(info.param) == "1280x720" ? "Desktop" : "Phone";
                         });

}  // namespace
}  // namespace gh::test
