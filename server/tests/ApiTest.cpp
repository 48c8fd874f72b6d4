/*
 * Drives the Api directly, without sockets, and runs the same tests once on SQLite and once on
 * PostgreSQL. The fixture gives each test a fresh store with an Api on top; tests send requests
 * through Call and then check the reply, the store behind it, or both. Players are made through
 * the API itself, and the token that comes back signs their later requests. Two plain tests at the
 * end check the text helpers for log lines and player names, which need no store.
 */
#include "Api.h"
#include "Crypto.h"
#include "StoreFixture.h"

#include <nlohmann/json.hpp>

using namespace lserver;
using namespace lserver::testing;
using nlohmann::json;

namespace {

class ApiOnEachStore : public EachStore {
protected:
    // GetParam() is "sqlite" or "postgres". A new store per test is what lets the tests count
    // players, rows and events exactly.
    void SetUp() override {
        store = FreshStore(GetParam());
        api = std::make_unique<Api>(*store, limits);
    }
    ApiResponse Call(const std::string& method, const std::string& path, const std::string& body = "",
                     const std::string& token = "", std::map<std::string, std::string> query = {}) {
        // The values follow the order of ApiRequest's fields, so a change of that order must be
        // made here too. An empty token sends empty authorization text, not a bare "Bearer ". The
        // client address is the same for all calls, so requests without a token share one rate
        // limit.
        ApiRequest r{method, path, std::move(query), token.empty() ? "" : "Bearer " + token, body, "127.0.0.1"};
        return api->Handle(r);
    }
    std::string NewPlayer(const std::string& name) {
        auto r = Call("POST", "/v1/players", json{{"name", name}}.dump());
        // A wrong status is only recorded here, with the body as the message; when the reply has
        // no token, at() then throws and ends the test.
        EXPECT_EQ(r.status, 201) << r.body;
        return json::parse(r.body).at("token").get<std::string>();
    }
    // Everything a wrong request could have changed, as one text.
    std::string Snapshot(int64_t player) {
        // "board" and "saves" appear only once there is a row, since push_back turns the missing
        // value into an array. Object keys are kept sorted, so equal contents give equal text.
        // Players and events are compared by number alone, so an edit that keeps the count would
        // not show.
        json j;
        j["players"] = store->ListPlayers().size();
        j["achievements"] = store->Achievements(player);
        auto top = store->Top(100);
        for (const auto& row : top) j["board"].push_back({row.name, row.level});
        for (const auto& s : store->ListSaves(player)) j["saves"].push_back({s.name, s.playTimeMs, s.size});
        j["events"] = store->Events(0, 1000).size();
        return j.dump();
    }

    // A member, so that a test can change the limits and build `api` anew. `api` is declared after
    // `store` and is therefore destroyed first, while the store it refers to still exists.
    ApiLimits limits;
    std::unique_ptr<Store> store;
    std::unique_ptr<Api> api;
};

// The writing time is the same in each body, so two saves made here differ in play time but never
// in age. Without a cover, the field is sent as empty text.
std::string SaveBody(const std::string& data, int64_t playMs, const std::string& cover = "") {
    return json{{"description", "Saved Game at 2026-12-25 10:00"}, {"contents_b64", Base64Encode(data)},
                {"cover_b64", Base64Encode(cover)}, {"play_time_ms", playMs}, {"written_at", 1766656800000}}
        .dump();
}

}  // namespace

