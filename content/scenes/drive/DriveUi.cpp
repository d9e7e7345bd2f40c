/*
 * Creates interface objects through UIFactory and then sets their rectangle, colour and text, so a
 * caller gets a finished object from one call. Box, Label and MakeButton position their result
 * with Place and return it, which lets calls nest. MakeSounds has to run before the first
 * MakeButton, since its two pointers are copied into each button's click_sound.
 */
#include "content/scenes/drive/DriveUi.h"

#include "lobby/ButtonAnim_1.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"
#include "settings/click_sound.h"

namespace gh::ui {

Sounds MakeSounds(Scene& scene, Object* parent) {
  Resources& resources = scene.GetEngine().GetResources();
  Object& root = scene.CreateObject("InterfaceSounds", parent);
  AudioSourceSettings click;
  click.clip = resources.Load<AudioClip>("Sounds/click");
  click.volume = 0.7f;
  AudioSourceSettings hover;
  hover.clip = resources.Load<AudioClip>("Sounds/slider_tick");
  hover.volume = 0.3f;
  // Each source sits on its own child object, so click and hover keep separate clips and volumes.
  // The caller only borrows the two pointers.
  return {&scene.CreateObject("Click", &root).AddComponent<AudioSource>(click),
          &scene.CreateObject("Hover", &root).AddComponent<AudioSource>(hover)};
}

Object& Place(Object& o, vec2 anchor, vec2 position, vec2 size) {
  // The result is dereferenced unchecked, so the object must already carry a RectTransform.
  o.GetComponent<RectTransform>()->Place(anchor, position, size);
  return o;
}

Object& Box(Scene& s, std::string name, Object* parent, vec2 anchor, vec2 position, vec2 size,
            vec4 colour) {
  return Place(UIFactory::CreateImage(s, std::move(name), parent, colour), anchor, position, size);
}

Object& Label(Scene& s, std::string name, Object* parent, std::string text, int size, vec2 anchor,
              vec2 position, vec2 box, TextAnchor align, vec4 colour) {
  Object& o = UIFactory::CreateText(s, std::move(name), parent, std::move(text), size);
  Place(o, anchor, position, box);
  Text& t = TextOf(o);
  t.alignment = align;
  t.color = colour;
  // With wrapping off, text wider than its box stays on one line instead of breaking.
  t.wrap = false;
  return o;
}

Object& MakeButton(Scene& s, const Sounds& sounds, std::string name, Object* parent,
                   std::string label, int fontSize, vec2 anchor, vec2 position, vec2 size,
                   vec4 colour) {
  Object& o = UIFactory::CreateButton(s, std::move(name), parent, std::move(label), fontSize);
  Place(o, anchor, position, size);
  o.GetComponent<UIImage>()->color = colour;
  ButtonAnim_1& anim = o.AddComponent<ButtonAnim_1>();
  anim.clickedScale = glm::vec3(0.93f);
  anim.animationDuration = 0.12f;
  click_sound& sound = o.AddComponent<click_sound>();
  sound.Click = sounds.click;
  sound.Hover = sounds.hover;
  return o;
}

// Like TextOf, requires the component to be present: there is no null check.
Button& ButtonOf(Object& o) {
  return *o.GetComponent<Button>();
}
Text& TextOf(Object& o) {
  return *o.GetComponent<Text>();
}

}  // namespace gh::ui
