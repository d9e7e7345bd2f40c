/*
 * Checks the driver's user-interface commands against a small scene of widgets inside the test
 * process. The fixture builds the scene and hooks listeners to the widgets; a test sends command
 * lines through Run and then looks at the reply, at the counters the listeners keep, or at the
 * widget itself. Each test gets a new fixture, so counts start from zero.
 */
#include <gtest/gtest.h>

#include "app/AppOptions.h"
#include "app/AutomationDriver.h"
#include "app/DriverCommands.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIFactory.h"
#include "support/HeadlessGame.h"

namespace gh::test {
namespace {

using nlohmann::json;

// The UI commands on a scene of widgets, in-process.
class DriverUiTest : public ::testing::Test {
 protected:
  // The scene builder given to AddScene captures this fixture, and so do the listeners it
  // attaches, so the fixture must stay in place while the engine uses them.
  DriverUiTest() : driver(engine, options) {
    RegisterUiCommands(driver);
    engine.AddScene("Widgets", [this](Scene& s) {
      Object& canvas = UIFactory::CreateCanvas(s, "Canvas");
      Object& panel = UIFactory::CreatePanel(s, "Panel", &canvas);
      Object& ok = UIFactory::CreateButton(s, "OkButton", &panel, "OK");
      ok.GetComponent<Button>()->onClick.AddListener([this] { ++clicks; });
      Object& off = UIFactory::CreateButton(s, "OffButton", &panel, "Off");
      off.GetComponent<Button>()->interactable = false;
      UIFactory::CreateButton(s, "Hidden", &panel, "Hidden").SetActive(false);
      UIFactory::CreateToggle(s, "Drift", &panel)
          .GetComponent<Toggle>()
          ->onValueChanged.AddListener([this](bool) { ++toggles; });
      Object& slider = UIFactory::CreateSlider(s, "Traffic", &panel, 0.f, 10.f, 5.f);
      slider.GetComponent<Slider>()->SetWholeNumbers(true);
      Object& age = UIFactory::CreateInputField(s, "Age", &panel, "Age");
      age.GetComponent<InputField>()->contentType = ContentType::IntegerNumber;
      age.GetComponent<InputField>()->characterLimit = 2;
      age.GetComponent<InputField>()->onEndEdit.AddListener(
          [this](const std::string& t) { ended = t; });
    });
    engine.LoadScene(0);
    // One frame passes before a test starts, so commands meet a scene that has already been
    // running.
    engine.Frame(1.0 / 60.0);
  }
  json Run(const std::string& line) { return driver.Execute(line); }

  // The driver is built from the engine and the options, so both must be declared before it:
  // members are constructed in this order and destroyed in reverse.
  HeadlessGameEngine engine;
  AppOptions options;
  AutomationDriver driver;
  int clicks = 0;
  int toggles = 0;
  std::string ended;
};

TEST_F(DriverUiTest, ClickPressesOnlyUsableButtons) {
  EXPECT_EQ(Run(R"({"cmd":"click","path":"Panel/OkButton"})")["ok"], true);
  EXPECT_EQ(clicks, 1);
  // Four reasons for refusal: a button that is not interactable, an inactive one, an object
  // without a button, and a path that matches nothing.
  for (const char* path : {"OffButton", "Hidden", "Panel", "Nowhere"}) {
    const json r = Run(std::string(R"({"cmd":"click","path":")") + path + "\"}");
    EXPECT_EQ(r["ok"], false) << path;
  }
  // Still one: a refused click must not raise the event either.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Run(R"({"cmd":"text","path":"OkButton"})")["text"], "OK");
}

TEST_F(DriverUiTest, ToggleSliderAndTypeFollowTheWidgetRules) {
  Run(R"({"cmd":"toggle","path":"Drift","on":true})");
  Run(R"({"cmd":"toggle","path":"Drift","on":true})");
  EXPECT_EQ(toggles, 1);  // only a change raises the event
  Slider& slider = *engine.ActiveScene()->Find("Traffic")->GetComponent<Slider>();
  // The slider runs from 0 to 10 in whole numbers, so 7.6 becomes 8 and 99 stops at 10.
  Run(R"({"cmd":"slider","path":"Traffic","value":7.6})");
  EXPECT_EQ(slider.Value(), 8.f);
  Run(R"({"cmd":"slider","path":"Traffic","value":99})");
  EXPECT_EQ(slider.Value(), 10.f);
  // The x is dropped, which leaves 427, and the limit of two characters cuts that to 42. The
  // end-of-edit event carries the filtered text, not the typed one.
  EXPECT_EQ(Run(R"({"cmd":"type","path":"Age","text":"4x27"})")["ok"], true);
  EXPECT_EQ(ended, "42");  // digits only, two at most
  EXPECT_EQ(Run(R"({"cmd":"text","path":"Age"})")["text"], "42");
  // Traffic exists but is a slider, so a toggle command on it fails.
  EXPECT_EQ(Run(R"({"cmd":"toggle","path":"Traffic","on":true})")["ok"], false);
}

}  // namespace
}  // namespace gh::test
