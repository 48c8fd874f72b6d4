#include "platform/store/SettingsStore.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/store/SettingsFile.h"

namespace fs = std::filesystem;

namespace {

// Loads one generation; an unreadable file is moved aside (never left to be renamed over).
// stuck: unreadable and still in place.
SettingsFile::ReadResult LoadGeneration(const fs::path& file, SettingsFile::Values& out, bool& stuck) {
  std::string error;
  SettingsFile::ReadResult result = SettingsFile::Read(file, out, error);
  stuck = false;
  if (result != SettingsFile::ReadResult::Unreadable) return result;
  std::string line = "settings: " + file.string() + " is unreadable (" + error + ")";
  if (auto bad = SettingsFile::MoveAside(file)) {
    SettingsFile::SyncFolder(file.parent_path());
    Log::Error(line + ", moved to " + bad->string());
  } else {
    stuck = true;
    Log::Error(line + " and could not be moved aside: " + std::strerror(errno));
  }
  return result;
}

bool SameValue(const SettingsStore::Value& a, const SettingsStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

SettingsStore::SettingsStore(fs::path folder) : m_folder(std::move(folder)) {
  if (m_folder.empty()) return;
  // Past a file-size limit a write must fail (EFBIG) like on a full disk, not kill the game.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    Load();
  } catch (const std::exception& e) {
    m_values.clear();
    Log::Error("settings: cannot load " + m_folder.string() + " (" + e.what() + "), starting empty");
  }
  try {
    m_writer = std::thread([this] { WriterLoop(); });
  } catch (const std::system_error& e) {
    // Still durable, only slower: Hand() writes on the caller's thread.
    Log::Warn(std::string("settings: no background writer, writing in the frame: ") + e.what());
  }
}

SettingsStore::~SettingsStore() {
  if (m_folder.empty()) return;
  Save();
  if (m_writer.joinable()) {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_cv.notify_all();
    m_writer.join();
  }
  DrainLog();
}

fs::path SettingsStore::FilePath() const { return m_folder / SettingsFile::kFileName; }

void SettingsStore::Load() {
  std::error_code ec;
  fs::create_directories(m_folder, ec);
  if (ec) Log::Error("settings: cannot create " + m_folder.string() + ": " + ec.message());

  using SettingsFile::ReadResult;
  fs::path file = FilePath();
  fs::path previous = SettingsFile::WithSuffix(file, SettingsFile::kPreviousSuffix);
  SettingsFile::RemoveStaleTemps(file);
  Values newest, older;
  bool newestStuck = false, olderStuck = false;
  ReadResult newestRead = LoadGeneration(file, newest, newestStuck);
  // Checked even when the newest is fine: a bad previous file must be moved aside before
  // the next write-out renames over it.
  ReadResult olderRead = LoadGeneration(previous, older, olderStuck);
  // Junk left at the newest name is written over, never kept as the previous generation.
  m_newestIsJunk = newestStuck;
  if (newestRead == ReadResult::Ok) {
    m_values = std::move(newest);
  } else if (olderRead == ReadResult::Ok) {
    m_values = std::move(older);
    Changed();  // so the next write-out puts the newest name back
    Log::Warn("settings: loaded the previous generation " + previous.string());
  } else if (newestRead == ReadResult::Unreadable || olderRead == ReadResult::Unreadable) {
    Log::Error("settings: no readable generation in " + m_folder.string() + ", starting empty");
  }
}

int SettingsStore::GetInt(const std::string& key, int def) const {
  auto it = m_values.find(key);
  const int* v = it == m_values.end() ? nullptr : std::get_if<int>(&it->second);
  return v ? *v : def;
}

float SettingsStore::GetFloat(const std::string& key, float def) const {
  auto it = m_values.find(key);
  const float* v = it == m_values.end() ? nullptr : std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
  auto it = m_values.find(key);
  const std::string* v = it == m_values.end() ? nullptr : std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

void SettingsStore::SetInt(const std::string& key, int value) { Set(key, value); }
void SettingsStore::SetFloat(const std::string& key, float value) { Set(key, value); }
void SettingsStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void SettingsStore::Set(const std::string& key, Value value) {
  auto it = m_values.find(key);
  if (it != m_values.end() && SameValue(it->second, value)) return;  // no write for a no-op
  m_values.insert_or_assign(key, std::move(value));
  Changed();
}

bool SettingsStore::HasKey(const std::string& key) const { return m_values.contains(key); }

void SettingsStore::DeleteKey(const std::string& key) {
  if (m_values.erase(key) > 0) Changed();
}

void SettingsStore::DeleteAll() {
  if (m_values.empty()) return;
  m_values.clear();
  Changed();
}

bool SettingsStore::Save() {
  if (m_folder.empty()) return true;
  Flush();
  // Not yet handed, or handed and refused by the disk: write now.
  if (!IsWritten()) {
    Hand();
    Flush();
  }
  return IsWritten();
}

void SettingsStore::EndFrame() {
  const bool attention = m_attention.load(std::memory_order_acquire);
  if (!m_folder.empty() && m_changeSeq != m_handedSeq) Hand();
  // A write the disk refused is tried again now and then, not only when a value changes.
  else if (!m_folder.empty() && attention && WriteFailing() && m_now() >= m_nextRetry) {
    m_nextRetry = m_now() + kRetryEvery;
    Hand();
  }
  if (attention) DrainLog();
}

void SettingsStore::Flush() {
  if (m_writer.joinable()) {
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return !m_pending && !m_busy; });
  }
  DrainLog();
}

