// The lobby's gifts panel: its tabs, the one-time social rewards (6500 coins per network,
// after a first tap that only asks the player to try again), the rate button and the
// studio's website. Its state is five PlainPrefs keys.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class AudioSource;
class Button;
class LobbyManager;
class Text;

class Gifts : public Component {
  GH_COMPONENT(Gifts)

 public:
  static constexpr int kSocialReward = 6500;
  static constexpr float kSocialDelay = 0.5f;
  static constexpr std::string_view kSocialKey = "Social";
  // The networks in the order of the social buttons.
  static constexpr std::array<std::string_view, 4> kNetworkKeys{"Instagram", "Youtube", "Tiktok",
                                                                "Facebook"};
  static constexpr std::array<int, 4> kTabColour{40, 39, 46, 255};
  static constexpr std::array<int, 4> kSelectedTabColour{231, 119, 42, 255};

  // --- scene references
  std::vector<Ref<Button>> MainButtons;  // the tabs
  std::vector<Ref<Object>> Panels;       // page i of tab i
  std::vector<Ref<Object>> GiftTexts;    // the reward-available label of each network
  Ref<Object> MainMoney;                 // the panel's coin display
  Ref<Text> MainMoneyText;
  Ref<AudioSource> AddingCoing_Sound;
  Ref<Object> PleaseAgainPanel;
  Ref<Object> GiftPanel;
  Ref<AudioSource> BigCome;
  Ref<LobbyManager> Lobby_Main_Script;  // its coin display is refreshed too

  // --- state: 1 once the try-again message was shown / once that network paid
  int Social = 0;
  int Instagram = 0, Youtube = 0, Tiktok = 0, Facebook = 0;

  void Start() override;
  // Keeps the panel's coin display on the wallet (gifts of the other tab pay into it too).
  void Update() override;

  void Load();
  void OnMainItems(int index);
  void OnSocial(int index);
  void AddCoin(int index);
  void OnRateGame();
  void OnStudioSite();
  void Sounds(int index);

  static void Reflect(TypeBuilder<Gifts>& t);

 private:
  int* NetworkField(int index);
  Routine SocialLater(int index);
  Routine TryAgainLater();
  Routine BigComeLater();
};

}  // namespace gh
