/*
 * Reads, changes and rewrites one JSON list of reminders while holding an exclusive lock on a
 * separate lock file. Load, Update and TakeDue each take the lock first and go through Read and
 * Parse; the two that change the list hand Encode's text to the atomic writer before the lock is
 * dropped. The list is kept sorted by due time, which TakeDue depends on to split due entries from
 * later ones.
 */
#include "platform/services/ReminderFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/store/SettingsFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Holds an exclusive lock on the folder's lock file for its lifetime.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& file) {
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Waits here until another holder lets go; a failed open and a failed lock both leave -1,
    // which ok() reports.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

std::vector<Reminder> Parse(const std::string& text, const fs::path& file) {
  std::vector<Reminder> out;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("reminders") || !doc["reminders"].is_array()) {
    Log::Warn("reminders: " + file.string() + " does not read; no reminder kept");
    return out;
  }
  for (const json& e : doc["reminders"]) {
    // at() throws on a missing field and get() on a wrong type, which costs this entry only;
    // ticker, icon and sound may be absent.
    try {
      Reminder r;
      r.id = e.at("id").get<int>();
      r.due = e.at("due").get<int64_t>();
      r.title = e.at("title").get<std::string>();
      r.message = e.at("message").get<std::string>();
      r.ticker = e.value("ticker", std::string());
      r.icon = e.value("icon", std::string());
      r.sound = e.value("sound", true);
      out.push_back(std::move(r));
    } catch (const json::exception&) {
      Log::Warn("reminders: an entry of " + file.string() + " does not read; left out");
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const Reminder& a, const Reminder& b) { return a.due < b.due; });
  return out;
}

std::vector<Reminder> Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), file);
}

std::string Encode(const std::vector<Reminder>& list) {
  json arr = json::array();
  for (const Reminder& r : list)
    arr.push_back({{"id", r.id}, {"due", r.due}, {"title", r.title}, {"message", r.message},
                   {"ticker", r.ticker}, {"icon", r.icon}, {"sound", r.sound}});
  return json{{"reminders", arr}}.dump(1) + "\n";
}
}  // namespace

ReminderFile::ReminderFile(fs::path dataDir) : dir_(std::move(dataDir)), file_(dir_ / kFileName) {}

std::vector<Reminder> ReminderFile::Load() const {
  FolderLock lock(dir_ / "reminders.lock");
  return Read(file_);
}

bool ReminderFile::Update(const std::function<void(std::vector<Reminder>&)>& change) const {
  FolderLock lock(dir_ / "reminders.lock");
  if (!lock.ok()) {
    Log::Warn("reminders: cannot lock " + (dir_ / "reminders.lock").string());
    return false;
  }
  std::vector<Reminder> list = Read(file_);
  // Runs with the lock held, so `change` must not call Load, Update or TakeDue on the same folder:
  // flock on a second descriptor would wait for this one for ever.
  change(list);
  std::stable_sort(list.begin(), list.end(), [](const Reminder& a, const Reminder& b) { return a.due < b.due; });
  std::string error;
  if (!SettingsFile::WriteAtomically(file_, Encode(list), error)) {
    Log::Warn("reminders: " + error);
    return false;
  }
  return true;
}

int ReminderFile::TakeDue(int64_t now, const std::function<bool(const Reminder&)>& show) const {
  int dropped = 0;
  FolderLock lock(dir_ / "reminders.lock");
  if (!lock.ok()) return 0;
  std::vector<Reminder> list = Read(file_);
  // With due times 100, 200 and 300 and `now` 200, `end` points at 300, show gets 200, and success
  // drops two. When show fails the file is left alone, so all three are there for the next call.
  auto end = std::find_if(list.begin(), list.end(), [&](const Reminder& r) { return r.due > now; });
  if (end == list.begin() || !show(*(end - 1))) return 0;
  dropped = static_cast<int>(end - list.begin());
  list.erase(list.begin(), end);
  std::string error;
  if (!SettingsFile::WriteAtomically(file_, Encode(list), error)) Log::Warn("reminders: " + error);
  return dropped;
}
