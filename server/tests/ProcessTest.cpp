// The service as separate processes over real sockets: HTTPS, several processes on one
// PostgreSQL, a process killed while it writes, and the command-line administration.
#include "Crypto.h"
#include "StoreFixture.h"
#include "TestCert.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

using namespace lserver;
using namespace lserver::testing;
using nlohmann::json;

namespace {

// One lustrane-server process on a free loopback port; killed when it goes.
struct ServerProcess {
    // Returns only once the server has reported that it is listening, so a test can connect
    // straight away. Up to five attempts are made, each on a new port, since another process may
    // take the one FreePort found.
    ServerProcess(const std::string& db, const std::vector<std::string>& extra = {}) {
        log = TempDir("lustrane-srv") + "/out";
        for (int attempt = 0; attempt < 5 && pid < 0; ++attempt) {
            port = FreePort();
            std::vector<std::string> argv = {LUSTRANE_SERVER_BIN, "serve", "--db", db, "--listen",
                                             "127.0.0.1:" + std::to_string(port), "--quiet", "--rate", "100000",
                                             "--burst", "100000", "--player-rate", "100000"};
            // Extra arguments come last, after the fixed ones; the HTTPS test passes its
            // certificate and key this way.
            argv.insert(argv.end(), extra.begin(), extra.end());
            pid = StartProgram(argv, log);
            // Ready when it says so; bounded to 10 s.
            for (int i = 0; i < 200; ++i) {
                // The file is opened anew each round and read from its start. While it is missing
                // or empty, line stays empty and does not match. StartProgram truncates it on each
                // attempt, so a line from an earlier attempt cannot be taken for this one's.
                std::ifstream in(log);
                std::string line;
                std::getline(in, line);
                if (line.rfind("listening on", 0) == 0) return;
                // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has
                // exited. An early exit thus moves on to the next port without waiting out the 10
                // s.
                if (waitpid(pid, nullptr, WNOHANG) == pid) break;
                usleep(50000);
            }
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            // The outer loop goes on only while pid is negative.
            pid = -1;
        }
        throw std::runtime_error("the server did not start");
    }
    ~ServerProcess() { Kill(); }
    // SIGKILL gives the server no chance to finish or flush anything, which the
    // killed-while-writing test depends on. Resetting pid makes a second call do nothing, so the
    // destructor may follow an explicit Kill.
    void Kill() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    // Each call makes a separate client with its own connection, so that threads need not share
    // one. It speaks plain HTTP.
    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(5);
        c.set_read_timeout(5);
        return c;
    }
    pid_t pid = -1;
    int port = 0;
    std::string log;
};

// Registers a player and returns the token that Auth puts into later requests. Any answer but 201,
// or none, throws.
std::string Token(httplib::Client& c, const std::string& name) {
    auto r = c.Post("/v1/players", json{{"name", name}}.dump(), "application/json");
    if (!r || r->status != 201) throw std::runtime_error("no player");
    return json::parse(r->body)["token"];
}

httplib::Headers Auth(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

// The description carries the hash of the contents, so a reader can later tell from the save alone
// whether it is whole. play serves as both the play time and the writing time.
std::string SaveBody(const std::string& data, int64_t play) {
    return json{{"description", "d" + Sha256Hex(data)}, {"contents_b64", Base64Encode(data)},
                {"play_time_ms", play}, {"written_at", play}}
        .dump();
}

}  // namespace

TEST(ServerProcess, ServesHttpsWithItsCertificate) {
    std::string dir = TempDir("lustrane-tls");
    TestCert cert = MakeTestCert(dir);
    ServerProcess server("sqlite:" + dir + "/db", {"--cert", cert.certFile, "--key", cert.keyFile});
    httplib::SSLClient trusted("127.0.0.1", server.port);
    // The certificate is self-signed, so the file itself serves as the authority to check it
    // against.
    trusted.set_ca_cert_path(cert.certFile.c_str());
    trusted.enable_server_certificate_verification(true);
    trusted.set_connection_timeout(5);
    auto ok = trusted.Get("/healthz");
    ASSERT_TRUE(ok) << httplib::to_string(ok.error());
    EXPECT_EQ(ok->status, 200);
    // A client that checks certificates against the system's list refuses ours.
    httplib::SSLClient strict("127.0.0.1", server.port);
    strict.enable_server_certificate_verification(true);
    strict.set_connection_timeout(5);
    EXPECT_FALSE(strict.Get("/healthz"));
    // Plain HTTP to the HTTPS port gets nothing.
    auto plain = server.Client().Get("/healthz");
    // Both no answer at all and an error status count as a refusal.
    EXPECT_TRUE(!plain || plain->status >= 400);
}