TEST_P(ApiOnEachStore, APlayerSignsInAndPlays) {
    std::string token = NewPlayer("  Ada  ");
    EXPECT_EQ(token.size(), 64u);
    // The token is stored only as its hash.
    ASSERT_TRUE(store->PlayerByTokenHash(Sha256Hex(token)));
    // Looking up the raw token finds nobody, which shows that the stored column holds the hash and
    // not the token.
    EXPECT_FALSE(store->PlayerByTokenHash(token));
    EXPECT_EQ(json::parse(Call("GET", "/v1/me", "", token).body)["name"], "Ada");

    EXPECT_EQ(json::parse(Call("POST", "/v1/leaderboard", R"({"level":500})", token).body)["level"], 500);
    // 20 is below the stored 500, so the reply names the level kept, not the one sent.
    EXPECT_EQ(json::parse(Call("POST", "/v1/leaderboard", R"({"level":20})", token).body)["level"], 500);
    auto ach = json::parse(Call("POST", "/v1/achievements", R"({"id":"PASS_WORLD_1"})", token).body);
    EXPECT_TRUE(ach["new"]);
    EXPECT_FALSE(json::parse(Call("POST", "/v1/achievements", R"({"id":"PASS_WORLD_1"})", token).body)["new"]);
    EXPECT_EQ(json::parse(Call("GET", "/v1/achievements", "", token).body)["achievements"], json({"PASS_WORLD_1"}));

    std::string other = NewPlayer("Bo");
    Call("POST", "/v1/leaderboard", R"({"level":900})", other);
    auto top = json::parse(Call("GET", "/v1/leaderboard", "", token, {{"top", "5"}}).body)["entries"];
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]["name"], "Bo");
    EXPECT_EQ(top[1]["me"], true);
    // Ada is second with 500 behind Bo's 900. Radius 1 reaches one row up and finds none below, so
    // two rows come back, not three.
    auto around = json::parse(Call("GET", "/v1/leaderboard/around", "", token, {{"radius", "1"}}).body)["entries"];
    EXPECT_EQ(around.size(), 2u);
}

TEST_P(ApiOnEachStore, SavedGamesRoundTripAndTheLongerPlayWins) {
    std::string token = NewPlayer("Ada");
    // The length is 16 bytes: the 8-byte PNG signature, which the server asks of a cover, and 8
    // bytes of text.
    std::string cover("\x89PNG\r\n\x1a\n-picture", 16);
    auto put = Call("PUT", "/v1/saves/Autosaved", SaveBody("1,3,64200,True,", 9000, cover), token);
    ASSERT_EQ(put.status, 200) << put.body;
    EXPECT_TRUE(json::parse(put.body)["written"]);
    // 10 ms of play is less than the stored 9000, so the write is turned down, yet the reply still
    // tells the client which save was kept. The read further down proves that contents and cover
    // are still the first ones.
    auto shorter = json::parse(Call("PUT", "/v1/saves/Autosaved", SaveBody("0,0,0,False,", 10), token).body);
    EXPECT_FALSE(shorter["written"]);
    EXPECT_EQ(shorter["kept"]["play_time_ms"], 9000);
    auto got = json::parse(Call("GET", "/v1/saves/Autosaved", "", token).body);
    EXPECT_EQ(*Base64Decode(got["contents_b64"]), "1,3,64200,True,");
    EXPECT_EQ(*Base64Decode(got["cover_b64"]), cover);
    EXPECT_EQ(json::parse(Call("GET", "/v1/saves", "", token).body)["saves"].size(), 1u);
    // Another player's token never reaches these saves.
    std::string other = NewPlayer("Bo");
    // Bo gets the same 404 as for a save that does not exist. The order matters: Ada's own delete
    // answers 204 only after Bo's attempt, which shows that his removed nothing.
    EXPECT_EQ(Call("GET", "/v1/saves/Autosaved", "", other).status, 404);
    EXPECT_EQ(Call("DELETE", "/v1/saves/Autosaved", "", other).status, 404);
    EXPECT_EQ(Call("DELETE", "/v1/saves/Autosaved", "", token).status, 204);
    EXPECT_EQ(Call("GET", "/v1/saves/Autosaved", "", token).status, 404);
}

