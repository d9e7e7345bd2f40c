// The automation driver's user-interface commands as ready handlers, so the driver only
// registers them: widgets by path (click, toggle, slider, type, dropdown, text), raw
// pointer and touch input, taps, the mouse wheel and the alert dialog's state.
//
//   click    {path}                                  press the control (as a pointer would)
//   toggle   {path, on}                              set the Toggle
//   slider   {path, value}                           set the Slider
//   type     {path, text}                            replace the InputField's text as typing would
//   dropdown {path, value}                           pick option `value`
//   text     {path}                  -> {text}       text of the InputField or Text
//   pointer  {action: "move"|"down"|"up", x, y, button?: "left"|"right"|"middle"}
//   touch    {finger?, phase: "began"|"moved"|"stationary"|"ended"|"canceled", x, y}
//   tap      {path} or {x, y}        -> {x, y}       a finger down and up, in the next frame
//   scroll   {x, y, amount}                          mouse wheel steps at a point
//   alert    {}                      -> {showing, title, message, button, count}
// Points are window pixels from the bottom-left corner. Input given by pointer, touch,
// tap and scroll takes effect in the next frame that runs (step or frames). Handlers
// throw std::runtime_error with the reason when a command cannot be carried out.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gh {

class Engine;

struct UIDriverCommand {
  std::string name;
  std::function<nlohmann::json(const nlohmann::json& command)> handler;  // reply fields
};

class UIDriverCommands {
 public:
  // The handlers refer to `engine`, which must outlive them.
  static std::vector<UIDriverCommand> List(Engine& engine);
};

}  // namespace gh
