#include "HttpHost.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include <sys/socket.h>

namespace lserver {

HttpHost::HttpHost(Api& api, HostOptions options) : api_(api), options_(std::move(options)) {
    if (!options_.certFile.empty() || !options_.keyFile.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
        if (!tls->is_valid()) throw std::runtime_error("cannot load the certificate or its key");
        server_ = std::move(tls);
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    const int threads = std::max(2, options_.threads);
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server_->set_payload_max_length(options_.maxBody);
    server_->set_read_timeout(5, 0);
    server_->set_write_timeout(5, 0);
    server_->set_keep_alive_max_count(1000);
    server_->set_keep_alive_timeout(options_.keepAliveSeconds);
    // Answers are small: without this, delayed acknowledgements add tens of milliseconds.
    server_->set_tcp_nodelay(true);
    // Remember the listening socket: the library's backlog of 5 drops connections when a
    // crowd of clients arrives at once, so Bind widens it.
    server_->set_socket_options([this](int sock) {
        httplib::default_socket_options(sock);
        listenFd_ = sock;
    });

    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        auto started = std::chrono::steady_clock::now();
        ApiRequest r;
        r.method = req.method;
        r.path = req.path;
        for (const auto& [k, v] : req.params) r.query.emplace(k, v);
        r.authorization = req.get_header_value("Authorization");
        r.body = req.body;
        r.client = req.remote_addr;
        if (options_.trustProxy && req.has_header("X-Real-IP")) r.client = req.get_header_value("X-Real-IP");
        ApiResponse out = api_.Handle(r);
        res.status = out.status;
        if (!out.body.empty() || out.status != 204) res.set_content(out.body, out.contentType.c_str());
        if (options_.accessLog) {
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            std::fprintf(stderr, "%s \"%s %s\" %d %.1f ms\n", LogSafe(r.client, 64).c_str(),
                         LogSafe(r.method, 10).c_str(), LogSafe(r.path).c_str(), out.status, ms);
        }
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
    // The library's own answers (a body over the cap, a bad request line) get JSON too.
    server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        std::string code = res.status == 413 ? "too_large" : res.status == 404 ? "not_found" : "bad_request";
        res.set_content("{\"error\":\"" + code + "\",\"message\":\"the request was refused\"}", "application/json");
    });
}

HttpHost::~HttpHost() { Stop(); }

int HttpHost::Bind(const std::string& host, int port) {
    int bound = port == 0 ? server_->bind_to_any_port(host.c_str())
                          : (server_->bind_to_port(host.c_str(), port) ? port : -1);
    if (bound > 0 && listenFd_ >= 0) ::listen(listenFd_, SOMAXCONN);
    return bound;
}

void HttpHost::Run() { server_->listen_after_bind(); }

void HttpHost::Stop() {
    if (server_) server_->stop();
}

}  // namespace lserver
