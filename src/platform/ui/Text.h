// A text label of the user interface: string, font size in canvas units, colour,
// alignment inside its rectangle, wrapping and optional best fit. The renderer lays it out.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace gh {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
  GH_COMPONENT(Text)

 public:
  Text() { raycastTarget = false; }  // labels let the pointer through to their button

  std::string text;
  std::string font;  // resource path of the font; empty: the default font
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          // wrap at the rectangle's width; false: overflow sideways
  bool clipVertical = true;  // lines beyond the rectangle are cut; false: overflow
  float lineSpacing = 1.f;
  // Best fit: the renderer shrinks the font between the two sizes until the text fits.
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;

  static void Reflect(TypeBuilder<Text>& t) { t.Field("text", &Text::text); }
};

}  // namespace gh