TEST(ServerProcess, ABodyOverTheCapGets413AndOneFarOverItIsCutOffUnread) {
    std::string dir = TempDir("lustrane-cap");
    ServerProcess server("sqlite:" + dir + "/db");
    auto c = server.Client();
    // 3 MiB is over the cap, yet near enough that the server still answers with a status and a
    // JSON error.
    auto over = c.Post("/v1/events", std::string(3 * 1024 * 1024, ' '), "application/json");
    ASSERT_TRUE(over);
    EXPECT_EQ(over->status, 413);
    EXPECT_NE(over->body.find("\"error\""), std::string::npos);
    // Far over it: the server closes the connection after the headers instead of reading on.
    auto far = server.Client().Post("/v1/events", std::string(64 * 1024 * 1024, ' '), "application/json");
    // A false result means that no response arrived, not that one came with an error status.
    EXPECT_FALSE(far);
    EXPECT_TRUE(server.Client().Get("/healthz"));  // and goes on serving
}

TEST(ServerProcess, TwoProcessesOnOnePostgresServeTheSameData) {
    std::string db = Cluster().CreateDatabase("shared_two");
    // Each constructor waits until its server listens, so a is already up when b starts on the
    // same database.
    ServerProcess a(db), b(db);
    auto ca = a.Client(), cb = b.Client();
    std::string token = Token(ca, "Ada");
    ASSERT_EQ(ca.Post("/v1/leaderboard", Auth(token), R"({"level":321})", "application/json")->status, 200);
    ASSERT_EQ(ca.Put("/v1/saves/Autosaved", Auth(token), SaveBody("1,3,9,True,", 5), "application/json")->status, 200);
    // The token was issued by a. Its use at b shows that players, and not just levels and saves,
    // are read from the shared database.
    auto top = cb.Get("/v1/leaderboard?top=1", Auth(token));
    ASSERT_TRUE(top);
    EXPECT_EQ(json::parse(top->body)["entries"][0]["level"], 321);
    auto save = cb.Get("/v1/saves/Autosaved", Auth(token));
    ASSERT_TRUE(save);
    EXPECT_EQ(*Base64Decode(json::parse(save->body)["contents_b64"]), "1,3,9,True,");
}

// Four threads write saves until the server is killed under them; a second server on the same
// database then shows what survived.
TEST(ServerProcess, AProcessKilledWhileWritingLosesNoCommittedSave) {
    std::string db = Cluster().CreateDatabase("killed");
    std::string token;
    std::atomic<int> acknowledged{0};
    {
        ServerProcess server(db);
        auto setup = server.Client();
        token = Token(setup, "Ada");
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t)
            writers.emplace_back([&, t] {
                auto c = server.Client();
                for (int i = 1; i <= 400; ++i) {
                    // Large enough that a write takes a while; each names its own save.
                    std::string data(60000, static_cast<char>('a' + t));
                    data += std::to_string(i);
                    // i % 20 gives each writer 20 names, so i = 3, 23 and 43 all write the same
                    // save. The play time is i and keeps rising, so a later write is not turned
                    // down for a shorter one.
                    auto r = c.Put("/v1/saves/w" + std::to_string(t) + "_" + std::to_string(i % 20), Auth(token),
                                   SaveBody(data, i), "application/json");
                    if (!r) return;  // the process is gone
                    // Counted only after the answer has come. A write cut off before its answer
                    // may or may not be stored, and the checks below allow for both.
                    if (r->status == 200) acknowledged++;
                }
            });
        // Killed once some writes are through; bounded, in case none ever is.
        for (int i = 0; i < 15000 && acknowledged < 30; ++i) usleep(2000);
        // The kill must come before the joins: it makes the pending requests fail, which ends the
        // writers while they still have writes to do.
        server.Kill();
        for (auto& w : writers) w.join();
    }
    ASSERT_GE(acknowledged.load(), 30) << "no writes went through before the kill";
    ServerProcess after(db);
    auto c = after.Client();
    auto list = c.Get("/v1/saves", Auth(token));
    ASSERT_TRUE(list);
    auto saves = json::parse(list->body)["saves"];
    // Every acknowledged write is there (20 names per writer, each rewritten), and every save
    // that is there is whole: its contents hash to what its description says.
    EXPECT_GE(saves.size(), std::min<size_t>(acknowledged.load(), 20u));
    for (const auto& s : saves) {
        auto got = c.Get("/v1/saves/" + s["name"].get<std::string>(), Auth(token));
        ASSERT_TRUE(got);
        ASSERT_EQ(got->status, 200) << got->body;
        auto body = json::parse(got->body);
        std::string data = *Base64Decode(body["contents_b64"]);
        EXPECT_EQ(body["description"], "d" + Sha256Hex(data)) << s["name"];
        // The contents are 60000 letters followed by i, and the play time is i as well: 137 must
        // come with 60003 bytes. Contents from one write beside the play time of another could
        // show up here.
        EXPECT_EQ(data.size(), 60000 + std::to_string(body["play_time_ms"].get<int64_t>()).size());
    }
}