bool SettingsStore::WriteFailing() const {
  // A failing write-out always raises the flag (under the lock): a quiet store takes no lock.
  if (!m_attention.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(m_mutex);
  return m_failing;
}

std::uint64_t SettingsStore::WriteCount() const {
  std::lock_guard lock(m_mutex);
  return m_writeCount;
}

bool SettingsStore::IsWritten() const {
  std::lock_guard lock(m_mutex);
  return m_writtenSeq == m_changeSeq;
}

void SettingsStore::Hand() {
  Snapshot snapshot{m_changeSeq, m_values};  // copied outside the lock
  m_handedSeq = m_changeSeq;
  if (!m_writer.joinable()) {
    Write(snapshot);
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    m_pending = std::move(snapshot);
  }
  m_cv.notify_all();
}

void SettingsStore::WriterLoop() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_cv.wait(lock, [this] { return m_stop || m_pending; });
    if (!m_pending) return;  // stopping with nothing left
    Snapshot snapshot = std::move(*m_pending);
    m_pending.reset();
    m_busy = true;
    lock.unlock();
    Write(snapshot);
    lock.lock();
    m_busy = false;
    m_cv.notify_all();
  }
}

// Runs on the writer thread (or the owner's, without one); only touches shared state locked.
void SettingsStore::Write(const Snapshot& snapshot) {
  std::string error;
  bool ok = SettingsFile::WriteAtomically(FilePath(), SettingsFile::Encode(snapshot.values), error, !m_newestIsJunk);
  if (ok) m_newestIsJunk = false;
  std::lock_guard lock(m_mutex);
  if (ok) {
    if (m_failing) m_log.emplace_back(Log::Level::Info, "settings: write-out works again");
    m_failing = false;
    m_writtenSeq = std::max(m_writtenSeq, snapshot.seq);
    ++m_writeCount;
  } else {
    if (!m_failing)
      m_log.emplace_back(Log::Level::Error, "settings: write-out failed, values kept in memory: " + error);
    m_failing = true;
  }
  m_attention.store(m_failing || !m_log.empty(), std::memory_order_release);
}

void SettingsStore::DrainLog() {
  std::vector<std::pair<Log::Level, std::string>> lines;
  {
    std::lock_guard lock(m_mutex);
    lines.swap(m_log);
    m_attention.store(m_failing, std::memory_order_relaxed);
  }
  for (const auto& [level, line] : lines) Log::Write(level, line);
}
