// The pictures of the career locations on the location cards, the results panel and the
// loading screens. Each is a shot of the location itself, taken from the chase camera the
// first time the location is driven and kept in the player's data folder; until then a
// picture of the location painted in code stands in. Pictures are resources
// "LocationPictures/<index>" (0 classic, 1 mountain, 2 night city, 3 online, 4 garage).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/core/EngineService.h"

namespace gh {

class Camera;
class Engine;
class Image;
class Texture;

class LocationPictures : public EngineService {
 public:
  static constexpr int kOnline = 3, kGarage = 4, kCount = 5;
  static constexpr int kShotWidth = 640, kShotHeight = 360;

  explicit LocationPictures(Engine& engine);
  ~LocationPictures() override;

  // The folder shots are kept in (empty: shots last as long as the process).
  void SetFolder(std::string folder);
  static std::string ResourceOf(int index);

  // The picture (shared: a new shot replaces its pixels in place).
  std::shared_ptr<Texture> Picture(int index);
  bool HasShot(int index) const { return index >= 0 && index < kCount && shot_[index]; }
  // Takes the location's shot from `camera` (UI not included) and keeps it. False when
  // nothing real was drawn (a headless renderer gives one flat colour).
  bool TakeShot(int index, Camera& camera);
  // The painted picture of a location.
  static Image Painted(int index, int width, int height);

 private:
  std::string FileOf(int index) const;

  Engine& engine_;
  std::string folder_;
  std::array<std::shared_ptr<Texture>, kCount> pictures_{};
  std::array<bool, kCount> shot_{};
};

}  // namespace gh
