/*
 * Checks the behaviour of Store once on SQLite and once on PostgreSQL, with the same test bodies
 * for both. GetParam names the kind, and each test opens a fresh database of that kind, so no test
 * sees another's rows. The later tests write from several threads at once and then compare totals
 * worked out beforehand. The instantiation at the end is what makes the tests run.
 */
#include "StoreFixture.h"

#include <atomic>
#include <thread>

using namespace lserver;
using namespace lserver::testing;

// Two stores are opened on one database. The second Migrate finds the schema in place and must
// leave both its version and the player written through the first store as they were.
TEST_P(EachStore, MigratingAgainChangesNothing) {
    std::string url = FreshDatabase(GetParam());
    auto a = OpenStore(url, 2);
    a->Migrate();
    a->CreatePlayer("Ada", "h1");
    auto b = OpenStore(url, 2);
    b->Migrate();
    EXPECT_EQ(b->SchemaVersion(), Migrations().back().version);
    ASSERT_TRUE(b->PlayerByTokenHash("h1"));
    EXPECT_EQ(b->PlayerByTokenHash("h1")->name, "Ada");
    EXPECT_FALSE(b->PlayerByTokenHash("h2"));
}

TEST_P(EachStore, AchievementsUnlockOnce) {
    auto s = FreshStore(GetParam());
    int64_t p = s->CreatePlayer("P", "h");
    EXPECT_TRUE(s->UnlockAchievement(p, "WIN_LEVEL_10"));
    EXPECT_FALSE(s->UnlockAchievement(p, "WIN_LEVEL_10"));
    EXPECT_TRUE(s->UnlockAchievement(p, "PASS_WORLD_1"));
    // The list is expected in name order, not in the order of unlocking: PASS_WORLD_1 was unlocked
    // last.
    EXPECT_EQ(s->Achievements(p), (std::vector<std::string>{"PASS_WORLD_1", "WIN_LEVEL_10"}));
}

TEST_P(EachStore, LeaderboardKeepsEachPlayersHighestLevelInOrder) {
    auto s = FreshStore(GetParam());
    std::vector<int64_t> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(s->CreatePlayer("P" + std::to_string(i), "h" + std::to_string(i)));
    // Player i reaches level 100 * (i + 1), then submits a lower one that must not count.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s->SubmitLevel(ids[i], 100 * (i + 1)), 100 * (i + 1));
    // The return value is the level that stands, 800, and not the 5 just submitted.
    EXPECT_EQ(s->SubmitLevel(ids[7], 5), 800);
    auto top = s->Top(3);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].name, "P7");
    EXPECT_EQ(top[0].level, 800);
    EXPECT_EQ(top[2].rank, 3);
    EXPECT_EQ(top[2].level, 600);

    // Player i has rank 8 - i, so P3 has rank 5, and two neighbours on either side give ranks 3 to
    // 7 with P3 at index 2.
    auto around = s->Around(ids[3], 2);  // P3 is rank 5 of 8
    ASSERT_EQ(around.size(), 5u);
    EXPECT_EQ(around.front().rank, 3);
    EXPECT_EQ(around[2].playerId, ids[3]);
    EXPECT_EQ(around[2].rank, 5);
    EXPECT_EQ(around.back().rank, 7);
    // At the top the window is cut, not shifted.
    auto first = s->Around(ids[7], 2);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].playerId, ids[7]);
    // A player who has submitted no level has no rank, so there is no window around them.
    EXPECT_TRUE(s->Around(s->CreatePlayer("new", "hn"), 2).empty());
}

TEST_P(EachStore, SavedGamesKeepTheLongestPlayTime) {
    auto s = FreshStore(GetParam());
    int64_t p = s->CreatePlayer("P", "h");
    int64_t q = s->CreatePlayer("Q", "hq");
    // The length is given because the bytes include a zero, which would otherwise end the string.
    // It shows that covers are stored as binary data.
    std::string binary("\x89PNG\r\n\x1a\n\0\xff", 10);
    auto put = s->PutSave(p, {"Autosaved", "first", "1,3,64200,True,", binary, 5000, 1}, 20);
    EXPECT_TRUE(put.written);
    ASSERT_TRUE(put.kept);
    // size counts the bytes of the contents, "1,3,64200,True,", and not those of the cover.
    EXPECT_EQ(put.kept->size, 15);
    EXPECT_EQ(s->GetSave(p, "Autosaved")->cover, binary);
    // A shorter play time loses; an equal or longer one wins.
    put = s->PutSave(p, {"Autosaved", "older", "x", "", 4000, 2}, 20);
    EXPECT_FALSE(put.written);
    ASSERT_TRUE(put.kept);
    EXPECT_EQ(put.kept->description, "first");
    EXPECT_EQ(put.kept->playTimeMs, 5000);
    put = s->PutSave(p, {"Autosaved", "newer", "y", "", 6000, 3}, 20);
    EXPECT_TRUE(put.written);
    EXPECT_EQ(put.kept->description, "newer");
    EXPECT_EQ(s->GetSave(p, "Autosaved")->contents, "y");
    // Saves belong to their player.
    EXPECT_FALSE(s->GetSave(q, "Autosaved"));
    // Another player's delete must report false and also leave the save in place, which the count
    // confirms.
    EXPECT_FALSE(s->DeleteSave(q, "Autosaved"));
    EXPECT_EQ(s->CountSaves(p), 1);
    s->PutSave(p, {"save2", "two", "z", "", 1, 9}, 20);
    auto list = s->ListSaves(p);
    ASSERT_EQ(list.size(), 2u);
    // save2 has a play time of 1 against 6000, so the longest play time does not put a save first
    // in the list.
    EXPECT_EQ(list[0].name, "save2");  // newest first
    EXPECT_TRUE(s->DeleteSave(p, "save2"));
    EXPECT_EQ(s->CountSaves(p), 1);
}

