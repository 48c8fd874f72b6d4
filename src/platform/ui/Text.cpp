#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGeometry.h"

int Text::PixelSize() const {
  float perUnit = 1.f;
  if (auto* rt = GetComponent<RectTransform>()) {
    if (Canvas* c = rt->UpdateLayout()) perUnit = UiGeometry::BoxOf(*rt, *c).pxPerUnit;
  } else if (Canvas* c = Canvas::Of(gameObject)) {
    perUnit = c->scaleFactor();
  }
  return static_cast<int>(std::lround(static_cast<float>(fontSize) * perUnit));
}

Vector2 Text::PreferredSize() const {
  // Measured at a large size and scaled down, so rounding of small sizes does not show.
  const int px = 100;
  const Vector2 m = Renderer::MeasureText(text, px, bold);
  const float k = static_cast<float>(fontSize) / static_cast<float>(px);
  return {m.x * k, m.y * k};
}

namespace {

// Byte length of the UTF-8 sequence starting with `c` (1 for a stray byte).
size_t SeqLen(unsigned char c) { return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

// Whether a line may break after the code point starting at s[i]: CJK scripts break between
// any two characters.
bool IsCjkAt(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0xE0) return false;
  // U+2E80 and up (CJK radicals, kana, ideographs, Hangul, full-width forms) start at E2 BA 80.
  return c > 0xE2 || (i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0xBA);
}

// Marks that never begin a line in CJK text (closing brackets and punctuation, the long-vowel
// mark, small kana): they stay with the character before them.
bool NoLineStart(const std::string& s, size_t i, size_t n) {
  static const std::string kMarks =
      "、。，．！？：；）」』】〉》〕・ー…ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ";
  if (n == 1) return std::string_view(")!?.,:;").find(s[i]) != std::string_view::npos;
  const std::string_view c(s.data() + i, n);
  for (size_t k = 0; k < kMarks.size(); k += SeqLen(static_cast<unsigned char>(kMarks[k])))
    if (c == std::string_view(kMarks).substr(k, SeqLen(static_cast<unsigned char>(kMarks[k])))) return true;
  return false;
}

// Breaks one paragraph (no '\n') greedily so each line is at most `w` pixels wide.
void WrapParagraph(const std::string& para, int px, bool bold, float w, std::vector<std::string>& out) {
  // Units: words with their following space, or single CJK characters (with any closing mark
  // after them).
  std::vector<std::string> units;
  std::string cur;
  bool afterCjk = false;  // the last unit ended with a CJK character
  for (size_t i = 0; i < para.size();) {
    size_t n = std::min(SeqLen(static_cast<unsigned char>(para[i])), para.size() - i);
    bool cjk = IsCjkAt(para, i);
    if (cur.empty() && afterCjk && !units.empty() && NoLineStart(para, i, n)) {
      units.back().append(para, i, n);
      i += n;
      continue;
    }
    if (cjk && !cur.empty()) units.push_back(std::move(cur)), cur.clear();
    cur.append(para, i, n);
    i += n;
    if (cjk || cur.back() == ' ') {
      afterCjk = cjk;
      units.push_back(std::move(cur)), cur.clear();
    }
  }
  if (!cur.empty()) units.push_back(std::move(cur));
  std::string line;
  for (const std::string& u : units) {
    std::string trial = line + u;
    std::string shown = trial;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    if (!line.empty() && Renderer::MeasureText(shown, px, bold).x > w) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out.push_back(line);
      line = u;
    } else {
      line = std::move(trial);
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out.push_back(line);
}

std::string Wrapped(const std::string& text, int px, bool bold, float w) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    WrapParagraph(text.substr(start, end == std::string::npos ? std::string::npos : end - start), px, bold, w, lines);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) s += (i ? "\n" : "") + lines[i];
  return s;
}

}  // namespace

Text::Fitted Text::Fit(const std::string& text, bool bold, bool wrap, bool bestFit, float w, float h, int px, int minPx) {
  Fitted f{text, px};
  if (text.empty() || px < 1 || (!wrap && !bestFit)) return f;
  minPx = std::clamp(minPx, 1, px);
  for (int size = px;; ) {
    f.px = size;
    f.text = wrap ? Wrapped(text, size, bold, w) : text;
    if (!bestFit) return f;
    Vector2 m = Renderer::MeasureText(f.text, size, bold);
    if ((m.x <= w && m.y <= h) || size <= minPx) return f;
    // About 6 % a step: close enough to the largest size that fits, in a handful of tries.
    size = std::max(minPx, std::min(size - 1, static_cast<int>(static_cast<float>(size) * 0.94f)));
  }
}

Text::Fitted Text::FitTo(float w, float h, int px, int minPx) const {
  if (fitText_ != text || fitW_ != w || fitH_ != h || fitPx_ != px || fitMin_ != minPx) {
    fit_ = Fit(text, bold, wrap, bestFit, w, h, px, minPx);
    fitText_ = text;
    fitW_ = w;
    fitH_ = h;
    fitPx_ = px;
    fitMin_ = minPx;
  }
  return fit_;
}
