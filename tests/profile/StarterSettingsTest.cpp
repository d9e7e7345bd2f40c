/*
 * Checks the first-start panel, where a player enters an age and then a name. While frames run,
 * each page's button is shown or hidden to match the text in its field. OnAgeNext leads from the
 * age page to the name page, and StartFn checks both entries, stores them in PlainPrefs and asks
 * for a scene load. Refused input must leave the store untouched.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "profile/ProfileFixture.h"
#include "profile/StarterSettings.h"

namespace gh::test {
namespace {

// The panel as a lobby lays it out: two pages, two inputs, two controls and a hint.
class StarterSettingsTest : public ProfileFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first, since it creates the engine that GetEngine hands out.
    ProfileFixture::SetUp();
    GetEngine().AddScene("Lobby", [this](Scene& s) {
      Object& panel = s.CreateObject("StarterSettingPanel");
      settings_ = &panel.AddComponent<StarterSettings>();
      Object& agePage = s.CreateObject("AgePage", &panel);
      Object& namePage = s.CreateObject("NamePage", &panel);
      namePage.SetActive(false);
      settings_->AgePage = &agePage;
      settings_->NamePage = &namePage;
      settings_->AgeField = &s.CreateObject("AgeField", &agePage).AddComponent<InputField>();
      settings_->NameField = &s.CreateObject("NameField", &namePage).AddComponent<InputField>();
      settings_->NextBtn = &s.CreateObject("NextBtn", &agePage);
      settings_->NextBtn2 = &s.CreateObject("NextBtn2", &namePage);
      Object& hint = s.CreateObject("Hint", &panel);
      hint.SetActive(false);
      settings_->HintText = &hint.AddComponent<Text>();
    });
    GetEngine().LoadScene(0);
    // One step lets the panel bring its buttons in line with the still empty fields.
    Step();
  }
  void Step() { GetEngine().Frame(0.02); }
  void Type(const Ref<InputField>& field, std::string_view text) { field.Get()->SetText(text); }
  // Looks at the object's own switch and not at its parents, so NextBtn2 can count as shown while
  // its page is hidden.
  bool Shown(const Ref<Object>& o) const { return o.Get()->ActiveSelf(); }
  bool NothingStored() {
    return !Plain().HasKey("FP") && !Plain().HasKey("Name") && !Plain().HasKey("Age");
  }

  StarterSettings* settings_ = nullptr;
};

TEST_F(StarterSettingsTest, TheControlsFollowTheTextsEveryPhysicsStep) {
  EXPECT_FALSE(Shown(settings_->NextBtn));
  Type(settings_->AgeField, "9");
  Step();
  EXPECT_TRUE(Shown(settings_->NextBtn));

  struct Case {
    const char* name;
    bool completes;
  };
  // Lengths of 3 to 15 pass, counted in UTF-16 units and not in bytes. The three accented letters
  // take 6 bytes but 3 units; "ab" and the emoji make 2 + 2 = 4; fourteen letters and the emoji
  // make 16, one too many.
  const Case cases[] = {
      {"ab", false},
      {"abc", true},
      {"abcdefghijklmno", true},
      {"abcdefghijklmnop", false},
      {"\xc3\xa9\xc3\xa9\xc3\xa9", true},         // three accented letters
      {"ab\xf0\x9f\x9a\x97", true},               // an emoji counts twice: 4 units
      {"abcdefghijklmn\xf0\x9f\x9a\x97", false},  // 16 units
  };
  for (const Case& c : cases) {
    Type(settings_->NameField, c.name);
    Step();
    EXPECT_EQ(Shown(settings_->NextBtn2), c.completes) << c.name;
  }
}

TEST_F(StarterSettingsTest, CompletingStoresTheProfileAndReloadsTheLobby) {
  Type(settings_->AgeField, "14");
  settings_->OnAgeNext();
  EXPECT_FALSE(Shown(settings_->AgePage));
  EXPECT_TRUE(Shown(settings_->NamePage));
  Type(settings_->NameField, "Racer");
  settings_->StartFn();
  EXPECT_EQ(settings_->User_Age, 14);
  EXPECT_EQ(settings_->FP, 1);
  EXPECT_EQ(Plain().GetInt("FP"), 1);
  EXPECT_EQ(Plain().GetString("Name"), "Racer");
  EXPECT_EQ(Plain().GetInt("Age"), 14);
  // The load is only requested at this point and waits for a later frame, so settings_ is still
  // valid for the checks above.
  EXPECT_TRUE(GetEngine().SceneLoadPending());
}

TEST_F(StarterSettingsTest, BadAgesAndNamesAreRefusedWithAHint) {
  // Only plain digits that fit an int pass: a trailing letter, a leading space, a sign and a
  // number that is too large are all refused.
  const char* badAges[] = {"", "abc", "12a", " 12", "-4", "99999999999"};
  for (const char* age : badAges) {
    Type(settings_->AgeField, age);
    Type(settings_->NameField, "Racer");
    // The name is valid here, so the refusal can come only from the age. StartFn checks the age
    // again and does not rely on OnAgeNext having done so.
    settings_->StartFn();
    EXPECT_TRUE(NothingStored()) << age;
    EXPECT_TRUE(Shown(settings_->AgePage)) << age;  // back to the age page
    settings_->OnAgeNext();
    EXPECT_FALSE(Shown(settings_->NamePage)) << age;
    EXPECT_TRUE(settings_->HintText.Get()->GetObject().ActiveSelf()) << age;
    EXPECT_FALSE(settings_->HintText.Get()->text.empty()) << age;
  }
  Type(settings_->AgeField, "20");
  // Now the age is good and the name, at 2 units, is one short of the minimum.
  Type(settings_->NameField, "Al");
  settings_->StartFn();
  EXPECT_TRUE(NothingStored());
  EXPECT_FALSE(GetEngine().SceneLoadPending());
}

TEST(AgeRuleTest, WholeNumbersInRangeParse) {
  EXPECT_EQ(StarterSettings::ParseAge("0"), 0);
  EXPECT_EQ(StarterSettings::ParseAge("2147483647"), 2147483647);
  // One above the largest 32-bit int gives no value; it neither wraps round nor is cut to the
  // limit.
  EXPECT_EQ(StarterSettings::ParseAge("2147483648"), std::nullopt);
  EXPECT_EQ(StarterSettings::ParseAge("7.5"), std::nullopt);
}

}  // namespace
}  // namespace gh::test