// The last argument of PutSave is the most saves a player may have, here 3. A new name beyond that
// is refused, while an existing name can still be written.
TEST_P(EachStore, APlayerFullOfSavesMayOnlyOverwriteOne) {
    auto s = FreshStore(GetParam());
    int64_t p = s->CreatePlayer("P", "h");
    int64_t q = s->CreatePlayer("Q", "hq");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s->PutSave(p, {"s" + std::to_string(i), "", "c", "", 10, i}, 3).written);
    auto refused = s->PutSave(p, {"s3", "", "c", "", 10, 9}, 3);
    EXPECT_FALSE(refused.written);
    // Nothing is stored under s3, so kept is empty. A write that loses on play time fills it
    // instead.
    EXPECT_FALSE(refused.kept);
    EXPECT_FALSE(s->GetSave(p, "s3"));
    auto again = s->PutSave(p, {"s1", "again", "cc", "", 11, 9}, 3);
    EXPECT_TRUE(again.written);
    EXPECT_EQ(again.kept->size, 2);
    EXPECT_TRUE(s->PutSave(q, {"s3", "", "c", "", 10, 9}, 3).written);  // another player's room
    EXPECT_EQ(s->CountSaves(p), 3);
}

TEST_P(EachStore, EventsAreStoredOncePerId) {
    auto s = FreshStore(GetParam());
    EXPECT_EQ(s->AddEvents({{"a", "{}"}, {"b", "{}"}}), 2);
    // AddEvents returns how many events were new: b is already stored, so only c counts.
    EXPECT_EQ(s->AddEvents({{"b", "{}"}, {"c", "{\"n\":1}"}}), 1);
    auto events = s->Events(0, 10);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].id, "c");
    EXPECT_EQ(events[2].json, "{\"n\":1}");
    // Events starts after the given sequence number, so asking from the second event leaves only
    // the third.
    EXPECT_EQ(s->Events(events[1].seq, 10).size(), 1u);
}

TEST_P(EachStore, DocumentsAndPicturesReplaceTheirOldValue) {
    auto s = FreshStore(GetParam());
    EXPECT_FALSE(s->Document("apps"));
    s->SetDocument("apps", "1");
    s->SetDocument("apps", "2");
    EXPECT_EQ(*s->Document("apps"), "2");
    std::string jpeg("\xff\xd8\xff\0\1", 5);
    s->SetPicture("a.jpg", {"image/jpeg", jpeg});
    EXPECT_EQ(s->GetPicture("a.jpg")->bytes, jpeg);
    EXPECT_FALSE(s->GetPicture("b.jpg"));
}

TEST_P(EachStore, ConcurrentWritersLoseNothing) {
    auto s = FreshStore(GetParam(), 6);
    int64_t p = s->CreatePlayer("P", "h");
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                s->AddEvents({{"e" + std::to_string(t) + "_" + std::to_string(i), "{}"}});
                // All threads submit for one player, so the writes compete for the same level. The
                // highest is 5 * 40 + 39 + 1 = 240, whatever order they arrive in.
                s->SubmitLevel(p, t * 40 + i + 1);
            }
        });
    for (auto& t : threads) t.join();
    // Six threads with 40 distinct ids each make 240 events; the limit of 1000 is well above that,
    // so it hides none.
    EXPECT_EQ(s->Events(0, 1000).size(), 240u);
    EXPECT_EQ(s->Top(1)[0].level, 240);
}

// Writes that arrive together may share one commit; one that fails must fail alone.
TEST_P(EachStore, AFailingWriteAmongManyLeavesTheOthers) {
    auto s = FreshStore(GetParam(), 6);
    s->CreatePlayer("Taken", "taken");
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 30; ++i) {
                std::string id = std::to_string(t) + "_" + std::to_string(i);
                // i = 0, 3, up to 27 makes 10 refused writes per thread, each followed by good
                // ones that must still go through.
                if (i % 3 == 0) {
                    try {
                        s->CreatePlayer("Again", "taken");  // the token hash is unique
                    } catch (const StoreError&) {
                        // Only StoreError is caught. Another exception would leave the thread and
                        // end the whole test program.
                        refused++;
                    }
                }
                s->CreatePlayer("P" + id, "h" + id);
                s->AddEvents({{"e" + id, "{}"}});
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(refused.load(), 8 * 10);
    // The one extra player is "Taken", created before the threads start.
    EXPECT_EQ(s->ListPlayers().size(), 1u + 8 * 30);
    EXPECT_EQ(s->Events(0, 1000).size(), 8u * 30);
    ASSERT_TRUE(s->PlayerByTokenHash("h7_29"));
    EXPECT_EQ(s->PlayerByTokenHash("h7_29")->name, "P7_29");
}

// StoreName makes the kind part of each test's name, so a failure shows which store it came from.
INSTANTIATE_TEST_SUITE_P(Stores, EachStore, ::testing::Values("sqlite", "postgres"), StoreName);
