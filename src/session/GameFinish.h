// The settlement of a career run, on the results panel: turns the run counter's figures
// into coins, kilometres and all-time bests, stores them together with one flush, fills
// the panel, and doubles the coins once when the rewarded advertisement grants it.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "session/RunSettlement.h"

namespace gh {

class ScoreCounter;
class Text;

class GameFinish : public Component {
  GH_COMPONENT(GameFinish)
 public:
  static constexpr std::string_view kBestScoreKey = "BestScore";
  static constexpr std::string_view kBestSpeedKey = "BestSpeed";

  int Score = 0;  // the run's earnings in coins
  Ref<ScoreCounter> ScoreCounter_Script;
  Ref<Text> ScoreText, BestScoreText, MaxSpeedText, BestMaxSpeedText;
  Ref<Text> TotalEarnedText, DoubleEarnedText, NetWorthText;
  Ref<Text> TotalDistanceText, CurrentDistanceText;
  std::vector<Ref<Object>> NamesOfLocations, PicturesOfLocations;  // 0 classic, 1 mountain, 2 night
  Ref<Object> SpeedCup, ScoreCup, DoublePanel;

  // Settles the run: reload the wallet, credit, store, flush. Once per run; later calls
  // (a second press of leave or restart) do nothing.
  void SaveAndLoad();
  void LoadData();
  void SaveData();
  void SetNameOfLocation(int index);
  // Doubles the earnings: the first earnings are credited once more. Only after the
  // settlement, and only once.
  void OnDoubleEarned();

  bool Settled() const { return settled_; }
  bool Doubled() const { return doubled_; }
  const RunSettlement& LastSettlement() const { return settlement_; }

  static void Reflect(TypeBuilder<GameFinish>& t);

 private:
  RunSettlement settlement_;
  bool settled_ = false;
  bool doubled_ = false;
};

}  // namespace gh
