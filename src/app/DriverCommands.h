// Driver commands of the subsystems above the core, each group registered on the driver.
#pragma once

#include <glm/glm.hpp>

namespace gh {

class AutomationDriver;

// click, toggle, slider, type, dropdown, text, pointer, touch, tap, scroll, alert
// (see platform/ui/UIDriverCommands.h).
void RegisterUiCommands(AutomationDriver& driver);

// drive, car: the player's vehicle.
void RegisterVehicleCommands(AutomationDriver& driver);

// net: the online connection's state, connect, lobby, create, join, leave, wait.
void RegisterNetCommands(AutomationDriver& driver);

// ads: the scripted advertising provider (ready, unready, complete, skip).
void RegisterAdsCommands(AutomationDriver& driver);

// screenshot (needs --render: a GL context).
void RegisterRenderCommands(AutomationDriver& driver, glm::ivec2 frameSize);

}  // namespace gh
