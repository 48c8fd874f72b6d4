/*
 * Appends to `lines` in call order across both interfaces, so a reader can check how events,
 * properties and progression interleave; nothing here clears it.
 */
#include "platform/services/RecordingAnalytics.h"

void RecordingAnalytics::LogEvent(const std::string& name, const EventParams& params) {
  std::string line = "event " + name;
  // Nothing is escaped: a value holding a space or '=' runs into the next pair.
  for (const auto& [k, v] : params) line += " " + k + "=" + v;
  lines.push_back(line);
}

void RecordingAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  lines.push_back("property " + name + "=" + value);
}

void RecordingAnalytics::Initialize() { lines.push_back("init"); }

void RecordingAnalytics::Progression(ProgressionStatus status, const std::string& progression) {
  lines.push_back(std::string("progression ") + ProgressionStatusName(status) + " " + progression);
}

void RecordingAnalytics::Design(const std::string& event) { lines.push_back("design " + event); }
