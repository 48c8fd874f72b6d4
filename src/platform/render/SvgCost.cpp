#include "platform/render/SvgCost.h"

namespace SvgCost {
namespace {
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

std::size_t Estimate(std::string_view svg) {
  // Counts high rather than low: digits in names and colours count too, and compact path
  // data ("M.5.5-1e2.3") splits as the rasteriser splits it.
  std::size_t elements = 0, numbers = 0;
  bool inNumber = false, dot = false;
  char prev = ' ';
  for (char c : svg) {
    if (prev == '<' && Letter(c)) ++elements;
    if (Digit(c)) {
      if (!inNumber) ++numbers, inNumber = true, dot = false;
    } else if (c == '.') {
      if (!inNumber || dot) ++numbers;  // ".5", and the second dot of "1.5.5"
      inNumber = true;
      dot = true;
    } else if (inNumber && (c == 'e' || c == 'E')) {
      dot = true;  // no fraction after an exponent
    } else if (!(inNumber && (c == '-' || c == '+') && (prev == 'e' || prev == 'E'))) {
      inNumber = false;
    }
    prev = c;
  }
  return elements + numbers / 2;
}

}  // namespace SvgCost
