// The studio's glass tabs: the tint of the window glass and of the light glass over the
// lamps from the palette, and their transparency from a slider (its integer value, low 8
// bits, is the alpha), with a cancel that shows the last stored transparency again.
#pragma once

#include <cstddef>

namespace gh {

class Studio;

class StudioGlassPanel {
 public:
  static constexpr std::size_t kWindows = 0;
  static constexpr std::size_t kLights = 1;

  explicit StudioGlassPanel(Studio& studio) : s_(studio) {}

  void Colour(std::size_t glass, int index);
  void TransparencyChanged(std::size_t glass);
  void CancelTransparency(std::size_t glass);

  // The slider's value as an alpha: truncated to an integer, low 8 bits.
  static int AlphaOf(float sliderValue);

 private:
  struct Glass;
  Glass Of(std::size_t glass) const;

  Studio& s_;
};

}  // namespace gh
