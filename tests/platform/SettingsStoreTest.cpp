/*
 * Exercises the settings store against real folders, signals and child processes: values set in
 * memory must come back after a reopen, and damage to one generation of the file must fall back to
 * the other. The usual path is to open a store on a fresh folder, set values, get them to disk by
 * Save, by EndFrame or by closing, then open a second store on the same folder and compare. The
 * recovery tests first write two generations and then spoil one or both with plain file
 * operations. Warnings and errors land in the fixture's problems list, which many tests read as
 * part of the result.
 */
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/backend/headless/Harness.h"
#include "platform/device/Paths.h"
#include "platform/engine/Log.h"
#include "platform/store/Settings.h"
#include "platform/store/SettingsFile.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Gives an empty string when the file cannot be opened, so an empty result does not prove that the
// file exists.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Picks the setter from the alternative the variant holds. The last branch takes a string for
// granted; std::get would throw if Value held anything else.
void Put(SettingsStore& store, const std::string& key, const SettingsStore::Value& value) {
  if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
  else if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
  else store.SetString(key, std::get<std::string>(value));
}

// The stored value must come back whatever default is asked with; floats bit for bit.
void ExpectHolds(const SettingsStore& store, const std::string& key, const SettingsStore::Value& value) {
  SCOPED_TRACE("key of " + std::to_string(key.size()) + " bytes: " + key);
  EXPECT_TRUE(store.HasKey(key));
  if (const int* i = std::get_if<int>(&value)) {
    // Two different defaults rule out a getter that merely echoes its argument: a stored 1 could
    // pass the first check by accident, but not the second, which asks with 2.
    EXPECT_EQ(store.GetInt(key, 1), *i);
    EXPECT_EQ(store.GetInt(key, 2), *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    // Compares bit patterns because == is false for a NaN even against itself and takes -0.0f and
    // 0.0f as equal.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(key, 1.f)), std::bit_cast<std::uint32_t>(*f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(key, 2.f)), std::bit_cast<std::uint32_t>(*f));
  } else {
    // A plain == inside EXPECT_TRUE keeps a mismatch in the 200000-byte case from being printed
    // into the test output.
    EXPECT_TRUE(store.GetString(key, "default one") == std::get<std::string>(value));
    EXPECT_TRUE(store.GetString(key, "default two") == std::get<std::string>(value));
  }
}

// Declared early because the file size test uses it ahead of its definition beside the crash test.
std::string Blob(int counter);

// A fresh folder per test; warnings and errors are collected.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "settings-test-XXXXXX").string();
    // mkdtemp creates the folder and replaces the six X characters in place, so pattern needs a
    // writable buffer and holds the real path only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // The listener captures this, so TearDown has to take it away before the fixture is destroyed.
    // Lines pile up over all stores of a test unless the test clears problems itself.
    Log::SetListener([this](Log::Level level, std::string_view text) {
      if (level != Log::Level::Info) problems.emplace_back(text);
    });
  }
  void TearDown() override {
    // The facade is static and may still be open on dir, so it is closed before the folder is
    // removed and before the listener goes.
    Settings::Close();
    Log::SetListener(nullptr);
    fs::remove_all(dir);
  }

  fs::path File(const fs::path& folder) const { return folder / SettingsFile::kFileName; }
  fs::path File() const { return File(dir); }
  fs::path Previous(const fs::path& folder) const {
    return SettingsFile::WithSuffix(File(folder), SettingsFile::kPreviousSuffix);
  }
  fs::path Previous() const { return Previous(dir); }

  // Contents of every moved-aside file in folder.
  std::multiset<std::string> BadContents(const fs::path& folder) const {
    // A multiset counts two moved-aside files with equal bytes as two, and makes comparisons
    // independent of the directory's order.
    std::multiset<std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().find(SettingsFile::kBadSuffix) != std::string::npos)
        contents.insert(ReadBytes(entry.path()));
    return contents;
  }

  // Names of the scratch files of a write-out left in folder.
  std::vector<std::string> Temps(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().find(SettingsFile::kTempSuffix) != std::string::npos)
        names.push_back(entry.path().filename().string());
    return names;
  }

  // Matches a substring, so tests pin down a phrase and not the whole wording of a line.
  bool Logged(const std::string& part) const {
    for (const std::string& line : problems)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  // Two generations: newest holds level 11 / "b,", previous level 10 / "a,".
  void WriteTwoGenerations(const fs::path& folder) {
    // The second Save turns the file of the first into the previous generation, so the values have
    // to change between them. The folder need not exist yet; several callers pass a path that
    // nothing has created. A failed ASSERT returns from this helper only: the test is marked as
    // failed, but its body goes on.
    SettingsStore store(folder);
    store.SetInt("LASTLEVEL", 10);
    store.SetString("DATA", "a,");
    ASSERT_TRUE(store.Save());
    store.SetInt("LASTLEVEL", 11);
    store.SetString("DATA", "b,");
    ASSERT_TRUE(store.Save());
  }

  fs::path dir;
  std::vector<std::string> problems;
};

