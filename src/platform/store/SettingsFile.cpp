#include "platform/store/SettingsFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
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
constexpr std::uint32_t kMaxPayload = kMaxFileSize - kHeaderSize;  // refused before allocating
constexpr int kTempAttempts = 100;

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

// Unique enough that a clash (and the retry O_EXCL forces) is rare.
std::string FreshTag() {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(static_cast<unsigned long long>(now) % 1000000007ull);
}

// The numbers n of the "<file>.bad-<n>" names in use, lowest first.
std::vector<long long> BadNumbers(const fs::path& file) {
  std::vector<long long> numbers;
  const std::string prefix = file.filename().string() + kBadSuffix;
  std::error_code ec;
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 15 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    numbers.push_back(std::stoll(digits));
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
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
  // No links, and no waiting on a FIFO: its kind is checked once it is open.
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    error = errno == ELOOP ? std::string("a link, not a file") : std::string("cannot open: ") + std::strerror(errno);
    return ReadResult::Unreadable;
  }
  struct stat st {};
  std::string bytes;
  if (::fstat(fd, &st) != 0) {
    error = std::string("cannot inspect: ") + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
  } else if (st.st_size > static_cast<off_t>(kMaxFileSize)) {
    error = "larger than " + std::to_string(kMaxFileSize) + " bytes";
  } else {
    // One byte more than its size tells a file that grows while it is read.
    bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = std::string("read error: ") + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    if (error.empty() && got > static_cast<std::size_t>(st.st_size)) error = "changed while being read";
  }
  ::close(fd);
  if (!error.empty()) return ReadResult::Unreadable;
  std::optional<Values> values = Decode(bytes, error);
  if (!values) return ReadResult::Unreadable;
  out = std::move(*values);
  return ReadResult::Ok;
}

bool WriteAtomically(const fs::path& file, const std::string& bytes, std::string& error, bool keepPrevious) {
  // A file Read would refuse must not replace one it reads.
  if (bytes.size() > kMaxFileSize)
    return error = std::to_string(bytes.size()) + " bytes, more than the " + std::to_string(kMaxFileSize) + " a store may hold", false;
  fs::path previous = WithSuffix(file, kPreviousSuffix);
  fs::path temp;
  int fd = -1;
  // A fresh name, created here and now: a link or file planted in the folder is never opened.
  for (int attempt = 0; fd < 0 && attempt < kTempAttempts; ++attempt) {
    temp = WithSuffix(file, std::string(kTempSuffix) + "-" + FreshTag());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return error = ErrnoText("cannot create", temp), false;
  auto fail = [&](const char* what) {
    error = ErrnoText(what, temp);
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());  // a full disk or a size limit leaves no partial file
    return false;
  };
  if (!WriteAll(fd, bytes)) return fail("cannot write");
  if (::fsync(fd) != 0) return fail("cannot sync");
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("cannot close");
  // A kill between the two renames leaves only the previous name, which the loader takes.
  if (keepPrevious && ::rename(file.c_str(), previous.c_str()) != 0 && errno != ENOENT)
    return fail("cannot keep the previous generation beside");
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot rename over the settings file");
  if (!SyncFolder(file.parent_path())) return error = ErrnoText("cannot sync", file.parent_path()), false;
  return true;
}

void RemoveStaleTemps(const fs::path& file) {
  const std::string prefix = file.filename().string() + kTempSuffix;
  std::error_code ec;
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) stale.push_back(it->path());
  }
  for (const fs::path& p : stale) ::unlink(p.c_str());  // a link goes, never what it points at
}

std::optional<fs::path> MoveAside(const fs::path& file) {
  std::vector<long long> used = BadNumbers(file);
  std::optional<fs::path> moved;
  const long long first = used.empty() ? 1 : used.back() + 1;
  for (long long n = first; n < first + 100; ++n) {
    fs::path bad = WithSuffix(file, kBadSuffix + std::to_string(n));
    // link() refuses an existing name, so an earlier bad copy is never replaced.
    if (::link(file.c_str(), bad.c_str()) == 0) {
      ::unlink(file.c_str());
      moved = bad;
      break;
    }
    if (errno == EEXIST) continue;
    // Folders without hard links (or a folder named like the file): a checked rename.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(bad, ec))) continue;
    if (::rename(file.c_str(), bad.c_str()) != 0) return std::nullopt;
    moved = bad;
    break;
  }
  if (!moved) {
    errno = EEXIST;
    return std::nullopt;
  }
  // The oldest go first; what was just moved is the newest.
  used = BadNumbers(file);
  for (std::size_t i = 0; i + kKeptBad < used.size(); ++i) {
    std::error_code ec;
    fs::remove_all(WithSuffix(file, kBadSuffix + std::to_string(used[i])), ec);
  }
  return moved;
}

bool SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace SettingsFile