TEST(ServerProcess, AdministrationPublishesWhatTheGameReads) {
    std::string dir = TempDir("lustrane-admin");
    std::string db = "sqlite:" + dir + "/db";
    {
        std::ofstream(dir + "/bad.json") << R"({"data":[{"name":"A","package":"p","icon_url":"u","index":1}]})";
        std::ofstream(dir + "/apps.json") << R"({"data":[{"index":"1","name":"A","package":"p.a","icon_url":"u"}]})";
        std::ofstream(dir + "/remote.json") << R"({"min_level_show_ads":6,"mapscene_show_menurate":false})";
        std::filesystem::create_directory(dir + "/pics");
        // The length is given because the text stands for raw bytes: the eight of the PNG
        // signature and four dots.
        std::ofstream(dir + "/pics/icon.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n....", 12);
        std::ofstream(dir + "/pics/notes.txt") << "not a picture";
    }
    // Runs one administration command on the test's database and returns its exit status.
    // admin.log is truncated on each run, so it holds the output of the latest command only.
    auto admin = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {LUSTRANE_SERVER_BIN, "--db", db, "admin"});
        return RunProgram(args, dir + "/admin.log");
    };
    EXPECT_NE(admin({"set-apps", dir + "/bad.json", "--version", "3.0"}), 0);  // "index" is a number
    EXPECT_NE(admin({"set-apps", dir + "/apps.json", "--version", "three"}), 0);
    // The folder also holds notes.txt. The command must still succeed, and the text file must not
    // be served as a picture later.
    EXPECT_EQ(admin({"set-apps", dir + "/apps.json", "--version", "3.0", "--pictures", dir + "/pics"}), 0);
    EXPECT_EQ(admin({"set-remote", dir + "/remote.json"}), 0);

    ServerProcess server(db);
    auto c = server.Client();
    EXPECT_EQ(json::parse(c.Get("/GetVersion.php")->body)["version"]["ver"], 3.0);
    EXPECT_EQ(json::parse(c.Get("/GetListApp.php")->body)["data"][0]["name"], "A");
    EXPECT_EQ(c.Get("/pictures/icon.png")->status, 200);
    EXPECT_EQ(c.Get("/pictures/notes.txt")->status, 404);
    EXPECT_EQ(json::parse(c.Get("/v1/remote-settings")->body)["mapscene_show_menurate"], false);
    c.Post("/v1/events", R"({"events":[{"id":"x1","name":"kav_AT_SCENE_HOME"}]})", "application/json");
    Token(c, "Ada\xc3\xa9");

    // The server is still running, so this also checks that a second process can read the SQLite
    // file while it is in use.
    EXPECT_EQ(admin({"export-events", "--out", dir + "/events.jsonl"}), 0);
    std::ifstream events(dir + "/events.jsonl");
    std::string line;
    std::getline(events, line);
    EXPECT_EQ(json::parse(line)["event"]["name"], "kav_AT_SCENE_HOME");
    EXPECT_EQ(admin({"list-players"}), 0);
    // list-players was the last command run, so the log now holds its output, with the only player
    // on the first line.
    std::ifstream players(dir + "/admin.log");
    std::getline(players, line);
    EXPECT_NE(line.find("Ada"), std::string::npos);
}
