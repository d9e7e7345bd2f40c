// The test car: a small rear-driven coupé made of boxes and cylinders with everything a
// car template carries for the vehicle controller (body and wheel colliders, wheel models,
// headlights, horn, engine sound, driver's eye), spawned from "Vehicles/TestCar".
#pragma once

#include <string_view>

namespace gh {

class Object;
class Resources;

inline constexpr std::string_view kTestCarPath = "Vehicles/TestCar";

void BuildTestCar(Object& root);
void RegisterTestCar(Resources& resources);

}  // namespace gh
