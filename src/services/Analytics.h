#pragma once
// The game's two analytics channels: named events with string parameters and a user property,
// and progression and design events. Nothing is sent anywhere on the desktop: each call is
// logged and kept in Recorded() ("event kav_AT_SCENE_PLAY", "progression start Level 12",
// "design LEVEL_ERROR_LOG:Level_57"), which the tests read.
#include <string>
#include <utility>
#include <vector>

class Analytics {
 public:
  enum class ProgressionStatus { Start, Complete, Fail };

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
  /// Every call of this run as text, in order ("event kav_level_7_pass",
  /// "event AND_LevelComplete_WIN Version=1.0 Complete_Level=Win_level_7 Devices_Model=…",
  /// "property Player_Current_Screen=AND_HomeScene", "progression complete Level 7").
  static const std::vector<std::string>& Recorded();
  /// Forgets the recorded calls (tests).
  static void ClearRecorded();
};
