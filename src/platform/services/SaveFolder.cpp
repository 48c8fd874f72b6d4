/*
 * Stores each saved game as one file: a magic line, a line of JSON, then the contents and the
 * cover as raw bytes. List, Read, Write and Remove open the folder first and work relative to that
 * descriptor. Reading goes through ReadAt, which bounds the file and hands it to Decode; List and
 * Remove walk the folder with EachSave, and Open picks from List. Write fills a hidden temporary
 * file and renames it into place. A game is identified by the name in its header, so several files
 * may carry one name.
 */
#include "platform/services/SaveFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/engine/Log.h"

using games::Status;

namespace {

constexpr char kMagic[] = "LUSTRANE-SAVE 1\n";
// Leaves out the closing NUL: the array has 17 bytes, the file gets 16.
constexpr size_t kMagicLen = sizeof(kMagic) - 1;
constexpr char kExt[] = ".lsave";
constexpr long kMaxHeaderBytes = 64 << 10;

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Closes a descriptor on every path out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

Status FromErrno(int e) {
  if (e == ENOENT || e == ENOTDIR) return Status::FolderMissing;
  return Status::WriteFailed;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    // A write may take fewer bytes than asked: of 100 it may take 60, and the loop goes on with
    // the other 40.
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

std::string FreshSuffix() {
  static std::mt19937_64 gen{std::random_device{}()};
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(gen()));
  return buf;
}

}  // namespace

// An accepted name is one plain path component: no slash, and no leading dot, which rules out "."
// and ".." and keeps saves apart from the temporary files. Write builds the file name straight
// from it.
bool SaveFolder::NameFits(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
           c == '-' || c == '.';
  });
}

SaveFolder::SaveFolder(std::filesystem::path folder, bool create) : folder_(std::move(folder)), create_(create) {}

Status SaveFolder::OpenDir(int& fd) {
  if (create_) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
  }
  fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    Log::Warn("saved games: folder " + folder_.string() + ": " + std::strerror(errno));
    return errno == ENOENT || errno == ENOTDIR ? Status::FolderMissing : Status::ReadFailed;
  }
  return Status::Success;
}