TEST_F(SettingsStoreTest, EveryTypeRoundTripsAcrossReopen) {
  std::string big(200000, '\0');
  // Since 7 and 256 share no factor, each run of 256 bytes holds every byte value once, NUL
  // included: i = 1 gives 7, i = 37 gives 259 % 256 = 3.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 256);
  // The explicit lengths 5 and 4 matter: without them the string constructor would stop at the
  // first NUL and the cases would shrink to "a" and "k". The empty key is an entry like the
  // others.
  const std::vector<std::pair<std::string, SettingsStore::Value>> cases = {
      {"int.zero", 0},
      {"int.negative", -1},
      {"int.min", INT_MIN},
      {"int.max", INT_MAX},
      {"float.tenth", 0.1f},
      {"float.negative zero", -0.0f},
      {"float.minus infinity", -INFINITY},
      {"float.nan with payload", std::bit_cast<float>(0x7fc12345u)},
      {"float.smallest denormal", std::bit_cast<float>(1u)},
      {"string.empty", std::string()},
      {"string.separators", std::string("1,0,3,\n2,1,0,\r\n;=\"\t|")},
      {"string.nuls", std::string("a\0b\0\0", 5)},
      {"string.utf8", std::string("ni\xc3\xa9veau \xe2\x9c\x93")},
      {"string.large binary", big},
      {"", 7},
      {"key,with\nseparators", 5},
      {std::string("k\0ey", 4), std::string("v")},
  };
  {
    SettingsStore store(dir);
    for (const auto& [key, value] : cases) Put(store, key, value);
    ASSERT_TRUE(store.Save());
  }
  SettingsStore store(dir);
  // Works as a check because no two cases share a key; an entry that the file format dropped,
  // split or added shows up here.
  EXPECT_EQ(store.All().size(), cases.size());
  for (const auto& [key, value] : cases) ExpectHolds(store, key, value);
  EXPECT_TRUE(problems.empty());
}

TEST_F(SettingsStoreTest, KeyHasOneTypeAndOtherGettersGiveTheDefault) {
  {
    SettingsStore store(dir);
    store.SetInt("i", 5);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "7");
    // -9 is stored nowhere, so getting it back proves that the default was used and nothing was
    // converted, not even the string "7".
    EXPECT_EQ(store.GetInt("f", -9), -9);
    EXPECT_EQ(store.GetInt("s", -9), -9);
    EXPECT_EQ(store.GetFloat("i", -9.f), -9.f);
    EXPECT_EQ(store.GetFloat("s", -9.f), -9.f);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetString("f", "d"), "d");
    EXPECT_EQ(store.GetInt("missing", 4), 4);
    EXPECT_EQ(store.GetString("missing", "d"), "d");
    EXPECT_FALSE(store.HasKey("missing"));

    // Setting an existing key with another type replaces both value and type. The old getter must
    // fall back to its default from now on, here and after the reopen.
    store.SetString("i", "now text");
    store.SetInt("f", 3);
    EXPECT_EQ(store.GetInt("i", -9), -9);
    EXPECT_EQ(store.GetFloat("f", -9.f), -9.f);
  }
  // No Save was called above; the values get to this store only through the closing of the first
  // one.
  SettingsStore store(dir);
  EXPECT_EQ(store.GetString("i"), "now text");
  EXPECT_EQ(store.GetInt("i", -9), -9);
  EXPECT_EQ(store.GetInt("f"), 3);
  EXPECT_EQ(store.GetFloat("f", -9.f), -9.f);
  EXPECT_EQ(store.GetString("s"), "7");
}

TEST_F(SettingsStoreTest, DeleteKeyAndDeleteAllPersist) {
  {
    SettingsStore store(dir);
    store.SetInt("a", 1);
    store.SetFloat("b", 2.f);
    store.SetString("c", "3");
    // Puts b on disk before it is deleted, so the second Save has to get rid of an entry that was
    // really written.
    ASSERT_TRUE(store.Save());
    store.DeleteKey("b");
    EXPECT_FALSE(store.HasKey("b"));
    ASSERT_TRUE(store.Save());
  }
  {
    SettingsStore store(dir);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetFloat("b", -1.f), -1.f);
    EXPECT_EQ(store.GetString("c"), "3");
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
    ASSERT_TRUE(store.Save());
  }
  SettingsStore store(dir);
  EXPECT_TRUE(store.All().empty());
}

