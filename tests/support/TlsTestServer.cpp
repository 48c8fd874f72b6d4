/*
 * Gives tests a live HTTPS server and two kinds of TCP port that never answer a request. The
 * server's constructor makes a certificate, binds, listens on its own thread and returns once the
 * server runs, so Url works straight away. The destructor raises the stop flag, stops the server
 * and joins the thread, in that order.
 */
#include "TlsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

TlsTestServer::TlsTestServer(const fs::path& folder) {
  fs::create_directories(folder);
  cert_ = folder / "cert.pem";
  key_ = folder / "key.pem";
  // A one-day certificate for the loopback address, made fresh for each server.
  const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                          "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                          key_.string() + "' -out '" + cert_.string() + "' >/dev/null 2>&1";
  // The command's output is discarded, so this exception is the only sign that openssl is missing
  // or failed.
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
  server_ = std::make_unique<httplib::SSLServer>(cert_.c_str(), key_.c_str());
  if (!server_->is_valid()) throw std::runtime_error("TLS server not valid");
  server_->set_keep_alive_max_count(1);
  // Binding before the thread starts makes port_ known by the time the constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("no port");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TlsTestServer::~TlsTestServer() {
  // Raised first, so that a long handler polling it can finish before the join.
  stopping = true;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string TlsTestServer::Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

namespace {
// Port 0 lets the system pick a free port, read back with getsockname; the caller owns the
// returned descriptor.
int BindLoopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}
}  // namespace

SilentPort::SilentPort() {
  fd_ = BindLoopback(port_);
  ::listen(fd_, 8);  // the kernel completes the handshake; nobody ever answers
}

SilentPort::~SilentPort() {
  if (fd_ >= 0) ::close(fd_);
}

int ClosedPort() {
  int port = 0;
  int fd = BindLoopback(port);
  ::close(fd);  // bound once, now free: nothing listens there
  return port;
}
