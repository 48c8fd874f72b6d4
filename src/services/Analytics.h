#pragma once
// The game's two analytics channels: named events with string parameters and a user property,
// and progression and design events. Each call goes to the analytics services registered
// (none: nothing leaves the process) and is kept in Recorded() ("event kav_AT_SCENE_PLAY",
// "progression start Level 12", "design LEVEL_ERROR_LOG:Level_57"), which the tests and the
// simulator read.
#include <string>
#include <utility>
#include <vector>

#include "platform/services/AnalyticsService.h"

class Analytics {
 public:
  using ProgressionStatus = ::ProgressionStatus;

  /// An event with no parameter.
  static void LogEvent(const std::string& name);
  /// An event with one string parameter.
  static void LogEvent(const std::string& name, const std::string& param, const std::string& value);
  /// An event with a list of string parameters, in order.
  static void LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params);
  /// The user property (name, value).
  static void SetUserProperty(const std::string& name, const std::string& value);
  /// Starts the progression and design channel (once per run).
  static void InitProgression();
  /// A progression event ("Level 12").
  static void ProgressionEvent(ProgressionStatus status, const std::string& progression);
  /// Progression start ("Level 12").
  static void ProgressionStart(const std::string& progression) { ProgressionEvent(ProgressionStatus::Start, progression); }
  /// A free-form design event.
  static void DesignEvent(const std::string& event);
  /// Every call of this run as text, in order (the newest 4096 at most), as RecordingAnalytics
  /// writes them.
  static const std::vector<std::string>& Recorded();
  /// Forgets the recorded calls (tests).
  static void ClearRecorded();
};
