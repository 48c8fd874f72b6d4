/*
 * Drives a text field through whole frames: typed text is queued on the input, a step hands it to
 * the focused field, and the field updates its own string and the label that shows it. Since text
 * lasts one frame, each check follows its own step.
 */
#include <gtest/gtest.h>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace {

TEST(InputField, TakesTypedTextByCharacterAndSubmitsOnReturn) {
  Harness h;
  GameObject* obj = GameObject::Create("Field");
  auto* field = obj->AddComponent<InputField>();
  field->textComponent = obj->AddComponent<Text>();
  // The steps share one field, so each starts from the text the last one left.
  field->characterLimit = 4;
  std::vector<std::string> submitted;
  field->onSubmit = [&](const std::string& t) { submitted.push_back(t); };
  struct Step {
    std::string typed;
    std::string text;
  } steps[] = {
      {"Zo\xc3\xab", "Zo\xc3\xab"},       // three characters, four bytes
      {"\b", "Zo"},                       // a backspace takes the whole character
      {"\t\x1b\x7f", "Zo"},               // control characters never get in
      {"\xe2\x82\xac\xe2\x82\xacx", "Zo\xe2\x82\xac\xe2\x82\xac"},  // the limit counts characters
      {"\b\b\b\b\b", ""},                 // more backspaces than text
      {"ab\ncd", "abcd"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.typed);
    Input::QueueText(s.typed);
    h.Step(1);
    EXPECT_EQ(field->text, s.text);
  }
  // Return submits what stood before it, "ab", and neither enters the text nor clears it, so "cd"
  // is added behind.
  EXPECT_EQ(submitted, (std::vector<std::string>{"ab"}));
  // Unfocused, typing goes elsewhere.
  field->isFocused = false;
  Input::QueueText("zz");
  h.Step(1);
  EXPECT_EQ(field->text, "abcd");
  EXPECT_EQ(Input::inputString, "zz");
  h.Step(1);
  EXPECT_EQ(Input::inputString, "");  // one frame's text only
}

TEST(InputField, ShowsThePlaceholderWhileEmpty) {
  Harness h;
  GameObject* obj = GameObject::Create("Field");
  auto* field = obj->AddComponent<InputField>();
  auto* text = obj->AddComponent<Text>();
  field->textComponent = text;
  field->placeholder = "type a name";
  field->isFocused = false;
  h.Step(1);
  // The label carries one extra space, before the placeholder but after real text.
  EXPECT_EQ(text->text, " type a name");
  EXPECT_EQ(text->color.a, field->placeholderColor.a);
  field->text = "Ada";
  h.Step(1);
  EXPECT_EQ(text->text, "Ada ");
}

}  // namespace
