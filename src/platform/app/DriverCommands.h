// Driver commands of the subsystems above the core, each group registered on the driver.
#pragma once

namespace gh {

class AutomationDriver;

// click, toggle, slider, type, dropdown, text, pointer, touch.
void RegisterUiCommands(AutomationDriver& driver);

}  // namespace gh