TEST_P(ApiOnEachStore, WrongRequestsAre4xxJsonAndChangeNothing) {
    std::string token = NewPlayer("Ada");
    int64_t me = store->PlayerByTokenHash(Sha256Hex(token))->id;
    // Gives the player a save and a level, so that a wrong request has something to spoil. The
    // stored play time is 9000 while most bad saves below claim 99999: if one were accepted, it
    // would win over this one and show in the snapshot.
    Call("PUT", "/v1/saves/Autosaved", SaveBody("1,3,64200,True,", 9000), token);
    Call("POST", "/v1/leaderboard", R"({"level":42})", token);
    // Taken once and never renewed, so each case is compared with the state before the first of
    // them.
    const std::string before = Snapshot(me);
    std::string deep = "{\"level\":" + std::string(5000, '[');
    // As long as a real token, so its length alone cannot give it away; it belongs to no player.
    std::string wrongToken(64, 'a');
    json longBatch = {{"events", json::array()}};
    // Ids run from e0 to e500 and each event is well formed, so the 413 can come only from the
    // size of the batch, not from a bad event.
    for (int i = 0; i < 501; ++i) longBatch["events"].push_back({{"id", "e" + std::to_string(i)}, {"name", "n"}});

    struct Case {
        const char* what;
        std::string method, path, body, token;
        int status;
    };
    // 401 is for a missing or unknown token, 400 for a body or name that breaks the rules, 413 for
    // too much data, and 404 or 405 for a wrong address or method. Level 18446744073709551615 is
    // 2^64 - 1, which a careless conversion to a signed 64-bit number would turn into -1. The
    // "save over the cap" holds 307,200 bytes before base64. A new case needs a label of its own,
    // as failures are reported by it.
    const std::vector<Case> cases = {
        {"no token", "POST", "/v1/leaderboard", R"({"level":50})", "", 401},
        {"a token nobody has", "POST", "/v1/leaderboard", R"({"level":50})", wrongToken, 401},
        {"a token of the wrong form", "GET", "/v1/me", "", "x'; DROP TABLE players; --", 401},
        {"level 0", "POST", "/v1/leaderboard", R"({"level":0})", token, 400},
        {"level 5001", "POST", "/v1/leaderboard", R"({"level":5001})", token, 400},
        {"level as text", "POST", "/v1/leaderboard", R"({"level":"500"})", token, 400},
        {"level with a fraction", "POST", "/v1/leaderboard", R"({"level":50.5})", token, 400},
        {"level far too large", "POST", "/v1/leaderboard", R"({"level":18446744073709551615})", token, 400},
        {"not JSON", "POST", "/v1/leaderboard", "level=50", token, 400},
        {"JSON array", "POST", "/v1/leaderboard", "[50]", token, 400},
        {"deep nesting", "POST", "/v1/leaderboard", deep, token, 400},
        {"unknown achievement", "POST", "/v1/achievements", R"({"id":"WIN_LEVEL_11"})", token, 400},
        {"achievement as number", "POST", "/v1/achievements", R"({"id":7})", token, 400},
        {"empty name", "POST", "/v1/players", R"({"name":"   "})", "", 400},
        {"name of 10,000 characters", "POST", "/v1/players", json{{"name", std::string(10000, 'n')}}.dump(), "", 400},
        {"name with a control character", "POST", "/v1/players", json{{"name", "Ada\x1b[31m"}}.dump(), "", 400},
        {"name with a newline", "POST", "/v1/players", json{{"name", "Ada\nroot"}}.dump(), "", 400},
        {"name not UTF-8", "POST", "/v1/players", "{\"name\":\"\xff\xfe\"}", "", 400},
        {"name as number", "POST", "/v1/players", R"({"name":5})", "", 400},
        {"save name with a path", "PUT", "/v1/saves/..%2Fetc", SaveBody("x", 99999), token, 400},
        {"save name with a slash", "PUT", "/v1/saves/a/b", SaveBody("x", 99999), token, 400},
        {"save over the cap", "PUT", "/v1/saves/big", SaveBody(std::string(300 * 1024, 'x'), 99999), token, 413},
        {"cover that is no PNG", "PUT", "/v1/saves/pic", SaveBody("x", 99999, "GIF89a"), token, 400},
        {"contents not base64", "PUT", "/v1/saves/Autosaved",
         R"({"description":"d","contents_b64":"**","play_time_ms":99999,"written_at":1})", token, 400},
        {"negative play time", "PUT", "/v1/saves/Autosaved", SaveBody("x", -1), token, 400},
        {"description with a control character", "PUT", "/v1/saves/Autosaved",
         json{{"description", "a\x01"}, {"contents_b64", ""}, {"play_time_ms", 99999}, {"written_at", 1}}.dump(),
         token, 400},
        {"an event batch that is no array", "POST", "/v1/events", R"({"events":{}})", "", 400},
        {"an event without id", "POST", "/v1/events", R"({"events":[{"name":"x"}]})", "", 400},
        {"an event with a strange id", "POST", "/v1/events", R"({"events":[{"id":"../x","name":"x"}]})", "", 400},
        {"an event too large", "POST", "/v1/events",
         json{{"events", {{{"id", "big"}, {"name", "x"}, {"pad", std::string(5000, 'p')}}}}}.dump(), "", 413},
        {"a batch too long", "POST", "/v1/events", longBatch.dump(), "", 413},
        {"unknown address", "GET", "/v1/nothing", "", token, 404},
        {"wrong method", "DELETE", "/v1/leaderboard", "", token, 405},
        {"admin is not served", "POST", "/admin/set-apps", "{}", "", 404},
        {"a picture name with a path", "GET", "/pictures/../x", "", "", 404},
        {"body over the cap", "POST", "/v1/events", std::string(limits.maxBody + 1, ' '), "", 413},
    };
    for (const auto& c : cases) {
        auto r = Call(c.method, c.path, c.body, c.token);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        // With exceptions turned off, a reply that is not JSON becomes a discarded value and fails
        // the check below, and the remaining cases still run.
        auto body = json::parse(r.body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("error")) << c.what << ": " << r.body;
        // Compared inside the loop, so the first label reported is the request that changed
        // something.
        EXPECT_EQ(Snapshot(me), before) << c.what;
    }
}

