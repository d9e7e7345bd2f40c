#include "content/scenes/SceneFadeIn.h"

#include <algorithm>

#include "content/scenes/drive/LoadingScreen.h"
#include "content/scenes/drive/LocationPictures.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"

namespace gh {

SceneFadeIn& SceneFadeIn::Build(Scene& scene, Object& canvas) {
  Object& layer = UIFactory::CreateLayer(scene, "SceneFadeIn", &canvas);
  Canvas& over = *layer.GetComponent<Canvas>();
  over.overrideSorting = true;
  over.sortingOrder = 200;  // over the title bar and the panels
  CanvasGroup& group = *layer.GetComponent<CanvasGroup>();
  group.alpha = 1.f;
  group.blocksRaycasts = false;
  UIFactory::CreatePanel(scene, "FadeBack", &layer, {0.f, 0.f, 0.f, 1.f});
  LoadingScreen& screen = LoadingScreen::Build(scene, layer);
  // Loaded: the picture shows at once and the bar is full.
  if (auto* group2 = screen.Picture->GetObject().GetComponent<CanvasGroup>()) group2->alpha = 1.f;
  screen.SetEnabled(false);
  if (UIImage* bar = screen.Bar.Get()) bar->fillAmount = 1.f;
  screen.Picture->SetTexture(LocationPictures::ResourceOf(LoadingScreen::PictureOf(scene.Name())));
  if (Text* text = screen.PlaceText.Get()) text->text = LoadingScreen::NameOf(scene.Name());
  return layer.AddComponent<SceneFadeIn>();
}

void SceneFadeIn::Update() {
  // Frames, not seconds: the first frames of a scene are the long ones.
  if (frames_ < kHoldFrames) {
    ++frames_;
    return;
  }
  fading_ += GetEngine().GetTime().UnscaledDeltaTime();
  const float alpha = 1.f - std::clamp(fading_ / kFadeSeconds, 0.f, 1.f);
  if (CanvasGroup* group = GetComponent<CanvasGroup>()) group->alpha = alpha;
  if (alpha <= 0.f) GetObject().SetActive(false);
}

}  // namespace gh
