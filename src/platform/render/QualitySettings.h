// Engine-wide graphics quality: the level (0 "Very Low" .. 5 "Ultra"), the target frame
// rate and vsync. Levels below 2 draw no shadows and reflect a gradient instead of the sky
// cube; higher levels use bigger shadow maps, farther shadows, more point/spot lights and
// draw smaller far things.
#pragma once

#include <array>
#include <string_view>

#include "platform/core/EngineService.h"

namespace gh {

struct QualityLevel {
  std::string_view name;
  int shadowMapSize;     // 0: no shadows
  float shadowDistance;  // metres from the camera that get sun shadows
  int maxLocalLights;    // point and spot lights drawn per frame
  float renderScale;     // share of the window's width and height the 3D scene is drawn at
  bool simpleShading;    // reflections of a gradient rather than of the sky cube
  float minPixels;       // things whose bounds look smaller than this radius are not drawn
};

class QualitySettings : public EngineService {
 public:
  static constexpr int kLevelCount = 6;
  static const std::array<QualityLevel, kLevelCount>& Levels();

  int Level() const { return level_; }
  // Clamped to 0..kLevelCount-1.
  void SetLevel(int level);
  const QualityLevel& Current() const { return Levels()[static_cast<std::size_t>(level_)]; }
  std::string_view LevelName() const { return Current().name; }
  bool ShadowsEnabled() const { return Current().shadowMapSize > 0; }

  // Frames per second the window holds to; -1 = as fast as vsync or the machine allows.
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps <= 0 ? -1 : fps; }
  bool VSync() const { return vsync_; }
  void SetVSync(bool on) { vsync_ = on; }

 private:
  int level_ = 3;
  int targetFrameRate_ = -1;
  bool vsync_ = true;
};

}  // namespace gh
