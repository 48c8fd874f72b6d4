/*
 * Builds a JSON object for each analytics call, appends it to the local log and, when an https
 * upload address is set, also puts it in the queue. A poll hook calls Pump, which posts the oldest
 * queued rows as one batch. The answer decides whether those rows are removed or stay for a later
 * try. Only one batch is in flight at a time, so rows still waiting for an answer are not read and
 * sent again.
 */
#include "platform/services/DesktopAnalytics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/Http.h"

using nlohmann::json;

namespace {
std::string Utc() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}
}  // namespace

DesktopAnalytics::DesktopAnalytics(const std::filesystem::path& dataFolder, std::string uploadUrl)
    : log_(dataFolder / "analytics" / "events.jsonl"), uploadUrl_(std::move(uploadUrl)) {
  // A run's id: time and address mixed, so ids of different runs never meet.
  const auto t = std::chrono::system_clock::now().time_since_epoch().count();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(t) ^ reinterpret_cast<uintptr_t>(this));
  runId_ = buf;
  clock = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
  if (!uploadUrl_.empty()) {
    if (uploadUrl_.rfind("https://", 0) != 0) {
      Log::Warn("analytics: the upload address is not https; events stay on this machine");
      uploadUrl_.clear();
    } else {
      queue_ = std::make_unique<AnalyticsQueue>(dataFolder / "analytics" / "queue.db");
      // The destructor does not take the hook out of the list. The weak pointer expires with this
      // object, so a later poll skips the call instead of using a dangling this.
      std::weak_ptr<bool> alive = alive_;
      Engine::GetHooks().poll.push_back([this, alive] {
        if (!alive.expired()) Pump();
      });
    }
  }
}

DesktopAnalytics::~DesktopAnalytics() = default;

void DesktopAnalytics::Record(const std::string& body) {
  // The log and the queue are written independently: a failed append is logged, and the event is
  // still queued for upload.
  if (!log_.Append(body)) Log::Warn("analytics: could not write " + log_.File(0).string());
  if (queue_ && queue_->ok()) queue_->Push(body);
}

json DesktopAnalytics::Base(const char* service, const char* kind, const std::string& name) {
  ++seq_;
  // The id is made once and kept across retries, so the server stores a batch sent twice once.
  return json{{"id", runId_ + "-" + std::to_string(seq_)}, {"seq", seq_}, {"time", Utc()},
              {"service", service}, {"kind", kind}, {"name", name.substr(0, 200)}};
}

void DesktopAnalytics::LogEvent(const std::string& name, const EventParams& params) {
  json j = Base("events", "event", name);
  json p = json::array();
  for (const auto& [k, v] : params) p.push_back(json::array({k, v}));  // pairs keep their order
  j["params"] = p;
  // The replace handler writes a substitute character for invalid UTF-8, such as a name cut in
  // mid-character; the default handler would throw.
  Record(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

void DesktopAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  json j = Base("events", "property", name);
  j["value"] = value;
  Record(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

void DesktopAnalytics::Initialize() { Record(Base("progression", "init", "init").dump()); }

void DesktopAnalytics::Progression(ProgressionStatus status, const std::string& progression) {
  json j = Base("progression", "progression", std::string("progression_") + ProgressionStatusName(status));
  j["status"] = ProgressionStatusName(status);
  j["progression"] = progression;
  Record(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

void DesktopAnalytics::Design(const std::string& event) {
  json j = Base("progression", "design", "design");
  j["event"] = event;
  Record(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

void DesktopAnalytics::Pump() {
  if (!queue_ || !queue_->ok() || inFlight_ || clock() < next_) return;
  auto rows = queue_->Peek(batchSize);
  if (rows.empty()) return;
  std::string body = "{\"events\":[";
  std::vector<int64_t> ids;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) body += ',';
    // Each body is already serialised JSON, so the rows are joined as text: bodies A and B give
    // {"events":[A,B]}.
    body += rows[i].body;
    ids.push_back(rows[i].id);
  }
  body += "]}";
  inFlight_ = true;
  std::weak_ptr<bool> alive = alive_;
  HttpOptions opt;
  opt.maxBody = 16u << 10;  // the answer is not read; keep it small
  Http::Post(uploadUrl_, body, opt).OnDone([this, alive, ids](const HttpResult& r) {
    if (alive.expired()) return;
    inFlight_ = false;
    // 408 (timeout) and 429 (too many requests) are temporary, so they are retried like 5xx
    // answers and network errors; other 4xx codes would only repeat.
    const bool refused = r.status == "http_error" && r.code >= 400 && r.code < 500 && r.code != 408 && r.code != 429;
    if (r.ok() || refused) {
      // A batch the server refuses as such would block the queue for ever: it goes too.
      if (refused) Log::Warn("analytics: the server refused a batch (" + std::to_string(r.code) + "); dropped");
      queue_->Remove(ids);
      failures_ = 0;
      // Zero makes the next poll due at once, so a backlog drains batch after batch without a
      // pause.
      next_ = 0;
      return;
    }
    ++failures_;
    // With the defaults the pauses run 5, 10, 20 s and so on; the tenth failure gives 2560 s, and
    // the eleventh would give 5120 s but is capped at 3600 s.
    double pause = std::min(maxBackoff, baseBackoff * std::pow(2.0, failures_ - 1));
    next_ = clock() + pause;
    Log::Warn("analytics: upload failed (" + r.status + "); next try in " + std::to_string(static_cast<int>(pause)) + " s");
  });
}
