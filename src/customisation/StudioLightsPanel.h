// The studio's headlight and tyre-smoke colours: both go to the vehicle controller's
// tuning values (saved at once, restored at the car's next start); the smoke colour is
// also part of the appearance record.
#pragma once

namespace gh {

class Studio;

class StudioLightsPanel {
 public:
  explicit StudioLightsPanel(Studio& studio) : s_(studio) {}

  void Headlight(int index);
  void Smoke(int index);

 private:
  Studio& s_;
};

}  // namespace gh