TEST_F(SettingsStoreTest, EndFrameWritesChangedFramesOnceInTheBackground) {
  SettingsStore store(dir);
  store.SetInt("LASTLEVEL", 1);
  store.SetInt("LASTLEVEL", 2);
  store.SetString("DATA", "1,0,0,0,");
  store.EndFrame();
  // EndFrame only hands the changes to the background writer. Flush waits for it, so the count and
  // the file are settled before they are read.
  store.Flush();
  EXPECT_EQ(store.WriteCount(), 1u);
  {
    SettingsStore reader(dir);
    EXPECT_EQ(reader.GetInt("LASTLEVEL"), 2);
    EXPECT_EQ(reader.GetString("DATA"), "1,0,0,0,");
  }

  store.EndFrame();  // nothing changed
  store.SetInt("LASTLEVEL", 2);  // same value: no change either
  store.EndFrame();
  store.Flush();
  EXPECT_EQ(store.WriteCount(), 1u);

  // Frames faster than the disk: snapshots coalesce and the newest one wins.
  for (int frame = 3; frame <= 50; ++frame) {
    store.SetInt("LASTLEVEL", frame);
    store.EndFrame();
  }
  store.Flush();
  // Frames 3 to 50 bring 48 changes, so with the write from before the count is at most 1 + 48 =
  // 49, and at least one more write must have landed, hence 2. An exact number would depend on how
  // fast the disk is.
  EXPECT_GE(store.WriteCount(), 2u);
  EXPECT_LE(store.WriteCount(), 49u);
  SettingsStore reader(dir);
  EXPECT_EQ(reader.GetInt("LASTLEVEL"), 50);
}

TEST_F(SettingsStoreTest, ClosingWritesOutWhatIsNotOnDiskYet) {
  {
    SettingsStore store(dir);
    store.SetInt("a", 1);
    store.EndFrame();
    store.SetInt("a", 2);  // changed after the last frame, never handed to the writer
  }
  SettingsStore store(dir);
  EXPECT_EQ(store.GetInt("a"), 2);
}

TEST_F(SettingsStoreTest, UnreadableNewestFallsBackToPreviousAndIsMovedAside) {
  // Builds a corruption that flips four bits of one byte, so that byte is sure to change. The
  // clamp lets SIZE_MAX mean the last byte. The content must not be empty, or size() - 1 would
  // wrap around.
  auto flip = [](std::size_t at) {
    return [at](std::string b) {
      std::size_t i = std::min(at, b.size() - 1);
      b[i] = static_cast<char>(b[i] ^ 0x5a);
      return b;
    };
  };
  // The offsets walk through the header: version at 8, length at 12, checksum at 16, payload from
  // 20. Cutting to 10 bytes therefore ends inside the version. A flipped payload byte leaves the
  // header intact, so the content itself has to be checked, and one extra byte at the end is
  // refused just like a missing one.
  const std::vector<std::pair<std::string, std::function<std::string(std::string)>>> corruptions = {
      {"magic", flip(0)},
      {"version", flip(8)},
      {"length", flip(12)},
      {"checksum", flip(16)},
      {"first payload byte", flip(20)},
      {"last byte", flip(SIZE_MAX)},
      {"emptied", [](std::string) { return std::string(); }},
      {"header cut", [](std::string b) { return b.substr(0, 10); }},
      {"last byte cut", [](std::string b) { return b.substr(0, b.size() - 1); }},
      {"padded", [](std::string b) { return b + std::string(1, '\0'); }},
  };
  for (std::size_t n = 0; n < corruptions.size(); ++n) {
    const auto& [name, corrupt] = corruptions[n];
    SCOPED_TRACE(name);
    fs::path folder = dir / std::to_string(n);
    WriteTwoGenerations(folder);
    const std::string bad = corrupt(ReadBytes(File(folder)));
    WriteBytes(File(folder), bad);
    // Forgets the earlier rounds, whose "unreadable" lines would otherwise satisfy the Logged
    // check of this one.
    problems.clear();
    {
      SettingsStore store(folder);
      EXPECT_EQ(store.GetInt("LASTLEVEL"), 10);
      EXPECT_EQ(store.GetString("DATA"), "a,");
      EXPECT_TRUE(Logged("unreadable"));
    }
    // The number is 1 in each round because each corruption gets a folder of its own.
    EXPECT_EQ(ReadBytes(SettingsFile::WithSuffix(File(folder), ".bad-1")), bad);
    // Closing put a readable newest file back; the bad copy stays as it was.
    SettingsStore store(folder);
    EXPECT_EQ(store.GetInt("LASTLEVEL"), 10);
    // Also covers what ReadBytes cannot: in the emptied case bad is "", which a missing .bad-1
    // would give as well, whereas this needs exactly one moved-aside file.
    EXPECT_EQ(BadContents(folder), std::multiset<std::string>{bad});
  }
}

TEST_F(SettingsStoreTest, MovingAsideNeverReplacesAnEarlierBadFile) {
  WriteTwoGenerations(dir);
  // Occupies the first number, so the garbage has to move on to .bad-2.
  WriteBytes(SettingsFile::WithSuffix(File(), ".bad-1"), "earlier");
  WriteBytes(File(), "garbage");
  SettingsStore store(dir);
  EXPECT_EQ(store.GetInt("LASTLEVEL"), 10);
  EXPECT_EQ(ReadBytes(SettingsFile::WithSuffix(File(), ".bad-1")), "earlier");
  EXPECT_EQ(ReadBytes(SettingsFile::WithSuffix(File(), ".bad-2")), "garbage");
}

