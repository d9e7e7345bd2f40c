/*
 * Checks which element receives each pointer event and in what order. Probe components on the
 * elements write entries such as "A.Down" into one shared journal, which the tests compare as a
 * whole, so a missing, extra or reordered event fails. Positions are given relative to the screen
 * centre and converted by Screen. Mouse and touch input goes through the fixture, and the journal
 * is cleared between the phases of a test. Where only the hit matters, Raycast is asked directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Probe.h"
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace gh::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PointerRoutingTest : public UiFixture {
 protected:
  // Two overlapping probes A (first) and B (later sibling, drawn on top) at the centre,
  // B shifted right; a drag area behind both; a second canvas "Overlay" elsewhere.
  void SetUp() override {
    Build([this](Scene& s, Object& canvas) {
      // Created first, so it lies behind everything else. It is fully transparent but still takes
      // the pointer.
      Object& area = UIFactory::CreatePanel(s, "DragArea", &canvas, glm::vec4(0.f));
      area.AddComponent<DragProbe>(journal);
      // A covers x from -100 to 100 and B from 0 to 200. So -50 hits only A, 150 only B, and 50
      // lies in the overlap.
      Object& a = Box(s, "A", &canvas, {0.f, 0.f}, {200.f, 200.f});
      a.AddComponent<UIImage>();
      a.AddComponent<PointerProbe>(journal);
      Object& b = Box(s, "B", &canvas, {100.f, 0.f}, {200.f, 200.f});
      b.AddComponent<UIImage>();
      b.AddComponent<PointerProbe>(journal);
      UIFactory::CreateText(s, "Label", &b, "through");  // texts let the pointer through
    });
  }
  std::vector<std::string> journal;
};

TEST_F(PointerRoutingTest, TopmostElementGetsThePressAndLaterSiblingsAreOnTop) {
  MouseClick(Screen({150.f, 0.f}));  // only B
  MouseTo(Screen({-500.f, 400.f}));
  EXPECT_THAT(journal, ElementsAre("B.Enter", "B.Down", "B.Up", "B.Click", "B.Exit"));
  journal.clear();
  MouseClick(Screen({50.f, 0.f}));  // A and B overlap: B is on top
  EXPECT_THAT(journal, ElementsAre("B.Enter", "B.Down", "B.Up", "B.Click"));
  journal.clear();
  MouseClick(Screen({-50.f, 0.f}));  // only A
  // B.Exit comes first because the mouse was still resting on B after the last click.
  EXPECT_THAT(journal, ElementsAre("B.Exit", "A.Enter", "A.Down", "A.Up", "A.Click"));
  EXPECT_EQ(ui().Raycast(Screen({50.f, 0.f})), &Find("B"));
  // Hits are listed from the top down. Label is missing although it belongs to B, since texts are
  // not hit.
  EXPECT_THAT(ui().RaycastAll(Screen({50.f, 0.f})),
              ElementsAre(&Find("B"), &Find("A"), &Find("DragArea")));
}

TEST_F(PointerRoutingTest, ReleasingOverAnotherElementIsNoClick) {
  MouseDown(Screen({-50.f, 0.f}));
  MouseUp(Screen({150.f, 0.f}));
  // Up goes to the element that was pressed, even though the pointer has already entered B. B gets
  // neither an Up nor a Click.
  EXPECT_THAT(journal, ElementsAre("A.Enter", "A.Down", "A.Exit", "B.Enter", "A.Up"));
}

TEST_F(PointerRoutingTest, DragAreaBehindGetsOnlyWhatNothingAboveTakes) {
  Drag(Screen({-600.f, 0.f}), Screen({-400.f, 100.f}));
  EXPECT_THAT(journal, ElementsAre("DragArea.Down", "DragArea.BeginDrag", "DragArea.Drag",
                                   "DragArea.Up", "DragArea.EndDrag"));
  // The total movement, from (-600, 0) to (-400, 100).
  EXPECT_EQ(Find("DragArea").GetComponent<DragProbe>()->moved, glm::vec2(200.f, 100.f));
  journal.clear();
  // A press on A stays A's, even when the finger then moves over the drag area.
  Drag(Screen({-50.f, 0.f}), Screen({-600.f, 0.f}));
  // A handles no drags and DragArea is its sibling, not its ancestor, so nobody receives a drag.
  EXPECT_THAT(journal, ElementsAre("A.Enter", "A.Down", "A.Exit", "A.Up"));
}

TEST_F(PointerRoutingTest, CanvasGroupsThatDoNotBlockLetThePointerThrough) {
  auto& group = Find("B").AddComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  MouseClick(Screen({50.f, 0.f}));
  // B no longer blocks, so the click in the overlap falls through to A.
  EXPECT_THAT(journal, ElementsAre("A.Enter", "A.Down", "A.Up", "A.Click"));
  journal.clear();
  group.blocksRaycasts = true;
  group.interactable = false;  // still blocks, but controls below it cannot be used
  auto& button = Find("B").AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  MouseClick(Screen({150.f, 0.f}));
  EXPECT_EQ(clicks, 0);
  // The probe on B still records the click, because the group switches off controls and not event
  // delivery; only the button ignored it.
  EXPECT_THAT(journal, ElementsAre("A.Exit", "B.Enter", "B.Down", "B.Up", "B.Click"));
  group.interactable = true;
  MouseClick(Screen({150.f, 0.f}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, HigherSortOrderCanvasWinsAndAnIgnoringRaycasterDoesNot) {
  Object& overlay = UIFactory::CreateCanvas(scene(), "Overlay", 5);
  Object& cover = Box(scene(), "Cover", &overlay, {-500.f, 0.f}, {400.f, 400.f});
  cover.AddComponent<UIImage>();
  cover.AddComponent<PointerProbe>(journal);
  // Created later with the same order it would be on top anyway: give the first canvas more.
  Find("Canvas").GetComponent<Canvas>()->sortingOrder = 3;
  // Cover reaches from x = -700 to -300, with the drag area behind it on the first canvas. Order 5
  // beats 3 here and loses to 9 below.
  EXPECT_EQ(ui().Raycast(Screen({-500.f, 0.f})), &cover);
  Find("Canvas").GetComponent<Canvas>()->sortingOrder = 9;
  EXPECT_EQ(ui().Raycast(Screen({-500.f, 0.f})), &Find("DragArea"));
  overlay.GetComponent<Canvas>()->sortingOrder = 10;
  overlay.GetComponent<GraphicRaycaster>()->SetEnabled(false);
  EXPECT_EQ(ui().Raycast(Screen({-500.f, 0.f})), &Find("DragArea"));
  // Switched back on so that the disabled canvas is the only thing left that can keep Cover from
  // being hit.
  overlay.GetComponent<GraphicRaycaster>()->SetEnabled(true);
  overlay.GetComponent<Canvas>()->SetEnabled(false);  // a hidden canvas takes nothing
  EXPECT_EQ(ui().Raycast(Screen({-500.f, 0.f})), &Find("DragArea"));
}

TEST_F(PointerRoutingTest, EachTouchIsItsOwnPointerAndAQuickTapStillClicks) {
  input().FeedTouch(1, Screen({-50.f, 0.f}), TouchPhase::Began);
  input().FeedTouch(2, Screen({150.f, 0.f}), TouchPhase::Began);
  // One frame after each change keeps the order of the journal entries fixed.
  Frames(1);
  input().FeedTouch(2, Screen({150.f, 0.f}), TouchPhase::Ended);
  Frames(1);
  input().FeedTouch(1, Screen({-50.f, 0.f}), TouchPhase::Ended);
  Frames(1);
  // Each finger clicks its own target whatever the other does. Lifting it also brings an Exit,
  // while a mouse goes on hovering after its click.
  EXPECT_THAT(journal, ElementsAre("A.Enter", "A.Down", "B.Enter", "B.Down", "B.Up", "B.Click",
                                   "B.Exit", "A.Up", "A.Click", "A.Exit"));
  journal.clear();
  // Down and up fed before one frame begins.
  input().FeedTouch(3, Screen({150.f, 0.f}), TouchPhase::Began);
  input().FeedTouch(3, Screen({150.f, 0.f}), TouchPhase::Ended);
  // The tap must still give the full sequence, although both changes arrived before a frame could
  // see the finger down.
  Frames(2);
  EXPECT_THAT(journal, ElementsAre("B.Enter", "B.Down", "B.Up", "B.Click", "B.Exit"));
}

TEST_F(PointerRoutingTest, DragTakenByAnAncestorCancelsTheClickOfTheRowPressed) {
  // A list-like parent that drags, with a button row inside it.
  Object& list = Box(scene(), "List", &Find("Canvas"), {0.f, 300.f}, {600.f, 300.f});
  list.AddComponent<UIImage>();
  list.AddComponent<DragProbe>(journal);
  Object& row = UIFactory::CreateButton(scene(), "Row", &list, "row");
  int clicks = 0;
  row.GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  MouseClick(Screen({0.f, 300.f}));
  EXPECT_EQ(clicks, 1);
  journal.clear();
  Drag(Screen({0.f, 300.f}), Screen({0.f, 380.f}));
  EXPECT_EQ(clicks, 1);
  // The row was pressed, so the list logs no Down. Once the drag starts the list takes it over as
  // an ancestor, and the release no longer counts as a click on the row.
  EXPECT_THAT(journal, ElementsAre("List.BeginDrag", "List.Drag", "List.EndDrag"));
}

TEST_F(PointerRoutingTest, ButtonTintFollowsHoverPressAndDisabled) {
  Object& b = UIFactory::CreateButton(scene(), "Tinted", &Find("Canvas"), "x");
  // Far enough down to stay clear of A and B.
  b.GetComponent<RectTransform>()->anchoredPosition = {0.f, -400.f};
  auto* button = b.GetComponent<Button>();
  auto* image = b.GetComponent<UIImage>();
  Frames(1);
  EXPECT_EQ(image->Tint(), button->colors.normal);
  MouseTo(Screen({0.f, -400.f}));
  EXPECT_EQ(image->Tint(), button->colors.highlighted);
  MouseDown(Screen({0.f, -400.f}));
  EXPECT_EQ(image->Tint(), button->colors.pressed);
  MouseUp(Screen({0.f, -400.f}));
  button->interactable = false;
  Frames(1);
  // The mouse still rests on the button, so disabled has to win over highlighted.
  EXPECT_EQ(image->Tint(), button->colors.disabled);
  // Pressing it from code is refused as well while it is disabled.
  EXPECT_FALSE(button->Press());
}

}  // namespace
}  // namespace gh::test