// The id i2 comes twice within the batch, so the first sending stores 2 of 3 and the second stores
// none and counts 3 duplicates. Of the two i2 events the earlier one stays: only that one has the
// "params" read at the end.
TEST_P(ApiOnEachStore, EventBatchesSentTwiceAreStoredOnce) {
    std::string batch = R"({"events":[{"id":"i1","name":"kav_AT_SCENE_HOME"},
                                      {"id":"i2","name":"AND_LevelComplete_WIN","params":{"Version":"1.0 - 1"}},
                                      {"id":"i2","name":"AND_LevelComplete_WIN"}]})";
    auto first = json::parse(Call("POST", "/v1/events", batch).body);
    EXPECT_EQ(first["stored"], 2);
    auto again = json::parse(Call("POST", "/v1/events", batch).body);
    EXPECT_EQ(again["stored"], 0);
    EXPECT_EQ(again["duplicates"], 3);
    auto stored = store->Events(0, 10);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(json::parse(stored[1].json)["params"]["Version"], "1.0 - 1");
}

TEST_P(ApiOnEachStore, FloodsFromOneClientGet429) {
    limits.requestsPerSecond = 1;
    limits.burst = 5;
    limits.playerBurst = 2;
    // SetUp built the Api with the default limits, so it is replaced once the new ones are set.
    api = std::make_unique<Api>(*store, limits);
    std::string token = NewPlayer("Ada");
    std::string other = NewPlayer("Bo");
    int ok = 0, limited = 0;
    // The burst lets 5 of the 20 requests through and the other 15 get 429. One more request is
    // earned per second, so the exact counts hold only while the loop takes less than a second.
    for (int i = 0; i < 20; ++i) {
        int status = Call("POST", "/v1/leaderboard", R"({"level":3})", token).status;
        ok += status == 200;
        limited += status == 429;
    }
    EXPECT_EQ(ok, 5);
    EXPECT_EQ(limited, 15);
    // Another player is not held back by the first one's flood.
    EXPECT_EQ(Call("GET", "/v1/me", "", other).status, 200);
    // Ada and Bo have used up the burst of 2 new players for this address, so a third is refused
    // although the name is fine.
    EXPECT_EQ(Call("POST", "/v1/players", R"({"name":"Cy"})").status, 429);
}

