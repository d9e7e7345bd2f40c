/*
 * Runs a two-step form: each physics step copies the fields' texts and shows or hides the two
 * buttons, while the button handlers read the fields again and make the full checks. StartFn
 * writes the profile only after both age and name pass, then loads the lobby.
 */
#include "profile/StarterSettings.h"

#include <charconv>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/prefs/PlainPrefs.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "profile/ProfileContext.h"

namespace gh {

namespace {

// Acts only on a change of state, since FixedUpdate comes here every physics step; an empty
// reference is ignored.
void Show(const Ref<Object>& object, bool shown) {
  if (Object* o = object.Get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}

}  // namespace

std::optional<int> StarterSettings::ParseAge(std::string_view text) {
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // from_chars skips no leading space or plus sign, and `end != last` refuses trailing text: "12"
  // gives 12, while " 12", "+12", "12a" and "-1" give nothing. A number too large for int sets the
  // error and is refused as well.
  if (text.empty() || error != std::errc() || end != last || value < 0) return std::nullopt;
  return value;
}

bool StarterSettings::NameLengthOk(std::string_view name) {
  // Counted in UTF-16 units, not bytes: an accented letter such as "é" in its single-code-point
  // form counts one, an emoji outside the basic plane two.
  const std::size_t units = utf8::Utf16Length(name);
  return units >= kMinNameLength && units <= kMaxNameLength;
}

void StarterSettings::ReadInputs() {
  if (const InputField* age = AgeField.Get()) AgeText = age->GetText();
  if (const InputField* name = NameField.Get()) NameText = name->GetText();
}

void StarterSettings::FixedUpdate() {
  ReadInputs();
  Show(NextBtn, !AgeText.empty());
  Show(NextBtn2, NameLengthOk(NameText));
}

void StarterSettings::ShowHint(std::string_view hint) {
  Log::Info("first start: ", hint);
  if (Text* text = HintText.Get()) {
    text->text = std::string(hint);
    if (!text->GetObject().ActiveSelf()) text->GetObject().SetActive(true);
  }
}

void StarterSettings::OnAgeNext() {
  ReadInputs();
  if (!ParseAge(AgeText)) {
    ShowHint("Please enter your age as a whole number.");
    return;
  }
  if (Text* text = HintText.Get()) text->GetObject().SetActive(false);
  Show(AgePage, false);
  Show(NamePage, true);
}

void StarterSettings::StartFn() {
  ReadInputs();
  // Parsed again because the age text is read afresh here; a bad value sends the player back to
  // the age page.
  const std::optional<int> age = ParseAge(AgeText);
  if (!age) {
    ShowHint("Please enter your age as a whole number.");
    Show(NamePage, false);
    Show(AgePage, true);
    return;
  }
  if (!NameLengthOk(NameText)) {
    ShowHint("Your name needs 3 to 15 characters.");
    return;
  }
  User_Age = *age;
  PlainPrefs& prefs = ProfileContext::Of(GetEngine()).Plain();
  FP = 1;
  prefs.SetInt(kFirstStartKey, 1);
  prefs.SetString(kNameKey, NameText);
  prefs.SetInt(kAgeKey, User_Age);
  GetEngine().LoadScene("Lobby");
}

}  // namespace gh
