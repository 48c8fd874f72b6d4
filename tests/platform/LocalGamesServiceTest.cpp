/*
 * Drives the local games service against real files: every test gets its own temporary folder,
 * builds one or more services on it, and checks both the answers and what lies on the disk. The
 * fixture supplies the folder, a clock that moves on at each reading and a list of captured
 * warnings, while a small wrapper turns callback answers into return values. Building another
 * service on the same folder plays the part of the game's next run, so what the second one knows
 * must have come from the disk. Saving and loading go through opening by name first, so an error
 * from opening is what those helpers report.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/engine/Log.h"
#include "platform/services/LocalGamesService.h"

namespace fs = std::filesystem;
using games::Status;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string Text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }
// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves that the file is there.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// The stream is a temporary, so it is flushed and closed when the statement ends and the next line
// already sees the whole file. An existing file is emptied first.
void Spit(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// The local service answers at once, so each call can hand its answer straight back.
struct Sync {
  // Borrowed, not owned: the service has to outlive the wrapper. The same wrapper keeps working
  // across sign-outs and sign-ins.
  games::GamesService& g;
  Status SignIn(const std::string& name) {
    // Unavailable is what comes back if the callback has not run by the time the method returns.
    // No test expects that value, so a missing answer fails the check. The callbacks write to
    // locals by reference, so they must not run later than the return.
    Status out = Status::Unavailable;
    g.SignIn(name, [&](Status s) { out = s; });
    return out;
  }
  Status Unlock(const std::string& id) {
    Status out = Status::Unavailable;
    g.UnlockAchievement(id, [&](Status s) { out = s; });
    return out;
  }
  // The status is dropped here, so an empty list can mean either no achievements or a failed load.
  std::vector<games::Achievement> Achievements() {
    std::vector<games::Achievement> out;
    g.LoadAchievements([&](Status, std::vector<games::Achievement> a) { out = std::move(a); });
    return out;
  }
  Status Score(int64_t v) {
    Status out = Status::Unavailable;
    g.SubmitScore("level", v, [&](Status s) { out = s; });
    return out;
  }
  // Reads the same board that Score submits to. As with Achievements, a failure looks like an
  // empty list.
  std::vector<games::LeaderboardEntry> Board() {
    std::vector<games::LeaderboardEntry> out;
    g.LoadLeaderboard("level", 10, [&](Status, std::vector<games::LeaderboardEntry> r) { out = std::move(r); });
    return out;
  }
  std::pair<Status, games::SavedGameMeta> Open(const std::string& name) {
    std::pair<Status, games::SavedGameMeta> out{Status::Unavailable, {}};
    g.OpenSavedGame(name, [&](Status s, games::SavedGameMeta m) { out = {s, m}; });
    return out;
  }
  // Commits against the metadata that Open has just returned. If opening fails, that status is
  // handed back and no commit is tried, which is how tests of bad names and missing folders see
  // their error from a save.
  Status Save(const std::string& name, const std::string& contents, int64_t played, std::string cover = "") {
    auto [s, meta] = Open(name);
    if (s != Status::Success) return s;
    Status out = Status::Unavailable;
    g.CommitSavedGame(meta, Bytes(contents), {"desc of " + name, Bytes(cover), played},
                      [&](Status st, games::SavedGameMeta) { out = st; });
    return out;
  }
  // A name that was never saved gives Success with an empty string, so callers have to look at the
  // status to tell it from a failed open.
  std::pair<Status, std::string> Load(const std::string& name) {
    auto [s, meta] = Open(name);
    if (s != Status::Success) return {s, ""};
    std::pair<Status, std::string> out{Status::Unavailable, ""};
    g.ReadSavedGame(meta, [&](Status st, std::vector<uint8_t> b) { out = {st, Text(b)}; });
    return out;
  }
  std::vector<games::SavedGameMeta> List(Status* status = nullptr) {
    std::vector<games::SavedGameMeta> out;
    // The status goes out through an optional pointer; tests that care only for the rows leave it
    // null.
    g.ListSavedGames([&](Status s, std::vector<games::SavedGameMeta> l) {
      if (status) *status = s;
      out = std::move(l);
    });
    return out;
  }
};

class LocalGamesServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "games-test-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so the name of the folder is known only
    // after the call. A failure here is fatal and keeps the test body from running.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Log::SetEcho(false);
    Log::SetListener([this](Log::Level level, std::string_view text) {
      // Errors are collected along with warnings; only Info lines are left out.
      if (level != Log::Level::Info) warnings.emplace_back(text);
    });
  }
  void TearDown() override {
    // The listener holds a pointer to this fixture, so it has to go before the fixture does.
    Log::SetListener(nullptr);
    Log::SetEcho(true);
    fs::remove_all(dir);
  }
  // With no saves folder given, saved games end up in "saves" inside the data folder, where the
  // tests look for them. The clock is put in place before Activate, so nothing that Activate
  // starts can read another one.
  std::unique_ptr<LocalGamesService> Make(const fs::path& data, const fs::path& saves = {}) {
    auto g = std::make_unique<LocalGamesService>(data, saves);
    // Every reading is 1000 later than the one before, so no two stamps are equal and "newest" or
    // "earlier" has one answer. Services made by one test share this clock, and must not outlive
    // the fixture.
    g->now = [this] { return clock += 1000; };
    g->Activate(false);
    return g;
  }
  fs::path dir;
  // Starts above zero, since a writtenAt of zero marks a game that was never saved.
  int64_t clock = 1'700'000'000'000;
  std::vector<std::string> warnings;
};

// The inner scopes destroy one service before the next opens the same folder, so the name can only
// have survived on the disk.
TEST_F(LocalGamesServiceTest, TheNameIsAskedOnceThenRememberedAndSignOutAsksAgain) {
  {
    auto g = Make(dir);
    EXPECT_TRUE(g->NeedsPlayerName());
    EXPECT_FALSE(g->IsSignedIn());
    EXPECT_EQ(Sync{*g}.SignIn("  Ada  "), Status::Success);
    EXPECT_TRUE(g->IsSignedIn());
    EXPECT_EQ(g->PlayerName(), "Ada");
  }
  {
    auto g = Make(dir);  // the next run
    EXPECT_FALSE(g->NeedsPlayerName());
    // A remembered name does not sign anyone in by itself; SignIn still has to be called, but may
    // be given an empty name.
    EXPECT_FALSE(g->IsSignedIn());
    EXPECT_EQ(Sync{*g}.SignIn(""), Status::Success);  // no name needed now
    EXPECT_EQ(g->PlayerName(), "Ada");
    g->SignOut();
    EXPECT_FALSE(g->IsSignedIn());
  }
  auto g = Make(dir);
  EXPECT_TRUE(g->NeedsPlayerName());  // signed out stays signed out
  // Signing out drops the remembered sign-in but not the name, which can still be offered as a
  // suggestion.
  EXPECT_EQ(g->LastPlayerName(), "Ada");
  EXPECT_EQ(Sync{*g}.SignIn("Bo"), Status::Success);
  EXPECT_EQ(g->PlayerName(), "Bo");
}

TEST_F(LocalGamesServiceTest, PlayerNamesThatCannotBeUsedAreRefusedAndNothingIsSignedIn) {
  // The rows pin the length limit from both sides: 24 letters pass, 25 are too large. They also
  // cover blank names, control characters of one and two bytes, and malformed or overlong UTF-8.
  // Outer spaces are trimmed before the name is kept.
  struct Case {
    std::string name;
    Status status;
    std::string kept;  // what a name that is used is kept as
  } cases[] = {
      {"", Status::BadName, ""},
      {"     ", Status::BadName, ""},
      {std::string(10000, 'a'), Status::TooLarge, ""},
      {std::string(25, 'b'), Status::TooLarge, ""},
      {std::string(24, 'c'), Status::Success, std::string(24, 'c')},
      {"bell\x07", Status::BadName, ""},
      {"two\nlines", Status::BadName, ""},
      {"tab\there", Status::BadName, ""},
      {"del\x7f", Status::BadName, ""},
      {"c1\xc2\x85", Status::BadName, ""},
      {"bad\xff utf8", Status::BadName, ""},
      {"over\xc0\xaflong", Status::BadName, ""},
      {"<b>Eve</b>'; DROP TABLE players;--", Status::TooLarge, ""},
      {"<i>Eve</i> & \"Co\"", Status::Success, "<i>Eve</i> & \"Co\""},
      {" Zo\xc3\xab ", Status::Success, "Zo\xc3\xab"},
  };
  for (const Case& c : cases) {
    // Cuts the 10,000-letter name down to something readable in a failure message.
    SCOPED_TRACE(c.name.substr(0, 40));
    auto g = Make(dir);
    EXPECT_EQ(Sync{*g}.SignIn(c.name), c.status);
    EXPECT_EQ(g->IsSignedIn(), c.status == Status::Success);
    if (c.status == Status::Success) {
      EXPECT_EQ(g->PlayerName(), c.kept);  // markup is kept as plain text
      // Without this the next row would start with a remembered name, and the rows that expect a
      // refusal would no longer test a first sign-in.
      g->SignOut();
    }
  }
  // Bound parameters: the quote in a name never reached the schema.
  auto g = Make(dir);
  EXPECT_EQ(Sync{*g}.SignIn("x'); DROP TABLE players;--"), Status::TooLarge);
  // This text is exactly 24 characters long, the most a name may have, so it gets past the length
  // check and reaches the database. The one above has 26 and is stopped earlier.
  EXPECT_EQ(Sync{*g}.SignIn("a');DROP TABLE scores;--"), Status::Success);
  EXPECT_EQ(Sync{*g}.Score(7), Status::Success);
  // The score is written and read back after the sign-in, which shows that the scores table is
  // still there.
  EXPECT_EQ(Sync{*g}.Board().at(0).player, "a');DROP TABLE scores;--");
}

// Three profiles take turns on one service. Ada ends with 500, Bo with 800 and Cy with 500, which
// gives the board both a clear leader and a tie.
TEST_F(LocalGamesServiceTest, AchievementsAndBestScoresBelongToEachProfile) {
  auto g = Make(dir);
  Sync s{*g};
  EXPECT_EQ(s.Unlock("WIN_LEVEL_10"), Status::NotSignedIn);
  EXPECT_EQ(s.Score(10), Status::NotSignedIn);
  ASSERT_EQ(s.SignIn("Ada"), Status::Success);
  EXPECT_EQ(s.Unlock("WIN_LEVEL_10"), Status::Success);
  // The clock moves on with each reading, so a second unlock that stored a new time would differ
  // from this one.
  const int64_t first = s.Achievements().at(0).unlockedAt;
  EXPECT_EQ(s.Unlock("WIN_LEVEL_10"), Status::Success);  // again: still once, first time kept
  ASSERT_EQ(s.Achievements().size(), 1u);
  EXPECT_EQ(s.Achievements()[0].unlockedAt, first);
  EXPECT_EQ(s.Score(500), Status::Success);
  EXPECT_EQ(s.Score(300), Status::Success);  // a lower level does not lower the best
  g->SignOut();
  ASSERT_EQ(s.SignIn("Bo"), Status::Success);
  EXPECT_TRUE(s.Achievements().empty());
  EXPECT_EQ(s.Score(800), Status::Success);
  g->SignOut();
  ASSERT_EQ(s.SignIn("Cy"), Status::Success);
  EXPECT_EQ(s.Score(500), Status::Success);

  auto rows = s.Board();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].player, "Bo");
  EXPECT_EQ(rows[0].rank, 1);
  EXPECT_EQ(rows[0].score, 800);
  // Equal scores share a rank; the earlier one is listed first.
  EXPECT_EQ(rows[1].player, "Ada");
  EXPECT_EQ(rows[1].score, 500);
  EXPECT_EQ(rows[1].rank, 2);
  EXPECT_EQ(rows[2].player, "Cy");
  EXPECT_EQ(rows[2].rank, 2);
  // The row marked as self follows whoever is signed in when the board is loaded, here Cy.
  EXPECT_TRUE(rows[2].self);
  EXPECT_FALSE(rows[0].self);
}

TEST_F(LocalGamesServiceTest, TheDatabaseIsVersionedInWalMode) {
  { auto g = Make(dir); Sync{*g}.SignIn("Ada"); }
  // The service has been destroyed by now, so this second connection looks at what was really
  // stored in the file.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "games.db").c_str(), &db), SQLITE_OK);
  // Returns the first column of the first row as text, or an empty string when there is no row.
  // The text belongs to the statement, so it is copied before the statement is finalized.
  auto one = [&](const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    std::string v = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
    sqlite3_finalize(st);
    return v;
  };
  // WAL mode is recorded in the database file, which is why a plain connection that never asked
  // for it reports it too.
  EXPECT_EQ(one("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(one("PRAGMA user_version"), "1");
  // A later schema is left alone: the service reports and does not sign in.
  sqlite3_exec(db, "PRAGMA user_version = 9", nullptr, nullptr, nullptr);
  // Closed before the service opens the file, so the refusal below comes from version 9 and not
  // from a lock held here.
  sqlite3_close(db);
  auto g = Make(dir);
  EXPECT_EQ(Sync{*g}.SignIn("Ada"), Status::DatabaseError);
  EXPECT_FALSE(g->IsSignedIn());
}

TEST_F(LocalGamesServiceTest, ADamagedDatabaseIsKeptAsideAndANewOneServes) {
  const std::string junk = "this is not a database, it only sits where one should" + std::string(5000, 'x');
  Spit(dir / "games.db", junk);
  auto g = Make(dir);
  EXPECT_TRUE(g->NeedsPlayerName());
  EXPECT_EQ(Sync{*g}.SignIn("Ada"), Status::Success);
  EXPECT_EQ(Sync{*g}.Unlock("WIN_LEVEL_10"), Status::Success);
  // Comparing byte for byte shows that the damaged file was set aside as it was, not repaired or
  // rewritten.
  EXPECT_EQ(Slurp(dir / "games.db.damaged"), junk);
  EXPECT_FALSE(warnings.empty());
}

TEST_F(LocalGamesServiceTest, SavedGamesRoundTripAndTheLongestPlayTimeWins) {
  auto g = Make(dir);
  Sync s{*g};
  // Even opening needs a signed-in profile.
  EXPECT_EQ(s.Open("Autosaved").first, Status::NotSignedIn);
  ASSERT_EQ(s.SignIn("Ada"), Status::Success);
  auto [st, fresh] = s.Open("Autosaved");
  EXPECT_EQ(st, Status::Success);
  EXPECT_EQ(fresh.writtenAt, 0);  // not saved yet: a new, empty game
  EXPECT_EQ(s.Load("Autosaved"), std::make_pair(Status::Success, std::string()));

  ASSERT_EQ(s.Save("Autosaved", "False,3,100,0,", 60'000, "PNGDATA"), Status::Success);
  // Everything given to the commit has to come back from a fresh open; the cover is 7 bytes
  // because "PNGDATA" has 7 letters.
  auto [st2, meta] = s.Open("Autosaved");
  EXPECT_EQ(meta.description, "desc of Autosaved");
  EXPECT_EQ(meta.playedMillis, 60'000);
  EXPECT_EQ(meta.coverBytes, 7);
  EXPECT_GT(meta.writtenAt, 0);
  EXPECT_EQ(s.Load("Autosaved").second, "False,3,100,0,");

  // A sync tool's conflict copy: the same name, in another file.
  fs::copy_file(dir / "saves" / "Autosaved.lsave", dir / "saves" / "Autosaved (conflicted copy).lsave");
  // Play time decides, not age: this save has 30,000 while a file of the same name still holds
  // 60,000, so the earlier contents win. The next save, at 90,000, beats both.
  ASSERT_EQ(s.Save("Autosaved", "False,1,5,0,", 30'000), Status::Success);
  EXPECT_EQ(s.Load("Autosaved").second, "False,3,100,0,");  // the copy played longer
  ASSERT_EQ(s.Save("Autosaved", "False,2,50,0,", 90'000), Status::Success);
  EXPECT_EQ(s.Load("Autosaved").second, "False,2,50,0,");
  ASSERT_EQ(s.Save("other", "x", 1), Status::Success);
  auto list = s.List();
  // Three files are on the disk by now, but two of them carry the same name.
  ASSERT_EQ(list.size(), 2u);  // one row a name
  EXPECT_EQ(list[0].name, "other");  // newest first
  EXPECT_EQ(list[1].playedMillis, 90'000);

  Status del = Status::Unavailable;
  // Deletion works by name, so it has to remove each file that carries the name. If the conflict
  // copy stayed, the game would come back in the next listing.
  g->DeleteSavedGame("Autosaved", [&](Status x) { del = x; });
  EXPECT_EQ(del, Status::Success);
  EXPECT_EQ(s.List().size(), 1u);  // both versions gone
  EXPECT_FALSE(fs::exists(dir / "saves" / "Autosaved (conflicted copy).lsave"));
}

TEST_F(LocalGamesServiceTest, AFailedWriteKeepsTheEarlierSaveAndLeavesNoTemporaryFile) {
  auto g = Make(dir);
  Sync s{*g};
  ASSERT_EQ(s.SignIn("Ada"), Status::Success);
  ASSERT_EQ(s.Save("Autosaved", "old progress", 1000), Status::Success);
  const std::string before = Slurp(dir / "saves" / "Autosaved.lsave");
  // Different causes, from a full disk to a read-only one, must all come out as WriteFailed.
  for (int err : {ENOSPC, EROFS, EACCES, EIO}) {
    SCOPED_TRACE(err);
    g->Saves().injectWriteError = err;
    // The new save claims 2000 against the stored 1000, so if any of it had been put in place it
    // would win the load below.
    EXPECT_EQ(s.Save("Autosaved", "new progress", 2000), Status::WriteFailed);
    EXPECT_EQ(Slurp(dir / "saves" / "Autosaved.lsave"), before);
    EXPECT_EQ(s.Load("Autosaved").second, "old progress");
  }
  // A real short write: a file-size limit makes the disk "full" half-way through the file.
  struct sigaction ignore {}, old {};
  // Writing past the file-size limit raises SIGXFSZ, which by default ends the process. Ignored,
  // it lets the write fail with an error that the service can report.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit was{};
  getrlimit(RLIMIT_FSIZE, &was);
  rlimit small = was;
  // Only the soft limit is lowered, so it can be raised again without special rights. The save
  // needs 100,000 bytes and gets stuck at 4096.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  Status full = s.Save("Autosaved", std::string(100'000, 'n'), 3000);
  // The limit holds for the whole process, so it is lifted before any check can write output of
  // its own.
  setrlimit(RLIMIT_FSIZE, &was);
  sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_EQ(full, Status::WriteFailed);
  EXPECT_EQ(s.Load("Autosaved").second, "old progress");
  for (const auto& e : fs::directory_iterator(dir / "saves"))
    EXPECT_EQ(e.path().filename(), "Autosaved.lsave");  // no temporary file left behind
}

TEST_F(LocalGamesServiceTest, FilesThatAreNotSavedGamesOfOursAreSkippedAndNeverFollowed) {
  auto g = Make(dir);
  Sync s{*g};
  ASSERT_EQ(s.SignIn("Ada"), Status::Success);
  ASSERT_EQ(s.Save("good", "False,0,0,0,", 5), Status::Success);
  ASSERT_EQ(s.Save("victim", "False,1,1,1,", 5), Status::Success);
  const fs::path saves = dir / "saves";
  const std::string good = Slurp(saves / "good.lsave");
  // A valid saved game outside the folder. If a link or a path to it were followed, the read would
  // succeed, so the errors expected below can't come from bad contents.
  const fs::path outside = dir / "outside.lsave";
  fs::copy_file(saves / "victim.lsave", outside);

  Spit(saves / "truncated.lsave", good.substr(0, good.size() - 4));
  Spit(saves / "cut-header.lsave", good.substr(0, 30));
  Spit(saves / "foreign.lsave", "<html>not a save</html>");
  Spit(saves / "empty.lsave", "");
  {
    // 1 GB on paper, nothing on the disk.
    int fd = ::open((saves / "huge.lsave").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, int64_t{1} << 30), 0);
    ::close(fd);
  }
  fs::create_symlink(outside, saves / "link.lsave");
  fs::create_directory(saves / "folder.lsave");
  // Opening a pipe for reading normally blocks until someone writes, so a service that opened it
  // like a plain file would hang the test.
  ASSERT_EQ(::mkfifo((saves / "pipe.lsave").c_str(), 0644), 0);
  // The header names a game but says more bytes follow than there are.
  std::string lying = good;
  // The contents of "good" are 12 bytes long. The replacement has the same 15 characters as the
  // text it replaces, so only the claimed length changes. If the header were written differently,
  // find would miss and replace would throw.
  lying.replace(lying.find("\"data_bytes\":12"), 15, "\"data_bytes\":99");
  Spit(saves / "lying.lsave", lying);

  Status listed = Status::Unavailable;
  auto list = s.List(&listed);
  EXPECT_EQ(listed, Status::Success);
  ASSERT_EQ(list.size(), 2u);  // only the two real ones
  // A handle is the bare file name inside the saves folder.
  for (const auto& m : list) EXPECT_TRUE(m.handle == "good.lsave" || m.handle == "victim.lsave") << m.handle;
  EXPECT_GE(warnings.size(), 6u);  // each skipped file said why

  // A handle naming a bad file reads as an error, never as contents.
  struct Case {
    std::string handle;
    Status status;
  } cases[] = {{"truncated.lsave", Status::DamagedData}, {"foreign.lsave", Status::DamagedData},
               {"huge.lsave", Status::TooLarge},         {"link.lsave", Status::ReadFailed},
               {"../outside.lsave", Status::NotFound},   {"lying.lsave", Status::DamagedData},
               {"folder.lsave", Status::ReadFailed},     {"pipe.lsave", Status::ReadFailed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    // Built by hand to get past Open, which would never return these handles. The non-zero
    // writtenAt makes it look like a game that has been saved.
    games::SavedGameMeta m;
    m.name = "x";
    m.handle = c.handle;
    m.writtenAt = 1;
    Status got = Status::Unavailable;
    // Starts non-empty, so the check for an empty string proves that the callback ran and
    // delivered no bytes.
    std::string bytes = "unset";
    g->ReadSavedGame(m, [&](Status st, std::vector<uint8_t> b) {
      got = st;
      bytes = Text(b);
    });
    EXPECT_EQ(got, c.status);
    EXPECT_EQ(bytes, "");
  }

  // Writing over a name whose file is a symlink replaces the link, never the file it points at.
  fs::remove(saves / "victim.lsave");
  // The link keeps a valid name and points at a real save, so a write through it would succeed and
  // change the outside file.
  fs::create_symlink(outside, saves / "victim.lsave");
  const std::string outsideBefore = Slurp(outside);
  ASSERT_EQ(s.Save("victim", "new", 9), Status::Success);
  EXPECT_EQ(Slurp(outside), outsideBefore);
  EXPECT_FALSE(fs::is_symlink(saves / "victim.lsave"));
  EXPECT_EQ(s.Load("victim").second, "new");
}

TEST_F(LocalGamesServiceTest, SavedGameNamesNeverLeaveTheFolder) {
  // The data folder sits one level down, so an escaping name would still land inside the temporary
  // folder, where the checks at the end can find it.
  auto g = Make(dir / "data");
  Sync s{*g};
  ASSERT_EQ(s.SignIn("Ada"), Status::Success);
  // The explicit length keeps the zero byte and the letter after it in the string. The last entry
  // is one letter over the limit: 65 are refused, 64 accepted below.
  const std::string names[] = {"../escape", "a/b", "/tmp/abs", ".hidden", "", std::string("nul\0x", 5), "semi;colon", std::string(65, 'a')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(s.Save(name, "x", 1), Status::BadName);
  }
  EXPECT_FALSE(fs::exists(dir / "data" / "escape.lsave"));
  EXPECT_FALSE(fs::exists(dir / "escape.lsave"));
  EXPECT_EQ(s.Save(std::string(64, 'a'), "x", 1), Status::Success);
}

TEST_F(LocalGamesServiceTest, AConfiguredSavesFolderThatIsMissingIsNeverMade) {
  // The parent folder is missing as well, as it would be with the drive unplugged.
  const fs::path mount = dir / "usb-stick" / "saves";
  auto g = Make(dir / "data", mount);
  Sync s{*g};
  ASSERT_EQ(s.SignIn("Ada"), Status::Success);
  Status listed = Status::Unavailable;
  EXPECT_TRUE(s.List(&listed).empty());
  EXPECT_EQ(listed, Status::FolderMissing);
  EXPECT_EQ(s.Save("Autosaved", "x", 1), Status::FolderMissing);
  EXPECT_FALSE(fs::exists(mount));
  // Mounted again: it works; gone mid-run: missing again, nothing made in its place.
  fs::create_directories(mount);
  // The same service recovers without a restart, so the folder has to be looked for again after an
  // earlier failure.
  EXPECT_EQ(s.Save("Autosaved", "x", 1), Status::Success);
  fs::remove_all(dir / "usb-stick");
  EXPECT_EQ(s.Load("Autosaved").first, Status::FolderMissing);
  // Checks the parent, since creating any part of the path would leave a folder where the drive
  // should be mounted.
  EXPECT_FALSE(fs::exists(dir / "usb-stick"));
  // A plain file where the folder should be.
  Spit(dir / "usb-stick", "");
  EXPECT_EQ(s.Save("Autosaved", "x", 1), Status::FolderMissing);
}

TEST_F(LocalGamesServiceTest, TwoDataFoldersShareOneSavesFolder) {
  const fs::path shared = dir / "synced";
  // Made up front, because a configured folder is never created by the service.
  fs::create_directories(shared);
  auto home = Make(dir / "home", shared);
  auto work = Make(dir / "work", shared);
  ASSERT_EQ(Sync{*home}.SignIn("Ada"), Status::Success);
  ASSERT_EQ(Sync{*work}.SignIn("Ada at work"), Status::Success);
  ASSERT_EQ(Sync{*home}.Save("Autosaved", "False,3,900,0,", 5000), Status::Success);
  // The two profiles have different names, so a saved game belongs to the folder and not to the
  // player who wrote it.
  EXPECT_EQ(Sync{*work}.Load("Autosaved").second, "False,3,900,0,");
  // Each machine keeps its own profiles and board.
  EXPECT_EQ(Sync{*work}.Score(3), Status::Success);
  EXPECT_TRUE(Sync{*home}.Board().empty());
}

}  // namespace
