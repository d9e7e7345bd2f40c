/*
 * Edits one line of text, stored as UTF-8 but decoded to code points for each change, so the caret
 * counts characters rather than bytes. Typed and assigned text both pass through Accepts, one
 * character at a time. A change then refreshes the label before listeners hear of it. Focus is
 * shared with UISystem: activation registers the field there, and deactivation withdraws it and
 * raises onEndEdit.
 */
#include "platform/ui/InputField.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace gh {
namespace {

std::u32string ToU32(std::string_view s) {
  return utf8::Decode(s);
}

std::string ToUtf8(const std::u32string& s) {
  return utf8::Encode(s);
}

std::size_t Utf16Length(const std::u32string& s) {
  std::size_t n = 0;
  for (char32_t c : s) n += utf8::Utf16Length(c);
  return n;
}

bool IsDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}
bool IsAsciiLetter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

}  // namespace

bool InputField::Accepts(const std::u32string& current, std::size_t pos, char32_t c) const {
  if (c == U'\n' || c == U'\r' || c == 0) return false;  // one line only
  if (c < 0x20 || c == 0x7F) return false;               // control characters
  // The limit counts UTF-16 units, so a character outside the basic plane costs two: with a limit
  // of 5 and 4 units used, it is refused while a plain letter still fits. Zero or less means no
  // limit.
  if (characterLimit > 0 &&
      Utf16Length(current) + utf8::Utf16Length(c) > static_cast<std::size_t>(characterLimit))
    return false;
  const bool hasMinus = !current.empty() && current.front() == U'-';
  switch (contentType) {
    case ContentType::Standard:
      return true;
    case ContentType::IntegerNumber:
      // Nothing may go in front of an existing minus, which keeps the sign first.
      if (IsDigit(c)) return !(hasMinus && pos == 0);
      return c == U'-' && pos == 0 && !hasMinus;
    case ContentType::DecimalNumber:
      if (IsDigit(c)) return !(hasMinus && pos == 0);
      if (c == U'-') return pos == 0 && !hasMinus;
      return c == U'.' && current.find(U'.') == std::u32string::npos && !(hasMinus && pos == 0);
    case ContentType::Alphanumeric:
      return IsDigit(c) || IsAsciiLetter(c);
  }
  return false;
}

std::u32string InputField::Filter(std::u32string_view input) const {
  std::u32string out;
  // Each character is judged against what has been kept so far, as if typed at the end: "1-2" in
  // an integer field becomes "12".
  for (char32_t c : input)
    if (Accepts(out, out.size(), c)) out.push_back(c);
  return out;
}

void InputField::SetText(std::string_view text) {
  Replace(Filter(ToU32(text)), true);
}
void InputField::SetTextWithoutNotify(std::string_view text) {
  Replace(Filter(ToU32(text)), false);
}

void InputField::Replace(std::u32string text, bool notify) {
  std::string encoded = ToUtf8(text);
  // The caret is brought into range even when the text turns out to be unchanged. A focused field
  // keeps its caret position where it can; an unfocused one puts it at the end.
  caret_ = std::clamp(caret_, 0, static_cast<int>(text.size()));
  if (!focused_) caret_ = static_cast<int>(text.size());
  if (encoded == text_) return;
  text_ = std::move(encoded);
  UpdateLabel();
  if (notify) onValueChanged.Raise(text_);
}

void InputField::Select() {
  Selectable::Select();
  ActivateInputField();
}

void InputField::ActivateInputField() {
  // A field already in focus stops here, so a click on it leaves the caret where it was.
  if (!IsUsable() || focused_) return;
  auto& ui = GetEngine().Require<UISystem>();
  if (ui.Selected() != this) ui.SetSelected(this);
  focused_ = true;
  MoveCaretToEnd();
  ui.SetFocusedField(this);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the calls below, so a nested deactivation returns at once and onEndEdit is
  // raised once per focus.
  focused_ = false;
  if (auto* ui = GetEngine().Find<UISystem>()) ui->ClearFocusedField(this);
  onEndEdit.Raise(text_);
}

void InputField::SetCaretPosition(int position) {
  // Positions run from 0 to the number of code points, the last being after the final character;
  // MoveCaret relies on this clamp at both ends.
  caret_ = std::clamp(position, 0, static_cast<int>(utf8::CodePointCount(text_)));
}

void InputField::MoveCaret(int by) {
  SetCaretPosition(caret_ + by);
}
void InputField::MoveCaretToEnd() {
  SetCaretPosition(static_cast<int>(utf8::CodePointCount(text_)));
}

// Refused characters are skipped and the rest still go in, with one change event for the whole
// string. In an integer field holding "12" with the caret at 1, typing "3x4" gives "1342" and
// leaves the caret at 3.
void InputField::Insert(std::string_view typed) {
  std::u32string current = ToU32(text_);
  std::size_t pos = std::min(static_cast<std::size_t>(std::max(caret_, 0)), current.size());
  bool changed = false;
  for (char32_t c : utf8::Decode(typed)) {
    if (!Accepts(current, pos, c)) continue;
    current.insert(current.begin() + static_cast<std::ptrdiff_t>(pos), c);
    ++pos;
    changed = true;
  }
  if (!changed) return;
  caret_ = static_cast<int>(pos);
  text_ = ToUtf8(current);
  UpdateLabel();
  onValueChanged.Raise(text_);
}

void InputField::Backspace() {
  if (caret_ <= 0) return;
  std::u32string current = ToU32(text_);
  const std::size_t pos = std::min(static_cast<std::size_t>(caret_), current.size());
  // Erases one whole code point, however many bytes it takes in text_.
  current.erase(pos - 1, 1);
  caret_ = static_cast<int>(pos - 1);
  text_ = ToUtf8(current);
  UpdateLabel();
  onValueChanged.Raise(text_);
}

void InputField::DeleteForward() {
  std::u32string current = ToU32(text_);
  const auto pos = static_cast<std::size_t>(std::max(caret_, 0));
  // Covers both an empty text and a caret at the end; otherwise the caret stays put as the
  // following text closes up.
  if (pos >= current.size()) return;
  current.erase(pos, 1);
  text_ = ToUtf8(current);
  UpdateLabel();
  onValueChanged.Raise(text_);
}

void InputField::UpdateLabel() {
  if (Text* label = textComponent.Get()) label->text = text_;
  // The placeholder shows only while the text is empty, focused or not.
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::Awake() {
  Selectable::Awake();
  UpdateLabel();
}

void InputField::OnDisable() {
  // Disabling a field in mid-edit ends the edit, so onEndEdit is still raised.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (data.button == MouseButton::Left) ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
}

}  // namespace gh
