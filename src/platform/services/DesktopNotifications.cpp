/*
 * Stores reminders in a file and sees that they are shown on time. Send and CancelAll change the
 * file; Send only sets dirty_, and the next Tick lets Flush rebuild the timer from the whole file,
 * so several requests between two ticks cost one rebuild. ShowDue runs once Now reaches nextDue_,
 * a cached time that must follow the file because Tick does not read it. The bus is opened on
 * first need, and when it fails the file still holds the schedule.
 */
#include "platform/services/DesktopNotifications.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/engine/Log.h"
#include "platform/services/SessionBus.h"

namespace fs = std::filesystem;

namespace {
constexpr int64_t kBusRetry = 60;  // seconds between attempts to reach a missing bus

std::string Hex32(uint32_t v) {
  char b[9];
  std::snprintf(b, sizeof b, "%08x", v);
  return b;
}

// The hash must come out the same in every run, which std::hash does not promise: the unit name
// built from it has to match files written by an earlier launch.
uint32_t Fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Gives 86399 as "1970-01-01 23:59:59 UTC". The suffix keeps systemd from reading the time in the
// local zone.
std::string CalendarUtc(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm u{};
  gmtime_r(&tt, &u);
  char b[64];
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S UTC", &u);
  return b;
}

// Writes beside the target and renames over it, so a reader finds the old text or the new, not
// half a file. The inner block closes the stream before the rename.
bool WriteText(const fs::path& file, const std::string& text) {
  fs::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings out a full disk while the old file is still in place.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  return !ec;
}
}  // namespace

// file_ is built from opt_, not from the moved parameter, so opt_ must stay declared before it.
DesktopNotifications::DesktopNotifications(Options options) : opt_(std::move(options)), file_(opt_.dataDir) {
  if (opt_.unitDir.empty()) opt_.unitDir = DefaultUnitDir();
  // Rounded up: a delay counted in whole seconds from a moment inside a second never ends
  // before its time (18:50:00, not 18:49:59).
  if (!opt_.now)
    opt_.now = [] {
      auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
      // 10.000001 s becomes 11, while exactly 10 s stays 10.
      return static_cast<int64_t>((us.count() + 999'999) / 1'000'000);
    };
  std::error_code ec;
  // Resolves links and dots so that different spellings of one folder share a timer.
  fs::path canonical = fs::weakly_canonical(opt_.dataDir, ec);
  unitName_ = "lustrane-reminders-" + Hex32(Fnv1a((ec ? opt_.dataDir : canonical).string()));
  RefreshNextDue();
}

DesktopNotifications::~DesktopNotifications() = default;

// An empty result means no unit folder; Flush and RemoveUnits check for it.
fs::path DesktopNotifications::DefaultUnitDir() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "systemd/user";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config/systemd/user";
  return {};
}

// The text a"b%c becomes "a\"b%%c", outer quotes included.
std::optional<std::string> DesktopNotifications::ExecQuote(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    // Without the cast, UTF-8 bytes could be negative where char is signed and be taken for
    // control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    if (c == '"' || c == '\\') out += '\\';
    if (c == '%' || c == '$') out += c;  // %% and $$ read back as one
    out += c;
  }
  return out + "\"";
}

// Keeps one connection once opened. After a failed attempt it returns null for kBusRetry seconds,
// so callers can ask each frame.
SessionBus* DesktopNotifications::Bus() {
  if (bus_) return bus_.get();
  if (Now() < busRetryAt_) return nullptr;
  std::string error;
  bus_ = SessionBus::Open(opt_.busAddress, error);
  if (!bus_) {
    busRetryAt_ = Now() + kBusRetry;
    if (!saidNoBus_) Log::Warn("reminders: " + error + "; the schedule is kept and due reminders show at the next launch");
    saidNoBus_ = true;
  }
  return bus_.get();
}

int DesktopNotifications::Send(const NotificationRequest& r) {
  Reminder rem;
  rem.id = r.id;
  rem.due = Now() + r.delaySeconds;
  rem.title = r.title;
  rem.message = r.message;
  rem.ticker = r.ticker;
  rem.sound = r.sound;
  rem.icon = r.largeIcon.empty() ? std::string() : opt_.icon;
  // A request with an id already kept replaces it, as a phone's facility does.
  bool ok = file_.Update([&](std::vector<Reminder>& list) {
    std::erase_if(list, [&](const Reminder& k) { return k.id == rem.id; });
    list.push_back(rem);
  });
  if (!ok) return -1;
  dirty_ = true;
  // Replacing the earliest reminder can leave this too early; ShowDue then finds the right time in
  // the file.
  nextDue_ = std::min(nextDue_, rem.due);
  return nextId_++;
}

void DesktopNotifications::CancelAll() {
  file_.Update([](std::vector<Reminder>& list) { list.clear(); });
  dirty_ = false;
  nextDue_ = INT64_MAX;
  RemoveUnits();
}

void DesktopNotifications::Tick() {
  if (dirty_) Flush();
  if (Now() >= nextDue_) ShowDue();
}

