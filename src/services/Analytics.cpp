/*
 * Records each analytics call in a process-wide list first and then passes it to the registered
 * service, if there is one. The two shorter LogEvent forms build a parameter list and go through
 * the list form, so an event is recorded once whichever form is called. Services are looked up at
 * each call, not kept.
 */
#include "services/Analytics.h"

#include "platform/engine/Log.h"
#include "platform/engine/ServiceRegistry.h"
#include "platform/services/RecordingAnalytics.h"

namespace {

RecordingAnalytics& Rec() {
  static RecordingAnalytics rec;
  return rec;
}

// Has to follow a call that has just recorded something, because back() needs a non-empty list.
// Dropping 2048 lines at a time (4097 become 2049) keeps the costly erase at the front rare.
void Trim() {
  auto& l = Rec().lines;
  if (l.size() > 4096) l.erase(l.begin(), l.begin() + 2048);
  Log::Info("analytics: " + l.back());
}

IEventAnalytics* Events() { return ServiceRegistry::Get<IEventAnalytics>(); }
IProgressionAnalytics* Progress() { return ServiceRegistry::Get<IProgressionAnalytics>(); }

}  // namespace

void Analytics::LogEvent(const std::string& name) { LogEvent(name, EventParams{}); }

void Analytics::LogEvent(const std::string& name, const std::string& param, const std::string& value) {
  LogEvent(name, EventParams{{param, value}});
}

void Analytics::LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
  Rec().LogEvent(name, params);
  Trim();
  if (auto* s = Events()) s->LogEvent(name, params);
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
  Rec().SetUserProperty(name, value);
  Trim();
  if (auto* s = Events()) s->SetUserProperty(name, value);
}

void Analytics::InitProgression() {
  Rec().Initialize();
  Trim();
  if (auto* s = Progress()) s->Initialize();
}

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
  Rec().Progression(status, progression);
  Trim();
  if (auto* s = Progress()) s->Progression(status, progression);
}

void Analytics::DesignEvent(const std::string& event) {
  Rec().Design(event);
  Trim();
  if (auto* s = Progress()) s->Design(event);
}

const std::vector<std::string>& Analytics::Recorded() { return Rec().lines; }

void Analytics::ClearRecorded() { Rec().lines.clear(); }
