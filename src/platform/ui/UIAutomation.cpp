/*
 * Operates controls from code and reads back their text and position. Actions on a control first
 * pass through Usable, then go through the control's own methods or a simulated click instead of
 * writing its fields. A refused action returns a message naming the object, and an empty result
 * means it was carried out.
 */
#include "platform/ui/UIAutomation.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"

namespace gh {
namespace {

// Reports the first reason the control cannot be used, from missing through inactive and disabled
// to not interactable. `out` is filled even when a later check fails, so use it only after an
// empty result, when it is non-null.
template <typename T>
AutomationError Usable(const Object& object, T*& out, std::string_view kind) {
  out = object.GetComponent<T>();
  if (!out) return "no " + std::string(kind) + " on '" + object.Name() + "'";
  if (!object.ActiveInHierarchy()) return "'" + object.Name() + "' is not active";
  if (!out->Enabled()) return std::string(kind) + " on '" + object.Name() + "' is disabled";
  if (!out->IsInteractable()) return "'" + object.Name() + "' is not interactable";
  return std::nullopt;
}

}  // namespace

AutomationError UIAutomation::Click(Object& object) {
  auto* selectable = object.GetComponent<Selectable>();
  if (selectable) {
    if (auto error = Usable(object, selectable, "control")) return error;
  } else {
    // An object can take clicks without being a Selectable; it then has no interactable state to
    // check, so one click handler is enough.
    if (UISystem::HandlersOn<IPointerClickHandler>(object).empty())
      return "no Button on '" + object.Name() + "'";
  }
  UISystem& ui = object.GetScene().GetEngine().Require<UISystem>();
  if (!ui.SimulateClick(object)) return "'" + object.Name() + "' took no click";
  return std::nullopt;
}

AutomationError UIAutomation::SetToggle(Object& object, bool on) {
  Toggle* toggle = nullptr;
  if (auto error = Usable(object, toggle, "Toggle")) return error;
  toggle->SetIsOn(on);
  return std::nullopt;
}

AutomationError UIAutomation::SetSlider(Object& object, float value) {
  Slider* slider = nullptr;
  if (auto error = Usable(object, slider, "Slider")) return error;
  slider->SetValue(value);
  return std::nullopt;
}

AutomationError UIAutomation::Type(Object& object, std::string_view text) {
  InputField* field = nullptr;
  if (auto error = Usable(object, field, "InputField")) return error;
  field->Select();
  // onEndEdit is raised only for a field that was active, so this must come before the
  // deactivation below.
  field->ActivateInputField();
  // Replaces the whole text; the content type and limit still apply, so the field may hold less
  // than was passed without an error.
  field->SetText(text);
  field->DeactivateInputField();
  return std::nullopt;
}

AutomationError UIAutomation::SetDropdown(Object& object, int value) {
  Dropdown* dropdown = nullptr;
  if (auto error = Usable(object, dropdown, "Dropdown")) return error;
  // With three options, 0 to 2 pass and 3 is refused; an empty list refuses every value.
  if (value < 0 || value >= static_cast<int>(dropdown->options.size()))
    return "'" + object.Name() + "' has no option " + std::to_string(value);
  dropdown->SetValue(value);
  return std::nullopt;
}

std::optional<std::string> UIAutomation::ReadText(const Object& object) {
  // The field's own text wins, even when empty, because a Text below it may be the placeholder.
  if (const auto* field = object.GetComponent<InputField>()) return field->GetText();
  if (const auto* text = object.GetComponent<Text>()) return text->text;
  if (const auto* text = object.GetComponentInChildren<Text>(true)) return text->text;
  return std::nullopt;
}

// Gives canvas coordinates: corners (100, 50) and (300, 90) yield (200, 70).
glm::vec2 UIAutomation::PointOf(const Object& object) {
  return RectTransform::GeometryOf(object).ToCanvas().Center();
}

}  // namespace gh
