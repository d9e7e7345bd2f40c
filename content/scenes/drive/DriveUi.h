// Small helpers for laying out the driving scenes' and the career panel's interface on the
// 1920 x 1080 reference canvas: placed boxes, labels, buttons with press feedback and the
// interface's click sound, and bars.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/ui/Text.h"

namespace gh {

class AudioSource;
class Button;
class Object;
class Scene;

namespace ui {

using glm::vec2;
using glm::vec4;

// Anchors of the parent rectangle (origin bottom-left).
inline constexpr vec2 kTopLeft{0.f, 1.f}, kTop{0.5f, 1.f}, kTopRight{1.f, 1.f};
inline constexpr vec2 kLeft{0.f, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1.f, 0.5f};
inline constexpr vec2 kBottomLeft{0.f, 0.f}, kBottom{0.5f, 0.f}, kBottomRight{1.f, 0.f};

// The palette.
inline constexpr vec4 kPanel{0.04f, 0.05f, 0.07f, 0.82f};
inline constexpr vec4 kButton{0.11f, 0.12f, 0.15f, 0.94f};
inline constexpr vec4 kAccent{0.98f, 0.62f, 0.08f, 1.f};
inline constexpr vec4 kDim{0.f, 0.f, 0.f, 0.72f};
inline constexpr vec4 kLabel{0.72f, 0.75f, 0.8f, 1.f};
inline constexpr vec4 kWhite{1.f};

// The scene's interface sounds (may be null).
struct Sounds {
  AudioSource* click = nullptr;
  AudioSource* hover = nullptr;
};
Sounds MakeSounds(Scene& scene, Object* parent);

Object& Place(Object& o, vec2 anchor, vec2 position, vec2 size);
Object& Box(Scene& s, std::string name, Object* parent, vec2 anchor, vec2 position, vec2 size,
            vec4 colour);
Object& Label(Scene& s, std::string name, Object* parent, std::string text, int size, vec2 anchor,
              vec2 position, vec2 box, TextAnchor align = TextAnchor::MiddleLeft,
              vec4 colour = kWhite);
Object& MakeButton(Scene& s, const Sounds& sounds, std::string name, Object* parent,
                   std::string label, int fontSize, vec2 anchor, vec2 position, vec2 size,
                   vec4 colour = kButton);
Button& ButtonOf(Object& o);
Text& TextOf(Object& o);

}  // namespace ui
}  // namespace gh
