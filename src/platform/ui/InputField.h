// A one-line text entry: typed characters (UTF-8) go in at the caret while it is active,
// limited by the character limit (in UTF-16 code units) and the content type; change and
// end-of-edit events. Shows its text (or the placeholder when empty) in its text component.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace gh {

class Text;

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

class InputField : public Selectable {
  GH_COMPONENT(InputField)

 public:
  int characterLimit = 0;  // 0: no limit
  ContentType contentType = ContentType::Standard;
  Ref<Text> textComponent;   // shows the text
  Ref<Graphic> placeholder;  // shown while the text is empty
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  // --- the text
  const std::string& GetText() const { return text_; }
  // Applies the content type and the limit, as typing would; raises onValueChanged on change.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);

  // --- editing
  bool IsFocused() const { return focused_; }
  void Select() override;
  // Starts typing into the field (the window shows the on-screen keyboard).
  void ActivateInputField();
  // Stops typing; raises onEndEdit when it was active.
  void DeactivateInputField();
  int CaretPosition() const { return caret_; }  // in code points
  void SetCaretPosition(int position);
  // Typed text at the caret; characters the content type or the limit refuse are dropped.
  void Insert(std::string_view utf8);
  void Backspace();
  void DeleteForward();
  void MoveCaret(int by);
  void MoveCaretToEnd();
  void MoveCaretToStart() { SetCaretPosition(0); }

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnDeselect() override;

  static void Reflect(TypeBuilder<InputField>& t) { t.Field("text", &InputField::GetText); }

 private:
  bool Accepts(const std::u32string& current, std::size_t position, char32_t c) const;
  std::u32string Filter(std::u32string_view input) const;
  void Replace(std::u32string text, bool notify);
  void UpdateLabel();

  std::string text_;
  int caret_ = 0;
  bool focused_ = false;
};

}  // namespace gh
