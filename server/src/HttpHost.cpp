/*
 * Turns HTTP requests into ApiRequest values and ApiResponse values back into answers, with
 * RESTinio on an asio event loop. Bind creates the worker pool and a server, plain or TLS, and
 * opens it; Run then lends the calling thread, and more if configured, to the loop. A parsed
 * request is posted to the workers, where Answer calls the Api and hands the response back to
 * RESTinio for writing. Stop posts the closing to the loop, after which Run joins its threads and
 * the workers. Run and Stop do nothing until Bind has succeeded.
 */
#include "HttpHost.h"

#include <restinio/all.hpp>
#include <restinio/tls.hpp>

#include <asio/signal_set.hpp>
#include <asio/thread_pool.hpp>

#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <thread>

namespace lserver {
namespace {

namespace rio = restinio;

// Idle connections wait in the event loop, not in a thread of their own; a cap on them keeps
// a crowd of idle sockets from taking every file descriptor.
struct PlainTraits : rio::default_traits_t {
    // Switches on the limiter that max_parallel_connections in Settings feeds.
    static constexpr bool use_connection_count_limiter = true;
};
struct TlsTraits : rio::default_tls_traits_t {
    static constexpr bool use_connection_count_limiter = true;
};

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 201: return "Created";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 409: return "Conflict";
        case 413: return "Payload Too Large";
        case 429: return "Too Many Requests";
        case 503: return "Service Unavailable";
        // Codes without a case fall back by range: 422 reads "Client Error", 500 "Server Error".
        default: return status < 500 ? "Client Error" : "Server Error";
    }
}

// The Api answers a body over its cap with a JSON 413; one far over it (twice the cap) is cut
// off after its headers, before it is read, so no client makes the server hold more.
std::uint64_t TransportBodyCap(size_t apiCap) { return std::uint64_t{2} * apiCap + 4096; }

std::string Text(rio::string_view_t v) { return std::string(v.data(), v.size()); }

}  // namespace

// The event loop reads and writes every connection on a couple of threads; requests, which
// wait on the database, are answered on a pool of workers.
struct HttpHost::Core {
    // A common base without the traits parameter lets Bind choose plain or TLS at run time while
    // Run and Stop work through one pointer.
    virtual ~Core() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual asio::io_context& Loop() = 0;
};

namespace {

// Connections still waiting in the loop point into the server (its connection count): the
// loop drops them while the server is still there.
struct Loop : asio::io_context {
    // shutdown() is a protected member of asio's execution context, so only a derived type can
    // call it. It destroys the pending handlers without running them.
    void DropWaiting() { shutdown(); }
};

template <class Traits>
class Hosted final : public HttpHost::Core {
public:
    explicit Hosted(rio::server_settings_t<Traits> settings)
        : server_(rio::external_io_context(loop_), std::move(settings)) {}
    // Members die in reverse order, server_ before loop_. Dropping the handlers in the
    // destructor's body comes before both, so what they hold can still reach the server.
    ~Hosted() override { loop_.DropWaiting(); }
    // open_sync does its work on the calling thread, so it needs no running loop and the port is
    // known once it returns.
    void Open() override { server_.open_sync(); }
    void Close() override { server_.close_sync(); }
    asio::io_context& Loop() override { return loop_; }

private:
    // Declared before server_, which is built on it. The word `struct` is needed because the
    // member function Loop hides the type's name here.
    struct Loop loop_;
    rio::http_server_t<Traits> server_;
};

// Builds the same limits for either set of traits. The post-bind hook writes the real port through
// `bound`, so that int must live until Open returns; with port 0 it is the port the system picked.
template <class Traits>
rio::server_settings_t<Traits> Settings(const HostOptions& o, const std::string& host, int port, int* bound,
                                        rio::default_request_handler_t handler) {
    rio::server_settings_t<Traits> s;
    s.address(host)
        .port(static_cast<std::uint16_t>(port))
        .request_handler(std::move(handler))
        .read_next_http_message_timelimit(std::chrono::seconds(std::max(1, o.keepAliveSeconds)))
        .write_http_response_timelimit(std::chrono::seconds(5))
        .handle_request_timeout(std::chrono::seconds(30))
        .max_pipelined_requests(1)
        .max_parallel_connections(static_cast<std::size_t>(std::max(1, o.maxConnections)))
        .incoming_http_msg_limits(rio::incoming_http_msg_limits_t{}
                                      .max_url_size(8192)
                                      .max_field_name_size(1024)
                                      .max_field_value_size(8192)
                                      .max_field_count(100)
                                      .max_body_size(TransportBodyCap(o.maxBody)))
        // Answers are small: without this, delayed acknowledgements add tens of milliseconds.
        .socket_options_setter([](auto& opts) { opts.set_option(asio::ip::tcp::no_delay{true}); })
        .acceptor_post_bind_hook([bound](asio::ip::tcp::acceptor& a) { *bound = a.local_endpoint().port(); });
    return s;
}

}  // namespace

