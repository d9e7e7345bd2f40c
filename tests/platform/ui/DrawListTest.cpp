/*
 * Checks the flat list of items the UI system collects for drawing: its order, colours, clip
 * rectangles and world-space data. Each test builds a small hierarchy and then looks items up by
 * object name through the fixture's two helpers. The list is collected again on every lookup, so
 * changes made to components after the build show up in the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace gh::test {
namespace {

class DrawListTest : public UiFixture {
 protected:
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& item : ui().CollectDrawList()) out.push_back(item.object->Name());
    return out;
  }
  // The result points into the items member, which keeps the list alive after the call. The next
  // call replaces that list, so a pointer from an earlier call must not be used any more. Returns
  // null when nothing by that name is drawn.
  const UIDrawItem* Item(std::string_view name) {
    items = ui().CollectDrawList();
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const UIDrawItem& i) { return i.object->Name() == name; });
    return it == items.end() ? nullptr : &*it;
  }
  std::vector<UIDrawItem> items;
};

TEST_F(DrawListTest, BackToFrontBySortOrderThenHierarchyWithNestedLayers) {
  Build([](Scene& s, Object& canvas) {
    UIFactory::CreateImage(s, "Back", &canvas);
    Object& nested = UIFactory::CreateCanvas(s, "Popup", 50, &canvas);  // own layer, above
    UIFactory::CreateImage(s, "PopupImage", &nested);
    Object& plain = UIFactory::CreateElement(s, "Group", &canvas);
    plain.AddComponent<Canvas>();  // nested without its own order: stays in the parent's layer
    UIFactory::CreateText(s, "Front", &plain, "hi");
    Object& under = UIFactory::CreateCanvas(s, "Under", -1);
    UIFactory::CreateImage(s, "UnderImage", &under);
  });
  // Popup is created before Group, yet its image comes last because order 50 outranks hierarchy.
  // Under, at -1, comes first although it is created last. Objects without a graphic add no entry.
  EXPECT_EQ(Names(), (std::vector<std::string>{"UnderImage", "Back", "Front", "PopupImage"}));
  const UIDrawItem* front = Item("Front");
  ASSERT_NE(front, nullptr);
  EXPECT_NE(front->text, nullptr);
  EXPECT_EQ(front->image, nullptr);
  EXPECT_EQ(front->text->text, "hi");
  EXPECT_EQ(Item("PopupImage")->sortingOrder, 50);
}

TEST_F(DrawListTest, ColourCarriesTintAndNestedGroupAlphaAndHiddenPartsAreLeftOut) {
  Build([](Scene& s, Object& canvas) {
    Object& outer = UIFactory::CreateElement(s, "Outer", &canvas);
    outer.AddComponent<CanvasGroup>().alpha = 0.5f;
    Object& inner = UIFactory::CreateElement(s, "Inner", &outer);
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    // GetComponent returns a pointer; the index 0 dereferences it so that a reference can be
    // bound.
    auto& image = UIFactory::CreateImage(s, "Image", &inner, {1.f, 0.5f, 1.f, 0.8f})
                      .GetComponent<UIImage>()[0];
    image.SetTint({0.5f, 1.f, 1.f, 1.f});
    image.SetTexture("Cars_Picture/7");
    Object& off = UIFactory::CreateImage(s, "Off", &canvas);
    off.SetActive(false);
    UIFactory::CreateImage(s, "Disabled", &canvas).GetComponent<UIImage>()->SetEnabled(false);
    Object& hiddenCanvas = UIFactory::CreateCanvas(s, "HiddenCanvas", 0, &canvas);
    hiddenCanvas.GetComponent<Canvas>()->SetEnabled(false);
    UIFactory::CreateImage(s, "UnderHidden", &hiddenCanvas);
  });
  // The other three images are missing for different reasons: an inactive object, a disabled
  // component and a disabled canvas above.
  EXPECT_EQ(Names(), std::vector<std::string>{"Image"});
  const UIDrawItem* item = Item("Image");
  // Colour times tint, per channel: red 1 * 0.5 and green 0.5 * 1 both give 0.5. Alpha is 0.8
  // times both groups' 0.5, so 0.2.
  EXPECT_FLOAT_EQ(item->color.r, 0.5f);
  EXPECT_FLOAT_EQ(item->color.g, 0.5f);
  EXPECT_FLOAT_EQ(item->color.a, 0.8f * 0.25f);
  EXPECT_EQ(item->image->texture.path, "Cars_Picture/7");
  Find("Inner").GetComponent<CanvasGroup>()->ignoreParentGroups = true;
  // Now only the inner group's 0.5 counts, which gives 0.4.
  EXPECT_FLOAT_EQ(Item("Image")->color.a, 0.8f * 0.5f);
}

TEST_F(DrawListTest, RectMaskClipsDrawingAndHits) {
  Build([](Scene& s, Object& canvas) {
    Object& view = Box(s, "View", &canvas, {0.f, 0.f}, {200.f, 100.f});
    view.AddComponent<RectMask>();
    Object& big = Box(s, "Big", &view, {0.f, 0.f}, {600.f, 600.f});
    big.AddComponent<UIImage>();
  });
  const UIDrawItem* big = Item("Big");
  ASSERT_TRUE(big->clipped);
  // A 200 by 100 box around the screen centre (960, 540). Big itself would reach from (660, 240)
  // to (1260, 840).
  EXPECT_EQ(big->clip, (Rect{{860.f, 490.f}, {1060.f, 590.f}}));
  EXPECT_EQ(ui().Raycast({960.f, 540.f}), &Find("Big"));
  // View has no graphic of its own, so with Big clipped away nothing is left to hit at this point.
  EXPECT_EQ(ui().Raycast({960.f, 700.f}), nullptr);  // inside the image, outside the mask
}

TEST_F(DrawListTest, WorldSpaceItemsCarryTheirCanvasMatrixAndTakeNoPointer) {
  Build([](Scene& s, Object&) {
    Object& tag = UIFactory::CreateWorldCanvas(s, "Tag", {4.f, 1.f});
    tag.GetTransform().SetPosition({10.f, 2.f, 0.f});
    UIFactory::CreatePanel(s, "Plate", &tag, glm::vec4(1.f));
  });
  const UIDrawItem* plate = Item("Plate");
  ASSERT_NE(plate, nullptr);
  EXPECT_TRUE(plate->worldSpace);
  EXPECT_FALSE(plate->raycastable);
  // Column 3 of a glm matrix holds the translation, here the position given to the tag.
  EXPECT_EQ(glm::vec3(plate->canvasWorld[3]), glm::vec3(10.f, 2.f, 0.f));
}

}  // namespace
}  // namespace gh::test
