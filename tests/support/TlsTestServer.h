#pragma once
// A local HTTPS server for tests: a certificate for 127.0.0.1 made when the server starts
// (the openssl command), cpp-httplib on the loopback address on a free port, stopped when the
// object goes. Handlers run on the server's threads.
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

class TlsTestServer {
 public:
  /// Makes the certificate in `folder` (created) and starts listening.
  explicit TlsTestServer(const std::filesystem::path& folder);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  /// Routes; add them before the first request.
  httplib::SSLServer& server() { return *server_; }
  /// "https://127.0.0.1:PORT" + path.
  std::string Url(const std::string& path) const;
  int port() const { return port_; }
  /// The certificate to trust (Http::SetCaFile).
  const std::filesystem::path& caFile() const { return cert_; }
  /// Set while the server stops: long handlers end early.
  std::atomic<bool> stopping{false};

 private:
  std::filesystem::path cert_, key_;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
};

/// A TCP port on 127.0.0.1 that accepts connections and never says anything.
class SilentPort {
 public:
  SilentPort();
  ~SilentPort();
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

/// A port on 127.0.0.1 where nothing listens (connections are refused).
int ClosedPort();
