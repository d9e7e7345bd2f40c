/*
 * Hands the driver each UI command listed for its engine, moving the handler out of the entry.
 */
#include "app/AutomationDriver.h"
#include "app/DriverCommands.h"
#include "platform/ui/UIDriverCommands.h"

namespace gh {

void RegisterUiCommands(AutomationDriver& driver) {
  for (UIDriverCommand& command : UIDriverCommands::List(driver.GetEngine()))
    driver.Register(command.name, std::move(command.handler));
}

}  // namespace gh