// Takes the front entry as the earliest, so it relies on Load giving the list in order of due
// time.
void DesktopNotifications::RefreshNextDue() {
  auto list = file_.Load();
  nextDue_ = list.empty() ? INT64_MAX : list.front().due;
}

bool DesktopNotifications::WriteUnits(const std::vector<Reminder>& future) {
  auto tool = ExecQuote(opt_.remindTool.string());
  auto data = ExecQuote(opt_.dataDir.string());
  if (!tool || !data) {
    Log::Warn("reminders: the game's folders cannot be named in a unit file; no timer");
    return false;
  }
  std::error_code ec;
  fs::create_directories(opt_.unitDir, ec);
  std::string timer =
      "# Lustrane's reminders; removed when they are cancelled.\n"
      "[Unit]\nDescription=Lustrane reminders\n\n[Timer]\n";
  for (const Reminder& r : future) timer += "OnCalendar=" + CalendarUtc(r.due) + "\n";
  // Persistent: a reminder due while the machine was off comes at the next start.
  timer += "Persistent=true\nAccuracySec=1s\nUnit=" + unitName_ + ".service\n\n[Install]\nWantedBy=timers.target\n";
  std::string service = "[Unit]\nDescription=Lustrane reminder\n\n[Service]\nType=oneshot\nExecStart=" + *tool +
                        " \"--data-dir\" " + *data + "\n";
  if (!WriteText(opt_.unitDir / (unitName_ + ".service"), service) ||
      !WriteText(opt_.unitDir / (unitName_ + ".timer"), timer)) {
    Log::Warn("reminders: cannot write unit files in " + opt_.unitDir.string());
    return false;
  }
  return true;
}

void DesktopNotifications::Flush() {
  // Cleared before the work, so a failure is not retried every frame; the next Send sets it again.
  dirty_ = false;
  std::vector<Reminder> future;
  const int64_t now = Now();
  for (Reminder& r : file_.Load())
    if (r.due > now) future.push_back(std::move(r));
  if (future.empty()) return RemoveUnits();
  if (opt_.remindTool.empty() || opt_.unitDir.empty()) {
    if (!saidNoManager_) Log::Warn("reminders: no timer; due reminders show at the next launch");
    saidNoManager_ = true;
    return;
  }
  if (!WriteUnits(future)) return;
  SessionBus* bus = Bus();
  if (!bus) return;
  const std::string timer = unitName_ + ".timer";
  std::string error;
  // The order matters: reload makes the manager read the new files, enabling brings the timer back
  // after a reboot, and restarting makes a running timer take the new times.
  if (!bus->Reload(error) || !bus->EnableUnitFiles({timer}, error) || !bus->RestartUnit(timer, error)) {
    if (!saidNoManager_)
      Log::Warn("reminders: no service manager (" + error + "); the schedule is kept and due reminders show at the next launch");
    saidNoManager_ = true;
    return;
  }
  Log::Info("reminders: " + std::to_string(future.size()) + " scheduled with " + timer);
}

void DesktopNotifications::RemoveUnits() {
  const fs::path timerFile = opt_.unitDir / (unitName_ + ".timer");
  const fs::path serviceFile = opt_.unitDir / (unitName_ + ".service");
  std::error_code ec;
  // With no unit files there is nothing to undo, and the bus is not opened for it.
  if (opt_.unitDir.empty() || (!fs::exists(timerFile, ec) && !fs::exists(serviceFile, ec))) return;
  const std::string timer = unitName_ + ".timer";
  if (SessionBus* bus = Bus()) {
    std::string error;
    bus->StopUnit(timer, error);
    bus->DisableUnitFiles({timer}, error);
  }
  // The files go only after the timer is stopped and disabled; the reload below makes the manager
  // forget them. Without a bus they are still deleted.
  fs::remove(timerFile, ec);
  fs::remove(serviceFile, ec);
  if (SessionBus* bus = Bus()) {
    std::string error;
    bus->Reload(error);
  }
}

bool DesktopNotifications::Show(SessionBus& bus, const Reminder& r, std::string& error) {
  SessionBus::Notice n;
  n.icon = r.icon;
  n.title = r.title;
  n.body = r.message;
  n.ticker = r.ticker;
  n.sound = r.sound;
  return bus.Notify(n, error) != 0;
}

void DesktopNotifications::ShowDue() {
  SessionBus* bus = Bus();
  if (!bus) {
    // Puts the next try a minute ahead, or Tick would come back here every frame.
    nextDue_ = Now() + kBusRetry;
    return;
  }
  std::string error;
  int dropped = file_.TakeDue(Now(), [&](const Reminder& r) { return Show(*bus, r, error); });
  if (!error.empty()) {
    Log::Warn("reminders: " + error + "; kept for later");
    nextDue_ = Now() + kBusRetry;
    return;
  }
  // The count includes the one shown: 3 taken means 2 missed.
  if (dropped > 1) Log::Info("reminders: " + std::to_string(dropped - 1) + " missed while away, the newest shown");
  RefreshNextDue();
}
