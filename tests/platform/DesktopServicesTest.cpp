// The desktop services: analytics as JSON lines (capped, rotated) and an SQLite queue sent in
// batches with back-off; remote settings fetched over HTTPS from a local server, with every
// bad answer a failed fetch that changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sqlite3.h>
#include <sstream>

#include "TlsTestServer.h"
#include "platform/backend/headless/Harness.h"
#include "platform/engine/MainQueue.h"
#include "platform/net/Http.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/services/HttpRemoteConfig.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// json::parse throws on text that is not JSON, so a torn or empty line fails the test instead of
// being skipped.
std::vector<json> ReadLines(const fs::path& file) {
  std::vector<json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

// Each line is 10 characters plus a newline, so 9 lines (99 bytes) fit under the cap of 100 and a
// tenth would not. Forty lines need five files, one more than the current file and its three old
// ones, so the oldest has to be dropped.
TEST(JsonLinesLogTest, RotatesPastItsCapAndKeepsThreeOldFiles) {
  Harness h;
  JsonLinesLog log(h.dataDir() / "a" / "events.jsonl", 100, 3);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(log.Append("{\"n\":" + std::to_string(1000 + i) + "}"));
  for (int g = 0; g <= 3; ++g) {
    EXPECT_TRUE(fs::exists(log.File(g))) << g;
    EXPECT_LE(fs::file_size(log.File(g)), 100u);
  }
  EXPECT_FALSE(fs::exists(log.File(4)));
  EXPECT_EQ(log.File(1).filename(), "events.1.jsonl");
  // The newest line is last in the current file.
  EXPECT_EQ(ReadLines(log.File(0)).back()["n"], 1039);
}

TEST(DesktopAnalyticsTest, EveryCallIsOneLineInOrderWithItsParameters) {
  Harness h;
  DesktopAnalytics a(h.dataDir(), "");
  a.Initialize();
  a.LogEvent("AND_LevelComplete_WIN", {{"Version", "1.0"}, {"Complete_Level", "Win_level_7"}, {"Devices_Model", "Desktop"}});
  a.SetUserProperty("Player_Current_Screen", "AND_HomeScene");
  a.Progression(ProgressionStatus::Complete, "Level 7");
  a.Design("LEVEL_ERROR_LOG:Level_57");
  auto lines = ReadLines(h.dataDir() / "analytics" / "events.jsonl");
  // The init line from Initialize plus one line for each of the four calls.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["kind"], "init");
  EXPECT_EQ(lines[1]["name"], "AND_LevelComplete_WIN");
  // Parameters are stored as an array of pairs, which keeps the order of the call. A JSON object
  // parsed by this library would sort its keys.
  EXPECT_EQ(lines[1]["params"], json::parse(R"([["Version","1.0"],["Complete_Level","Win_level_7"],["Devices_Model","Desktop"]])"));
  EXPECT_EQ(lines[2]["value"], "AND_HomeScene");
  EXPECT_EQ(lines[3]["status"], "complete");
  EXPECT_EQ(lines[3]["progression"], "Level 7");
  EXPECT_EQ(lines[4]["event"], "LEVEL_ERROR_LOG:Level_57");
  // A set drops duplicates, so equal sizes below mean that each line has its own id.
  std::set<std::string> ids;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["seq"], i + 1);
    ids.insert(lines[i]["id"].get<std::string>());
  }
  EXPECT_EQ(ids.size(), lines.size());
  EXPECT_EQ(a.queue(), nullptr);  // no upload address: no queue
  EXPECT_FALSE(fs::exists(h.dataDir() / "analytics" / "queue.db"));
}

TEST(DesktopAnalyticsTest, AnUploadAddressThatIsNotHttpsKeepsEventsLocal) {
  Harness h;
  DesktopAnalytics a(h.dataDir(), "http://example.invalid/v1/events");
  a.LogEvent("kav_AT_SCENE_HOME", {});
  EXPECT_EQ(a.queue(), nullptr);
}

