/*
 * Edits a UTF-8 string from the frame's typed characters and mirrors it into a Text. Update
 * applies the edits while focused and always ends in Show, so a change made to the string from
 * outside appears at the next Update.
 */
#include "platform/ui/InputField.h"

#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

namespace {
// Such bytes have the form 10xxxxxx: "é" is 0xC3 0xA9, and only 0xA9 matches.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }
}  // namespace

size_t InputField::CharacterCount() const {
  size_t n = 0;
  for (char c : text) n += IsContinuation(c) ? 0 : 1;
  return n;
}

void InputField::OnEnable() {
  blink_ = 0.f;
  Show();
}

void InputField::Update() {
  blink_ += Time::unscaledDeltaTime;
  if (isFocused) {
    const std::string& typed = Input::inputString;
    for (size_t i = 0; i < typed.size(); ++i) {
      const char c = typed[i];
      if (c == '\b') {
        while (!text.empty() && IsContinuation(text.back())) text.pop_back();
        if (!text.empty()) text.pop_back();
      } else if (c == '\n' || c == '\r') {
        if (onSubmit) onSubmit(text);
      } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
        // Tabs, escapes and the like have no place in a one-line name.
      } else {
        // Copy one whole UTF-8 character, if there is room for it.
        size_t len = 1;
        while (i + len < typed.size() && IsContinuation(typed[i + len])) ++len;
        // A character over the limit is dropped whole: the index still skips its bytes, so none is
        // read as a new character.
        if (CharacterCount() < characterLimit) text.append(typed, i, len);
        i += len - 1;
      }
    }
  }
  Show();
}

void InputField::Show() {
  Text* t = textComponent.get();
  if (!t) return;
  // The parity flips every half second: caret on from 0 to 0.5, off until 1.0.
  const bool caret = isFocused && static_cast<int>(blink_ * 2.f) % 2 == 0;
  if (text.empty() && !placeholder.empty()) {
    t->text = (caret ? "|" : " ") + placeholder;
    t->color = placeholderColor;
  } else {
    t->text = text + (caret ? "|" : " ");
    t->color = textColor;
  }
}
