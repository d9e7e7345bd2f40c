/*
 * Adds the rewarded advertisement to a finished canvas: it creates the AdGameScene component,
 * turns the results panel's double offer into a button that calls it, and makes the notice for a
 * skipped advertisement. The panel, label and continue button are looked up, not made, so they
 * must exist before this runs.
 */
#include "content/scenes/drive/RunRewardsBuilder.h"

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"
#include "rewards/AdGameScene.h"
#include "session/GameCanvas.h"
#include "session/GameFinish.h"

namespace gh {

void BuildRunRewards(GameCanvas& canvas) {
  Object& root = canvas.GetObject();
  Scene& s = canvas.GetScene();
  AdGameScene& ads = s.CreateObject("AdGameScene", &root).AddComponent<AdGameScene>();
  GameFinish* finish = canvas.GameFinish_Script.Get();
  ads.GameFinish_Script = finish;
  // Without a finish script or a double panel the button and badge are left out, but the notice is
  // still made.
  if (Object* doubled = finish ? finish->DoublePanel.Get() : nullptr) {
    // The offer becomes the control: a press plays the advertisement.
    Button& button = doubled->AddComponent<Button>();
    // Bound by name, so the compiler does not notice if the method is renamed.
    button.onClick.AddPersistent(&ads, "ShowRewardedAd", 0);
    ads.DoubleOBJ = doubled;
    if (Object* label = s.Find("DoublePanel/DoubleLabel"))
      label->GetComponent<Text>()->text = "WATCH AD: x2 =";
    Object& badge = UIFactory::CreateImage(s, "AdBadge", doubled, {0.98f, 0.62f, 0.08f, 1.f});
    badge.GetComponent<RectTransform>()->Place({0.f, 1.f}, {-10.f, 16.f}, {70.f, 36.f});
    Object& badgeText = UIFactory::CreateText(s, "AdBadgeText", &badge, "AD", 24);
    badgeText.GetComponent<RectTransform>()->Stretch();
    badgeText.GetComponent<Text>()->alignment = TextAnchor::MiddleCenter;
    badgeText.GetComponent<Text>()->color = {0.05f, 0.05f, 0.05f, 1.f};
  }
  if (Object* next = s.Find("GameFinish/ContinueButton")) ads.ToCenterObjects.push_back(next);

  Object& notices = UIFactory::CreateLayer(s, "AdNotices", &root);
  // With its own sorting the layer is ordered by the 30 below and not by its parent canvas.
  notices.GetComponent<Canvas>()->overrideSorting = true;
  notices.GetComponent<Canvas>()->sortingOrder = 30;
  Object& skipped =
      UIFactory::CreateImage(s, "SkipRewardNotice", &notices, {0.35f, 0.1f, 0.08f, 0.95f});
  skipped.GetComponent<RectTransform>()->Place({0.5f, 1.f}, {0.f, -60.f}, {820.f, 110.f});
  Object& text =
      UIFactory::CreateText(s, "SkipText", &skipped, "AD SKIPPED: NO DOUBLE THIS TIME", 36);
  text.GetComponent<RectTransform>()->Stretch();
  text.GetComponent<Text>()->alignment = TextAnchor::MiddleCenter;
  // Starts hidden; `ads` is given the object below so that it can be shown later.
  skipped.SetActive(false);
  ads.SkipRewardNotice = &skipped;
}

}  // namespace gh
