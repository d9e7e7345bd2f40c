/*
 * Exercises toggles, sliders, input fields and dropdowns through their setters and through
 * simulated mouse and keyboard input. Listeners are attached after Build, so the collected events
 * come from the test's own actions and not from construction. Those events are then compared with
 * the widget's value and with the child elements that display it. The mouse helpers run frames
 * themselves, whereas text and keys fed directly take effect only once a test runs a frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace gh::test {
namespace {

using ::testing::ElementsAre;

class WidgetTest : public UiFixture {};

TEST_F(WidgetTest, ToggleRaisesItsEventOnlyWhenTheStateChanges) {
  Build([](Scene& s, Object& canvas) { UIFactory::CreateToggle(s, "Toggle", &canvas); });
  auto& toggle = *Find("Toggle").GetComponent<Toggle>();
  std::vector<bool> seen;
  toggle.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  // The toggle starts off, so this raises nothing. Of the four calls only the first change to true
  // is reported: the repeat changes nothing, and the last setter is silent.
  toggle.SetIsOn(false);
  toggle.SetIsOn(true);
  toggle.SetIsOn(true);
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_THAT(seen, ElementsAre(true));
  // The silent setter skips the event but must still hide the checkmark.
  EXPECT_FALSE(Find("Toggle/Checkmark").GetComponent<Graphic>()->Enabled());
  MouseClick(Screen({0.f, 0.f}));  // a click flips it
  EXPECT_THAT(seen, ElementsAre(true, true));
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_TRUE(Find("Toggle/Checkmark").GetComponent<Graphic>()->Enabled());
  // A toggle that is not interactable ignores the click and stays on.
  toggle.interactable = false;
  MouseClick(Screen({0.f, 0.f}));
  EXPECT_TRUE(toggle.IsOn());
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
  Build([](Scene& s, Object& canvas) {
    auto& group = canvas.AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
      // Only T0 starts on. The toggles stand 200 units apart, which puts T2 at x = 400, where the
      // clicks below land.
      Object& t = UIFactory::CreateToggle(s, "T" + std::to_string(i), &canvas, i == 0);
      t.GetComponent<RectTransform>()->anchoredPosition = {200.f * static_cast<float>(i), 0.f};
      t.GetComponent<Toggle>()->SetGroup(&group);
    }
  });
  auto t = [&](int i) { return Find("T" + std::to_string(i)).GetComponent<Toggle>(); };
  std::vector<std::string> seen;
  // The index is captured by value because the listeners outlive the loop; entries read "0-" for
  // off and "2+" for on.
  for (int i = 0; i < 3; ++i)
    t(i)->onValueChanged.AddListener(
        [&seen, i](bool on) { seen.push_back(std::to_string(i) + (on ? "+" : "-")); });
  t(2)->SetIsOn(true);
  // The order matters: the toggle that was on reports off before the new one reports on.
  EXPECT_THAT(seen, ElementsAre("0-", "2+"));
  MouseClick(Screen({400.f, 0.f}));  // clicking the one that is on leaves it on
  EXPECT_TRUE(t(2)->IsOn());
  EXPECT_THAT(seen, ElementsAre("0-", "2+"));
  // With this set, the click that had no effect before turns the last toggle off and leaves the
  // group with none on.
  t(0)->Group()->allowSwitchOff = true;
  MouseClick(Screen({400.f, 0.f}));
  EXPECT_FALSE(t(0)->Group()->AnyTogglesOn());
}

TEST_F(WidgetTest, SliderClampsRoundsAndRaisesOnlyOnChange) {
  Build([](Scene& s, Object& canvas) {
    UIFactory::CreateSlider(s, "Slider", &canvas, 0.f, 10.f, 2.f);
  });
  auto& slider = *Find("Slider").GetComponent<Slider>();
  std::vector<float> seen;
  slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // Already the value, so no event. Next, 25 is clamped to 10 and reported, the repeated 10 is
  // not, and -3 becomes 0.
  slider.SetValue(2.f);
  slider.SetValue(25.f);
  slider.SetValue(10.f);
  slider.SetValue(-3.f);
  slider.SetWholeNumbers(true);
  // Rounds to 4 and is reported; 3.6 then rounds to 4 as well, so it adds no event.
  slider.SetValue(4.4f);
  slider.SetValue(3.6f);
  EXPECT_THAT(seen, ElementsAre(10.f, 0.f, 4.f));
  EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.4f);
  auto* fill = Find("Slider/Fill").GetComponent<RectTransform>();
  // 4 on a range of 0 to 10 is 0.4, and the fill's right edge and the handle are both anchored at
  // that fraction.
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.4f);
  auto* handle = Find("Slider/Handle").GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.4f);
}

TEST_F(WidgetTest, PressingAndDraggingAlongASliderSetsItsValue) {
  // 400 wide at the centre: x from 760 to 1160 on the screen.
  Build([](Scene& s, Object& canvas) {
    UIFactory::CreateSlider(s, "Slider", &canvas, 0.f, 100.f, 0.f);
  });
  auto& slider = *Find("Slider").GetComponent<Slider>();
  slider.SetWholeNumbers(true);
  std::vector<float> seen;
  slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // The press alone sets the value: (860 - 760) / 400 = 0.25, so 25 of 100.
  MouseDown({860.f, 540.f});
  EXPECT_EQ(slider.Value(), 25.f);
  MouseTo({960.f, 540.f});
  MouseTo({960.f, 545.f});  // no change of value: no event
  // Far past the right end: the drag keeps hold of the slider and the value is clamped to 100.
  // Releasing at the same point adds no event.
  MouseTo({2000.f, 540.f});
  MouseUp({2000.f, 540.f});
  EXPECT_THAT(seen, ElementsAre(25.f, 50.f, 100.f));
}

TEST_F(WidgetTest, InputFieldTypingHonoursLimitContentTypeAndUtf8) {
  Build([](Scene& s, Object& canvas) { UIFactory::CreateInputField(s, "Field", &canvas, "name"); });
  auto& field = *Find("Field").GetComponent<InputField>();
  std::vector<std::string> changes, ends;
  field.onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field.onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
  field.characterLimit = 5;
  input().FeedText("ab");
  Frames(1);
  EXPECT_EQ(field.GetText(), "");  // not focused yet: typing goes nowhere
  MouseClick(Screen({0.f, 0.f}));
  EXPECT_TRUE(field.IsFocused());
  EXPECT_TRUE(ui().WantsTextInput());
  input().FeedText("h\xC3\xA9");  // h, e-acute
  Frames(1);
  input().FeedText("\xF0\x9F\x98\x80xyz");  // an emoji counts two units: room for it and one more
  Frames(1);
  // The limit of 5 is used up by h (1), e-acute (1), the emoji (2) and x (1), so y and z are
  // dropped.
  EXPECT_EQ(field.GetText(), "h\xC3\xA9\xF0\x9F\x98\x80x");
  input().FeedKey(Key::Backspace, true);
  Frames(1);
  input().FeedKey(Key::Backspace, true);  // held: a key repeat
  Frames(1);
  input().FeedKey(Key::Backspace, false);
  // Two deletions removed x and then the whole emoji, all four bytes of it; cutting single bytes
  // would leave broken UTF-8.
  EXPECT_EQ(field.GetText(), "h\xC3\xA9");
  EXPECT_EQ(Find("Field/Text").GetComponent<Text>()->text, "h\xC3\xA9");
  EXPECT_FALSE(Find("Field/Placeholder").GetComponent<Graphic>()->Enabled());
  input().TapKey(Key::Return);
  Frames(2);
  EXPECT_FALSE(field.IsFocused());
  EXPECT_FALSE(ui().WantsTextInput());
  EXPECT_THAT(ends, ElementsAre("h\xC3\xA9"));
  EXPECT_EQ(changes.size(), 4u);  // two insertions, two deletions
}

TEST_F(WidgetTest, IntegerFieldTakesDigitsAndOneLeadingMinus) {
  Build([](Scene& s, Object& canvas) { UIFactory::CreateInputField(s, "Age", &canvas); });
  auto& field = *Find("Age").GetComponent<InputField>();
  field.contentType = ContentType::IntegerNumber;
  field.SetText("-1a2-3.5");
  // The leading minus and the digits stay; the letter, the second minus and the dot are dropped.
  EXPECT_EQ(field.GetText(), "-1235");
  field.SetText("42");
  field.ActivateInputField();
  field.MoveCaretToStart();
  field.Insert("-");
  field.Insert("7");  // no digit before the minus
  EXPECT_EQ(field.GetText(), "-742");
  field.MoveCaretToStart();
  field.Insert("-");
  // A minus is already in front, so a second one is refused.
  EXPECT_EQ(field.GetText(), "-742");
  field.characterLimit = 3;
  field.SetText("123456");
  // The limit holds for text set from code too, which is cut and not rejected.
  EXPECT_EQ(field.GetText(), "123");
}

TEST_F(WidgetTest, PressingElsewhereEndsTheEdit) {
  Build([](Scene& s, Object& canvas) {
    UIFactory::CreateInputField(s, "Field", &canvas);
    // Gives the second click something to hit. It is created after the field and would lie over
    // it, so it is moved to the front of the sibling order, which is drawn first.
    UIFactory::CreatePanel(s, "Backdrop", &canvas, glm::vec4(0.f))
        .GetTransform()
        .SetSiblingIndex(0);
  });
  auto& field = *Find("Field").GetComponent<InputField>();
  int ends = 0;
  field.onEndEdit.AddListener([&](const std::string&) { ++ends; });
  MouseClick(Screen({0.f, 0.f}));
  EXPECT_TRUE(field.IsFocused());
  MouseClick(Screen({600.f, 300.f}));
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(ends, 1);
}

TEST_F(WidgetTest, DropdownClampsShowsItsCaptionAndPicksFromItsList) {
  Build([](Scene& s, Object& canvas) { UIFactory::CreateDropdown(s, "Region", &canvas); });
  auto& dropdown = *Find("Region").GetComponent<Dropdown>();
  dropdown.AddOptions({"Europe", "Asia", "USA"});
  std::vector<int> seen;
  dropdown.onValueChanged.AddListener([&](int v) { seen.push_back(v); });
  // Adding options to an empty dropdown shows the first one without a call to SetValue.
  EXPECT_EQ(Find("Region/Label").GetComponent<Text>()->text, "Europe");
  dropdown.SetValue(0);
  // Clamped to the last index, 2, and reported; setting 0 before it changed nothing.
  dropdown.SetValue(7);
  EXPECT_EQ(dropdown.Value(), 2);
  EXPECT_EQ(Find("Region/Label").GetComponent<Text>()->text, "USA");
  // Open the list (80 high, rows of 60 below it) and pick the second row.
  MouseClick(Screen({0.f, 0.f}));
  ASSERT_TRUE(dropdown.IsExpanded());
  // The dropdown's lower edge is at -40, so the first row covers -40 to -100 and the second -100
  // to -160, with its middle at -130.
  MouseClick(Screen({0.f, -40.f - 60.f - 30.f}));
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_EQ(dropdown.Value(), 1);
  // Open and click outside: closes without a change.
  MouseClick(Screen({0.f, 0.f}));
  MouseClick(Screen({700.f, 400.f}));
  // One more frame so that the closed list's object is gone before it is searched for by name.
  Frames(1);
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_EQ(scene().Find("Dropdown List"), nullptr);
  EXPECT_THAT(seen, ElementsAre(2, 1));
}

}  // namespace
}  // namespace gh::test