Status SaveFolder::ReadAt(int dir, const std::string& file, Version& out, bool withContents) {
  // Handles do not go through NameFits, so this check keeps the read inside the folder and away
  // from hidden temporary files.
  if (file.find('/') != std::string::npos || file.empty() || file[0] == '.') return Status::NotFound;
  Fd f;
  // Never through a symlink, never blocking on a fifo.
  f.fd = ::openat(dir, file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (f.fd < 0) {
    if (errno == ELOOP) Log::Warn("saved games: " + file + " is a symlink; not followed");
    return errno == ENOENT ? Status::NotFound : Status::ReadFailed;
  }
  struct stat st {};
  // Asks the descriptor already open, so type and size are those of the very file read below.
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return Status::ReadFailed;
  if (st.st_size > kMaxFileBytes) {
    Log::Warn("saved games: " + file + " is " + std::to_string(st.st_size) + " bytes; not a saved game of ours");
    return Status::TooLarge;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t r = ::read(f.fd, bytes.data() + got, bytes.size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  if (got != bytes.size()) return Status::ReadFailed;
  // Stays as the reason when Decode returns without setting one, as it does for a wrong magic
  // line.
  std::string why = "not a saved game of ours";
  if (Status d = Decode(bytes, file, out, withContents, &why); d != Status::Success) {
    Log::Warn("saved games: " + file + " is damaged (" + why + ")");
    return d;
  }
  return Status::Success;
}

Status SaveFolder::Decode(const std::vector<uint8_t>& bytes, const std::string& handle, Version& out,
                          bool withContents, std::string* why) {
  if (static_cast<int64_t>(bytes.size()) > kMaxFileBytes) return Status::TooLarge;
  if (bytes.size() < kMagicLen || std::memcmp(bytes.data(), kMagic, kMagicLen) != 0) {
    return Status::DamagedData;
  }
  // After the magic line: one line of JSON saying what follows, then the contents and the cover.
  const auto headerEnd = std::find(bytes.begin() + kMagicLen, bytes.end(), static_cast<uint8_t>('\n'));
  // The JSON calls throw on broken text and on missing or wrongly typed fields; like the throws
  // written out here, they end in DamagedData with `out` untouched.
  try {
    if (headerEnd == bytes.end() || headerEnd - bytes.begin() > kMaxHeaderBytes) throw std::runtime_error("no header");
    nlohmann::json j = nlohmann::json::parse(bytes.begin() + kMagicLen, headerEnd);
    if (!j.is_object()) throw std::runtime_error("not a record");
    Version v;
    v.meta.name = j.at("name").get<std::string>();
    v.meta.description = j.at("description").get<std::string>();
    v.meta.playedMillis = j.at("played_ms").get<int64_t>();
    v.meta.writtenAt = j.at("written_at").get<int64_t>();
    const int64_t dataBytes = j.at("data_bytes").get<int64_t>();
    const int64_t coverBytes = j.at("cover_bytes").get<int64_t>();
    const int64_t rest = bytes.end() - headerEnd - 1;
    // Subtracting avoids the overflow that adding two huge lengths could cause. With data_bytes
    // 100 and cover_bytes 20, exactly 120 bytes must follow; if only 110 are there, 10 are left
    // for the cover and the file is refused.
    if (dataBytes < 0 || coverBytes < 0 || dataBytes > rest || coverBytes != rest - dataBytes)
      throw std::runtime_error("length does not match (cut short?)");
    if (!NameFits(v.meta.name) || v.meta.playedMillis < 0) throw std::runtime_error("bad name or play time");
    v.meta.coverBytes = coverBytes;
    v.meta.handle = handle;
    if (withContents) {
      auto data = headerEnd + 1;
      v.contents.assign(data, data + dataBytes);
      v.cover.assign(data + dataBytes, bytes.end());
    }
    out = std::move(v);
  } catch (const std::exception& e) {
    if (why) *why = e.what();
    return Status::DamagedData;
  }
  return Status::Success;
}

// Bytes in the name or description that are not valid UTF-8 are replaced instead of making dump()
// throw. Both lengths come from the vectors, so v.meta.coverBytes is ignored.
std::vector<uint8_t> SaveFolder::Encode(const Version& v) {
  const nlohmann::json header = {{"name", v.meta.name},
                                 {"description", v.meta.description},
                                 {"played_ms", v.meta.playedMillis},
                                 {"written_at", v.meta.writtenAt},
                                 {"data_bytes", v.contents.size()},
                                 {"cover_bytes", v.cover.size()}};
  // dump() escapes control characters, so the header stays one line.
  const std::string line = header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string file;
  file.reserve(kMagicLen + line.size() + v.contents.size() + v.cover.size());
  file.append(kMagic, kMagicLen);
  file += line;
  file.append(reinterpret_cast<const char*>(v.contents.data()), v.contents.size());
  file.append(reinterpret_cast<const char*>(v.cover.data()), v.cover.size());
  std::vector<uint8_t> bytes(file.begin(), file.end());
  return bytes;
}

Status SaveFolder::EachSave(int dir, const std::function<void(const std::string& file, const Version& v)>& each) {
  // closedir closes the descriptor it was given, so it gets a duplicate and the caller keeps
  // `dir`. Both share one read position, so a second walk needs the folder opened anew.
  int walk = ::dup(dir);
  DIR* d = walk >= 0 ? ::fdopendir(walk) : nullptr;
  if (!d) {
    if (walk >= 0) ::close(walk);
    return Status::ReadFailed;
  }
  while (dirent* e = ::readdir(d)) {
    std::string file = e->d_name;
    if (file.empty() || file[0] == '.' || !EndsWith(file, kExt)) continue;
    Version v;
    // A file that cannot be read or decoded is passed over, so one bad file does not hide the
    // others.
    if (ReadAt(dir, file, v, false) == Status::Success) each(file, v);
  }
  ::closedir(d);
  return Status::Success;
}

Status SaveFolder::List(std::vector<games::SavedGameMeta>& out) {
  out.clear();
  Fd dir;
  if (Status s = OpenDir(dir.fd); s != Status::Success) return s;
  std::map<std::string, games::SavedGameMeta> best;
  // Of two files with one name, 90000 ms played beats 60000 ms even when the latter was written
  // later. The handle settles full ties, so the order readdir returns cannot change the result.
  auto wins = [](const games::SavedGameMeta& a, const games::SavedGameMeta& b) {
    if (a.playedMillis != b.playedMillis) return a.playedMillis > b.playedMillis;
    if (a.writtenAt != b.writtenAt) return a.writtenAt > b.writtenAt;
    return a.handle < b.handle;
  };
  Status walked = EachSave(dir.fd, [&](const std::string&, const Version& v) {
    auto it = best.find(v.meta.name);
    if (it == best.end() || wins(v.meta, it->second)) best[v.meta.name] = v.meta;
  });
  if (walked != Status::Success) return walked;
  for (auto& [name, meta] : best) out.push_back(meta);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.writtenAt != b.writtenAt ? a.writtenAt > b.writtenAt : a.name < b.name;
  });
  return Status::Success;
}

Status SaveFolder::Open(const std::string& name, games::SavedGameMeta& out) {
  if (!NameFits(name)) return Status::BadName;
  std::vector<games::SavedGameMeta> all;
  if (Status s = List(all); s != Status::Success) return s;
  for (const auto& m : all)
    if (m.name == name) {
      out = m;
      return Status::Success;
    }
  // A name without a save is no error: the caller gets an empty record whose handle is the file
  // Write would create, and reading it before then gives NotFound.
  out = {};
  out.name = name;
  out.handle = name + kExt;
  return Status::Success;
}

Status SaveFolder::Read(const std::string& handle, Version& out) {
  Fd dir;
  if (Status s = OpenDir(dir.fd); s != Status::Success) return s;
  return ReadAt(dir.fd, handle, out, true);
}

Status SaveFolder::Write(const Version& v, games::SavedGameMeta& written) {
  if (!NameFits(v.meta.name)) return Status::BadName;
  Fd dir;
  if (Status s = OpenDir(dir.fd); s != Status::Success) return s;
  const std::vector<uint8_t> bytes = Encode(v);
  if (static_cast<int64_t>(bytes.size()) > kMaxFileBytes) return Status::TooLarge;

  const std::string final = v.meta.name + kExt;
  const std::string temp = "." + v.meta.name + ".tmp-" + FreshSuffix();
  Fd f;
  // O_EXCL makes the open fail on a name already taken rather than share another writer's file;
  // the leading dot hides the file from EachSave until the rename.
  f.fd = ::openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (f.fd < 0) {
    int e = errno;
    Log::Warn("saved games: cannot write in " + folder_.string() + ": " + std::strerror(e));
    return FromErrno(e);
  }
  // The data is synced to disk before the rename, so after a power cut the final name does not
  // stand for a half-written file.
  bool ok = true;
  int err = 0;
  if (injectWriteError != 0) {
    err = injectWriteError;
    injectWriteError = 0;
    ok = false;
  } else if (!WriteAll(f.fd, bytes.data(), bytes.size()) || ::fsync(f.fd) != 0) {
    err = errno;
    ok = false;
  }
  if (::close(f.fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  // Cleared even when close failed, or the destructor would close the same number a second time.
  f.fd = -1;
  // rename replaces whatever the final name is (a symlink included) without following it.
  if (ok && ::renameat(dir.fd, temp.c_str(), dir.fd, final.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlinkat(dir.fd, temp.c_str(), 0);
    Log::Warn("saved games: writing " + final + " failed: " + std::strerror(err) + "; the earlier save stays");
    return Status::WriteFailed;
  }
  ::fsync(dir.fd);
  written = v.meta;
  written.coverBytes = static_cast<int64_t>(v.cover.size());
  written.handle = final;
  return Status::Success;
}

Status SaveFolder::Remove(const std::string& name) {
  if (!NameFits(name)) return Status::BadName;
  // File names are gathered first and unlinked after the walk. Every readable file with this name
  // in its header goes, since a copy left behind would show up in List again; damaged files are
  // not matched.
  std::vector<std::string> files;
  Fd dir;
  if (Status s = OpenDir(dir.fd); s != Status::Success) return s;
  Status walked = EachSave(dir.fd, [&](const std::string& file, const Version& v) {
    if (v.meta.name == name) files.push_back(file);
  });
  if (walked != Status::Success) return walked;
  if (files.empty()) return Status::NotFound;
  for (const auto& file : files)
    if (::unlinkat(dir.fd, file.c_str(), 0) != 0) return Status::WriteFailed;
  ::fsync(dir.fd);
  return Status::Success;
}
