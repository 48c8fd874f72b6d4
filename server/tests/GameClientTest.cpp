// The game's network games service against a real lustrane-server over HTTPS: the client
// speaks the protocol the server serves.
#include "Api.h"
#include "HttpHost.h"
#include "StoreFixture.h"
#include "TestCert.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/net/Http.h"
#include "platform/services/NetworkGamesService.h"

using namespace lserver;
using namespace lserver::testing;
using games::Status;

namespace {

// A server in this process on a loopback port, HTTPS with a certificate the client trusts.
class GameClient : public ::testing::Test {
 protected:
  // The order matters: the certificate must exist before the host is built, and the port must be
  // bound before the serving thread starts, as `url` needs it. Port 0 lets the system pick a free
  // one, so the tests need no fixed port.
  void SetUp() override {
    dir = TempDir("lustrane-client");
    cert = MakeTestCert(dir);
    store = FreshStore("sqlite");
    api = std::make_unique<Api>(*store);
    HostOptions options;
    options.certFile = cert.certFile;
    options.keyFile = cert.keyFile;
    options.accessLog = false;
    options.keepAliveSeconds = 1;  // stopping waits for idle connections
    host = std::make_unique<HttpHost>(*api, options);
    port = host->Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    serving = std::thread([this] { host->Run(); });
    Http::SetCaFile(cert.certFile);
    url = "https://127.0.0.1:" + std::to_string(port) + "/";
  }
  void TearDown() override {
    // Stop makes Run return, and only then can join finish. The thread must be joined before the
    // fixture goes, since destroying a joinable std::thread ends the program. The CA file is set
    // for the whole web client, so it is cleared for whatever runs next.
    host->Stop();
    serving.join();
    Http::SetCaFile("");
  }
  // Polls the web client until `done` holds, at most 10 s.
  template <class F>
  void Until(F done) {
    // 500 rounds of 20 ms make the 10 s. The ASSERT below leaves only this function, so after a
    // timeout the calling test goes on and must cope with a missing result.
    for (int i = 0; i < 500 && !done(); ++i) Http::Poll(20);
    ASSERT_TRUE(done());
  }
  Status SignIn(NetworkGamesService& s, const std::string& name) {
    std::optional<Status> got;
    s.SignIn(name, [&](Status st) { got = st; });
    Until([&] { return got.has_value(); });
    // After a timeout `got` is still empty; value_or turns that into Unavailable, where reading
    // the optional directly would be undefined.
    return got.value_or(Status::Unavailable);
  }

  std::string dir, url;
  TestCert cert;
  // Each of these uses the one before it; members are destroyed in reverse, so the host goes first
  // and the store last.
  std::unique_ptr<Store> store;
  std::unique_ptr<Api> api;
  std::unique_ptr<HttpHost> host;
  std::thread serving;
  int port = 0;
};

}  // namespace

TEST_F(GameClient, SignsInOnceAndIsTheSamePlayerNextRun) {
  std::filesystem::create_directories(dir + "/data");
  {
    // The inner scope destroys this service before the second one is made, so the second can know
    // the player only from the data folder, as after a restart.
    NetworkGamesService s(url, dir + "/data");
    EXPECT_TRUE(s.NeedsPlayerName());
    EXPECT_EQ(SignIn(s, "Ada"), Status::Success);
    EXPECT_EQ(s.PlayerName(), "Ada");
  }
  struct stat st{};
  ASSERT_EQ(::stat((dir + "/data/games-token.json").c_str(), &st), 0);
  // The file holds the player's token, so only its owner may read or write it. The mask drops the
  // file-type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  NetworkGamesService again(url, dir + "/data");
  EXPECT_FALSE(again.NeedsPlayerName());
  // The empty name is enough because the stored token signs the player in. The single player
  // counted below shows that no second one was created.
  EXPECT_EQ(SignIn(again, ""), Status::Success);
  EXPECT_EQ(again.PlayerName(), "Ada");
  EXPECT_EQ(store->ListPlayers().size(), 1u);
}

TEST_F(GameClient, RefusedNamesAndAnUnreachableServerAreStatuses) {
  NetworkGamesService s(url, dir);
  EXPECT_EQ(SignIn(s, "a\nb"), Status::BadName);
  EXPECT_FALSE(s.IsSignedIn());
  // Nothing is expected to listen on port 1, so the connection fails and the client must report
  // that as a status, not an exception.
  NetworkGamesService nowhere("https://127.0.0.1:1/", dir);
  EXPECT_EQ(SignIn(nowhere, "Ada"), Status::Unavailable);
}

TEST_F(GameClient, LeaderboardAndAchievementsReachTheServer) {
  NetworkGamesService s(url, dir);
  ASSERT_EQ(SignIn(s, "Ada"), Status::Success);
  // Both requests are under way at once and may finish in either order, so the wait is for both
  // results.
  std::optional<Status> a, b;
  s.SubmitScore("level", 500, [&](Status st) { a = st; });
  s.UnlockAchievement("PASS_WORLD_1", [&](Status st) { b = st; });
  Until([&] { return a && b; });
  EXPECT_EQ(*a, Status::Success);
  EXPECT_EQ(*b, Status::Success);
  std::optional<Status> c;
  s.SubmitScore("level", 9000, [&](Status st) { c = st; });  // outside 1 … 5000
  Until([&] { return c.has_value(); });
  EXPECT_EQ(*c, Status::Refused);

  std::vector<games::LeaderboardEntry> rows;
  std::vector<games::Achievement> unlocked;
  bool gotRows = false, gotAch = false;
  // The flag is set only on Success, so an error reply shows as a timeout in Until. The score of
  // 500 read below also proves that the refused 9000 left nothing behind.
  s.LoadLeaderboard("level", 10, [&](Status st, auto r) { gotRows = st == Status::Success; rows = r; });
  s.LoadAchievements([&](Status st, auto r) { gotAch = st == Status::Success; unlocked = r; });
  Until([&] { return gotRows && gotAch; });
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].score, 500);
  EXPECT_TRUE(rows[0].self);
  ASSERT_EQ(unlocked.size(), 1u);
  EXPECT_EQ(unlocked[0].id, "PASS_WORLD_1");
}

