#pragma once
// A one-line text entry: while focused it takes the frame's typed text, a backspace removes
// the last character, Return submits. Control characters never enter the text. It shows its
// text (or the placeholder, dimmed) in a Text with a blinking caret.
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Math.h"

class Text;

class InputField : public Component {
 public:
  /// UTF-8. Default "".
  std::string text;
  /// Most characters the text may hold. Default 24.
  size_t characterLimit = 24;
  /// Shown while the text is empty. Default "".
  std::string placeholder;
  /// Where the text is shown; colours of the text and placeholder.
  Ref<Text> textComponent;
  Color textColor = Color::White();
  Color placeholderColor{1.f, 1.f, 1.f, 0.45f};
  /// Called with the text when Return is pressed.
  std::function<void(const std::string&)> onSubmit;
  /// Takes typed text. Default on.
  bool isFocused = true;

  /// Characters (not bytes) in `text`.
  size_t CharacterCount() const;

  void OnEnable() override;
  void Update() override;

 private:
  void Show();
  float blink_ = 0.f;
};
