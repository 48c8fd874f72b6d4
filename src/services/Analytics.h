#pragma once
// The game's two analytics channels: named events with string parameters and a user property,
// and progression and design events. Nothing is sent anywhere on the desktop: each call
// becomes one log line starting "analytics: ", which the tests read.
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
  /// A free-form design event.
  static void DesignEvent(const std::string& event);
};
