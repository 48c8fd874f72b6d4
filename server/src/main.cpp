// lustrane-server: the maker's service for the game (app list, remote settings, analytics
// intake, games service), and its administration from the host's command line.
#include "Admin.h"
#include "HttpHost.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace lserver;

namespace {

// Printed on stdout with exit code 0 when help is asked for, and on stderr with exit code 2 when
// the command is missing. The defaults named here are plain text: a changed default in main,
// HostOptions or ApiLimits has to be changed here by hand as well.
const char* kUsage = R"(usage: lustrane-server COMMAND [options]

commands:
  serve            serve the game's requests
  migrate          bring the database's schema up to date and stop
  admin set-apps FILE --version V [--pictures DIR]
                   publish the app list (JSON with a "data" array) as version V, and load the
                   PNG/JPEG pictures of DIR, served under /pictures/NAME
  admin set-remote FILE
                   publish the remote settings (one JSON object)
  admin export-events [--after SEQ] [--out FILE]
                   write the stored events as JSON lines, oldest first
  admin list-players
                   one line per player: id, name, created (unix seconds)

options:
  --db URL         sqlite:PATH (default sqlite:lustrane-server.db) or a PostgreSQL connection
                   text; LUSTRANE_SERVER_DB sets it too, and keeps a password off the command line
  --listen H:P     address to serve on (default 127.0.0.1:8080)
  --cert FILE --key FILE
                   serve HTTPS with this certificate chain and key (PEM)
  --threads N      requests answered at once (default 16; a few more than --connections)
  --connections N  database connections per process (default 8)
  --rate R --burst B
                   requests a second per player, or per address without a token (50, 100)
  --player-rate R  new players a second per address (1, burst 20)
  --trust-proxy    take the client's address from X-Real-IP (only behind our nginx)
  --quiet          no access log
)";

// Cuts at the last colon, because an IPv6 host has colons of its own: "[::1]:8080" gives the host
// "::1" and the port 8080. Port 0 is allowed and leaves the choice to the system. `port` is set
// only on success, but `host` may already have been overwritten when this returns false.
bool SplitHostPort(const std::string& text, std::string& host, int& port) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    char* end = nullptr;
    long p = std::strtol(text.c_str() + colon + 1, &end, 10);
    // `end` must have reached the end of the text, so "80x" is refused. A number too large for a
    // long comes back from strtol as LONG_MAX and fails the range check.
    if (*end != '\0' || p < 0 || p > 65535 || host.empty()) return false;
    port = static_cast<int>(p);
    return true;
}

}  // namespace

// Reads the options, opens and migrates the store, then runs the one command. Exit code 2 stands
// for a wrong command line and 1 for a store or server that failed; an admin command returns its
// own code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    const char* envDb = std::getenv("LUSTRANE_SERVER_DB");
    // A variable that is set but empty counts as unset. The option loop runs later, so --db wins
    // over the environment.
    std::string db = envDb && *envDb ? envDb : "sqlite:lustrane-server.db";
    std::string listen = "127.0.0.1:8080";
    HostOptions host;
    ApiLimits limits;
    int connections = 8;
    std::vector<std::string> rest;
    // Options may stand before or after the command. Words not known here stay in `rest` in their
    // order, so "admin set-apps a.json --version 3 --quiet" leaves "admin set-apps a.json
    // --version 3" for RunAdmin. An admin option must therefore not share a name with one taken
    // here.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` on, so the loop does not read the value as an option. The next word is taken
        // whatever it looks like.
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "lustrane-server: %s wants a value\n", name);
                std::exit(2);
            }
            return args[++i];
        };
        auto number = [&](const char* name, double lo, double hi) {
            std::string v = value(name);
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            // The range test is negated as a whole because strtod also reads "nan", which fails
            // both comparisons and is so refused. Both bounds are allowed. Integer options are cut
            // afterwards: "--threads 2.9" gives 2.
            if (v.empty() || *end != '\0' || !(d >= lo && d <= hi)) {
                std::fprintf(stderr, "lustrane-server: %s wants a number from %g to %g\n", name, lo, hi);
                std::exit(2);
            }
            return d;
        };
        if (a == "--db") db = value("--db");
        else if (a == "--listen") listen = value("--listen");
        else if (a == "--cert") host.certFile = value("--cert");
        else if (a == "--key") host.keyFile = value("--key");
        else if (a == "--threads") host.threads = static_cast<int>(number("--threads", 2, 4096));
        else if (a == "--connections") connections = static_cast<int>(number("--connections", 1, 256));
        else if (a == "--rate") limits.requestsPerSecond = number("--rate", 0.01, 1e9);
        else if (a == "--burst") limits.burst = number("--burst", 1, 1e9);
        else if (a == "--player-rate") limits.playersPerSecond = number("--player-rate", 0.001, 1e9);
        else if (a == "--trust-proxy") host.trustProxy = true;
        else if (a == "--quiet") host.accessLog = false;
        else rest.push_back(a);
    }
    if (rest.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The two differ in emptiness exactly when one of them was given without the other.
    if (host.certFile.empty() != host.keyFile.empty()) {
        std::fputs("lustrane-server: --cert and --key go together\n", stderr);
        return 2;
    }

    // Declared before the Api and the HttpHost, so it is destroyed after them and outlives their
    // use of it.
    std::unique_ptr<Store> store;
    try {
        store = OpenStore(db, connections);
        // Runs ahead of the command check, so serve and admin find the newest schema and the
        // migrate command has only the version left to print.
        store->Migrate();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lustrane-server: %s\n", e.what());
        return 1;
    }

    if (rest[0] == "migrate") {
        std::printf("schema version %d\n", store->SchemaVersion());
        return 0;
    }
    if (rest[0] == "admin") return RunAdmin(*store, std::vector<std::string>(rest.begin() + 1, rest.end()));
    if (rest[0] != "serve") {
        std::fprintf(stderr, "lustrane-server: unknown command \"%s\"\n", LogSafe(rest[0]).c_str());
        return 2;
    }

    std::string address;
    int port = 0;
    if (!SplitHostPort(listen, address, port)) {
        std::fputs("lustrane-server: --listen wants HOST:PORT\n", stderr);
        return 2;
    }
    // The HTTP layer and the Api get the same body cap; set it before the Api is built from
    // `limits`.
    limits.maxBody = host.maxBody;
    Api api(*store, limits);
    try {
        host.stopOnSignals = true;
        HttpHost server(api, host);
        // Binding is apart from Run so that the real port can be printed before Run blocks. With
        // port 0, `bound` is the port the system picked.
        int bound = server.Bind(address, port);
        if (bound < 0) {
            std::fprintf(stderr, "lustrane-server: cannot listen on %s\n", LogSafe(listen).c_str());
            return 1;
        }
        // SplitHostPort has taken the brackets off, so "[::1]:8080" matches "::1" here. Other
        // spellings get the warning, which does not stop the server.
        bool loopback = address == "127.0.0.1" || address == "localhost" || address == "::1";
        if (host.certFile.empty() && !loopback)
            std::fputs("lustrane-server: warning: plain HTTP on a public address; use --cert or nginx\n", stderr);
        // The port line is read by scripts and tests that asked for port 0.
        std::printf("listening on %s:%d (%s)\n", address.c_str(), bound, host.certFile.empty() ? "http" : "https");
        // Output to a pipe is held in a buffer; without the flush a script would wait for the port
        // line while Run blocks.
        std::fflush(stdout);
        // By default, writing to a connection the client has closed would end the whole process;
        // ignored, the signal becomes an error of that one write.
        std::signal(SIGPIPE, SIG_IGN);
        server.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lustrane-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