TEST_F(GameClient, SavedGamesRoundTripAndTheLongerPlayWins) {
  NetworkGamesService s(url, dir);
  ASSERT_EQ(SignIn(s, "Ada"), Status::Success);
  // Opens the save first, because the commit needs the metadata that opening returns, and gives
  // back what the server kept. Success means only that the server answered: the second call, with
  // 10 ms against 9000, succeeds too but returns the older save.
  auto commit = [&](const std::string& text, int64_t played) {
    std::optional<Status> opened, written;
    games::SavedGameMeta meta, kept;
    s.OpenSavedGame("Autosaved", [&](Status st, games::SavedGameMeta m) { opened = st; meta = m; });
    Until([&] { return opened.has_value(); });
    EXPECT_EQ(*opened, Status::Success);
    // The cover is the bare 8-byte PNG signature, which is enough for the server to take it as a
    // PNG.
    games::SavedGameChange change{"Saved Game at now", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, played};
    s.CommitSavedGame(meta, std::vector<uint8_t>(text.begin(), text.end()), change,
                      [&](Status st, games::SavedGameMeta m) { written = st; kept = m; });
    Until([&] { return written.has_value(); });
    EXPECT_EQ(*written, Status::Success);
    return kept;
  };
  EXPECT_EQ(commit("1,3,64200,True,", 9000).playedMillis, 9000);
  EXPECT_EQ(commit("0,0,0,False,", 10).playedMillis, 9000);  // the longer play stays

  std::optional<Status> opened, read;
  games::SavedGameMeta meta;
  std::vector<uint8_t> bytes;
  s.OpenSavedGame("Autosaved", [&](Status st, games::SavedGameMeta m) { opened = st; meta = m; });
  Until([&] { return opened.has_value(); });
  s.ReadSavedGame(meta, [&](Status st, std::vector<uint8_t> b) { read = st; bytes = b; });
  Until([&] { return read.has_value(); });
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "1,3,64200,True,");

  std::optional<Status> bad;
  s.OpenSavedGame("../etc", [&](Status st, games::SavedGameMeta) { bad = st; });
  // There is no Until before this check, so the callback must have run inside OpenSavedGame
  // itself.
  EXPECT_EQ(bad, Status::BadName);  // refused before any request
}

// The whole game against the server: a journey signs in, wins levels and saves from the map's
// settings panel; a second journey, in a data folder of its own, loads that save and has the
// same progress.
TEST_F(GameClient, AJourneyReachesTheLeaderboardAndItsSaveLoadsInAnotherDataFolder) {
  const std::string tokens = dir + "/player";
  std::filesystem::create_directories(tokens);
  // Runs the simulator as a separate program and returns its exit code, with its output in `out`.
  // Both journeys share the address, player name and --data-dir; `extra` holds what differs.
  auto journey = [&](const std::vector<std::string>& extra, const std::string& out) {
    std::vector<std::string> argv = {LUSTRANE_SIM_BIN, "journey", "--services-url", url, "--ca-file", cert.certFile,
                                     "--player", "Ada", "--data-dir", tokens};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return RunProgram(argv, out);
  };
  // The right side of << is evaluated only when the assertion fails, so the log is read just to
  // explain a failure.
  ASSERT_EQ(journey({"--levels", "3", "--cloud", "save"}, dir + "/first.log"), 0) << [&] {
    std::ifstream in(dir + "/first.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  auto top = store->Top(5);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].name, "Ada");
  EXPECT_EQ(top[0].level, 3);
  EXPECT_EQ(store->ListPlayers().size(), 1u);
  int64_t ada = store->ListPlayers()[0].id;
  auto saved = store->GetSave(ada, "Autosaved");
  ASSERT_TRUE(saved);
  // More than 40,000 bytes, far beyond the 15-byte sample texts of the other tests, so a cut or
  // placeholder save would fail here.
  EXPECT_EQ(saved->contents.size() > 5000u * 8, true);  // the whole progress text

  // This run plays a single level, so the 3 won levels checked at the end can come only from the
  // loaded save.
  ASSERT_EQ(journey({"--levels", "1", "--cloud", "load"}, dir + "/second.log"), 0);
  std::ifstream in(dir + "/second.log");
  std::string line;
  nlohmann::json loaded;
  while (std::getline(in, line)) {
    // The log may mix JSON with other lines; those parse to a discarded value and are skipped.
    // When several objects have "cloud", the last one counts, and with none `loaded` stays null
    // and the assertion below stops the test.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("cloud")) loaded = j;
  }
  ASSERT_TRUE(loaded.is_object());
  EXPECT_NE(loaded["message"].get<std::string>().find("SaveGameLoaded"), std::string::npos);
  EXPECT_EQ(loaded["won_levels"], 3);
}
