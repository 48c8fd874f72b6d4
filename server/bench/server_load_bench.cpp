// Load on the loopback address: 200 clients (keep-alive connections) send a mix of leaderboard
// writes and reads, saved-game writes and event batches to one server, first on SQLite, then
// on PostgreSQL, for a bounded time each. Prints requests a second and latency percentiles
// side by side. The service runs on the first --server-cores cores (2 by default), the clients
// on the next --client-cores (default: all the rest).
#include "Crypto.h"
#include "PgCluster.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>

using namespace lserver;
using namespace lserver::testing;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// One row of the printed tables, filled by one call of Run. Latencies are in milliseconds, and a
// target of 0 means the clients were not paced. The slots of kindP99 follow KindOf and the titles
// in kKinds, so the three must keep one order.
struct Figures {
    std::string store;
    double target = 0;
    long requests = 0, failures = 0;
    double seconds = 0, p50 = 0, p99 = 0, max = 0;
    double kindP99[4] = {};  // leaderboard write, leaderboard read, saved game, event batch
};

const char* const kKinds[4] = {"board write", "board read", "save", "events"};

// An op is a place from 0 to 19 in the request cycle, so the mix is 8 board writes, 6 board reads,
// 3 saves and 3 event batches in 20. The bounds must match the branches in Run, or times land
// under the wrong kind.
int KindOf(int op) { return op < 8 ? 0 : op < 14 ? 1 : op < 17 ? 2 : 3; }