TEST_F(SettingsStoreTest, BothGenerationsUnreadableStartEmptyAndKeepBothFiles) {
  WriteTwoGenerations(dir);
  WriteBytes(File(), "junk newest");
  WriteBytes(Previous(), "junk previous");
  {
    SettingsStore store(dir);
    EXPECT_TRUE(store.All().empty());
    EXPECT_TRUE(Logged("starting empty"));
    // Two changed saves run through both file names: the first creates a newest file, the second
    // makes that one the previous. Junk still sitting at either name would be lost here.
    store.SetInt("LASTLEVEL", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("LASTLEVEL", 2);
    ASSERT_TRUE(store.Save());
  }
  EXPECT_EQ(BadContents(dir), (std::multiset<std::string>{"junk newest", "junk previous"}));
  SettingsStore store(dir);
  EXPECT_EQ(store.GetInt("LASTLEVEL"), 2);
}

TEST_F(SettingsStoreTest, UnreadablePreviousIsMovedAsideBeforeItWouldBeReplaced) {
  WriteTwoGenerations(dir);
  WriteBytes(Previous(), "junk previous");
  SettingsStore store(dir);
  EXPECT_EQ(store.GetInt("LASTLEVEL"), 11);
  // The newest file is readable, so opening gave 11. This write-out then renames that file to the
  // previous name, which would destroy the junk there had it not been moved aside first.
  store.SetInt("LASTLEVEL", 12);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(BadContents(dir), std::multiset<std::string>{"junk previous"});
  EXPECT_TRUE(Logged("unreadable"));
}

TEST_F(SettingsStoreTest, MissingNewestTakesThePreviousGeneration) {
  // What a kill between the two renames of a write-out leaves behind.
  WriteTwoGenerations(dir);
  fs::remove(File());
  {
    SettingsStore store(dir);
    EXPECT_EQ(store.GetInt("LASTLEVEL"), 10);
    EXPECT_EQ(store.GetString("DATA"), "a,");
  }
  // A missing file is not a bad one, so nothing is moved aside. The store above set nothing, yet
  // its closing must write a newest file, because the values came from the previous generation.
  EXPECT_TRUE(BadContents(dir).empty());
  EXPECT_TRUE(fs::exists(File()));
}

TEST_F(SettingsStoreTest, RefusedWriteIsReportedOnceKeptInMemoryAndRetried) {
  SettingsStore store(dir);
  // Folders with something in them at both names: neither rename of a write-out can succeed.
  fs::create_directories(File() / "x");
  fs::create_directories(Previous() / "x");
  store.SetInt("LASTLEVEL", 3);
  EXPECT_FALSE(store.Save());
  store.SetInt("LASTLEVEL", 4);
  store.EndFrame();
  EXPECT_FALSE(store.Save());
  auto failedLine = [](const std::string& l) { return l.find("write-out failed") != std::string::npos; };
  // Both Saves failed, and the EndFrame between them may have tried too, yet one outage gives a
  // single line.
  EXPECT_EQ(std::count_if(problems.begin(), problems.end(), failedLine), 1);
  EXPECT_EQ(store.GetInt("LASTLEVEL"), 4);
  EXPECT_TRUE(Temps(dir).empty()) << "a failed write-out leaves its scratch file";

  // Clears the way without setting anything new. The next Save must still know that level 4 is not
  // on disk and must not return early as if nothing had changed.
  fs::remove_all(File());
  fs::remove_all(Previous());
  EXPECT_TRUE(store.Save());
  SettingsStore reader(dir);
  EXPECT_EQ(reader.GetInt("LASTLEVEL"), 4);
}

// Nothing changes after the refused write: the frames alone bring the retries, one every
// kRetryEvery, and the first after the disk is back lands the values.
TEST_F(SettingsStoreTest, ARefusedWriteOutIsRetriedEveryFewSecondsWithoutANewChange) {
  // The store reads the time through this variable, so the test moves the clock by hand and does
  // not sleep. It is declared before store so that it outlives the reference the store's clock
  // holds.
  auto now = std::chrono::steady_clock::time_point{} + 1h;
  SettingsStore store(dir);
  store.SetClock([&now] { return now; });
  // Flush makes each step definite: a write-out started by the frame has finished or failed before
  // the next check.
  auto frame = [&store] {
    store.EndFrame();
    store.Flush();
  };
  EXPECT_FALSE(store.WriteFailing());
  fs::create_directories(File() / "x");
  fs::create_directories(Previous() / "x");
  store.SetInt("LASTLEVEL", 3);
  frame();
  EXPECT_TRUE(store.WriteFailing());
  frame();  // may already be a retry; the disk still refuses
  EXPECT_TRUE(store.WriteFailing());

  fs::remove_all(File());
  fs::remove_all(Previous());
  // The clock has stood still since the refusals, so the wait counts from now. At kRetryEvery -
  // 100ms no retry is due; the 100ms added below make it exactly kRetryEvery, which must already
  // count as due.
  now += SettingsStore::kRetryEvery - 100ms;
  frame();
  EXPECT_TRUE(store.WriteFailing()) << "retried before its time";
  EXPECT_FALSE(fs::exists(File()));
  now += 100ms;
  frame();
  EXPECT_FALSE(store.WriteFailing()) << "not retried without a new change";
  // Refused attempts are not counted: after at least one of them the count is 1, for the write
  // that landed.
  EXPECT_EQ(store.WriteCount(), 1u);
  EXPECT_TRUE(Logged("write-out failed"));
  SettingsStore reader(dir);
  EXPECT_EQ(reader.GetInt("LASTLEVEL"), 3);
}

TEST_F(SettingsStoreTest, FilesOfTheWrongKindAreRefusedMovedAsideAndTheOtherGenerationLoads) {
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> plant;
  };
  // A plain open would wait on the fifo for a writer, and reading /dev/zero has no end, so such a
  // mistake shows as a hanging test. The linked file and the oversized one start with a
  // well-formed encoding of level 99, which leaves only the kind or size of the file as a reason
  // to refuse it; 99 can't be confused with the expected 10 or 11.
  const std::vector<Case> cases = {
      {"folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"link to a whole settings file", [](const fs::path& p) {
         const fs::path elsewhere = p.parent_path() / "elsewhere";
         WriteBytes(elsewhere, SettingsFile::Encode({{"LASTLEVEL", 99}}));
         fs::create_symlink(elsewhere, p);
       }},
      {"oversized", [](const fs::path& p) {
         WriteBytes(p, SettingsFile::Encode({{"LASTLEVEL", 99}}));
         fs::resize_file(p, SettingsFile::kMaxFileSize + 1);  // sparse: costs no disk
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (bool newest : {true, false}) {
      SCOPED_TRACE(c.name + (newest ? " at the newest name" : " at the previous name"));
      fs::path folder = dir / std::to_string(n++);
      WriteTwoGenerations(folder);
      const fs::path target = newest ? File(folder) : Previous(folder);
      // Removed first because mkfifo and create_symlink fail when the name is already taken.
      fs::remove(target);
      c.plant(target);
      problems.clear();
      {
        SettingsStore store(folder);
        // The generation that was left alone has to load: 10 when the newest is spoiled, 11 when
        // the previous is.
        EXPECT_EQ(store.GetInt("LASTLEVEL"), newest ? 10 : 11);
        EXPECT_TRUE(Logged("unreadable"));
        store.SetInt("LASTLEVEL", 12);
        EXPECT_TRUE(store.Save());
      }
      // symlink_status looks at the entry itself. With a status that follows links, a link to a
      // regular file left at the newest name would pass, and a moved link would be judged by its
      // target.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File(folder))));
      EXPECT_TRUE(fs::exists(fs::symlink_status(SettingsFile::WithSuffix(target, ".bad-1"))));
      SettingsStore store(folder);
      EXPECT_EQ(store.GetInt("LASTLEVEL"), 12);
    }
  }
}

TEST_F(SettingsStoreTest, PlantedLinksAreNeverWrittenThrough) {
  const fs::path victim = dir / "victim";
  const std::string precious = "the player's own file";
  fs::path folder = dir / "data";
  WriteTwoGenerations(folder);
  WriteBytes(victim, precious);
  // Where a write-out or the log opened files by fixed names.
  for (const char* name : {"settings.dat.tmp", "settings.dat.1", "lustrane.log"}) {
    // Removing a name that does not exist is no error, so the loop works whether or not the two
    // write-outs above left a file there.
    fs::remove(folder / name);
    fs::create_symlink(victim, folder / name);
  }
  {
    SettingsStore store(folder);
    // A changed value is needed to cause a write-out at all; an unchanged store could pass without
    // touching the links.
    store.SetString("DATA", std::string(5000, 'x'));
    EXPECT_TRUE(store.Save());
  }
  Log::SetFile(folder / "lustrane.log");
  Log::Warn("a line for the log");
  Log::SetFile({});
  // Comparing the whole content catches a line appended through the log link as well as a
  // truncation or overwrite by the store.
  EXPECT_EQ(ReadBytes(victim), precious);
  EXPECT_TRUE(Logged("no log file"));
  EXPECT_TRUE(Temps(folder).empty());
}

TEST_F(SettingsStoreTest, AFileSizeLimitIsAWriteFailureAndLeavesNoTempFile) {
  WriteTwoGenerations(dir);
  // The limit goes into a child because it binds the whole process, and a lowered hard limit
  // cannot be raised again without privilege. Blob(1) is 150001 bytes against a limit of 16384, so
  // the write-out has to run into it partway.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Codes: 0 the write failed cleanly, 3 it claimed success, 4 the value was lost.
    rlimit limit{16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Log::SetEcho(false);
    SettingsStore store(dir);
    store.SetString("DATA", Blob(1));
    // _exit skips destructors and the fixture's TearDown, so the child neither writes again on
    // closing nor removes the folder the parent is about to inspect.
    if (store.Save()) ::_exit(3);
    ::_exit(store.GetString("DATA") == Blob(1) ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Writing past the limit raises SIGXFSZ, which by default kills the process. A normal exit shows
  // that the store got an ordinary write error in its place.
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Temps(dir).empty()) << Temps(dir).front();
  SettingsStore store(dir);
  EXPECT_EQ(store.GetInt("LASTLEVEL"), 11);
  EXPECT_EQ(store.GetString("DATA"), "b,");
}

TEST_F(SettingsStoreTest, AStoreTooLargeToReadBackIsNeverWritten) {
  WriteTwoGenerations(dir);
  {
    SettingsStore store(dir);
    // The value alone is as long as the largest file accepted on reading, so together with its
    // key, the other entry and the header it goes over.
    store.SetString("DATA", std::string(SettingsFile::kMaxFileSize, 'x'));
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(Logged("write-out failed"));
    store.DeleteKey("DATA");  // back within bounds: the next write-out works
    EXPECT_TRUE(store.Save());
  }
  EXPECT_TRUE(Temps(dir).empty());
  SettingsStore store(dir);
  EXPECT_EQ(store.GetInt("LASTLEVEL"), 11);
  EXPECT_FALSE(store.HasKey("DATA"));
  EXPECT_TRUE(BadContents(dir).empty());
}

TEST_F(SettingsStoreTest, MovedAsideFilesAreBoundedTheOldestGoingFirst) {
  WriteTwoGenerations(dir);
  // Each round leaves one bad file, so kKeptBad + 3 rounds make three too many. Rounds 1 to 3 must
  // be the ones that are gone, which is why want starts at 4.
  for (int round = 1; round <= SettingsFile::kKeptBad + 3; ++round) {
    WriteBytes(File(), "junk " + std::to_string(round));
    SettingsStore store(dir);  // moves it aside, then closing writes a good newest file back
    // Stays 10 in each round because the newest file is junk again and only the previous one can
    // be read. A closing write-out that renamed the junk over the previous file would break the
    // next round.
    EXPECT_EQ(store.GetInt("LASTLEVEL"), 10);
  }
  std::multiset<std::string> want;
  for (int round = 4; round <= SettingsFile::kKeptBad + 3; ++round) want.insert("junk " + std::to_string(round));
  EXPECT_EQ(BadContents(dir), want);
}

TEST_F(SettingsStoreTest, JunkLeftAtTheNewestNameIsWrittenOverNotKeptAsThePrevious) {
  WriteTwoGenerations(dir);
  const std::string good = ReadBytes(Previous());
  WriteBytes(File(), "junk that could not be moved aside");
  std::string error;
  // The final false asks for the current newest file not to be kept as the previous one. Otherwise
  // the junk would take the place of the only good generation left.
  ASSERT_TRUE(SettingsFile::WriteAtomically(File(), SettingsFile::Encode({{"LASTLEVEL", 12}}), error, false)) << error;
  EXPECT_EQ(ReadBytes(Previous()), good);
  SettingsStore store(dir);
  EXPECT_EQ(store.GetInt("LASTLEVEL"), 12);
}

TEST_F(SettingsStoreTest, DataFolderIsThePlayersOwnOrRefused) {
  struct Case {
    std::string name;
    std::function<fs::path()> make;  // sets the folder up, returns it ("" for the default)
    bool usable;
  };
  // The last case unsets these variables for the whole process, so they are saved here and put
  // back at the end. nullopt records a variable that was not set, which must stay unset and not
  // turn into an empty string.
  const char* keep[] = {"HOME", "XDG_DATA_HOME", "LUSTRANE_DATA_DIR"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* k : keep) {
    const char* v = std::getenv(k);
    saved.emplace_back(k, v ? std::optional<std::string>(v) : std::nullopt);
  }
  // "HOME unset" has to stay last: it removes the variables that later cases might need, and the
  // check after the loop reads the problem it leaves behind.
  const std::vector<Case> cases = {
      {"missing", [this] { return dir / "new" / "lustrane"; }, true},
      {"open to others", [this] {
         // The mode is set by chmod after creation because the umask would trim it otherwise. The
         // folder is accepted, but must come back narrowed from 0777 to 0700.
         fs::create_directory(dir / "open");
         ::chmod((dir / "open").c_str(), 0777);
         return dir / "open";
       }, true},
      {"a file", [this] {
         WriteBytes(dir / "file", "x");
         return dir / "file";
       }, false},
      {"another user's", [this] {
         // Only root can give a folder away. Any other user tests with /, which normally belongs
         // to root.
         if (::geteuid() != 0) return fs::path("/");
         fs::create_directory(dir / "theirs");
         EXPECT_EQ(::chown((dir / "theirs").c_str(), 65534, 65534), 0);
         return dir / "theirs";
       }, false},
      {"HOME unset", [] {
         for (const char* k : {"HOME", "XDG_DATA_HOME", "LUSTRANE_DATA_DIR"}) ::unsetenv(k);
         return fs::path();
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    problems.clear();
    const fs::path folder = c.make();
    Paths::SetDataDir(folder);
    const fs::path got = Paths::DataDir();
    if (c.usable) {
      EXPECT_EQ(got, folder);
      struct stat st {};
      ASSERT_EQ(::stat(folder.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      EXPECT_TRUE(Paths::DataDirProblem().empty());
    } else {
      EXPECT_TRUE(got.empty()) << got;
      EXPECT_TRUE(Logged("refused")) << Paths::DataDirProblem();
    }
  }
  // Must run before the data folder is reset below, as it still refers to the last case.
  EXPECT_NE(Paths::DataDirProblem().find("HOME"), std::string::npos);
  Paths::SetDataDir({});
  for (const auto& [k, v] : saved)
    if (v) ::setenv(k.c_str(), v->c_str(), 1);
}

TEST_F(SettingsStoreTest, FacadeKeepsValuesAcrossCloseAndOpen) {
  Settings::Open(dir);
  EXPECT_TRUE(Settings::IsOpen());
  Settings::SetInt("MAX_UNLOCK", 12);
  Settings::SetFloat("LASTPOSX", -1.5f);
  Settings::SetString("CUR_MAP_SCENE", "MapScene_World2");
  Settings::EndFrame();
  Settings::Close();
  EXPECT_FALSE(Settings::IsOpen());

  Settings::Open(dir);
  EXPECT_EQ(Settings::GetInt("MAX_UNLOCK"), 12);
  EXPECT_EQ(Settings::GetFloat("LASTPOSX"), -1.5f);
  EXPECT_EQ(Settings::GetString("CUR_MAP_SCENE"), "MapScene_World2");
  EXPECT_EQ(&Settings::Store(), &Settings::Store());
  EXPECT_EQ(Settings::Store().Folder(), dir);
  Settings::DeleteKey("MAX_UNLOCK");
  EXPECT_FALSE(Settings::HasKey("MAX_UNLOCK"));
  EXPECT_TRUE(Settings::Save());
  // No Save follows, so Close itself has to write the now empty store over the file saved a line
  // earlier.
  Settings::DeleteAll();
  Settings::Close();
  Settings::Open(dir);
  EXPECT_TRUE(Settings::Store().All().empty());
}

TEST_F(SettingsStoreTest, FacadeBeforeOpenKeepsValuesInMemoryOnly) {
  Settings::Close();
  EXPECT_FALSE(Settings::IsOpen());
  Settings::SetInt("SOUND", 0);
  EXPECT_EQ(Settings::GetInt("SOUND", 1), 0);
  // Save reports success although there is no folder to write to; the warning and IsOpen are what
  // tell this apart from a durable save.
  EXPECT_TRUE(Settings::Save());
  EXPECT_TRUE(Logged("memory only"));

  // Opening starts from what the folder holds. The 0 set in memory is not carried over, so the
  // default 1 comes back.
  Settings::Open(dir);
  EXPECT_EQ(Settings::GetInt("SOUND", 1), 1);
}

// A harness whose folder is thrown away may keep its settings in memory (the simulator's runs):
// the values work as ever, nothing reaches its folder, and nothing is warned.
TEST_F(SettingsStoreTest, AHarnessMayKeepItsSettingsInMemoryOnly) {
  for (bool onDisk : {true, false}) {
    SCOPED_TRACE(onDisk ? "on disk" : "in memory");
    problems.clear();
    Harness h({.settingsOnDisk = onDisk});
    Settings::SetString("DATA", "True,3,85200,2,");
    Settings::SetInt("LASTLEVEL", 2);
    h.Step(2);
    EXPECT_TRUE(Settings::Save());
    EXPECT_EQ(Settings::GetString("DATA"), "True,3,85200,2,");
    EXPECT_EQ(Settings::GetInt("LASTLEVEL"), 2);
    EXPECT_EQ(Settings::IsOpen(), onDisk);
    // By now two steps and a Save have had their chance to write, so the file exists exactly when
    // settingsOnDisk asked for it.
    EXPECT_EQ(fs::exists(File(h.dataDir())), onDisk);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

// Shared with the killed child: what it was about to store and what it knows is durable.
struct CrashShared {
  // The counter the child has started to store, raised before the store is touched; -1 until its
  // first pass.
  std::atomic<int> attempted;
  // The counter of the latest Save that returned; still -1 while the parent waits for the first
  // one.
  std::atomic<int> committed;
  // Failed saves, mismatched reloads and exceptions, summed over all rounds: unlike the other two
  // it is not reset.
  std::atomic<int> failures;
};
// An atomic built on a lock might keep that lock outside the shared mapping, where the two
// processes would not exclude each other.
static_assert(std::atomic<int>::is_always_lock_free);

// Large enough that a kill often lands mid-write; holds NULs, commas and newlines.
std::string Blob(int counter) {
  // Length and content both follow from the counter, so the right blob can be rebuilt from the
  // counter loaded beside it. Blob(1) has 150001 bytes and starts with 131, 138, 145.
  std::string blob(150000 + static_cast<std::size_t>(counter % 4096), '\0');
  for (std::size_t i = 0; i < blob.size(); ++i)
    blob[i] = static_cast<char>((static_cast<std::size_t>(counter) * 131 + i * 7) % 251);
  return blob;
}

// Runs in the forked child and loops until it is killed. An exception ends in _exit, which the
// parent sees as a normal exit and reports as a writer that stopped by itself.
[[noreturn]] void RunWriterUntilKilled(const fs::path& folder, bool explicitSaves, CrashShared& shared) {
  try {
    SettingsStore store(folder);
    int counter = store.GetInt("counter", 0);
    // Checks what the previous kill left behind, from the child's side. Counter 0 means nothing
    // has been stored yet, so no blob is expected either.
    if (store.GetString("blob") != (counter == 0 ? std::string() : Blob(counter))) ++shared.failures;
    for (;;) {
      ++counter;
      // The order gives the parent its bounds: attempted rises before the store changes and
      // committed only after Save has returned, so the counter on disk has to lie between them
      // whenever the kill comes.
      shared.attempted = counter;
      store.SetInt("counter", counter);
      store.SetString("blob", Blob(counter));
      // Explicit rounds save each counter. In the others only multiples of 3 are saved, and the
      // counters between go to the background writer, so kills hit both ways of writing.
      if (explicitSaves || counter % 3 == 0) {
        if (!store.Save()) ++shared.failures;
        shared.committed = counter;
      } else {
        store.EndFrame();
      }
    }
  } catch (...) {
    ++shared.failures;
  }
  ::_exit(1);
}

// Each round is bounded: the child must commit within 10 s and is then killed within 4 ms.
constexpr int kKillRounds = 1000;

TEST_F(SettingsStoreTest, KilledWriterAlwaysLeavesOneWholeGeneration) {
  // MAP_SHARED keeps this memory common to both processes after fork. Ordinary memory would be
  // copied, and the parent would not see the child's progress.
  void* memory =
      ::mmap(nullptr, sizeof(CrashShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* shared = new (memory) CrashShared{};
  // The fixed seed repeats the same delays on each run, though where a kill lands still depends on
  // scheduling.
  std::mt19937 rng(20240611);
  // Mostly within the first write-outs, where a kill lands mid-write or between the renames.
  std::uniform_int_distribution<int> killDelayUs(0, 4000);
  int lastLoaded = 0;
  for (int round = 0; round < kKillRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Reset before fork, or the parent would take the last round's commit for this child's and
    // kill it too early.
    shared->attempted = -1;
    shared->committed = -1;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) RunWriterUntilKilled(dir, round % 2 == 0, *shared);

    // Let it commit once, then kill it at a random moment of its loop.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // The deadline keeps a stuck child from hanging the test; committed is then still -1 unless a
    // Save finishes late, and ASSERT_GE below fails.
    while (shared->committed < 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(100us);
    std::this_thread::sleep_for(std::chrono::microseconds(killDelayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
    // Read only after waitpid, when the child is gone and neither number can change any more.
    const int committed = shared->committed;
    const int attempted = shared->attempted;
    ASSERT_GE(committed, 1);

    SettingsStore store(dir);
    // Example of a background round: Save finished at 6, then 7 and 8 were handed over before the
    // kill. Then committed is 6 and attempted 8, and a file holding 6, 7 or 8 is right, as long as
    // its blob belongs to the same number.
    const int counter = store.GetInt("counter", -1);
    EXPECT_GE(counter, committed) << "a finished Save was lost";
    EXPECT_LE(counter, attempted);
    EXPECT_GE(counter, lastLoaded);
    EXPECT_TRUE(store.GetString("blob") == Blob(counter)) << "counter and blob from different saves";
    lastLoaded = counter;
  }
  EXPECT_EQ(shared->failures.load(), 0);
  // All rounds share dir, so this judges them together. A killed process cannot tidy up after
  // itself; any scratch file it left has to be removed by a store opened later.
  EXPECT_TRUE(BadContents(dir).empty());
  EXPECT_TRUE(Temps(dir).empty()) << "a killed write-out leaves its scratch file behind";
  // The only thing a kill may leave to report: the one between the two renames.
  for (const std::string& line : problems)
    EXPECT_NE(line.find("previous generation"), std::string::npos) << line;
  ::munmap(memory, sizeof(CrashShared));
}

}  // namespace
