/*
 * Adds two automation commands that work on the engine's VehicleRegistry. "drive" merges the
 * fields of a JSON command into the scripted inputs already held, stores the result and answers
 * with it, while "car" only reads the player's vehicle. Both handlers capture the engine by
 * reference, so it must outlive them.
 */
#include "app/AutomationDriver.h"
#include "app/DriverCommands.h"
#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace gh {
namespace {

// A control's value from the command, within its range (steer -1 to 1, the others 0 to 1).
float Control(const nlohmann::json& c, const char* field, float current, float lo = 0.f) {
  if (!c.contains(field)) return current;
  return static_cast<float>(AutomationDriver::Number(c, field, lo, 1.0));
}

}  // namespace

void RegisterVehicleCommands(AutomationDriver& driver) {
  Engine& engine = driver.GetEngine();
  // Inputs are held until changed; fields left out keep their last value.
  driver.Register("drive", [&engine](const nlohmann::json& c) {
    VehicleRegistry& registry = engine.Require<VehicleRegistry>();
    const VehicleInputs held = registry.ScriptedInputs().value_or(VehicleInputs{});
    // The reply is built from the sanitized set, so it reports what was stored and not what was
    // sent. With throttle 0.5 held, a command with only "brake" 1 passes throttle 0.5 and brake 1
    // to Sanitized.
    const VehicleInputs next =
        VehicleInputs{Control(c, "throttle", held.throttle), Control(c, "brake", held.brake),
                      Control(c, "steer", held.steer, -1.f),
                      Control(c, "handbrake", held.handbrake), Control(c, "boost", held.boost)}
            .Sanitized(held);
    registry.SetScriptedInputs(next);
    return nlohmann::json{{"throttle", next.throttle},
                          {"brake", next.brake},
                          {"steer", next.steer},
                          {"handbrake", next.handbrake},
                          {"boost", next.boost}};
  });
  driver.Register("car", [&engine](const nlohmann::json&) {
    const VehicleController* car = engine.Require<VehicleRegistry>().PlayerVehicle();
    // Having no player vehicle is a normal answer: the reply then holds "exists" alone.
    if (!car) return nlohmann::json{{"exists", false}};
    const glm::vec3 p = car->GetTransform().Position();
    return nlohmann::json{{"exists", true},
                          {"name", car->GetObject().Name()},
                          {"speed_kmh", car->SpeedKmh()},
                          {"position", {p.x, p.y, p.z}},
                          {"gear", car->CurrentGear()}};
  });
}

}  // namespace gh