// Reorders the caller's vector, since nth_element only puts the wanted element in its sorted
// place. The index is size * pct / 100, held to the last element: 250 samples at 99 give index
// 247.
double Percentile(std::vector<float>& v, int pct) {
    if (v.empty()) return 0;
    auto at = v.begin() + static_cast<long>(std::min(v.size() - 1, v.size() * pct / 100));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

// A lustrane-server process on a free port; it inherits this process's CPU affinity.
struct Served {
    pid_t pid = -1;
    int port = 0;
};

// Returns once /healthz answers 200, so callers can send requests at once. The port is chosen
// before the server binds it and may be taken in between, which is why each of the five attempts
// picks a new one.
Served StartServer(const std::string& url, int threads, int connections) {
    std::string dir = TempDir("lustrane-load-srv");
    for (int attempt = 0; attempt < 5; ++attempt) {
        Served s;
        s.port = FreePort();
        // All clients come from one address, so the request limits are set far above the load;
        // otherwise the figures would count refusals.
        s.pid = StartProgram({LUSTRANE_SERVER_BIN, "serve", "--db", url, "--listen", "127.0.0.1:" + std::to_string(s.port),
                              "--quiet", "--threads", std::to_string(threads), "--connections", std::to_string(connections),
                              "--rate", "1000000", "--burst", "1000000", "--player-rate", "1000000"},
                             dir + "/out");
        // 200 probes with 50 ms between them give an attempt about ten seconds before it is given
        // up.
        for (int i = 0; i < 200; ++i) {
            httplib::Client probe("127.0.0.1", s.port);
            if (auto r = probe.Get("/healthz"); r && r->status == 200) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The process may still be running but not answering, so it is killed and reaped before
        // the next attempt starts another.
        kill(s.pid, SIGKILL);
        waitpid(s.pid, nullptr, 0);
    }
    throw std::runtime_error("the server did not start");
}

// Takes the cores from `from` up to but not including `to`. It binds the calling thread, and
// threads or processes started afterwards inherit the mask, so main has to call it before starting
// what it should bind.
void UseCores(int from, int to) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c = from; c < to; ++c) CPU_SET(c, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// Clients pace themselves to `rate` requests a second in all (0: as fast as they can).
Figures Run(const std::string& kind, int port, int clients, double seconds, long maxPerClient, double rate) {
    // Each client thread writes only to its own slot. The outer vectors get their full size here
    // and are not resized while threads run, so the samples need no lock.
    std::vector<std::vector<float>> latencies(static_cast<size_t>(clients));
    std::vector<std::array<std::vector<float>, 4>> byKind(static_cast<size_t>(clients));
    std::atomic<long> failures{0};
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    // Plain variables shared with the threads: they are written before `go` is set and read only
    // after a thread has seen it set, and that order is what makes the reads valid.
    Clock::time_point start, deadline;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(10);
            std::mt19937 rng(static_cast<unsigned>(c));
            std::string token;
            // A client still without a token after five tries runs all the same; its requests that
            // need a player are then refused and counted as failures.
            for (int attempt = 0; attempt < 5 && token.empty(); ++attempt) {
                auto r = client.Post("/v1/players", json{{"name", "p" + std::to_string(c)}}.dump(), "application/json");
                if (r && r->status == 201) token = json::parse(r->body)["token"];
                else std::fprintf(stderr, "sign-up failed: %s\n", r ? std::to_string(r->status).c_str() : httplib::to_string(r.error()).c_str());
            }
            httplib::Headers auth = {{"Authorization", "Bearer " + token}};
            std::string data(5000, 'x');
            // Raised after sign-up, so creating the players stays outside the measured time.
            ready++;
            while (!go) std::this_thread::yield();
            auto& mine = latencies[static_cast<size_t>(c)];
            mine.reserve(4096);
            // Seconds between two requests of one client. With 200 clients and 5000 requests a
            // second the gap is 0.04 s, and client 50 starts 0.01 s after client 0, which spreads
            // the load evenly over the gap.
            const double gap = rate > 0 ? clients / rate : 0;
            for (long i = 0; i < maxPerClient && Clock::now() < deadline; ++i) {
                if (gap > 0) {
                    auto due = start + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(gap * (static_cast<double>(i) + c / double(clients))));
                    // Due times are counted from the start, not from the last reply. A client that
                    // falls behind finds them already past and sends without sleeping until it has
                    // caught up.
                    std::this_thread::sleep_until(due);
                }
                auto t0 = Clock::now();
                // Each client starts the cycle of 20 at its own place: in step, all 200 would
                // write saved games in the same tenth of a second.
                int op = static_cast<int>((i + c) % 20);
                auto send = [&]() -> httplib::Result {
                if (op < 8) {
                    // The generator is seeded with the client's number, so a client sends the same
                    // levels in every run. They lie in 1 to 5000, the range the service accepts.
                    return client.Post("/v1/leaderboard", auth,
                                    "{\"level\":" + std::to_string(1 + rng() % 5000) + "}", "application/json");
                } else if (op < 14) {
                    return client.Get("/v1/leaderboard?top=10", auth);
                } else if (op < 17) {
                    // The 5000 bytes of data become 6668 characters of base64. Both times grow
                    // with i, so each save by a client is later than its previous one.
                    json body = {{"description", "Saved Game"}, {"contents_b64", Base64Encode(data)},
                                 {"play_time_ms", i}, {"written_at", i}};
                    return client.Put("/v1/saves/Autosaved", auth, body.dump(), "application/json");
                } else {
                    // Sent without the token, because the service takes events before it asks for
                    // a player.
                    json batch = {{"events", json::array()}};
                    for (int e = 0; e < 10; ++e)
                        batch["events"].push_back({{"id", "c" + std::to_string(c) + "_" + std::to_string(i) + "_" +
                                                              std::to_string(e)},
                                                   {"name", "kav_level_1_start"}});
                    return client.Post("/v1/events", batch.dump(), "application/json");
                }
                };
                auto r = send();
                // Building the body happens inside send, so it is part of the time, along with the
                // round trip and the reading of the reply.
                float ms = std::chrono::duration<float, std::milli>(Clock::now() - t0).count();
                // No reply at all and any status from 300 up both count as failures. Such a
                // request still adds its latency below, so the request totals include it.
                if (!r || r->status >= 300) {
                    // The counter is shared by all clients, so only the first five failures of a
                    // run are printed.
                    if (failures++ < 5)
                        std::fprintf(stderr, "op %d failed: %s\n", op,
                                     r ? (std::to_string(r->status) + " " + r->body).c_str()
                                       : httplib::to_string(r.error()).c_str());
                }
                mine.push_back(ms);
                byKind[static_cast<size_t>(c)][static_cast<size_t>(KindOf(op))].push_back(ms);
            }
        });
    while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The clock starts when every client has signed up, and both times must be set before `go`
    // releases the threads.
    start = Clock::now();
    deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    go = true;
    for (auto& t : threads) t.join();
    // Taken after the last join. Clients check the deadline only before a request, so the last
    // ones end after it, and the rate must be divided by the real time rather than by `seconds`.
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<float> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    // A full sort, since the median, the 99th percentile and the maximum are all read from it
    // below.
    std::sort(all.begin(), all.end());
    Figures f;
    for (int k = 0; k < 4; ++k) {
        std::vector<float> one;
        // Merges one kind over all clients before taking the percentile; percentiles of single
        // clients could not be combined afterwards.
        for (auto& b : byKind) one.insert(one.end(), b[static_cast<size_t>(k)].begin(), b[static_cast<size_t>(k)].end());
        f.kindP99[k] = Percentile(one, 99);
    }
    f.store = kind;
    f.target = rate;
    f.requests = static_cast<long>(all.size());
    f.failures = failures;
    f.seconds = elapsed;
    if (!all.empty()) {
        f.p50 = all[all.size() / 2];
        f.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        f.max = all.back();
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int clients = 200;
    int serverCores = 2;
    int clientCores = 0;  // 0: all the others
    int dbConnections = 8;  // a process's database connections (the server's default)
    double rate = 5000;
    double seconds = 8;
    long maxPerClient = 20000;
    std::string only;  // "sqlite" or "postgres": one store only
    int serverThreads = 16;  // the server's workers (its default)
    // Options come in pairs of name and value. An unknown pair is skipped, as is a last name
    // without a value. Text that is not a number reads as 0 and is then raised to the option's
    // lowest value, so "--clients x" runs one client.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--clients")) clients = std::clamp(std::atoi(argv[i + 1]), 1, 2000);
        else if (!std::strcmp(argv[i], "--seconds")) seconds = std::clamp(std::atof(argv[i + 1]), 0.5, 120.0);
        else if (!std::strcmp(argv[i], "--rate")) rate = std::max(0.0, std::atof(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--server-cores")) serverCores = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--db-connections")) dbConnections = std::clamp(std::atoi(argv[i + 1]), 1, 256);
        else if (!std::strcmp(argv[i], "--client-cores")) clientCores = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--max-per-client")) maxPerClient = std::max(1L, std::atol(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--store")) only = argv[i + 1];
        else if (!std::strcmp(argv[i], "--server-threads")) serverThreads = std::clamp(std::atoi(argv[i + 1]), 2, 4096);
    }
    // The service (server and database) gets the first cores, the clients the rest, so the
    // figures are the service's own.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // Pinning needs at least two cores left for the clients: with 2 server cores, a machine of 4
    // or more. Below that everything shares all cores.
    const bool split = cores >= serverCores + 2;
    // Must come before the cluster and the servers are started, because they inherit the mask.
    if (split) UseCores(0, serverCores);
    std::string dir = TempDir("lustrane-load");
    PgCluster cluster;
    // Both servers are started even with --store, which only chooses the runs. The stores are
    // loaded in turn, so one is idle while the other is measured.
    Served lite = StartServer("sqlite:" + dir + "/load.db", serverThreads, dbConnections);
    // A database on the service's own machine is reached over its Unix socket.
    cluster.CreateDatabase("load");
    Served pg = StartServer(cluster.LocalSocketUrl("load"), serverThreads, dbConnections);
    // One past the last client core. With 8 cores, 2 for the service and --client-cores 4, the
    // clients get cores 2 to 5 and this is 6.
    const int clientEnd = clientCores > 0 ? std::min(cores, serverCores + clientCores) : cores;
    if (split) UseCores(serverCores, clientEnd);
    std::vector<Figures> rows;
    // First the paced round at the wanted rate, then a round as fast as the clients can go. Any
    // --store value other than the two names runs both stores.
    for (double r : {rate, 0.0}) {
        if (only != "postgres") rows.push_back(Run("sqlite", lite.port, clients, seconds, maxPerClient, r));
        if (only != "sqlite") rows.push_back(Run("postgres", pg.port, clients, seconds, maxPerClient, r));
    }
    for (pid_t pid : {lite.pid, pg.pid}) {
        // Both servers are stopped and reaped before the directory with the SQLite file is
        // removed.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    if (split)
        std::printf("service on %d cores, clients on %d\n", serverCores, clientEnd - serverCores);
    else
        std::printf("service and clients share %d cores\n", cores);
    std::printf("%d clients, %.0f s a store\n", clients, seconds);
    std::printf("%-10s %10s %10s %10s %9s %9s %9s %9s\n", "store", "offered", "requests", "req/s", "p50 ms", "p99 ms",
                "max ms", "failed");
    for (const auto& f : rows)
        std::printf("%-10s %10s %10ld %10.0f %9.2f %9.2f %9.2f %9ld\n", f.store.c_str(),
                    f.target > 0 ? std::to_string(static_cast<int>(f.target)).c_str() : "all out", f.requests,
                    f.requests / f.seconds, f.p50, f.p99, f.max, f.failures);
    std::printf("\np99 ms by request %-10s %12s %12s %12s %12s\n", "", kKinds[0], kKinds[1], kKinds[2], kKinds[3]);
    for (const auto& f : rows)
        std::printf("%-10s %-18s %12.2f %12.2f %12.2f %12.2f\n", f.store.c_str(),
                    f.target > 0 ? std::to_string(static_cast<int>(f.target)).c_str() : "all out", f.kindP99[0],
                    f.kindP99[1], f.kindP99[2], f.kindP99[3]);
    // With an error code a failed removal is ignored instead of throwing after the results are
    // printed.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
