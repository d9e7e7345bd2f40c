// The studio's wheel tabs: tyre size (a slider, with a cancel back to the last stored
// size), tyre material, rim, rim material, rim type buttons and rim colour. Each pick
// goes through the car's wheel component, which rebuilds or re-tints the wheels, and is
// saved at once. A car whose wheel component is switched off is left alone.
#pragma once

namespace gh {

class Studio;

class StudioWheelPanel {
 public:
  explicit StudioWheelPanel(Studio& studio) : s_(studio) {}

  void Size(int index);
  void CancelSize();
  void TyreMaterial(int index);
  void Rim(int index);
  void RimMaterial(int index);
  void RimType(int index);
  void RimColour(int index);

  // The number of tyre sizes in the wheel catalogue (the tyre-size slider's range).
  int SizeCount() const;

 private:
  Studio& s_;
};

}  // namespace gh
