/*
 * Registers the driver commands that operate the UI without a window. Each handler takes a JSON
 * command, acts on the engine and returns a JSON reply; unusable input ends in a thrown
 * DriverError. Widget commands find their target by path through Widget, while pointer and touch
 * feed Input directly and name no object. The handlers hold the engine by reference, so it has to
 * outlive the driver's use of them.
 */
#include <cmath>

#include "platform/app/AutomationDriver.h"
#include "platform/app/DriverCommands.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"

namespace gh {
namespace {

using nlohmann::json;

// The active scene is searched first, so a path present in both scenes resolves to the active one.
// The persistent scene still serves when no scene is active.
Object& FindObject(Engine& engine, const std::string& path) {
  Object* o = engine.ActiveScene() ? engine.ActiveScene()->Find(path) : nullptr;
  if (!o) o = engine.PersistentScene().Find(path);
  if (!o) throw DriverError("no object at path '" + path + "'");
  return *o;
}

// Checks in order that the object exists, carries the component, is active in the hierarchy and is
// interactable, so the error names the first obstacle. Passing false for mustBeUsable drops the
// last two checks.
template <typename T>
T& Widget(Engine& engine, const json& c, const char* kind, bool mustBeUsable = true) {
  const std::string path = AutomationDriver::String(c, "path");
  Object& o = FindObject(engine, path);
  T* widget = o.GetComponent<T>();
  if (!widget) throw DriverError("'" + path + "' has no " + kind);
  if (mustBeUsable && !o.ActiveInHierarchy())
    throw DriverError(std::string(kind) + " '" + path + "' is not active");
  // Compiled in only for widget types that have IsInteractable; for others the active check is the
  // last one.
  if constexpr (requires { widget->IsInteractable(); }) {
    if (mustBeUsable && !widget->IsInteractable())
      throw DriverError(std::string(kind) + " '" + path + "' is not interactable");
  }
  return *widget;
}

// Exact lower-case spelling only, with a single l in "canceled".
TouchPhase ParsePhase(const std::string& s) {
  if (s == "began") return TouchPhase::Began;
  if (s == "moved") return TouchPhase::Moved;
  if (s == "stationary") return TouchPhase::Stationary;
  if (s == "ended") return TouchPhase::Ended;
  if (s == "canceled") return TouchPhase::Canceled;
  throw DriverError("phase must be began, moved, stationary, ended or canceled");
}

}  // namespace

void RegisterUiCommands(AutomationDriver& driver) {
  Engine& engine = driver.GetEngine();
  driver.Register("click", [&engine](const json& c) {
    Button& button = Widget<Button>(engine, c, "Button");
    // A press as the pointer makes it, so press animations and sounds run too.
    if (!engine.Get<UISystem>().SimulateClick(button.GetObject())) button.Press();
    return json::object();
  });
  driver.Register("toggle", [&engine](const json& c) {
    Widget<Toggle>(engine, c, "Toggle").SetIsOn(AutomationDriver::Bool(c, "on"));
    return json::object();
  });
  driver.Register("slider", [&engine](const json& c) {
    Slider& slider = Widget<Slider>(engine, c, "Slider");
    slider.SetValue(static_cast<float>(AutomationDriver::Number(c, "value")));
    // The value is read back from the slider, so the reply shows what it holds now rather than
    // what was sent.
    return json{{"value", slider.Value()}};
  });
  driver.Register("type", [&engine](const json& c) {
    InputField& field = Widget<InputField>(engine, c, "InputField");
    const std::string text = AutomationDriver::String(c, "text");
    field.ActivateInputField();
    // Emptied first so that Insert replaces the content: typing "cd" into a field holding "ab"
    // gives "cd".
    field.SetText("");
    field.Insert(text);
    field.DeactivateInputField();  // the edit ends as when the player leaves the field
    return json{{"text", field.GetText()}};
  });
  driver.Register("dropdown", [&engine](const json& c) {
    Dropdown& dropdown = Widget<Dropdown>(engine, c, "Dropdown");
    const double v = AutomationDriver::Number(c, "value");
    // Rejects fractions that the cast would cut off: 2.0 selects option 2, while 2.5 is an error
    // instead of also selecting 2.
    if (v != std::floor(v)) throw DriverError("value must be an option index");
    dropdown.SetValue(static_cast<int>(v));
    return json{{"value", dropdown.Value()}};
  });
  driver.Register("text", [&engine](const json& c) {
    const std::string path = AutomationDriver::String(c, "path");
    // Found without Widget, so text can be read from inactive or non-interactable objects too.
    Object& o = FindObject(engine, path);
    // The object's own InputField wins over its own Text, and a Text among its children comes
    // last, which lets the path of a button return its label.
    if (const auto* field = o.GetComponent<InputField>()) return json{{"text", field->GetText()}};
    if (const auto* text = o.GetComponent<Text>()) return json{{"text", text->text}};
    if (const auto* text = o.GetComponentInChildren<Text>(true)) return json{{"text", text->text}};
    throw DriverError("'" + path + "' has no Text or InputField");
  });
  // Pointer and touch input in window pixels, origin bottom-left.
  driver.Register("pointer", [&engine](const json& c) {
    Input& input = engine.Get<Input>();
    const glm::vec2 at(AutomationDriver::Number(c, "x"), AutomationDriver::Number(c, "y"));
    // The position goes in before the button or scroll, so a press is fed after the move to its
    // own coordinates. A command without an action is a plain move.
    input.FeedMouseMove(at);
    const std::string action = c.value("action", std::string("move"));
    if (action == "down" || action == "up") {
      input.FeedMouseButton(MouseButton::Left, action == "down");
    } else if (action == "scroll") {
      input.FeedScroll(static_cast<float>(AutomationDriver::Number(c, "amount")));
    } else if (action != "move") {
      throw DriverError("action must be move, down, up or scroll");
    }
    return json::object();
  });
  driver.Register("touch", [&engine](const json& c) {
    const double id = AutomationDriver::Number(c, "id");
    const glm::vec2 at(AutomationDriver::Number(c, "x"), AutomationDriver::Number(c, "y"));
    // The phase is parsed as an argument, so an unknown one throws before any touch is fed.
    engine.Get<Input>().FeedTouch(static_cast<int>(id), at,
                                  ParsePhase(AutomationDriver::String(c, "phase")));
    return json::object();
  });
}

}  // namespace gh
