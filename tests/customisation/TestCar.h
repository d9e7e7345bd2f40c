// A small car template with the child layout the appearance components expect (two
// body zones, glass, own and add-on spoilers, scoops, four or six wheel colliders with
// wheel models, a spoiler animator, a gear label, an exterior and a driver), and the
// engine set-up every appearance test shares.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingVehicleLink.h"
#include "content/interiors/AttachAppearance.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gh {
class PlainPrefs;
class SecureFilePrefs;
class Material;
}  // namespace gh

namespace gh::testing {

struct TestCarOptions {
  bool secondZone = true;
  bool glass = true;
  bool addOns = true;  // add-on spoilers and scoops
  bool sixWheels = false;
  bool interior = true;
  bool controller = false;  // a Rigidbody and the vehicle controller on the root
  CarEdits::Properties startRecord{};
};

// Initial values on the template's materials, so "left unchanged" can be seen.
inline constexpr float kTemplateMetallic = 0.123f;
inline constexpr float kTemplateGlossiness = 0.456f;
inline constexpr float kHalfTrack = 0.8f;

std::shared_ptr<Template> TestCarTemplate(const std::string& name, TestCarOptions options = {});

class AppearanceTest : public ::testing::Test {
 protected:
  // `recordingLink`: the engine's vehicle link is a RecordingVehicleLink (`link`), else
  // the default one.
  explicit AppearanceTest(bool recordingLink = true);
  ~AppearanceTest() override;

  // Loads a scene of that name ("Lobby" or "Garage") and steps one frame.
  void Enter(const std::string& scene);
  // Spawns a car in the active scene; its components start with the next frame.
  Object& Spawn(const std::string& name, TestCarOptions options = {});
  Object& SpawnAndStart(const std::string& name, TestCarOptions options = {});
  void Frames(int count);
  void Seconds(float seconds);  // frames of 1/60 s

  PlainPrefs& Plain();
  SecureFilePrefs& Secure();
  // Lines logged at `level` or above since the test began.
  std::size_t LoggedSinceStart(LogLevel level) const;

  // The body-zone / glass / part materials of a spawned test car.
  static Material* Slot(Object& car, const std::string& path, std::size_t slot);
  static Object* Child(Object& car, const std::string& path);

  Engine engine;
  RecordingVehicleLink* link = nullptr;
  std::size_t logMark = 0;
};

}  // namespace gh::testing
