#pragma once
// What every remote-settings service shares: registered defaults, fetched and active values,
// the last fetch's status, typed reads.
#include <ctime>

#include "platform/services/RemoteConfigService.h"

class RemoteConfigValues : public IRemoteConfigService {
 public:
  void SetDefaults(const std::map<std::string, RemoteValue>& defaults) override { defaults_ = defaults; }
  LastFetchStatus LastStatus() const override { return status_; }
  FetchFailureReason LastFailureReason() const override { return reason_; }
  std::string LastFetchTime() const override { return fetchTime_; }
  std::string ThrottledEnd() const override { return throttledEnd_; }
  bool Activate() override;
  bool GetBool(const std::string& key) const override;
  int64_t GetLong(const std::string& key) const override;

  /// The fetched values waiting for activation (tests).
  const std::map<std::string, RemoteValue>& fetched() const { return fetched_; }

  /// "2026-12-25 12:00:00 UTC".
  static std::string FormatTime(std::time_t t);

 protected:
  /// Ends a fetch: success keeps `values` for activation.
  void SetSuccess(std::map<std::string, RemoteValue> values);
  void SetFailure(FetchFailureReason reason, std::string throttledEnd = "");
  void SetPending() { status_ = LastFetchStatus::Pending; }

 private:
  const RemoteValue* Find(const std::string& key) const;
  std::map<std::string, RemoteValue> defaults_, fetched_, active_;
  bool hasFetched_ = false;
  LastFetchStatus status_ = LastFetchStatus::NoFetchYet;
  FetchFailureReason reason_ = FetchFailureReason::None;
  std::string fetchTime_, throttledEnd_;
};
