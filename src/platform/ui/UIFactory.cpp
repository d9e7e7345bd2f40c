/*
 * Builds interface objects in a scene, from a bare element up to whole widgets with their
 * children. The builders are layered: CreateElement supplies the RectTransform, CreateImage and
 * CreateText add a graphic, and the widget builders combine these and attach the control. A
 * control that refers to its children is linked to them by pointer once they exist. The returned
 * object is the widget's root.
 */
#include "platform/ui/UIFactory.h"

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIImage.h"

namespace gh {
namespace {

// Makes the child texts of the widgets below, stretched over the parent. The text stays white, as
// CreateText leaves it, until the caller recolours it.
Object& Label(Scene& scene, std::string name, Object* parent, std::string text, int fontSize,
              TextAnchor alignment) {
  Object& o = UIFactory::CreateText(scene, std::move(name), parent, std::move(text), fontSize);
  o.GetComponent<RectTransform>()->Stretch(glm::vec2(10.f, 4.f), glm::vec2(10.f, 4.f));
  o.GetComponent<Text>()->alignment = alignment;
  return o;
}

}  // namespace

// The other builders all reach this function, directly or through CreateImage or CreateText, which
// is why they dereference GetComponent<RectTransform>() without a null test. A new builder that
// bypasses it loses that guarantee.
Object& UIFactory::CreateElement(Scene& scene, std::string name, Object* parent) {
  Object& o = scene.CreateObject(std::move(name), parent);
  o.AddComponent<RectTransform>();
  return o;
}

Object& UIFactory::CreateCanvas(Scene& scene, std::string name, int sortingOrder, Object* parent) {
  Object& o = CreateElement(scene, std::move(name), parent);
  o.GetComponent<RectTransform>()->Stretch();
  auto& canvas = o.AddComponent<Canvas>();
  canvas.sortingOrder = sortingOrder;
  // Only a canvas under a parent gets the flag; without a parent, overrideSorting keeps its
  // default.
  if (parent) canvas.overrideSorting = true;
  o.AddComponent<GraphicRaycaster>();
  return o;
}

// Given an explicit size instead of being stretched, and, unlike CreateCanvas, neither a sorting
// order nor a GraphicRaycaster.
Object& UIFactory::CreateWorldCanvas(Scene& scene, std::string name, glm::vec2 size,
                                     Object* parent) {
  Object& o = CreateElement(scene, std::move(name), parent);
  o.GetComponent<RectTransform>()->sizeDelta = size;
  o.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
  return o;
}

// The Canvas keeps its default sorting, and the CanvasGroup gives one alpha with which to fade the
// whole layer.
Object& UIFactory::CreateLayer(Scene& scene, std::string name, Object* parent) {
  Object& o = CreateElement(scene, std::move(name), parent);
  o.GetComponent<RectTransform>()->Stretch();
  o.AddComponent<Canvas>();
  o.AddComponent<CanvasGroup>();
  o.AddComponent<GraphicRaycaster>();
  return o;
}

Object& UIFactory::CreatePanel(Scene& scene, std::string name, Object* parent, glm::vec4 color) {
  Object& o = CreateImage(scene, std::move(name), parent, color);
  o.GetComponent<RectTransform>()->Stretch();
  return o;
}

Object& UIFactory::CreateImage(Scene& scene, std::string name, Object* parent, glm::vec4 color) {
  Object& o = CreateElement(scene, std::move(name), parent);
  o.AddComponent<UIImage>().color = color;
  return o;
}

Object& UIFactory::CreateText(Scene& scene, std::string name, Object* parent, std::string text,
                              int fontSize) {
  Object& o = CreateElement(scene, std::move(name), parent);
  auto& t = o.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = glm::vec4(1.f);
  return o;
}

Object& UIFactory::CreateButton(Scene& scene, std::string name, Object* parent, std::string label,
                                int fontSize) {
  Object& o = CreateImage(scene, std::move(name), parent, glm::vec4(0.2f, 0.2f, 0.2f, 0.9f));
  // A starting size that the caller may change; the label is stretched over the button, so it
  // needs no size of its own.
  o.GetComponent<RectTransform>()->sizeDelta = {320.f, 90.f};
  o.AddComponent<Button>();
  Label(scene, "Text", &o, std::move(label), fontSize, TextAnchor::MiddleCenter);
  return o;
}

Object& UIFactory::CreateToggle(Scene& scene, std::string name, Object* parent, bool isOn) {
  Object& o = CreateImage(scene, std::move(name), parent, glm::vec4(0.2f, 0.2f, 0.2f, 0.9f));
  o.GetComponent<RectTransform>()->sizeDelta = {80.f, 80.f};
  Object& check = CreateImage(scene, "Checkmark", &o, glm::vec4(1.f));
  check.GetComponent<RectTransform>()->Stretch(glm::vec2(12.f), glm::vec2(12.f));
  auto& toggle = o.AddComponent<Toggle>();
  // The checkmark is linked before the initial state is set, so the toggle already has its graphic
  // when it takes the value.
  toggle.graphic = check.GetComponent<UIImage>();
  toggle.SetIsOnWithoutNotify(isOn);
  return o;
}

Object& UIFactory::CreateSlider(Scene& scene, std::string name, Object* parent, float min,
                                float max, float value) {
  Object& o = CreateElement(scene, std::move(name), parent);
  o.GetComponent<RectTransform>()->sizeDelta = {400.f, 40.f};
  CreatePanel(scene, "Background", &o, glm::vec4(0.2f, 0.2f, 0.2f, 0.9f));
  Object& fillArea = CreateElement(scene, "Fill Area", &o);
  fillArea.GetComponent<RectTransform>()->Stretch();
  Object& fill = CreateImage(scene, "Fill", &fillArea, glm::vec4(0.9f, 0.6f, 0.1f, 1.f));
  fill.GetComponent<RectTransform>()->Stretch();
  // Fill and handle each get a stretched area as parent, so their rectangles are laid out against
  // the full slider.
  Object& handleArea = CreateElement(scene, "Handle Slide Area", &o);
  handleArea.GetComponent<RectTransform>()->Stretch();
  Object& handle = CreateImage(scene, "Handle", &handleArea, glm::vec4(1.f));
  handle.GetComponent<RectTransform>()->sizeDelta = {40.f, 0.f};
  auto& slider = o.AddComponent<Slider>();
  slider.fillRect = fill.GetComponent<RectTransform>();
  slider.handleRect = handle.GetComponent<RectTransform>();
  slider.targetGraphic = handle.GetComponent<UIImage>();
  // The range comes before the value, so the value meets the limits asked for. With 10 to 20 and a
  // value of 15, the other order would set 15 while the previous limits still applied.
  slider.SetRange(min, max);
  slider.SetValueWithoutNotify(value);
  return o;
}

Object& UIFactory::CreateInputField(Scene& scene, std::string name, Object* parent,
                                    std::string placeholder, int fontSize) {
  Object& o = CreateImage(scene, std::move(name), parent, glm::vec4(1.f));
  o.GetComponent<RectTransform>()->sizeDelta = {480.f, 80.f};
  Object& text = Label(scene, "Text", &o, {}, fontSize, TextAnchor::MiddleLeft);
  // Label makes white text and the field's image is white, so without a new colour the text could
  // not be seen. The placeholder below gets the same black at half alpha, which sets it apart from
  // typed text.
  text.GetComponent<Text>()->color = glm::vec4(0.f, 0.f, 0.f, 1.f);
  Object& hint =
      Label(scene, "Placeholder", &o, std::move(placeholder), fontSize, TextAnchor::MiddleLeft);
  hint.GetComponent<Text>()->color = glm::vec4(0.f, 0.f, 0.f, 0.5f);
  auto& field = o.AddComponent<InputField>();
  field.textComponent = text.GetComponent<Text>();
  field.placeholder = hint.GetComponent<Text>();
  return o;
}

// The dropdown is made with an empty caption and no options added; while its list is empty,
// UIAutomation::SetDropdown refuses every index.
Object& UIFactory::CreateDropdown(Scene& scene, std::string name, Object* parent, int fontSize) {
  Object& o = CreateImage(scene, std::move(name), parent, glm::vec4(1.f));
  o.GetComponent<RectTransform>()->sizeDelta = {400.f, 80.f};
  Object& label = Label(scene, "Label", &o, {}, fontSize, TextAnchor::MiddleLeft);
  label.GetComponent<Text>()->color = glm::vec4(0.f, 0.f, 0.f, 1.f);
  auto& dropdown = o.AddComponent<Dropdown>();
  dropdown.captionText = label.GetComponent<Text>();
  // The items take the caption's font size, so one argument sets both.
  dropdown.itemFontSize = fontSize;
  return o;
}

}  // namespace gh
