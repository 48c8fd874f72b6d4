#include "services/Analytics.h"

#include "platform/engine/Log.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

void Record(std::string line) {
  Log::Info("analytics: " + line);
  Calls().push_back(std::move(line));
}

}  // namespace

void Analytics::LogEvent(const std::string& name) { Record("event " + name); }

void Analytics::LogEvent(const std::string& name, const std::string& param, const std::string& value) {
  Record("event " + name + " " + param + "=" + value);
}

void Analytics::LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
  std::string line = "event " + name;
  for (const auto& [k, v] : params) line += " " + k + "=" + v;
  Record(line);
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
  Record("property " + name + "=" + value);
}

void Analytics::InitProgression() { Record("init"); }

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
  const char* s = status == ProgressionStatus::Start ? "start" : status == ProgressionStatus::Complete ? "complete" : "fail";
  Record(std::string("progression ") + s + " " + progression);
}

void Analytics::DesignEvent(const std::string& event) { Record("design " + event); }

const std::vector<std::string>& Analytics::Recorded() { return Calls(); }

void Analytics::ClearRecorded() { Calls().clear(); }
