// The vinyl textures "Cars_Picture/0" to "Cars_Picture/15", painted in code: stripes,
// flames, racing numbers, camouflage, checkers and more. White where the body paint shows
// through (the shader multiplies the texture by the paint), the graphics in their colours.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/render/Image.h"

namespace gh {

class Resources;
class Texture;

class VinylTextures {
 public:
  static constexpr std::string_view kPrefix = "Cars_Picture/";
  static constexpr int kCount = 16;
  static constexpr std::string_view kPlain = "white";  // "Cars_Picture/white": no graphics
  static constexpr int kWidth = 512, kHeight = 256;

  static std::string_view Name(int number);  // "Race stripes", ...; empty when unknown
  static Image Paint(int number);            // empty for an unknown number
  // The number a resource path names: "Cars_Picture/" and a decimal number in range.
  static std::optional<int> NumberOf(std::string_view path);

  // Registers the "Cars_Picture/" prefix (and "Cars_Picture/white"); unknown numbers load nothing (logged once by
  // the loader of the resources).
  static void Register(Resources& resources);
};

}  // namespace gh
