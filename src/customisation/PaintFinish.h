// The four body finishes (solid, metallic, matte, chrome) as the "_Metallic" and
// "_Glossiness" parameters of a body zone's material, selected by finish code 0 to 3.
#pragma once

namespace gh {

class Material;

class PaintFinish {
 public:
  static constexpr int kSolid = 0;
  static constexpr int kMetallic = 1;
  static constexpr int kMatte = 2;
  static constexpr int kChrome = 3;

  struct Parameters {
    float metallic;
    float glossiness;
  };

  // The parameters of finish `code`; false for a code that is none of the four.
  static bool Lookup(int code, Parameters& out);
  // Sets the finish of `code` on `material`; any other code leaves it untouched (false).
  static bool Apply(Material& material, int code);

  static void SetSolid(Material& material);
  static void SetMetallic(Material& material);
  static void SetMatte(Material& material);
  static void SetChrome(Material& material);
};

}  // namespace gh
