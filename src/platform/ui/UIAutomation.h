// The automation driver's widget commands, one call each: press a button, set a toggle,
// slider, input field or dropdown, read a text, and where to point at an element. Each
// command answers an error message, or nothing when it worked.
//
// The driver's command handlers built on these are in UIDriverCommands.h.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace gh {

class Object;

using AutomationError = std::optional<std::string>;

class UIAutomation {
 public:
  // A press of the object's control, as a pointer would make it (down, up, click).
  // Fails when there is no control, or it is not active or not interactable.
  static AutomationError Click(Object& object);
  static AutomationError SetToggle(Object& object, bool on);
  static AutomationError SetSlider(Object& object, float value);
  // Replaces the field's text as typing would (content type and limit apply), then ends
  // the edit: one change event when the text changed, then the end-edit event.
  static AutomationError Type(Object& object, std::string_view text);
  static AutomationError SetDropdown(Object& object, int value);
  // The text of the object's InputField or Text, else of the first Text below it.
  static std::optional<std::string> ReadText(const Object& object);
  // The centre of the element in window pixels.
  static glm::vec2 PointOf(const Object& object);
};

}  // namespace gh
