#pragma once
// The two analytics services: named events with string parameters and a user property, and
// progression and design events. Neither answers.
#include <string>
#include <utility>
#include <vector>

using EventParams = std::vector<std::pair<std::string, std::string>>;

class IEventAnalytics {
 public:
  virtual ~IEventAnalytics() = default;
  virtual void LogEvent(const std::string& name, const EventParams& params) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };

class IProgressionAnalytics {
 public:
  virtual ~IProgressionAnalytics() = default;
  virtual void Initialize() = 0;
  virtual void Progression(ProgressionStatus status, const std::string& progression) = 0;
  virtual void Design(const std::string& event) = 0;
};

/// "start", "complete", "fail".
const char* ProgressionStatusName(ProgressionStatus s);
