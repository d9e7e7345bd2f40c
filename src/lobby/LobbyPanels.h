// What the lobby controller and the garage call on the lobby's other panels: the career
// panel, the paint studio, the upgrade screen and the daily gifts. Those components
// implement these interfaces; the lobby reaches them through its scene references and
// skips every step whose panel is not in the scene.
#pragma once

#include <string_view>

namespace gh {

class Object;
class Text;

class ICareerPanel {
 public:
  virtual ~ICareerPanel() = default;
  virtual void StartSounds() = 0;   // the panel's opening sounds
  virtual Text* CarNameText() = 0;  // shows the selected car's name; may be null
};

class IPaintStudio {
 public:
  virtual ~IPaintStudio() = default;
  virtual void SetActiving_False() = 0;  // leave the editing state
  virtual void StudioStart() = 0;        // the studio's start step
  virtual void SetCar(Object* car) = 0;  // the car to edit (the garage car)
  virtual void ResetAllToZero() = 0;
  virtual void LoadUI() = 0;
  virtual void AtStart() = 0;
};

class IUpgradeScreen {
 public:
  virtual ~IUpgradeScreen() = default;
  virtual void ResetAllToZero() = 0;
  virtual void Load() = 0;
};

class IDailyGifts {
 public:
  virtual ~IDailyGifts() = default;
  virtual bool TodayFirstTime() const = 0;  // today's gift is new
  virtual void ClearTodayFirstTime() = 0;
};

}  // namespace gh
