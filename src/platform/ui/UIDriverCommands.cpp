/*
 * Turns the driver's JSON commands into calls on UIAutomation, Input and AlertDialog. List builds
 * the named handlers, each holding a pointer to the engine and looking up objects and services
 * anew on every call. The helpers above it read and check the fields, and report trouble by
 * throwing, so a handler that returns has a valid reply. Widget commands act at once through
 * UIAutomation, while pointer, touch, tap and scroll feed Input, where UISystem finds them when it
 * routes the frame.
 */
#include "platform/ui/UIDriverCommands.h"

#include <stdexcept>

#include "platform/core/CommandFields.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/UIAutomation.h"

namespace gh {
namespace {

using json = nlohmann::json;

using Fields = CommandFields;

// Window pixels: far off the window is allowed, past what a float places exactly is not.
constexpr float kMaxPixels = 1e6f;

// Both coordinates are held to the same range. Near its end, at 1e6, a float still steps by 1/16
// of a pixel.
glm::vec2 Point(const json& c) {
  return {Fields::Float(c, "x", -kMaxPixels, kMaxPixels),
          Fields::Float(c, "y", -kMaxPixels, kMaxPixels)};
}

// A missing object becomes an exception that names the path, so callers can use the returned
// reference without a null test.
Object& Path(Engine& engine, const json& c) {
  const std::string path = Fields::String(c, "path");
  Object* o = engine.FindObject(path);
  if (!o) throw std::runtime_error("no object at path '" + path + "'");
  return *o;
}

// A set optional means failure here. Success gives an empty JSON object, not null, so every reply
// has the same shape.
json Check(const AutomationError& error) {
  if (error) throw std::runtime_error(*error);
  return json::object();
}

// Without the field the left button is meant, but an unknown name throws and does not fall back to
// left.
MouseButton Button(const json& c) {
  if (!c.contains("button")) return MouseButton::Left;
  const std::string b = Fields::String(c, "button");
  if (b == "left") return MouseButton::Left;
  if (b == "right") return MouseButton::Right;
  if (b == "middle") return MouseButton::Middle;
  throw std::runtime_error("unknown button '" + b + "'");
}

// Names must match exactly: "Began" or "cancelled" is refused. Unlike the button, the phase has no
// default.
TouchPhase Phase(const json& c) {
  const std::string p = Fields::String(c, "phase");
  if (p == "began") return TouchPhase::Began;
  if (p == "moved") return TouchPhase::Moved;
  if (p == "stationary") return TouchPhase::Stationary;
  if (p == "ended") return TouchPhase::Ended;
  if (p == "canceled") return TouchPhase::Canceled;
  throw std::runtime_error("unknown touch phase '" + p + "'");
}

}  // namespace

std::vector<UIDriverCommand> UIDriverCommands::List(Engine& engine) {
  Engine* e = &engine;
  std::vector<UIDriverCommand> out;
  out.push_back({"click", [e](const json& c) { return Check(UIAutomation::Click(Path(*e, c))); }});
  out.push_back({"toggle", [e](const json& c) {
                   return Check(UIAutomation::SetToggle(Path(*e, c), Fields::Bool(c, "on")));
                 }});
  out.push_back({"slider", [e](const json& c) {
                   // Read before the call, because C++ leaves the evaluation order of arguments
                   // open: a bad value is thus met before a bad path.
                   const float value = Fields::Float(c, "value");
                   return Check(UIAutomation::SetSlider(Path(*e, c), value));
                 }});
  out.push_back({"type", [e](const json& c) {
                   return Check(UIAutomation::Type(Path(*e, c), Fields::String(c, "text")));
                 }});
  out.push_back({"dropdown", [e](const json& c) {
                   const int value = Fields::Int(c, "value");
                   return Check(UIAutomation::SetDropdown(Path(*e, c), value));
                 }});
  out.push_back({"text", [e](const json& c) -> json {
                   Object& o = Path(*e, c);
                   const auto text = UIAutomation::ReadText(o);
                   // An empty text is still a result and is answered as ""; this is thrown when
                   // the object has no text to read at all.
                   if (!text)
                     throw std::runtime_error("no Text or InputField on '" + o.Name() + "'");
                   return json{{"text", *text}};
                 }});
  out.push_back({"pointer", [e](const json& c) {
                   Input& input = e->Require<Input>();
                   const std::string action = Fields::String(c, "action");
                   const glm::vec2 p = Point(c);
                   // Checked before anything is fed, so an unknown action does not move the mouse.
                   if (action != "move" && action != "down" && action != "up")
                     throw std::runtime_error("unknown pointer action '" + action + "'");
                   // Presses carry a position too: "down" at (200, 80) first moves the mouse
                   // there, then presses the button.
                   input.FeedMouseMove(p);
                   if (action != "move") input.FeedMouseButton(Button(c), action == "down");
                   return json::object();
                 }});
  out.push_back({"touch", [e](const json& c) {
                   // UISystem keeps its press state per finger, so one gesture must use the same
                   // number from "began" to "ended".
                   const int finger = c.contains("finger") ? Fields::Int(c, "finger", 0) : 0;
                   e->Require<Input>().FeedTouch(finger, Point(c), Phase(c));
                   return json::object();
                 }});
  out.push_back({"tap", [e](const json& c) -> json {
                   // The path wins when x and y are given as well. The tap goes by position, so
                   // the topmost raycast target at that point takes it, even if that is another
                   // object.
                   const glm::vec2 p =
                       c.contains("path") ? UIAutomation::PointOf(Path(*e, c)) : Point(c);
                   constexpr int kTapFinger = 9;  // apart from fingers a script holds down
                   Input& input = e->Require<Input>();
                   input.FeedTouch(kTapFinger, p, TouchPhase::Began);
                   input.FeedTouch(kTapFinger, p, TouchPhase::Ended);
                   return json{{"x", p.x}, {"y", p.y}};
                 }});
  out.push_back({"scroll", [e](const json& c) {
                   Input& input = e->Require<Input>();
                   // The wheel goes to whatever lies under the mouse, so the mouse has to be moved
                   // first; it stays there afterwards.
                   input.FeedMouseMove(Point(c));
                   input.FeedScroll(Fields::Float(c, "amount", -kMaxPixels, kMaxPixels));
                   return json::object();
                 }});
  out.push_back({"alert", [e](const json&) -> json {
                   const AlertDialog& alerts = e->Require<AlertDialog>();
                   json reply{{"showing", alerts.IsShowing()}, {"count", alerts.History().size()}};
                   if (const AlertRecord* a = alerts.Current()) {
                     reply["title"] = a->title;
                     reply["message"] = a->message;
                     reply["button"] = a->button;
                   } else {
                     // The three fields are in every reply, as null when no alert is current, so a
                     // script can read them without testing for them.
                     reply["title"] = reply["message"] = reply["button"] = nullptr;
                   }
                   return reply;
                 }});
  return out;
}

}  // namespace gh
