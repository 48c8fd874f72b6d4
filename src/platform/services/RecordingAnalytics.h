#pragma once
// Both analytics services for tests and the simulator: every call kept as one line of text
// ("event kav_level_7_pass", "event AND_LevelComplete_WIN Version=1.0 Complete_Level=…",
// "property Player_Current_Screen=AND_HomeScene", "progression complete Level 7",
// "design LEVEL_ERROR_LOG:Level_57", "init").
#include <string>
#include <vector>

#include "platform/services/AnalyticsService.h"

class RecordingAnalytics : public IEventAnalytics, public IProgressionAnalytics {
 public:
  std::vector<std::string> lines;
  void LogEvent(const std::string& name, const EventParams& params) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void Initialize() override;
  void Progression(ProgressionStatus status, const std::string& progression) override;
  void Design(const std::string& event) override;
};
