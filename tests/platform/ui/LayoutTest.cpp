/*
 * Checks how rect transforms turn anchors, margins, scale and canvas settings into rectangles.
 * Each test builds a hierarchy and compares the computed rectangles, in screen pixels for the
 * screen canvas and in canvas units for a world-space one. The y axis points up, with the origin
 * at the lower left of the screen.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Canvas.h"

namespace gh::test {
namespace {

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchorsPivotPositionAndScalePlaceAnElementInItsParent) {
  Build([](Scene& s, Object& canvas) {
    Object& panel = UIFactory::CreateElement(s, "Panel", &canvas);
    panel.GetComponent<RectTransform>()->Stretch({100.f, 50.f}, {300.f, 150.f});
    Object& corner = UIFactory::CreateElement(s, "Corner", &panel);
    corner.GetComponent<RectTransform>()->Place({1.f, 1.f}, {-10.f, -10.f}, {200.f, 100.f});
    Object& scaled = Box(s, "Scaled", &panel, {0.f, 0.f}, {100.f, 100.f});
    scaled.GetTransform().SetLocalScale(glm::vec3(0.5f));
    Object& group = s.CreateObject("Group", &scaled);  // no rect: fills its parent
    Box(s, "Inner", &group, {20.f, 0.f}, {40.f, 40.f});
  });
  // The margins are cut from 1920 by 1080: left 100 and bottom 50, then 1920 - 300 = 1620 and 1080
  // - 150 = 930.
  EXPECT_EQ(Find("Panel").GetComponent<RectTransform>()->ScreenRect(),
            (Rect{{100.f, 50.f}, {1620.f, 930.f}}));
  // The panel's upper right (1620, 930) moved by -10 gives the corner (1610, 920), and the size
  // extends down and left from there.
  EXPECT_EQ(Find("Corner").GetComponent<RectTransform>()->ScreenRect(),
            (Rect{{1410.f, 820.f}, {1610.f, 920.f}}));
  // The panel's centre is (860, 490); half scale about the pivot.
  EXPECT_EQ(Find("Scaled").GetComponent<RectTransform>()->ScreenRect(),
            (Rect{{835.f, 465.f}, {885.f, 515.f}}));
  // The parent's scale halves both offset and size: the centre is 860 + 20 * 0.5 = 870 and the
  // width 40 * 0.5 = 20.
  EXPECT_EQ(Find("Inner").GetComponent<RectTransform>()->ScreenRect(),
            (Rect{{860.f, 480.f}, {880.f, 500.f}}));
  // The local size leaves the scale out.
  EXPECT_EQ(Find("Scaled").GetComponent<RectTransform>()->LocalRect().Size(), glm::vec2(100.f));
}

TEST_F(LayoutTest, ScreenCanvasScalesFromTheReferenceByTheMatchRule) {
  Build([](Scene& s, Object& canvas) {
    Object& top = UIFactory::CreateElement(s, "TopRight", &canvas);
    top.GetComponent<RectTransform>()->Place({1.f, 1.f}, {0.f, 0.f}, {192.f, 108.f});
  });
  auto* rt = Find("TopRight").GetComponent<RectTransform>();
  // 19.5:9 phone: width ratio 2340/1920, height ratio 1; halfway on a log scale.
  ui().SetScreenSize({2340.f, 1080.f});
  // Halfway on a log scale is the geometric mean, the root of 1.21875 * 1, about 1.104.
  const float s = std::sqrt(2340.f / 1920.f);
  EXPECT_NEAR(Find("Canvas").GetComponent<Canvas>()->ScaleFactor(), s, 1e-5f);
  Rect r = rt->ScreenRect();
  EXPECT_NEAR(r.max.x, 2340.f, 1e-3f);
  EXPECT_NEAR(r.max.y, 1080.f, 1e-3f);
  EXPECT_NEAR(r.Width(), 192.f * s, 1e-3f);
  // Half the reference on a 4:3 tablet matched to height.
  Find("Canvas").GetComponent<Canvas>()->matchWidthOrHeight = 1.f;
  ui().SetScreenSize({1440.f, 1080.f});
  r = rt->ScreenRect();
  // Matched to height, the scale is 1080 / 1080 = 1, so the narrower width does not shrink the
  // element.
  EXPECT_NEAR(r.Width(), 192.f, 1e-3f);
  EXPECT_NEAR(r.min.x, 1440.f - 192.f, 1e-3f);
  // Both ratios are 0.5, so the match value makes no difference.
  EXPECT_NEAR(Canvas::ScaleFor({960.f, 540.f}, {1920.f, 1080.f}, 0.3f), 0.5f, 1e-6f);
}

TEST_F(LayoutTest, WorldSpaceCanvasIsMeasuredInItsOwnUnitsAroundItsPivot) {
  Build([](Scene& s, Object&) {
    Object& tag = UIFactory::CreateWorldCanvas(s, "Tag", {4.f, 1.f});
    tag.GetTransform().SetPosition({10.f, 2.f, 0.f});
    Object& name = UIFactory::CreateElement(s, "Name", &tag);
    name.GetComponent<RectTransform>()->Stretch();
  });
  // The tag's position of (10, 2, 0) does not enter: 4 by 1 units around a central pivot give -2
  // to 2 and -0.5 to 0.5.
  EXPECT_EQ(Find("Name").GetComponent<RectTransform>()->ScreenRect(),
            (Rect{{-2.f, -0.5f}, {2.f, 0.5f}}));
}

}  // namespace
}  // namespace gh::test