TEST_P(ApiOnEachStore, CrossPromotionAndRemoteSettingsServeWhatWasPublished) {
    // Before anything is published, the version is a 404 while the remote settings are an empty
    // object. The documents are then set behind the running Api, which has to serve them without
    // being rebuilt.
    EXPECT_EQ(Call("GET", "/GetVersion.php").status, 404);
    EXPECT_EQ(Call("GET", "/v1/remote-settings").body, "{}");
    store->SetDocument("apps", R"({"data":[{"index":"1","name":"A","package":"p.a","icon_url":"u"}]})");
    store->SetDocument("apps_version", "3.0");
    store->SetDocument("remote_settings", R"({"min_level_show_ads":6})");
    // The version is stored as the text "3.0" but must be served as a JSON number; a string would
    // not compare equal to 3.0.
    EXPECT_EQ(json::parse(Call("GET", "/GetVersion.php").body)["version"]["ver"], 3.0);
    EXPECT_EQ(json::parse(Call("GET", "/GetListApp.php").body)["data"][0]["package"], "p.a");
    EXPECT_EQ(json::parse(Call("GET", "/v1/remote-settings").body)["min_level_show_ads"], 6);
    store->SetPicture("a.png", {"image/png", "\x89PNG\r\n\x1a\nxx"});
    auto pic = Call("GET", "/pictures/a.png");
    EXPECT_EQ(pic.contentType, "image/png");
    EXPECT_EQ(pic.body.size(), 10u);
}

// Without this line the TEST_P tests above would not run at all. Another store is added by its
// name here, which FreshStore must then know.
INSTANTIATE_TEST_SUITE_P(Stores, ApiOnEachStore, ::testing::Values("sqlite", "postgres"), StoreName);

TEST(LogSafe, EscapesWhatCouldForgeALine) {
    // The backslash is escaped too, so an escape in the log cannot be confused with the same
    // characters typed by a client.
    EXPECT_EQ(LogSafe("a\nb\"c\\"), "a\\x0ab\\x22c\\x5c");
    // The mark for cut text comes on top of the limit: 10 characters and then the ellipsis.
    EXPECT_EQ(LogSafe(std::string(300, 'x'), 10), std::string(10, 'x') + "…");
}

TEST(PlayerNames, TrimAndCountCodePoints) {
    EXPECT_EQ(*CleanPlayerName(" Zoë ", 32), "Zoë");
    EXPECT_EQ(*CleanPlayerName("<b>Ada</b>", 32), "<b>Ada</b>");  // text, shown as text
    // Each of these characters takes 3 bytes in UTF-8, so 32 of them are 96 bytes and still fit a
    // limit of 32; the 33rd is one too many.
    std::string cjk;
    for (int i = 0; i < 32; ++i) cjk += "日";
    EXPECT_TRUE(CleanPlayerName(cjk, 32));
    EXPECT_FALSE(CleanPlayerName(cjk + "日", 32));
    EXPECT_FALSE(CleanPlayerName("\xc0\xaf", 32));  // overlong form of '/'
    // U+2028 is the Unicode line separator, so it is refused like a newline.
    EXPECT_FALSE(CleanPlayerName("a\u2028b", 32));
}
