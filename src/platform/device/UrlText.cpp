/*
 * Percent-encodes text byte by byte, so a UTF-8 character becomes one escape per byte. The three
 * public functions share Percent and Alnum and differ in which characters they keep.
 */
#include "platform/device/UrlText.h"

#include <cctype>
#include <cstring>

namespace UrlText {
namespace {

// The high four bits come first: 0xE9 gives digits 14 and 9, so "%E9".
void Percent(std::string& out, unsigned char c) {
  static const char* hex = "0123456789ABCDEF";
  out += '%';
  out += hex[c >> 4];
  out += hex[c & 15];
}

bool Alnum(unsigned char c) { return c < 0x80 && std::isalnum(c); }
bool Hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string FormEscape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // The test for zero is needed because strchr also finds the terminating null.
    if (Alnum(c) || (c && std::strchr("-_.*", c)))
      out += static_cast<char>(c);
    else if (c == ' ')
      out += '+';
    else
      Percent(out, c);
  }
  return out;
}

std::string EscapeUrl(const std::string& url) {
  std::string out;
  for (size_t i = 0; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    bool keep = Alnum(c) || (c && std::strchr("-._~:/?#[]@!$&'()*+,;=", c));
    // An existing escape is not encoded twice: "%41" stays, while "100%" becomes "100%25".
    if (c == '%' && i + 2 < url.size() && Hex(url[i + 1]) && Hex(url[i + 2])) keep = true;
    if (keep)
      out += static_cast<char>(c);
    else
      Percent(out, c);
  }
  return out;
}

std::string EscapeMailAddress(const std::string& address) {
  std::string out;
  for (unsigned char c : address) {
    if (Alnum(c) || (c && std::strchr("@._+-~", c)))
      out += static_cast<char>(c);
    else
      Percent(out, c);
  }
  return out;
}

}  // namespace UrlText
