/*
 * Builds interface objects by layering the project's look and behaviour over what UIFactory
 * creates. The unplaced builders set up text, colour, press animation and sounds; the placed
 * overloads call them and pass the result through Place, which returns the same object so calls
 * can nest. Screens make a Sounds pair first and hand it to each button, and the accessors at the
 * end fetch components for later wiring.
 */
#include "content/scenes/LobbyWidgets.h"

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

AudioSource& MakeSound(Scene& s, const char* name, Object* parent, const char* clip, float volume) {
  AudioSourceSettings settings;
  settings.clip = s.GetEngine().GetResources().Load<AudioClip>(clip);
  settings.volume = volume;
  return s.CreateObject(name, parent).AddComponent<AudioSource>(settings);
}

Sounds MakeSounds(Scene& scene, Object* parent) {
  Object& root = scene.CreateObject("InterfaceSounds", parent);
  // Both sources sit under one parent object; the hover tick is quieter because it plays far more
  // often than a click.
  AudioSource& click = MakeSound(scene, "Click", &root, "Sounds/click", 0.7f);
  return {&click, &MakeSound(scene, "Hover", &root, "Sounds/slider_tick", 0.3f)};
}

// The object must already have a RectTransform, as the result is used unchecked.
Object& Place(Object& o, vec2 anchor, vec2 position, vec2 size) {
  o.GetComponent<RectTransform>()->Place(anchor, position, size);
  return o;
}

Object& Box(Scene& s, std::string name, Object* parent, vec2 anchor, vec2 position, vec2 size,
            vec4 colour) {
  return Place(UIFactory::CreateImage(s, std::move(name), parent, colour), anchor, position, size);
}

Object& Label(Scene& s, std::string name, Object* parent, std::string text, int size,
              TextAnchor align, vec4 colour) {
  Object& o = UIFactory::CreateText(s, std::move(name), parent, std::move(text), size);
  Text& t = TextOf(o);
  t.alignment = align;
  t.color = colour;
  // Text longer than its box stays on one line instead of breaking.
  t.wrap = false;
  return o;
}

Object& Label(Scene& s, std::string name, Object* parent, std::string text, int size, vec2 anchor,
              vec2 position, vec2 box, TextAnchor align, vec4 colour) {
  return Place(Label(s, std::move(name), parent, std::move(text), size, align, colour), anchor,
               position, box);
}

Object& MakeButton(Scene& s, const Sounds& sounds, std::string name, Object* parent,
                   std::string label, int fontSize, vec4 colour) {
  Object& o = UIFactory::CreateButton(s, std::move(name), parent, std::move(label), fontSize);
  o.GetComponent<UIImage>()->color = colour;
  ButtonAnim_1& anim = o.AddComponent<ButtonAnim_1>();
  // A button 200 wide shrinks to 186 when pressed.
  anim.clickedScale = glm::vec3(0.93f);
  anim.animationDuration = 0.12f;
  click_sound& sound = o.AddComponent<click_sound>();
  // Only the pointers are copied, so the sources must outlive the button.
  sound.Click = sounds.click;
  sound.Hover = sounds.hover;
  return o;
}

Object& MakeButton(Scene& s, const Sounds& sounds, std::string name, Object* parent,
                   std::string label, int fontSize, vec2 anchor, vec2 position, vec2 size,
                   vec4 colour) {
  return Place(MakeButton(s, sounds, std::move(name), parent, std::move(label), fontSize, colour),
               anchor, position, size);
}

// This and the next two accessors dereference directly: call them only on objects that carry the
// component.
Button& ButtonOf(Object& o) {
  return *o.GetComponent<Button>();
}
Text& TextOf(Object& o) {
  return *o.GetComponent<Text>();
}
RectTransform& RectOf(Object& o) {
  return *o.GetComponent<RectTransform>();
}
Text& CaptionOf(Object& button) {
  // Relies on the caption being a child named "Text".
  return TextOf(button.GetTransform().Find("Text")->GetObject());
}

}  // namespace gh::ui
