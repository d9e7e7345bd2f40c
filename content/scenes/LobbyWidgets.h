// The widget builders every lobby and driving screen shares, on the 1920 x 1080 reference
// canvas: placed boxes, labels, buttons with press feedback and the interface's click and
// hover sounds; and the two palettes (the garage's and the driving scenes').
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/ui/Text.h"

namespace gh {

class AudioSource;
class Button;
class Object;
class RectTransform;
class Scene;

namespace ui {

using glm::vec2;
using glm::vec4;

// Anchors of the parent rectangle (origin bottom-left).
inline constexpr vec2 kTopLeft{0.f, 1.f}, kTop{0.5f, 1.f}, kTopRight{1.f, 1.f};
inline constexpr vec2 kLeft{0.f, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1.f, 0.5f};
inline constexpr vec2 kBottomLeft{0.f, 0.f}, kBottom{0.5f, 0.f}, kBottomRight{1.f, 0.f};

// The garage's palette (lobby screens and panels).
inline constexpr vec4 kGaragePanel{0.05f, 0.06f, 0.08f, 0.78f};
inline constexpr vec4 kGarageButton{0.11f, 0.12f, 0.15f, 0.92f};
inline constexpr vec4 kGarageDim{0.f, 0.f, 0.f, 0.7f};

// The driving scenes' palette, a little denser over a moving picture.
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
// A sound source object playing `clip` (a resource path) at `volume`.
AudioSource& MakeSound(Scene& s, const char* name, Object* parent, const char* clip, float volume);

Object& Place(Object& o, vec2 anchor, vec2 position, vec2 size);
// Unplaced forms, for callers that place the object themselves.
Object& Label(Scene& s, std::string name, Object* parent, std::string text, int size,
              TextAnchor align = TextAnchor::MiddleLeft, vec4 colour = kWhite);
Object& MakeButton(Scene& s, const Sounds& sounds, std::string name, Object* parent,
                   std::string label, int fontSize, vec4 colour = kButton);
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
RectTransform& RectOf(Object& o);
// The caption of a button made by MakeButton or UIFactory::CreateButton.
Text& CaptionOf(Object& button);

}  // namespace ui
}  // namespace gh
