// Serves an Api over HTTP or HTTPS: an event loop reads and writes the connections, a pool of
// workers answers the requests; size caps, time-outs and one access-log line per request.
#pragma once

#include "Api.h"

#include <memory>
#include <mutex>
#include <string>

namespace asio {
class thread_pool;
}

namespace lserver {

struct HostOptions {
    std::string certFile, keyFile;  // both set: HTTPS
    int threads = 16;               // requests answered at once (each may wait on the database)
    int loopThreads = 2;            // threads reading and writing the connections
    int maxConnections = 1000;      // open connections at once; more wait to be accepted
    bool trustProxy = false;        // take the client's address from X-Real-IP (behind our nginx)
    bool accessLog = true;
    bool stopOnSignals = false;     // SIGINT and SIGTERM end Run()
    int keepAliveSeconds = 5;       // an idle connection is closed after this
    size_t maxBody = 2 * 1024 * 1024;  // the Api's cap; twice it closes the connection unread
};

class HttpHost {
public:
    HttpHost(Api& api, HostOptions options);
    ~HttpHost();
    // Binds host:port (port 0: any free one) and returns the port, or -1.
    int Bind(const std::string& host, int port);
    void Run();   // serves until Stop()
    void Stop();  // from any thread

    struct Core;

private:
    Api& api_;
    HostOptions options_;
    std::unique_ptr<asio::thread_pool> workers_;
    std::unique_ptr<Core> core_;
    std::mutex stopMutex_;
    bool stopping_ = false;
};

}  // namespace lserver
