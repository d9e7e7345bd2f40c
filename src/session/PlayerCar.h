// The player's car as the driving scene's components see it: picked up from the vehicle
// controller's registry (never held from its creation), with the readings they need.
// Every call copes with a car that has no vehicle controller (it reads as standing still).
#pragma once

namespace gh {

class Engine;
class Object;

class PlayerCar {
 public:
  // The registered player vehicle's object; null when none is registered.
  static Object* Current(Engine& engine);
  // Registers `car` as the player's vehicle: controllable, engine off, not running.
  static void Register(Engine& engine, Object& car);
  // Lets the player drive (or not); the car coasts when not.
  static void SetControllable(Engine& engine, bool controllable);
  // Takes the controls away and holds the brakes on: the car stops and stays.
  static void Park(Engine& engine);

  static float SpeedKmh(const Object& car);  // never negative
  static int Gear(const Object& car);
  // The chase camera's mode is first person.
  static bool CameraIsFirstPerson(Engine& engine);
  static bool CameraIsChase(Engine& engine);
};

}  // namespace gh
