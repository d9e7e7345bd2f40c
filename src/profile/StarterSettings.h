// The first-start panel: the player types an age, then a name, and completing it stores
// the profile ("FP", "Name", "Age" in PlainPrefs) and reloads the lobby. Input that is
// empty or not a whole number is refused with a hint on the panel; nothing is stored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace gh {

class InputField;
class Text;

class StarterSettings : public Component {
  GH_COMPONENT(StarterSettings)

 public:
  static constexpr std::string_view kFirstStartKey = "FP";
  static constexpr std::string_view kNameKey = "Name";
  static constexpr std::string_view kAgeKey = "Age";
  static constexpr int kDefaultAge = 3;  // what readers use while "Age" is absent
  static constexpr std::size_t kMinNameLength = 3;
  static constexpr std::size_t kMaxNameLength = 15;  // UTF-16 code units, both inclusive

  // --- the two inputs' current texts (taken from the fields every physics step)
  std::string AgeText;
  std::string NameText;
  int User_Age = 0;
  int FP = 0;
  Ref<Object> NextBtn;   // moves on from the age: shown while the age text is not empty
  Ref<Object> NextBtn2;  // completes the profile: shown while the name has 3..15 units

  // --- scene references of the two-step layout
  Ref<InputField> AgeField;
  Ref<InputField> NameField;
  Ref<Object> AgePage;
  Ref<Object> NamePage;
  Ref<Text> HintText;  // tells the player why the input was refused

  // Every physics step: the texts, then which control can be used.
  void FixedUpdate() override;

  // Bound to NextBtn: a valid age shows the name page; otherwise the hint.
  void OnAgeNext();
  // Bound to NextBtn2: parses the age, stores "FP" = 1, "Name", "Age", reloads "Lobby".
  // Refused (hint shown, nothing stored) when the age does not parse or the name length
  // is out of range.
  void StartFn();

  // --- the rules
  static std::optional<int> ParseAge(std::string_view text);
  static bool NameLengthOk(std::string_view name);

  static void Reflect(TypeBuilder<StarterSettings>& t) {
    t.Method("StartFn", &StarterSettings::StartFn)
        .Method("OnAgeNext", &StarterSettings::OnAgeNext)
        .Field("AgeText", &StarterSettings::AgeText)
        .Field("NameText", &StarterSettings::NameText)
        .Field("User_Age", &StarterSettings::User_Age)
        .Field("FP", &StarterSettings::FP)
        .Field("NextBtn", &StarterSettings::NextBtn)
        .Field("NextBtn2", &StarterSettings::NextBtn2);
  }

 private:
  void ReadInputs();
  void ShowHint(std::string_view hint);
};

}  // namespace gh
