#pragma once
// Both analytics services on the desktop. Every event is appended as one JSON line to
// analytics/events.jsonl in the data folder (size-capped, rotated). When an upload address is
// set, events also wait in an SQLite queue (analytics/queue.db) and go out in batches as a
// POST of {"events":[line, …]}, retried with a growing pause after a failure. Each line is an
// object with "id" (unique, kept across retries), "seq", "time", "service" ("events" or
// "progression"), "kind" (event, property, init, progression, design) and "name", plus
// "params" ([[name, value], …] in order), "value", "status" and "progression", or "event".
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/services/AnalyticsQueue.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/JsonLinesLog.h"

class DesktopAnalytics : public IEventAnalytics, public IProgressionAnalytics {
 public:
  /// Files go under folder/analytics; `uploadUrl` "" keeps everything local.
  DesktopAnalytics(const std::filesystem::path& dataFolder, std::string uploadUrl);
  ~DesktopAnalytics() override;

  void LogEvent(const std::string& name, const EventParams& params) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void Initialize() override;
  void Progression(ProgressionStatus status, const std::string& progression) override;
  void Design(const std::string& event) override;

  /// Sends the next batch when one is due and none is in flight (the frame loop calls it).
  void Pump();
  /// Events in a batch. Default 50.
  int batchSize = 50;
  /// First pause after a failed upload; it doubles with each failure up to maxBackoff.
  double baseBackoff = 5.0, maxBackoff = 3600.0;
  /// Seconds of some steady clock (tests give their own).
  std::function<double()> clock;

  JsonLinesLog& log() { return log_; }
  AnalyticsQueue* queue() { return queue_.get(); }
  int failures() const { return failures_; }
  double nextAttempt() const { return next_; }

 private:
  void Record(const std::string& json);
  nlohmann::json Base(const char* service, const char* kind, const std::string& name);
  std::string runId_;
  JsonLinesLog log_;
  std::unique_ptr<AnalyticsQueue> queue_;
  std::string uploadUrl_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int64_t seq_ = 0;
  bool inFlight_ = false;
  int failures_ = 0;
  double next_ = 0;
};
