#pragma once
// Web requests: one libcurl multi handle driven from the frame loop, no thread of our own.
// A timed sequence awaits a request and resumes on the main thread:
//
//   Routine ControllerServer::IEStart() {
//     HttpResult r = co_await Http::Get(strUrlVersion);
//     if (!r.ok()) { ... r.status ... }
//   }
//
// HTTPS only, certificates verified, at most three redirects and never to plain http, connect
// and total timeouts, a cap on the body. A failure is a result with a status name.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"

/// What came back. `status` is "ok" or the name of the failure: "refused_scheme", "bad_url",
/// "dns_failed", "connect_failed", "tls_failed", "timeout", "too_large", "too_many_redirects",
/// "http_error" (an answer outside 200..299, `code` says which), "network_error", "cancelled".
struct HttpResult {
  std::string status = "pending";
  long code = 0;         // HTTP status of the last answer, 0 when none came
  std::string body;      // the answer's body (empty unless ok)
  std::string error;     // libcurl's own words, for the log
  bool ok() const { return status == "ok"; }
};

/// Limits of one request.
struct HttpOptions {
  /// Connection (TCP and TLS) must be up within this. Default 5 s.
  long connectTimeoutMs = 5000;
  /// The whole request, redirects included. Default 15 s.
  long totalTimeoutMs = 15000;
  /// Longest body accepted; a longer one is "too_large". Default 1 MiB.
  size_t maxBody = 1u << 20;
  /// Content type of a POST body. Default JSON.
  std::string contentType = "application/json";
};

namespace Http {

struct State;

/// A request in flight; co_await it in a Routine for its HttpResult. A plain id: the client
/// keeps the state until the result has been taken by the awaiting routine or the OnDone
/// callback; of the others, the newest 64 finished are kept.
class Request {
 public:
  explicit Request(uint64_t id) : id_(id) {}
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h) const;
  HttpResult await_resume() const;
  /// Finished (successfully or not).
  bool done() const;
  /// The result so far ("pending" until done).
  const HttpResult& result() const;
  /// Runs `f` on the main thread when the request ends (at once if it has ended); for
  /// callers that are not timed sequences (the services).
  void OnDone(std::function<void(const HttpResult&)> f) const;

 private:
  uint64_t id_;
};

/// Starts a GET. Refused at once when the address is not https.
/// (No default arguments here: GCC 12 destroys a default argument's temporary twice inside a
/// co_await expression.)
Request Get(const std::string& url);
Request Get(const std::string& url, const HttpOptions& options);
/// Sends `body` as a POST.
Request Post(const std::string& url, const std::string& body);
Request Post(const std::string& url, const std::string& body, const HttpOptions& options);

/// Any method ("GET", "POST", "PUT", "DELETE") with extra header lines ("Authorization: …",
/// never logged); `body` goes with POST and PUT.
Request Send(const std::string& method, const std::string& url, const std::string& body,
             const std::vector<std::string>& headers, const HttpOptions& options);

/// Runs what is ready without blocking, or waiting up to `waitMs` for activity (tests). The
/// frame loop calls it with 0 once a frame, before timed sequences resume.
void Poll(int waitMs = 0);
/// Requests started and not finished.
size_t InFlight();
/// Ends every request with "cancelled".
void CancelAll();

/// A CA bundle file trusted instead of the system's (tests trust their own server with it).
/// Empty: the system's. Default empty.
void SetCaFile(const std::string& file);
const std::string& CaFile();
/// Transfers running at once; more wait their turn. Default 6.
void SetMaxConcurrent(int n);

}  // namespace Http