// Eight pushes into a queue capped at five drop the bodies 0, 1 and 2, so the oldest row left is
// 3. Each block closes the database before the next one opens the same file, which shows that rows
// persist.
TEST(AnalyticsQueueTest, SurvivesReopeningAndKeepsTheNewest) {
  Harness h;
  fs::path db = h.dataDir() / "q.db";
  {
    AnalyticsQueue q(db, 5);
    ASSERT_TRUE(q.ok());
    for (int i = 0; i < 8; ++i) q.Push("{\"n\":" + std::to_string(i) + "}");
    EXPECT_EQ(q.Count(), 5u);
    EXPECT_EQ(q.SchemaVersion(), AnalyticsQueue::kSchemaVersion);
  }
  {
    AnalyticsQueue q(db, 5);
    auto rows = q.Peek(2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].body, "{\"n\":3}");
    // Rows are removed by the ids that Peek returned. Peek itself leaves them in place, so the
    // count falls from 5 to 3 only here.
    EXPECT_TRUE(q.Remove({rows[0].id, rows[1].id}));
    EXPECT_EQ(q.Count(), 3u);
    // A body with quotes and SQL in it is data, nothing else.
    EXPECT_TRUE(q.Push("'); DROP TABLE events; --"));
    EXPECT_EQ(q.Count(), 4u);
  }
  {
    AnalyticsQueue q(db);
    ASSERT_TRUE(q.ok());
    // Peek returns the oldest rows first, so the last of them is the body pushed most recently.
    EXPECT_EQ(q.Peek(10).back().body, "'); DROP TABLE events; --");
  }
}

// The file is made with plain SQLite and marked with user_version 7. The queue must report itself
// unusable, refuse new rows and count none, rather than write into a layout it does not know.
TEST(AnalyticsQueueTest, AFileOfANewerSchemaIsLeftAlone) {
  Harness h;
  fs::path db = h.dataDir() / "newer.db";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  sqlite3_exec(raw, "CREATE TABLE other (x); PRAGMA user_version=7", nullptr, nullptr, nullptr);
  // Closed before the queue opens the same file, so that the two connections do not overlap.
  sqlite3_close(raw);
  AnalyticsQueue q(db);
  EXPECT_FALSE(q.ok());
  EXPECT_FALSE(q.Push("{}"));
  EXPECT_EQ(q.Count(), 0u);
}

// Runs a local HTTPS server that can be told to fail or refuse, and collects the batches it
// accepts. The handler runs on a server thread, so it takes the mutex before it touches the
// batches or the two counters. Back-off follows the now field, while Until limits the wait by real
// time.
class UploadTest : public ::testing::Test {
 protected:
  Harness h;
  std::unique_ptr<TlsTestServer> srv;
  std::mutex m;
  std::vector<json> batches;
  int failNext = 0;   // answer 503 this many times
  int refuseNext = 0; // answer 400 this many times
  double now = 100.0;

  void SetUp() override {
    srv = std::make_unique<TlsTestServer>(h.dataDir() / "tls");
    // The client must trust the test server's certificate before the first request, otherwise the
    // TLS handshake fails.
    Http::SetCaFile(srv->caFile().string());
    srv->server().Post("/v1/events", [this](const httplib::Request& q, httplib::Response& r) {
      std::lock_guard lock(m);
      // Failures are used up before refusals. Either way the handler returns before the body is
      // recorded, so batches holds accepted uploads only.
      if (failNext > 0) {
        --failNext;
        r.status = 503;
        return;
      }
      if (refuseNext > 0) {
        --refuseNext;
        r.status = 400;
        return;
      }
      batches.push_back(json::parse(q.body));
      r.set_content("{\"stored\":1}", "application/json");
    });
  }
  void TearDown() override {
    // Transfers are cancelled while the server still exists. The certificate setting is global, so
    // it is cleared for the tests that follow.
    Http::CancelAll();
    srv.reset();
    Http::SetCaFile("");
  }
  // Frames until `done` or 10 s of wall time.
  bool Until(DesktopAnalytics& a, const std::function<bool()>& done) {
    // The condition is tested before each round and once more on return, so a timeout yields false
    // unless the condition has just become true. Pump, the main queue and the network poll all
    // need a turn in each round, since no other loop drives them here.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      a.Pump();
      MainQueue::Run();
      Http::Poll(10);
    }
    return done();
  }
  size_t Batches() {
    std::lock_guard lock(m);
    return batches.size();
  }
};

TEST_F(UploadTest, EventsGoOutInBatchesAndLeaveTheQueue) {
  DesktopAnalytics a(h.dataDir(), srv->Url("/v1/events"));
  a.clock = [this] { return now; };
  // Ten events at four a batch go out as 4, 4 and 2, which gives the three batches checked below.
  a.batchSize = 4;
  for (int i = 0; i < 10; ++i) a.LogEvent("e" + std::to_string(i), {});
  ASSERT_TRUE(Until(a, [&] { return a.queue()->Count() == 0; }));
  // Taken only after the waiting is over. The handler needs the same mutex to answer, so holding
  // it during Until would stall every upload.
  std::lock_guard lock(m);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0]["events"].size(), 4u);
  EXPECT_EQ(batches[2]["events"].size(), 2u);
  EXPECT_EQ(batches[0]["events"][0]["name"], "e0");
  EXPECT_EQ(batches[2]["events"][1]["name"], "e9");
}

