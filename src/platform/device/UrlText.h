#pragma once
// Text made safe for addresses handed to the URL opener.
#include <string>

namespace UrlText {
/// Percent-encodes as a web form does (UTF-8 bytes; letters, digits and "-_.*" stay, a space
/// becomes "+", everything else "%XX" in capitals).
std::string FormEscape(const std::string& text);
/// Percent-encodes what may not stand in an address as it is (spaces, quotes, angle brackets,
/// control and non-ASCII bytes, "%" not starting an escape), keeping the characters that give
/// an address its parts (":/?#[]@!$&'()*+,;=" and the unreserved ones).
std::string EscapeUrl(const std::string& url);
/// Percent-encodes everything of an e-mail address but letters, digits, "@" and "._+-~", so the
/// address cannot bring headers ("?", "&") or further recipients (",") of its own into a
/// "mailto:" address.
std::string EscapeMailAddress(const std::string& address);
}  // namespace UrlText
