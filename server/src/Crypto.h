// The few cryptographic pieces the service needs, from OpenSSL.
#pragma once

#include <optional>
#include <string>

namespace lserver {

std::string RandomToken();                 // 32 random bytes as 64 hex digits
std::string Sha256Hex(const std::string& data);
std::string Base64Encode(const std::string& bytes);
std::optional<std::string> Base64Decode(const std::string& text);  // nullopt when not base64

}  // namespace lserver
