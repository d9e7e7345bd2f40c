// The game's content on a headless engine (with scripted advertisements) and a set date;
// lobby visits reload the lobby scene, so the stores carry over from visit to visit.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lobby/LobbyManager.h"
#include "platform/ads/AdService.h"
#include "platform/ads/ScriptedAdProvider.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/prefs/SecureFilePrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/PlayerWallet.h"
#include "profile/StarterSettings.h"
#include "support/ContentFixture.h"

namespace gh::test {

class RewardsFixture : public ContentFixture {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // A completed first-start profile of a player of `age`.
  void Profile(int age = 20) {
    Plain().SetInt(StarterSettings::kFirstStartKey, 1);
    Plain().SetString(StarterSettings::kNameKey, "Tester");
    Plain().SetInt(StarterSettings::kAgeKey, age);
  }
  // A lobby start on `date` ("YYYY-MM-DD"); its first frame has run.
  void Visit(const char* date) {
    engine_.GetTime().SetDate(*LocalDate::Parse(date));
    engine_.LoadScene("Lobby");
    Frame();
  }
  void Frame() { engine_.Frame(kFrame); }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) Frame();
  }

  Scene& Active() { return *engine_.ActiveScene(); }
  template <typename T>
  T& Get() {
    T* found = Active().FindObjectOfType<T>(true);
    EXPECT_NE(found, nullptr);
    return *found;
  }
  Object& Find(const char* path) {
    Object* o = Active().Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  bool Shown(const char* path) { return Find(path).ActiveInHierarchy(); }
  bool On(const char* path) { return Find(path).ActiveSelf(); }  // whatever its panel does
  bool Press(const char* path) { return Find(path).GetComponent<Button>()->Press(); }
  std::string TextAt(const char* path) { return Find(path).GetComponent<Text>()->text; }

  PlainPrefs& Plain() { return engine_.Require<PlainPrefs>(); }
  SecureFilePrefs& Secure() { return engine_.Require<SecureFilePrefs>(); }
  AdService& Ads() { return engine_.Require<AdService>(); }
  ScriptedAdProvider& Script() { return static_cast<ScriptedAdProvider&>(Ads().Provider()); }
  int Money() const { return PlayerWallet::MainMoney.Get(); }
};

}  // namespace gh::test
