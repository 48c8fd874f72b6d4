// Text that wraps to its box and shrinks to fit, measured by the headless estimate.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"

namespace {

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(TextFit, AShortTextKeepsItsSizeAndALongOneShrinksJustEnough) {
  Text::Fitted same = Text::Fit("OK", true, false, true, 200.f, 40.f, 28, 8);
  EXPECT_EQ(same.px, 28);
  EXPECT_EQ(same.text, "OK");
  const std::string label = "Bewerte mich mit 5 Sternen";
  Text::Fitted f = Text::Fit(label, true, false, true, 200.f, 40.f, 28, 8);
  EXPECT_LT(f.px, 28);
  EXPECT_LE(Renderer::MeasureText(f.text, f.px, true).x, 200.f);
  // Not needlessly small: a size one step (about 6 %) up would overflow.
  EXPECT_GT(Renderer::MeasureText(label, static_cast<int>(f.px / 0.9f) + 1, true).x, 200.f);
}

TEST(TextFit, TheSmallestSizeIsAFloor) {
  Text::Fitted f = Text::Fit(std::string(400, 'W'), false, false, true, 50.f, 20.f, 30, 9);
  EXPECT_EQ(f.px, 9);
}

TEST(TextFit, WrappingBreaksAtSpacesAndBetweenCjkCharacters) {
  struct Case {
    const char* text;
    float width;
  };
  for (Case c : {Case{"I am working very hard to give you the best free game there is", 200.f},
                 Case{"私はあなたに最高の無料アプリを届けるために一生懸命働いているプログラマーです", 150.f},
                 Case{"One\nTwo words here that wrap", 120.f}}) {
    SCOPED_TRACE(c.text);
    Text::Fitted f = Text::Fit(c.text, false, true, false, c.width, 1000.f, 20, 8);
    EXPECT_EQ(f.px, 20);
    auto lines = Lines(f.text);
    EXPECT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& l : lines) {
      EXPECT_LE(Renderer::MeasureText(l, 20, false).x, c.width) << l;
      EXPECT_FALSE(l.empty());
      joined += l;
    }
    // Nothing lost but the spaces where lines broke.
    std::string plain = c.text;
    std::erase(plain, ' ');
    std::erase(plain, '\n');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, plain);
  }
}

TEST(TextFit, ClosingMarksInCjkTextNeverBeginALine) {
  // Every width from a few characters up: wherever the break falls, "！", "。", "ー" and a small
  // kana stay on the line of the character before them.
  const std::string text = "時間バーがなくなる前にクリアしよう。残った秒数はスコアに加算されるよ！ちょっと待ってね";
  for (float width = 60.f; width <= 260.f; width += 10.f) {
    SCOPED_TRACE(width);
    Text::Fitted f = Text::Fit(text, false, true, false, width, 1000.f, 20, 8);
    std::string joined;
    for (const std::string& l : Lines(f.text)) {
      ASSERT_FALSE(l.empty());
      for (const char* mark : {"！", "。", "ー", "ょ", "っ"}) EXPECT_NE(l.rfind(mark, 0), 0u) << l;
      EXPECT_LE(Renderer::MeasureText(l, 20, false).x, width) << l;
      joined += l;
    }
    EXPECT_EQ(joined, text);
  }
}

TEST(TextFit, WrappedTextShrinksUntilItsLinesFitTheHeight) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word ";
  Text::Fitted f = Text::Fit(words, false, true, true, 300.f, 150.f, 30, 6);
  Vector2 m = Renderer::MeasureText(f.text, f.px, false);
  EXPECT_LT(f.px, 30);
  EXPECT_LE(m.x, 300.f);
  EXPECT_LE(m.y, 150.f);
}

}  // namespace
