// A coloured rectangle of the user interface, optionally showing a picture, stretched,
// sliced or partly filled (bars and gauges).
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/TextureRef.h"

namespace gh {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class UIImage : public Graphic {
  GH_COMPONENT(UIImage)

 public:
  TextureRef texture;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.f;  // 0..1 of the rectangle shown when filled
  int fillOrigin = 0;      // 0: from the left / bottom / top for radial
  bool preserveAspect = false;

  void SetTexture(std::string path, std::shared_ptr<Asset> asset = nullptr) {
    texture = {std::move(path), std::move(asset)};
  }
};

}  // namespace gh
