// The paint studio's button pictures, painted in code: a sphere in each body finish, the
// rim designs seen face on, the tyre sizes and the tyre and rim materials. Registered as
// resources under "Studio/" ("Studio/Finish/1", "Studio/Rim/4", "Studio/TyreSize/2",
// "Studio/TyreMaterial/3", "Studio/RimMaterial/0").
#pragma once

#include <string>

#include "platform/render/Image.h"

namespace gh {

class Resources;

class StudioThumbnails {
 public:
  static constexpr int kSize = 128;

  static Image Finish(int code);
  static Image Rim(int design);
  static Image TyreSize(int size);
  static Image TyreMaterial(int material);
  static Image RimMaterial(int material);

  static std::string Path(const char* kind, int number);
  static void Register(Resources& resources);
};

}  // namespace gh
