/*
 * Pays each social network's reward once and keeps the lobby's coin displays in step with the
 * wallet. Start loads the stored flags; a tap on a network then opens its page and starts a
 * delayed routine, chosen by the Social flag, that either shows the try-again message or pays. One
 * network index selects the page, the state field, the preference key and the label, so these
 * lists must share one order. Scene references are tested before use, so an unset one drops only
 * its own effect.
 */
#include "rewards/Gifts.h"

#include <string>

#include "lobby/LobbyManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "profile/PlayerWallet.h"
#include "profile/ProfileContext.h"
#include "settings/StudioLinks.h"

namespace gh {

namespace {

void Show(const Ref<Object>& object, bool shown) {
  if (Object* o = object.Get()) o->SetActive(shown);
}

// Scales 0..255 channels to the 0..1 range: 231 becomes about 0.906 and an alpha of 255 becomes 1.
glm::vec4 Colour(const std::array<int, 4>& c) {
  return glm::vec4(c[0], c[1], c[2], c[3]) / 255.f;
}

// Gives null for an index outside the list, so callers need one test for a scene with fewer tabs,
// pages or labels.
template <typename T>
const Ref<T>* At(const std::vector<Ref<T>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size())
             ? &list[static_cast<std::size_t>(index)]
             : nullptr;
}

}  // namespace

void Gifts::Reflect(TypeBuilder<Gifts>& t) {
  t.Method("OnMainItems", &Gifts::OnMainItems)
      .Method("OnSocial", &Gifts::OnSocial)
      .Method("OnRateGame", &Gifts::OnRateGame)
      .Method("OnStudioSite", &Gifts::OnStudioSite)
      .Method("Sounds", &Gifts::Sounds)
      .Field("Social", &Gifts::Social)
      .Field("Instagram", &Gifts::Instagram)
      .Field("Youtube", &Gifts::Youtube)
      .Field("Tiktok", &Gifts::Tiktok)
      .Field("Facebook", &Gifts::Facebook)
      .Field("GiftTexts", &Gifts::GiftTexts)
      .Field("PleaseAgainPanel", &Gifts::PleaseAgainPanel)
      .Field("GiftPanel", &Gifts::GiftPanel);
}

void Gifts::Start() {
  Load();
  StartRoutine(BigComeLater());
}

void Gifts::Update() {
  Text* text = MainMoneyText.Get();
  if (!text) return;
  // Compared first so that the text is assigned only when the balance has changed.
  std::string balance = std::to_string(PlayerWallet::MainMoney.Get());
  if (text->text != balance) text->text = std::move(balance);
}

int* Gifts::NetworkField(int index) {
  switch (index) {
    case 0:
      return &Instagram;
    case 1:
      return &Youtube;
    case 2:
      return &Tiktok;
    case 3:
      return &Facebook;
    default:
      return nullptr;
  }
}

void Gifts::Load() {
  const PlainPrefs& prefs = ProfileContext::Of(GetEngine()).Plain();
  for (int i = 0; i < static_cast<int>(kNetworkKeys.size()); ++i) {
    const std::string_view key = kNetworkKeys[static_cast<std::size_t>(i)];
    // A missing key leaves the field as it was instead of forcing it to 0.
    if (prefs.HasKey(key)) *NetworkField(i) = prefs.GetInt(key);
  }
  if (prefs.HasKey(kSocialKey)) Social = prefs.GetInt(kSocialKey);
  for (int i = 0; i < static_cast<int>(kNetworkKeys.size()); ++i)
    if (*NetworkField(i) == 1)
      if (const Ref<Object>* label = At(GiftTexts, i)) Show(*label, false);
}

// Resets all tabs and pages before selecting one, so no earlier selection has to be remembered; an
// index outside the lists leaves no page shown.
void Gifts::OnMainItems(int index) {
  for (const Ref<Button>& b : MainButtons)
    if (Button* button = b.Get())
      if (auto* image = button->GetComponent<UIImage>()) image->color = Colour(kTabColour);
  for (const Ref<Object>& page : Panels) Show(page, false);
  if (const Ref<Button>* b = At(MainButtons, index); b && b->Get())
    if (auto* image = b->Get()->GetComponent<UIImage>()) image->color = Colour(kSelectedTabColour);
  if (const Ref<Object>* page = At(Panels, index)) Show(*page, true);
  if (index == 0) Sounds(0);
}

void Gifts::OnSocial(int index) {
  if (index < 0 || index >= static_cast<int>(StudioLinks::kSocialPages.size())) {
    Log::Warning("Gifts: no social network ", index);
    return;
  }
  GetEngine().OpenURL(std::string(StudioLinks::kSocialPages[static_cast<std::size_t>(index)]));
  // Social is read at the tap, but TryAgainLater sets it only after the delay, so a second tap
  // within that 0.5 s still gets the try-again message.
  StartRoutine(Social == 1 ? SocialLater(index) : TryAgainLater());
}

Routine Gifts::SocialLater(int index) {
  co_await WaitSeconds{kSocialDelay};
  int* field = NetworkField(index);
  // Tested after the wait, because quick taps can start several routines for one network: the
  // first pays and sets the field to 1, the later ones stop here.
  if (*field != 0) co_return;
  AddCoin(index);
  *field = 1;
  ProfileContext::Of(GetEngine()).Plain().SetInt(kNetworkKeys[static_cast<std::size_t>(index)], 1);
}

Routine Gifts::TryAgainLater() {
  co_await WaitSeconds{kSocialDelay};
  Show(GiftPanel, false);
  Show(PleaseAgainPanel, true);
  Social = 1;
  ProfileContext::Of(GetEngine()).Plain().SetInt(kSocialKey, 1);
}

void Gifts::AddCoin(int index) {
  Engine& engine = GetEngine();
  // Credited before the balance is read, so the text below already includes the 6500 coins.
  PlayerWallet::Credit(engine, kSocialReward);
  const std::string balance = std::to_string(PlayerWallet::MainMoney.Get());
  if (Text* text = MainMoneyText.Get()) text->text = balance;
  if (Object* display = MainMoney.Get()) {
    display->SetActive(false);
    display->SetActive(true);
  }
  if (LobbyManager* lobby = Lobby_Main_Script.Get()) lobby->RefreshMoney();
  if (AudioSource* sound = AddingCoing_Sound.Get()) sound->Play();
  if (const Ref<Object>* label = At(GiftTexts, index)) Show(*label, false);
}

void Gifts::OnRateGame() {
  // The platform layer knows no phone maker, so every device gets the common store page.
  GetEngine().OpenURL(std::string(StudioLinks::kStorePage));
  ProfileContext::Of(GetEngine()).Plain().SetInt(LobbyManager::kRateGameKey, 1);
}

void Gifts::OnStudioSite() {
  GetEngine().OpenURL(std::string(StudioLinks::kWebsite));
}

void Gifts::Sounds(int index) {
  if (index == 0) StartRoutine(BigComeLater());
}

Routine Gifts::BigComeLater() {
  co_await WaitSeconds{kSocialDelay};
  if (AudioSource* sound = BigCome.Get()) sound->Play();
}

}  // namespace gh
