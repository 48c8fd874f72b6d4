#pragma once
// Our sign-in screen for a service that needs a player name: a line to type the name in, OK
// and cancel. Cancel (or the back key) gives no name.
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

class InputField;
class Text;

class SignInPrompt : public Component {
 public:
  inline static SignInPrompt* Instance = nullptr;
  /// The panel shown while asking, its entry line and the line under it (why a name failed).
  Ref<GameObject> objPanel;
  Ref<InputField> field;
  Ref<Text> txMessage;

  void Awake() override;
  void OnDestroy() override;

  /// Opens the prompt with `suggested` filled in; `done` gets the name, or nullopt when the
  /// player gives up. A prompt still open gives up its earlier question.
  void Ask(const std::string& suggested, std::function<void(std::optional<std::string>)> done,
           const std::string& message = "");
  bool IsOpen() const;
  void OnClickBtn_Ok();
  void OnClickBtn_Cancel();

 private:
  void Finish(std::optional<std::string> name);
  std::function<void(std::optional<std::string>)> done_;
};
