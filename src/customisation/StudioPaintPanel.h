// The studio's body-paint tabs: for each of the two body zones, the palette colour (with
// the spray effect), the finish, the numbered vinyls, the car's own vinyl and plain paint.
#pragma once

#include <cstddef>

namespace gh {

class Studio;

class StudioPaintPanel {
 public:
  static constexpr std::size_t kZone1 = 0;
  static constexpr std::size_t kZone2 = 1;
  static constexpr int kWhite = 2;  // the palette colour a vinyl is painted over

  explicit StudioPaintPanel(Studio& studio) : s_(studio) {}

  void Colour(std::size_t zone, int index);
  void Finish(std::size_t zone, int index);
  void Vinyl(std::size_t zone, int index);
  void OwnVinyl(std::size_t zone);
  // Previews the white texture and records the own-vinyl code.
  void PlainColour(std::size_t zone);

 private:
  struct Zone;
  Zone Of(std::size_t zone) const;
  // The vinyl picks' shared steps: texture, white paint, finish, record and keys.
  bool ShowVinyl(const Zone& z, const char* textureName);
  void RecordVinyl(const Zone& z, int code);
  void Spray();

  Studio& s_;
};

}  // namespace gh
