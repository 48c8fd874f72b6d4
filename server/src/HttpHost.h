// Serves an Api over HTTP or HTTPS with cpp-httplib: size caps, time-outs, a bounded pool of
// workers and one access-log line per request.
#pragma once

#include "Api.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace lserver {

struct HostOptions {
    std::string certFile, keyFile;  // both set: HTTPS
    int threads = 64;               // connections served at once
    bool trustProxy = false;        // take the client's address from X-Real-IP (behind our nginx)
    bool accessLog = true;
    int keepAliveSeconds = 5;       // an idle connection is closed after this
    size_t maxBody = 2 * 1024 * 1024;
};

class HttpHost {
public:
    HttpHost(Api& api, HostOptions options);
    ~HttpHost();
    // Binds host:port (port 0: any free one) and returns the port, or -1.
    int Bind(const std::string& host, int port);
    void Run();   // serves until Stop()
    void Stop();

private:
    Api& api_;
    HostOptions options_;
    std::unique_ptr<httplib::Server> server_;
    int listenFd_ = -1;
};

}  // namespace lserver
