#include "platform/store/SettingsFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

// Layout, all numbers little-endian:
//   magic[8] "SETS\r\n\x1a\n" | u32 version | u32 payload length | u32 CRC-32 of payload | payload
// payload: u32 count, then count entries of
//   u8 type (1 int, 2 float, 3 string) | u32 key length | key bytes | value
//   value: int → i32, float → u32 bit pattern, string → u32 length | bytes
// The line-ending and end-of-file bytes in the magic catch text-mode mangling.

namespace fs = std::filesystem;

namespace SettingsFile {
namespace {

constexpr std::array<char, 8> kMagic = {'S', 'E', 'T', 'S', '\r', '\n', '\x1a', '\n'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 20;
constexpr std::uint32_t kMaxPayload = 1u << 30;  // refuse absurd lengths before allocating
constexpr int kMaxBadNames = 10000;

enum Type : std::uint8_t { kInt = 1, kFloat = 2, kString = 3 };

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

std::uint32_t Crc32(const char* data, std::size_t size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i)
    c = kCrcTable[(c ^ static_cast<std::uint8_t>(data[i])) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

void PutBytes(std::string& out, const std::string& bytes) {
  PutU32(out, static_cast<std::uint32_t>(bytes.size()));
  out += bytes;
}

std::uint32_t GetU32At(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i)
    v |= std::uint32_t{static_cast<std::uint8_t>(in[at + i])} << (8 * i);
  return v;
}

// Reads the payload front to back; every read is bounds-checked.
struct Reader {
  const std::string& in;
  std::size_t at;
  bool ok = true;

  std::uint32_t U32() {
    if (!ok || in.size() - at < 4) return ok = false, 0;
    std::uint32_t v = GetU32At(in, at);
    at += 4;
    return v;
  }
  std::uint8_t U8() {
    if (!ok || in.size() - at < 1) return ok = false, 0;
    return static_cast<std::uint8_t>(in[at++]);
  }
  std::string Bytes() {
    std::uint32_t n = U32();
    if (!ok || in.size() - at < n) return ok = false, std::string();
    std::string s = in.substr(at, n);
    at += n;
    return s;
  }
};

std::string ErrnoText(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string Encode(const Values& values) {
  std::string payload;
  PutU32(payload, static_cast<std::uint32_t>(values.size()));
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) {
      payload.push_back(static_cast<char>(kInt));
      PutBytes(payload, key);
      PutU32(payload, static_cast<std::uint32_t>(*i));
    } else if (const float* f = std::get_if<float>(&value)) {
      payload.push_back(static_cast<char>(kFloat));
      PutBytes(payload, key);
      PutU32(payload, std::bit_cast<std::uint32_t>(*f));
    } else {
      payload.push_back(static_cast<char>(kString));
      PutBytes(payload, key);
      PutBytes(payload, std::get<std::string>(value));
    }
  }
  std::string file(kMagic.begin(), kMagic.end());
  PutU32(file, kVersion);
  PutU32(file, static_cast<std::uint32_t>(payload.size()));
  PutU32(file, Crc32(payload.data(), payload.size()));
  return file + payload;
}

std::optional<Values> Decode(const std::string& bytes, std::string& error) {
  if (bytes.size() < kHeaderSize) return error = "too short", std::nullopt;
  if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return error = "bad magic", std::nullopt;
  std::uint32_t version = GetU32At(bytes, 8);
  std::uint32_t length = GetU32At(bytes, 12);
  std::uint32_t crc = GetU32At(bytes, 16);
  if (version != kVersion) return error = "unknown format version " + std::to_string(version), std::nullopt;
  if (length > kMaxPayload || bytes.size() - kHeaderSize != length)
    return error = "length mismatch (truncated or padded)", std::nullopt;
  if (Crc32(bytes.data() + kHeaderSize, length) != crc) return error = "checksum mismatch", std::nullopt;

  Reader r{bytes, kHeaderSize};
  Values values;
  std::uint32_t count = r.U32();
  for (std::uint32_t n = 0; r.ok && n < count; ++n) {
    std::uint8_t type = r.U8();
    std::string key = r.Bytes();
    Value value;
    switch (type) {
      case kInt: value = static_cast<int>(r.U32()); break;
      case kFloat: value = std::bit_cast<float>(r.U32()); break;
      case kString: value = r.Bytes(); break;
      default: r.ok = false; break;
    }
    // Encode never repeats a key, so a repeat means the bytes are not ours.
    if (r.ok && !values.emplace(std::move(key), std::move(value)).second) r.ok = false;
  }
  if (!r.ok || r.at != bytes.size()) return error = "malformed entries", std::nullopt;
  return values;
}

ReadResult Read(const fs::path& file, Values& out, std::string& error) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) return ReadResult::Missing;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return ReadResult::Unreadable;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "read error";
    return ReadResult::Unreadable;
  }
  std::optional<Values> values = Decode(bytes, error);
  if (!values) return ReadResult::Unreadable;
  out = std::move(*values);
  return ReadResult::Ok;
}

bool WriteAtomically(const fs::path& file, const std::string& bytes, std::string& error) {
  fs::path temp = WithSuffix(file, kTempSuffix);
  fs::path previous = WithSuffix(file, kPreviousSuffix);

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return error = ErrnoText("cannot create", temp), false;
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    error = ErrnoText("cannot write", temp);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) return error = ErrnoText("cannot close", temp), false;
  // A kill between the two renames leaves only the previous name, which the loader takes.
  if (::rename(file.c_str(), previous.c_str()) != 0 && errno != ENOENT)
    return error = ErrnoText("cannot keep the previous generation", file), false;
  if (::rename(temp.c_str(), file.c_str()) != 0) return error = ErrnoText("cannot rename over", file), false;
  if (!SyncFolder(file.parent_path())) return error = ErrnoText("cannot sync", file.parent_path()), false;
  return true;
}

std::optional<fs::path> MoveAside(const fs::path& file) {
  for (int n = 1; n <= kMaxBadNames; ++n) {
    fs::path bad = WithSuffix(file, kBadSuffix + std::to_string(n));
    // link() refuses an existing name, so an earlier bad copy is never replaced.
    if (::link(file.c_str(), bad.c_str()) == 0) {
      ::unlink(file.c_str());
      return bad;
    }
    if (errno == EEXIST) continue;
    // Folders without hard links (or a folder named like the file): a checked rename.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(bad, ec))) continue;
    if (::rename(file.c_str(), bad.c_str()) == 0) return bad;
    return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

bool SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace SettingsFile