TEST_F(UploadTest, FailuresBackOffDoublingAndTheQueueSurvivesARestart) {
  failNext = 3;
  {
    DesktopAnalytics a(h.dataDir(), srv->Url("/v1/events"));
    a.clock = [this] { return now; };
    a.LogEvent("kept", {});
    ASSERT_TRUE(Until(a, [&] { return a.failures() == 1; }));
    // The first failure waits 5 seconds and the second 10. Both are measured from the injected
    // clock, so the test does not really wait.
    EXPECT_DOUBLE_EQ(a.nextAttempt(), now + 5.0);
    a.Pump();  // not due yet: nothing goes out
    // Gives a request sent too early the time to reach the server and fail, which would raise the
    // failure count.
    Http::Poll(50);
    MainQueue::Run();
    EXPECT_EQ(a.failures(), 1);
    // Moves the clock exactly to the next attempt, which must already count as due.
    now += 5.0;
    ASSERT_TRUE(Until(a, [&] { return a.failures() == 2; }));
    EXPECT_DOUBLE_EQ(a.nextAttempt(), now + 10.0);
    EXPECT_EQ(a.queue()->Count(), 1u);
  }
  // A new run finds the event still queued and sends it once the server is back.
  DesktopAnalytics b(h.dataDir(), srv->Url("/v1/events"));
  b.clock = [this] { return now; };
  // The server still had one 503 left, so it is cleared. The clock has not moved since the second
  // failure, so the new run succeeds only because the old wait is not carried over.
  failNext = 0;
  ASSERT_TRUE(Until(b, [&] { return b.queue()->Count() == 0; }));
  std::lock_guard lock(m);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0]["events"][0]["name"], "kept");
}

TEST_F(UploadTest, ABatchTheServerRefusesIsDroppedSoTheQueueMovesOn) {
  // A 400 drops the batch, unlike the 503 above, which keeps it. With one event per batch the
  // refusal hits "bad" alone and "good" goes out next.
  refuseNext = 1;
  DesktopAnalytics a(h.dataDir(), srv->Url("/v1/events"));
  a.clock = [this] { return now; };
  a.batchSize = 1;
  a.LogEvent("bad", {});
  a.LogEvent("good", {});
  ASSERT_TRUE(Until(a, [&] { return a.queue()->Count() == 0; }));
  std::lock_guard lock(m);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0]["events"][0]["name"], "good");
}

// Adds a settings route to the upload fixture and reuses its server, certificate and mutex. Body
// and status are what the server will answer, so a test sets them before it fetches.
class RemoteSettingsTest : public UploadTest {
 protected:
  std::string body = "{}";
  int status = 200;
  void SetUp() override {
    // Has to come first, because the base creates the server that the route is added to.
    UploadTest::SetUp();
    srv->server().Get("/v1/remote-settings", [this](const httplib::Request&, httplib::Response& r) {
      std::lock_guard lock(m);
      r.status = status;
      r.set_content(body, "application/json");
    });
  }
  // Turns the callback fetch into a blocking call by driving the main queue and the network for up
  // to 10 seconds. If no answer comes, the check fails and a default outcome is returned.
  FetchOutcome FetchOnce(HttpRemoteConfig& rc) {
    bool got = false;
    FetchOutcome out;
    rc.Fetch(0, [&](const FetchOutcome& o) {
      out = o;
      got = true;
    });
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!got && std::chrono::steady_clock::now() < end) {
      MainQueue::Run();
      Http::Poll(10);
    }
    EXPECT_TRUE(got);
    return out;
  }
};