HttpHost::HttpHost(Api& api, HostOptions options) : api_(api), options_(std::move(options)) {
    // Bind decides on TLS by certFile alone, so a key without a certificate would otherwise end in
    // plain HTTP.
    if (options_.certFile.empty() != options_.keyFile.empty())
        throw std::runtime_error("HTTPS wants both a certificate and its key");
}

HttpHost::~HttpHost() {
    Stop();
    // Queued answers still use api_ and options_, so they must finish before the members go.
    // workers_ is null when Bind was never called.
    if (workers_) workers_->join();
}

namespace {

void Answer(Api& api, const HostOptions& options, const rio::request_handle_t& req) {
    // Taken on the worker, so the logged time leaves out the wait in the queue; it also ends at
    // done(), not when the client has the answer.
    auto started = std::chrono::steady_clock::now();
    const auto& h = req->header();
    ApiRequest r;
    r.method = h.method().c_str();
    r.path = Text(h.path());
    bool queryOk = true;
    try {
        // emplace keeps the first value of a repeated key: "a=1&a=2" yields "1".
        for (const auto& [k, v] : rio::parse_query(h.query())) r.query.emplace(Text(k), Text(v));
    } catch (const std::exception&) {
        queryOk = false;
    }
    r.authorization = Text(h.get_field_or(rio::http_field::authorization, ""));
    r.body = req->body();
    r.client = req->remote_endpoint().address().to_string();
    if (options.trustProxy && h.has_field("X-Real-IP")) r.client = Text(h.get_field("X-Real-IP"));
    ApiResponse out = queryOk ? api.Handle(r) : Error(400, "bad_query", "the query string does not decode");
    auto res = req->create_response(rio::http_status_line_t{rio::http_status_code_t{static_cast<std::uint16_t>(out.status)},
                                                            Reason(out.status)});
    if (!out.body.empty() || out.status != 204) {
        res.append_header(rio::http_field::content_type, out.contentType);
        res.set_body(std::move(out.body));
    }
    res.done();
    if (options.accessLog) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "%s \"%s %s\" %d %.1f ms\n", LogSafe(r.client, 64).c_str(), LogSafe(r.method, 10).c_str(),
                     LogSafe(r.path).c_str(), out.status, ms);
    }
}

}  // namespace

int HttpHost::Bind(const std::string& host, int port) {
    // A host binds once. After a failed attempt core_ is null again, so another Bind may follow.
    if (core_) return -1;
    workers_ = std::make_unique<asio::thread_pool>(static_cast<size_t>(std::max(2, options_.threads)));
    auto handler = [this](rio::request_handle_t req) {
        // The loop thread only queues the work. Moving the request handle into the task keeps the
        // request alive until Answer has run.
        asio::post(*workers_, [this, req = std::move(req)] { Answer(api_, options_, req); });
        return rio::request_accepted();
    };
    int bound = -1;
    try {
        if (!options_.certFile.empty()) {
            // tls_server negotiates the version; the options below leave TLS 1.2 and later.
            asio::ssl::context tls{asio::ssl::context::tls_server};
            tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                            asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                            asio::ssl::context::no_tlsv1_1);
            tls.use_certificate_chain_file(options_.certFile);
            tls.use_private_key_file(options_.keyFile, asio::ssl::context::pem);
            auto settings = Settings<TlsTraits>(options_, host, port, &bound, handler);
            settings.tls_context(std::move(tls));
            core_ = std::make_unique<Hosted<TlsTraits>>(std::move(settings));
        } else {
            core_ = std::make_unique<Hosted<PlainTraits>>(Settings<PlainTraits>(options_, host, port, &bound, handler));
        }
        core_->Open();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lustrane-server: %s\n", LogSafe(e.what()).c_str());
        core_.reset();
        return -1;
    }
    return bound;
}

void HttpHost::Run() {
    if (!core_) return;
    auto& loop = core_->Loop();
    std::optional<asio::signal_set> signals;
    if (options_.stopOnSignals) {
        signals.emplace(loop, SIGINT, SIGTERM);
        signals->async_wait([this](const std::error_code& e, int) {
            if (!e) Stop();
        });
    }
    std::vector<std::thread> more;
    // The calling thread is the first loop thread, so loopThreads = 2 starts one more.
    for (int i = 1; i < std::max(1, options_.loopThreads); ++i) more.emplace_back([&loop] { loop.run(); });
    loop.run();
    for (auto& t : more) t.join();
    // Requests already handed to the workers finish; their answers have nowhere to go.
    workers_->join();
}

void HttpHost::Stop() {
    std::lock_guard lock(stopMutex_);
    if (!core_ || stopping_) return;
    // Later calls return early, so the closing is posted once. A Stop before Run is not lost: the
    // handler waits in the loop and ends it once it runs.
    stopping_ = true;
    Core* core = core_.get();
    asio::post(core->Loop(), [core] {
        try {
            core->Close();
        } catch (const std::exception&) {
        }
        // Closing the server can leave handlers waiting on connections; stop() makes run() return
        // without them.
        core->Loop().stop();
    });
}

}  // namespace lserver
