// Building blocks for scene builders: canvases, panels and the standard controls with
// their usual child objects, so a scene can lay out its user interface in a few lines.
// Every object made here has a RectTransform (a 100 x 100 box centred in its parent).
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/ui/RectTransform.h"  // every object made here has one

namespace gh {

class Object;
class Scene;

class UIFactory {
 public:
  // A screen-space root canvas (with a GraphicRaycaster), filling the window.
  static Object& CreateCanvas(Scene& scene, std::string name, int sortingOrder = 0,
                              Object* parent = nullptr);
  // A world-space canvas of `size` units (name tags), placed by its Transform.
  static Object& CreateWorldCanvas(Scene& scene, std::string name, glm::vec2 size,
                                   Object* parent = nullptr);
  // A full-size child with its own canvas, canvas group and raycaster (a screen's root).
  static Object& CreateLayer(Scene& scene, std::string name, Object* parent);
  static Object& CreateElement(Scene& scene, std::string name, Object* parent);
  // A stretched, coloured image.
  static Object& CreatePanel(Scene& scene, std::string name, Object* parent,
                             glm::vec4 color = glm::vec4(0.f, 0.f, 0.f, 0.5f));
  static Object& CreateImage(Scene& scene, std::string name, Object* parent,
                             glm::vec4 color = glm::vec4(1.f));
  static Object& CreateText(Scene& scene, std::string name, Object* parent, std::string text,
                            int fontSize = 32);
  // An image with a Button and a stretched, centred child "Text" label.
  static Object& CreateButton(Scene& scene, std::string name, Object* parent,
                              std::string label = {}, int fontSize = 32);
  // A Toggle on a background image, with a child "Checkmark" image as its graphic.
  static Object& CreateToggle(Scene& scene, std::string name, Object* parent, bool isOn = false);
  // A horizontal Slider: "Background", "Fill Area/Fill", "Handle Slide Area/Handle".
  static Object& CreateSlider(Scene& scene, std::string name, Object* parent, float min = 0.f,
                              float max = 1.f, float value = 0.f);
  // An InputField on an image, with children "Text" and "Placeholder".
  static Object& CreateInputField(Scene& scene, std::string name, Object* parent,
                                  std::string placeholder = {}, int fontSize = 32);
  // A Dropdown on an image, with a child "Label" caption.
  static Object& CreateDropdown(Scene& scene, std::string name, Object* parent, int fontSize = 32);
};

}  // namespace gh