TEST_F(RemoteSettingsTest, ADocumentReadsIntoTypedValues) {
  // The value of "big" is 2^32 + 7, so a value cut to 32 bits would read as 7.
  body = R"({"MaxCountMenuWin": 3, "mapscene_show_menurate": false, "big": 4294967303, "f": 2.75, "t": "x", "o": {"a": 1}})";
  HttpRemoteConfig rc(srv->Url("/v1/remote-settings"));
  rc.SetDefaults({{"MaxCountMenuHome", int64_t{999}}, {"o", int64_t{5}}});
  FetchOutcome o = FetchOnce(rc);
  EXPECT_FALSE(o.faulted);
  ASSERT_EQ(rc.LastStatus(), LastFetchStatus::Success);
  EXPECT_EQ(rc.GetLong("MaxCountMenuWin"), 0);  // not active before Activate, and no default
  ASSERT_TRUE(rc.Activate());
  EXPECT_EQ(rc.GetLong("MaxCountMenuWin"), 3);
  EXPECT_FALSE(rc.GetBool("mapscene_show_menurate"));
  EXPECT_EQ(rc.GetLong("big"), 4294967303LL);
  // 2.75 loses its fraction and is not rounded to 3. Text that is no number reads as 0 on the next
  // line.
  EXPECT_EQ(rc.GetLong("f"), 2);
  EXPECT_EQ(rc.GetLong("t"), 0);
  EXPECT_EQ(rc.GetLong("o"), 5);  // an object is left out: the default reads
  // The fetched document has no such key, so activating it must not wipe the default.
  EXPECT_EQ(rc.GetLong("MaxCountMenuHome"), 999);
}

TEST_F(RemoteSettingsTest, BadAnswersAreFailedFetchesThatChangeNothing) {
  struct Case {
    const char* what;
    int status;
    std::string body;
  };
  std::string many = "{";
  // Builds valid JSON of 98,891 bytes, so this case can fail only because of its size and not its
  // syntax.
  for (int i = 0; i < 10000; ++i) many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
  many += "}";
  const std::vector<Case> cases = {
      {"truncated", 200, R"({"MaxCountMenuWin": 3)"},
      {"not json", 200, "<html>oops</html>"},
      {"an array", 200, "[1,2,3]"},
      {"server error", 500, R"({"MaxCountMenuWin": 3})"},
      {"over the size cap", 200, many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The inner block frees the mutex before the fetch, since the handler waits for it while
      // answering.
      std::lock_guard lock(m);
      status = c.status;
      body = c.body;
    }
    // A new object for each case, because a second fetch on the same one soon after would be
    // throttled and fail for the wrong reason.
    HttpRemoteConfig rc(srv->Url("/v1/remote-settings"));
    rc.SetDefaults({{"MaxCountMenuWin", int64_t{1}}});
    FetchOutcome o = FetchOnce(rc);
    EXPECT_TRUE(o.faulted);
    EXPECT_EQ(rc.LastStatus(), LastFetchStatus::Failure);
    EXPECT_FALSE(rc.Activate());
    // The truncated document and the 500 answer both carry the value 3, so reading 1 shows that
    // neither got past the checks.
    EXPECT_EQ(rc.GetLong("MaxCountMenuWin"), 1);
  }
}

TEST_F(RemoteSettingsTest, ManyMembersAreCutAtTheCap) {
  std::string doc = "{";
  // A thousand members take only 8,891 bytes, so the document is accepted and cut by its member
  // count, not by its size.
  for (int i = 0; i < 1000; ++i) doc += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
  body = doc + "}";
  HttpRemoteConfig rc(srv->Url("/v1/remote-settings"));
  FetchOnce(rc);
  EXPECT_EQ(rc.fetched().size(), rc.maxMembers);
}

TEST_F(RemoteSettingsTest, ASecondFetchSoonAfterIsThrottledAndNoAddressIsUnavailable) {
  HttpRemoteConfig rc(srv->Url("/v1/remote-settings"));
  FetchOnce(rc);
  EXPECT_EQ(rc.LastStatus(), LastFetchStatus::Success);
  // Follows at once on the same object. FetchOnce expects an answer, so a throttled fetch must
  // still call back.
  FetchOnce(rc);
  EXPECT_EQ(rc.LastStatus(), LastFetchStatus::Failure);
  EXPECT_EQ(rc.LastFailureReason(), FetchFailureReason::Throttled);
  EXPECT_FALSE(rc.ThrottledEnd().empty());

  // An empty address and one without HTTPS must give the same answer.
  for (std::string url : {"", "http://127.0.0.1/settings"}) {
    HttpRemoteConfig none(url);
    std::string status;
    none.CheckAvailability([&](const std::string& s) { status = s; });
    // Lets an answer posted to the main queue arrive before it is checked.
    MainQueue::Run();
    EXPECT_EQ(status, "unavailable") << url;
  }
}

}  // namespace
