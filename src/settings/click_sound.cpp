#include "settings/click_sound.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace gh {

// The audio service exists before the first pointer event plays a sound (events arrive
// inside a frame hook, where no new service should be made).
void click_sound::Awake() {
  GetEngine().Require<AudioSystem>();
}

void click_sound::OnPointerEnter(PointerEventData&) {
  if (AudioSource* source = Hover.Get()) source->Play();
}

void click_sound::OnPointerClick(PointerEventData&) {
  if (AudioSource* source = Click.Get()) source->Play();
}

}  // namespace gh
