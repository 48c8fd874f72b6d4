/*
 * Asks the player for a name and gives the answer to a callback. Ask stores the callback, prepares
 * the entry line and shows the panel; OK, submitting the line, or cancel leads to Finish, which
 * hides the panel and answers.
 */
#include "services/SignInPrompt.h"

#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

void SignInPrompt::Awake() {
  if (!Instance) Instance = this;
}

void SignInPrompt::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool SignInPrompt::IsOpen() const { return objPanel && objPanel->activeSelf(); }

void SignInPrompt::Ask(const std::string& suggested, std::function<void(std::optional<std::string>)> done,
                       const std::string& message) {
  if (done_) Finish(std::nullopt);
  done_ = std::move(done);
  if (field) {
    field->text = suggested;
    field->isFocused = true;
    field->onSubmit = [this](const std::string&) { OnClickBtn_Ok(); };
  }
  if (txMessage) txMessage->text = message;
  if (objPanel) objPanel->SetActive(true);
}

// The text is passed on unchecked, so an empty line gives an empty string, which the caller can
// tell from the nullopt of a cancel.
void SignInPrompt::OnClickBtn_Ok() { Finish(field ? field->text : std::string()); }

void SignInPrompt::OnClickBtn_Cancel() { Finish(std::nullopt); }

// Clears done_ before calling out, so a second press finds nothing to answer and the callback may
// call Ask again, for example with a message.
void SignInPrompt::Finish(std::optional<std::string> name) {
  if (objPanel) objPanel->SetActive(false);
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(std::move(name));
}
