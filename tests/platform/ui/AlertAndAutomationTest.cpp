/*
 * Checks the alert dialog's queue and the UIAutomation commands on a small canvas of widgets,
 * pressing them both by simulated mouse and by direct command. The fixture builds the canvas and
 * counts presses of Play in a member that both tests read. A command returns nullopt when it is
 * carried out and a value when it is refused, so EXPECT_EQ means accepted here and EXPECT_NE
 * refused. Widgets are found by object name, so the names given in SetUp must match those passed
 * to Find.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIAutomation.h"

namespace gh::test {
namespace {

using ::testing::ElementsAre;

class AlertAndAutomationTest : public UiFixture {
 protected:
  void SetUp() override {
    Build([this](Scene& s, Object& canvas) {
      Object& play = UIFactory::CreateButton(s, "Play", &canvas, "PLAY");
      play.GetComponent<RectTransform>()->anchoredPosition = {0.f, 300.f};
      play.GetComponent<Button>()->onClick.AddListener([this] { ++clicks; });
      UIFactory::CreateToggle(s, "Sound", &canvas);
      UIFactory::CreateSlider(s, "Volume", &canvas, 0.f, 1.f, 0.5f);
      UIFactory::CreateInputField(s, "Name", &canvas);
      UIFactory::CreateDropdown(s, "Region", &canvas)
          .GetComponent<Dropdown>()
          ->AddOptions({"EU", "US"});
    });
  }
  int clicks = 0;
};

TEST_F(AlertAndAutomationTest, AlertIsRecordedShownOverEverythingAndDismissedByItsButton) {
  AlertDialog& alerts = engine.Require<AlertDialog>();
  int dismissed = 0;
  alerts.Show("Error", "Your name should be more then 3 and less then 15 letters.", "OK",
              [&] { ++dismissed; });
  // Queued behind the first alert, which stays current until dismissed. It has no callback, so
  // `dismissed` ends at 1.
  alerts.Show("Second", "waits");
  ASSERT_TRUE(alerts.IsShowing());
  EXPECT_EQ(alerts.Current()->title, "Error");
  EXPECT_EQ(UIAutomation::ReadText(Find("AlertDialog/Message")),
            "Your name should be more then 3 and less then 15 letters.");
  // Modal: the button below cannot be pressed through it.
  MouseClick(UIAutomation::PointOf(Find("Play")));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(UIAutomation::Click(Find("AlertDialog/OkButton")), std::nullopt);
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(alerts.Current()->title, "Second");
  MouseClick(UIAutomation::PointOf(Find("AlertDialog/OkButton")));
  Frames(1);
  EXPECT_FALSE(alerts.IsShowing());
  // The history keeps dismissed alerts: both count though none is showing.
  EXPECT_EQ(alerts.History().size(), 2u);
  // The same press that was blocked earlier now lands, which shows the dialog stopped it and not a
  // wrong point.
  MouseClick(UIAutomation::PointOf(Find("Play")));
  EXPECT_EQ(clicks, 1);
}

TEST_F(AlertAndAutomationTest, DriverCommandsWorkOnUsableWidgetsAndRefuseOthers) {
  EXPECT_EQ(UIAutomation::Click(Find("Play")), std::nullopt);
  EXPECT_EQ(clicks, 1);
  Find("Play").GetComponent<Button>()->interactable = false;
  EXPECT_NE(UIAutomation::Click(Find("Play")), std::nullopt);
  Find("Play").GetComponent<Button>()->interactable = true;
  // Made interactable again first, so being inactive is the only reason left to refuse.
  Find("Play").SetActive(false);
  EXPECT_NE(UIAutomation::Click(Find("Play")), std::nullopt);
  EXPECT_NE(UIAutomation::Click(Find("Canvas")), std::nullopt);  // nothing to press
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(UIAutomation::ReadText(Find("Play")), "PLAY");

  std::vector<bool> toggled;
  Find("Sound").GetComponent<Toggle>()->onValueChanged.AddListener(
      [&](bool on) { toggled.push_back(on); });
  EXPECT_EQ(UIAutomation::SetToggle(Find("Sound"), true), std::nullopt);
  // Setting the value it already has is accepted but raises no event, so the list holds one entry.
  EXPECT_EQ(UIAutomation::SetToggle(Find("Sound"), true), std::nullopt);
  EXPECT_THAT(toggled, ElementsAre(true));
  EXPECT_NE(UIAutomation::SetToggle(Find("Volume"), true), std::nullopt);

  EXPECT_EQ(UIAutomation::SetSlider(Find("Volume"), 0.75f), std::nullopt);
  EXPECT_FLOAT_EQ(Find("Volume").GetComponent<Slider>()->Value(), 0.75f);

  auto& field = *Find("Name").GetComponent<InputField>();
  // The limit cuts the ten letters typed to the first four. The text arrives as one change, not
  // one per letter, and typing also ends the edit and drops focus.
  field.characterLimit = 4;
  std::vector<std::string> changes, ends;
  field.onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field.onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
  EXPECT_EQ(UIAutomation::Type(Find("Name"), "Maximilian"), std::nullopt);
  EXPECT_EQ(UIAutomation::ReadText(Find("Name")), "Maxi");
  EXPECT_THAT(changes, ElementsAre("Maxi"));
  EXPECT_THAT(ends, ElementsAre("Maxi"));
  EXPECT_FALSE(field.IsFocused());

  EXPECT_EQ(UIAutomation::SetDropdown(Find("Region"), 1), std::nullopt);
  EXPECT_EQ(UIAutomation::ReadText(Find("Region")), "US");
  // Indices start at 0: "EU" is 0, "US" is 1, so 2 is one past the end.
  EXPECT_NE(UIAutomation::SetDropdown(Find("Region"), 2), std::nullopt);
}

}  // namespace
}  // namespace gh::test
