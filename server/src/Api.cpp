/*
 * Turns one HTTP request, already split into method, path, query and body, into a response, with
 * all lasting state kept in the store. Handle checks the body size and maps exceptions to
 * statuses, while Route picks the endpoint by path. Static documents, events and sign-up come
 * first and are limited by client address; the remaining /v1/ paths need a token, which
 * Authenticate turns into a player, and are limited by player. Input is checked in full before the
 * store is asked to change anything, so a refused request leaves no partial write.
 */
#include "Api.h"

#include "Crypto.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <set>

namespace lserver {
using nlohmann::json;

namespace {

// Built once on first use and only read afterwards, so concurrent requests can share it.
const std::set<std::string>& Achievements() {
    static const std::set<std::string> names = {
        "PASS_WORLD_1", "PASS_WORLD_2", "PASS_WORLD_3", "PASS_WORLD_4", "PASS_WORLD_5",
        "PASS_WORLD_6", "PASS_WORLD_7", "WIN_LEVEL_10", "WIN_LEVEL_30", "WIN_LEVEL_50",
        "WIN_LEVEL_100", "WIN_LEVEL_300", "WIN_LEVEL_500", "WIN_LEVEL_1000", "WIN_LEVEL_2000"};
    return names;
}

ApiResponse Json(int status, const json& body) {
    ApiResponse r;
    r.status = status;
    // Bytes that are not valid UTF-8 are replaced in the output; the default handler would throw
    // while the reply is being written.
    r.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return r;
}

// Save and picture names stand in paths and file names on clients: a plain, short alphabet.
bool PlainName(const std::string& s, size_t max) {
    // Refusing a leading dot rules out "." and ".." as well as hidden file names.
    if (s.empty() || s.size() > max || s[0] == '.') return false;
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

// Counts bytes, not characters. Bytes from 0x80 up pass, so UTF-8 text is allowed, and so is an
// empty text.
bool PlainText(const std::string& s, size_t maxBytes) {
    if (s.size() > maxBytes) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

std::optional<json> ParseBody(const std::string& body) {
    // Nothing the service takes nests deeper than a few levels; deeper input is refused whole.
    bool tooDeep = false;
    json parsed = json::parse(
        body,
        [&](int depth, json::parse_event_t, json&) {
            // The flag is needed because returning false only drops the nested value; the rest
            // would still parse and look like a complete object.
            if (depth > 8) tooDeep = true;
            return !tooDeep;
        },
        false);
    if (tooDeep || parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

std::optional<int64_t> IntMember(const json& j, const char* key, int64_t lo, int64_t hi) {
    auto it = j.find(key);
    // A number written as 5.0 is a float to the parser and is refused, even though its value is
    // whole.
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    int64_t v = it->get<int64_t>();
    // Numbers above INT64_MAX are held unsigned and would wrap in the conversion above:
    // 18446744073709551615 would read as -1.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<std::string> StringMember(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// An absent key gives the fallback, while a value that is present but wrong gives nullopt, so
// callers can answer 400.
std::optional<int> QueryInt(const ApiRequest& r, const char* key, int fallback, int lo, int hi) {
    auto it = r.query.find(key);
    if (it == r.query.end()) return fallback;
    int v = 0;
    auto [p, ec] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), v);
    // The end pointer must reach the end of the text, which refuses "10x"; an empty value fails in
    // from_chars itself.
    if (ec != std::errc() || p != it->second.data() + it->second.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

json RowJson(const LeaderboardRow& row, int64_t me) {
    json j = {{"rank", row.rank}, {"name", row.name}, {"level", row.level}};
    // The member is present only on the caller's own row and is left out, not false, on the
    // others.
    if (row.playerId == me) j["me"] = true;
    return j;
}

bool IsPng(const std::string& b) { return b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

}  // namespace

ApiResponse Error(int status, const std::string& code, const std::string& message) {
    return Json(status, {{"error", code}, {"message", message}});
}

// Everything outside printable ASCII, plus the quote and the backslash, becomes \x and two hex
// digits, so a line break turns into \x0a and cannot start a new log line. The cap is tested
// before each byte, so a last escape may run up to three characters past it.
std::string LogSafe(const std::string& text, size_t cap) {
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < cap; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > cap) out += "…";
    return out;
}

// Trims outer spaces, then decodes the name as strict UTF-8 and counts code points. Returns the
// trimmed bytes unchanged, or nullopt when the text is malformed, empty, too long or holds a
// control character.
std::optional<std::string> CleanPlayerName(const std::string& name, size_t maxCodePoints) {
    // A code point takes at most four bytes; the other 64 leave room for spaces that are trimmed.
    // This bounds the work before any decoding.
    if (name.size() > maxCodePoints * 4 + 64) return std::nullopt;
    size_t first = name.find_first_not_of(' ');
    size_t last = name.find_last_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    std::string s = name.substr(first, last - first + 1);
    size_t points = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length. A stray continuation byte, 0x80 to 0xBF,
        // matches no case and gives 0.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return std::nullopt;
        // The mask keeps the payload bits: 0x1f for two bytes, 0x0f for three, 0x07 for four. For
        // C3 A9 that leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = len == 1 ? c : c & (0x7f >> len);
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) return std::nullopt;
            cp = (cp << 6) | (cc & 0x3f);
        }
        static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, so each character has just one spelling: C0 AF decodes to 0x2F,
        // below the 0x80 a two-byte form must reach. Surrogates and values past the Unicode range
        // go too.
        if (cp < least[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return std::nullopt;
        // Besides the two control ranges and DEL this refuses the Unicode line and paragraph
        // separators, which also break a line.
        if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0x2028 || cp == 0x2029) return std::nullopt;
        i += len;
        ++points;
    }
    if (points == 0 || points > maxCodePoints) return std::nullopt;
    return s;
}

bool KnownAchievement(const std::string& id) { return Achievements().count(id) > 0; }

Api::Api(Store& store, ApiLimits limits)
    : store_(store),
      limits_(limits),
      perKey_(limits.requestsPerSecond, limits.burst),
      newPlayers_(limits.playersPerSecond, limits.playerBurst) {}

// Finds the player by the token's SHA-256 hash, first in memory and then in the store; the token
// itself is neither kept nor passed on. The scheme must be spelled exactly "Bearer ".
std::optional<Player> Api::Authenticate(const ApiRequest& r) {
    static const std::string bearer = "Bearer ";
    if (r.authorization.compare(0, bearer.size(), bearer) != 0) return std::nullopt;
    std::string token = r.authorization.substr(bearer.size());
    // Anything but 64 lowercase hex digits is refused here, before it costs a hash or a query.
    if (token.size() != 64 || token.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
    std::string hash = Sha256Hex(token);
    {
        // The lock covers only the map and is released before the store is asked, so a slow query
        // does not hold up other requests. Two threads may then both query the same token, and
        // emplace simply keeps the first result.
        std::lock_guard lock(knownMutex_);
        if (auto it = known_.find(hash); it != known_.end()) return it->second;
    }
    auto player = store_.PlayerByTokenHash(hash);
    if (player) {
        std::lock_guard lock(knownMutex_);
        // Bounds the memory by emptying the whole map, after which players are looked up once
        // more. Unknown tokens are not remembered, so they cannot fill it.
        if (known_.size() >= 100000) known_.clear();
        known_.emplace(hash, *player);
    }
    return player;
}

// Store failures become 503 and JSON exceptions 400; other exceptions pass on to the caller.
ApiResponse Api::Handle(const ApiRequest& request) {
    if (request.body.size() > limits_.maxBody) return Error(413, "too_large", "the request body is too large");
    try {
        return Route(request);
    } catch (const StoreError&) {
        return Error(503, "unavailable", "the service cannot reach its store; try again later");
    } catch (const json::exception&) {
        return Error(400, "bad_json", "the request is not JSON of the expected shape");
    }
}

// The order of the blocks matters: the paths that need no token must return before Authenticate is
// reached, and the exact /v1/leaderboard and /v1/saves paths are told apart from the longer ones
// by full comparison.
ApiResponse Api::Route(const ApiRequest& r) {
    const std::string& p = r.path;
    const bool get = r.method == "GET";

    // Static documents: anyone may read them, at the address's rate.
    if (p == "/GetVersion.php" || p == "/GetListApp.php" || p.rfind("/pictures/", 0) == 0 ||
        p == "/v1/remote-settings" || p == "/healthz") {
        if (!get) return Error(405, "method", "only GET is served here");
        // The prefixes "a:" for addresses and "p:" for players keep the two kinds of key apart in
        // the shared limiter.
        if (!perKey_.Allow("a:" + r.client)) return Error(429, "rate_limited", "too many requests");
        if (p == "/healthz") return Json(200, {{"ok", true}, {"schema", store_.SchemaVersion()}});
        if (p == "/GetVersion.php") {
            auto v = store_.Document("apps_version");
            if (!v) return Error(404, "not_set", "no app list has been published");
            return Json(200, {{"version", {{"ver", json::parse(*v)}}}});
        }
        if (p == "/GetListApp.php") {
            auto v = store_.Document("apps");
            if (!v) return Error(404, "not_set", "no app list has been published");
            ApiResponse out;
            // The stored text is already JSON, so it goes out without being parsed again.
            out.body = *v;
            return out;
        }
        if (p == "/v1/remote-settings") {
            auto v = store_.Document("remote_settings");
            ApiResponse out;
            // Unset remote settings read as an empty object, unlike the app list, which answers
            // 404 until it is published.
            out.body = v ? *v : "{}";
            return out;
        }
        // 10 is the length of "/pictures/".
        std::string name = p.substr(10);
        if (!PlainName(name, 64)) return Error(404, "not_found", "no such picture");
        auto pic = store_.GetPicture(name);
        if (!pic) return Error(404, "not_found", "no such picture");
        return ApiResponse{200, pic->contentType, pic->bytes};
    }

    if (p == "/v1/events") {
        if (r.method != "POST") return Error(405, "method", "only POST is served here");
        if (!perKey_.Allow("a:" + r.client)) return Error(429, "rate_limited", "too many requests");
        auto body = ParseBody(r.body);
        if (!body) return Error(400, "bad_json", "want an object with an \"events\" array");
        auto it = body->find("events");
        if (it == body->end() || !it->is_array()) return Error(400, "bad_json", "want an \"events\" array");
        if (it->size() > static_cast<size_t>(limits_.maxEventsPerBatch))
            return Error(413, "too_many", "at most " + std::to_string(limits_.maxEventsPerBatch) + " events a batch");
        // The whole batch is checked into rows first, so one bad event refuses all of them and
        // none is stored.
        std::vector<std::pair<std::string, std::string>> rows;
        std::set<std::string> seen;
        for (const auto& e : *it) {
            if (!e.is_object()) return Error(400, "bad_event", "every event is an object");
            auto id = StringMember(e, "id");
            if (!id || !PlainName(*id, 64)) return Error(400, "bad_event", "every event needs a plain \"id\"");
            auto name = StringMember(e, "name");
            if (!name || name->empty() || !PlainText(*name, 200))
                return Error(400, "bad_event", "every event needs a \"name\"");
            // The event is kept whole, including members not checked here, and its size is
            // measured on this rewritten text rather than on the text as sent.
            std::string text = e.dump(-1, ' ', false, json::error_handler_t::replace);
            if (text.size() > limits_.maxEventBytes) return Error(413, "too_large", "an event is too large");
            // Of events with the same id in one batch only the first is kept.
            if (seen.insert(*id).second) rows.emplace_back(*id, std::move(text));
        }
        int stored = store_.AddEvents(rows);
        // Duplicates are all events received but not stored: of 10 events, with 2 repeated in the
        // batch and 1 already in the store, 7 are stored and 3 are duplicates.
        return Json(200, {{"stored", stored}, {"duplicates", static_cast<int>(it->size()) - stored}});
    }

    if (p == "/v1/players") {
        if (r.method != "POST") return Error(405, "method", "only POST is served here");
        // Sign-ups draw on their own limiter, so they can be held to a different rate than
        // ordinary requests from the same address.
        if (!newPlayers_.Allow("a:" + r.client)) return Error(429, "rate_limited", "too many new players");
        auto body = ParseBody(r.body);
        if (!body) return Error(400, "bad_json", "want an object with a \"name\"");
        auto raw = StringMember(*body, "name");
        if (!raw) return Error(400, "bad_name", "want a \"name\" text");
        auto name = CleanPlayerName(*raw, limits_.maxNameCodePoints);
        if (!name)
            return Error(400, "bad_name", "a name is 1 to " + std::to_string(limits_.maxNameCodePoints) +
                                              " characters without control characters");
        // This reply is the one place the token is given out. The store receives only its hash, so
        // a lost token cannot be read back.
        std::string token = RandomToken();
        int64_t id = store_.CreatePlayer(*name, Sha256Hex(token));
        return Json(201, {{"player_id", id}, {"name", *name}, {"token", token}});
    }

    if (p.rfind("/v1/", 0) != 0) return Error(404, "not_found", "no such address");

    // Everything else acts for the player whose token comes with the request.
    auto me = Authenticate(r);
    if (!me) {
        // A request without a valid token counts against its address; one with a valid token
        // counts only against its player.
        if (!perKey_.Allow("a:" + r.client)) return Error(429, "rate_limited", "too many requests");
        return Error(401, "unauthorized", "a valid \"Authorization: Bearer <token>\" is needed");
    }
    if (!perKey_.Allow("p:" + std::to_string(me->id))) return Error(429, "rate_limited", "too many requests");

    if (p == "/v1/me") {
        if (!get) return Error(405, "method", "only GET is served here");
        return Json(200, {{"player_id", me->id}, {"name", me->name}});
    }
    if (p == "/v1/achievements") {
        if (get) return Json(200, {{"achievements", store_.Achievements(me->id)}});
        if (r.method != "POST") return Error(405, "method", "GET or POST");
        auto body = ParseBody(r.body);
        // A body that does not parse ends in the same 400 as an unknown id.
        auto id = body ? StringMember(*body, "id") : std::nullopt;
        if (!id || !KnownAchievement(*id)) return Error(400, "bad_achievement", "no such achievement");
        // "new" tells whether this call unlocked it; repeating an unlock still answers 200.
        bool fresh = store_.UnlockAchievement(me->id, *id);
        return Json(200, {{"id", *id}, {"unlocked", true}, {"new", fresh}});
    }
    if (p == "/v1/leaderboard") {
        if (get) {
            auto top = QueryInt(r, "top", 10, 1, limits_.maxTop);
            if (!top) return Error(400, "bad_query", "top is 1 to " + std::to_string(limits_.maxTop));
            json rows = json::array();
            for (const auto& row : store_.Top(*top)) rows.push_back(RowJson(row, me->id));
            return Json(200, {{"entries", rows}});
        }
        if (r.method != "POST") return Error(405, "method", "GET or POST");
        auto body = ParseBody(r.body);
        auto level = body ? IntMember(*body, "level", 1, 5000) : std::nullopt;
        if (!level) return Error(400, "bad_level", "a level is a whole number from 1 to 5000");
        // The cast cannot lose anything, since the level is at most 5000. The reply carries the
        // level the store returns, not the one sent.
        return Json(200, {{"level", store_.SubmitLevel(me->id, static_cast<int>(*level))}});
    }
    if (p == "/v1/leaderboard/around") {
        if (!get) return Error(405, "method", "only GET is served here");
        auto radius = QueryInt(r, "radius", 5, 0, limits_.maxRadius);
        if (!radius) return Error(400, "bad_query", "radius is 0 to " + std::to_string(limits_.maxRadius));
        json rows = json::array();
        for (const auto& row : store_.Around(me->id, *radius)) rows.push_back(RowJson(row, me->id));
        return Json(200, {{"entries", rows}});
    }
    if (p == "/v1/saves") {
        if (!get) return Error(405, "method", "only GET is served here");
        json rows = json::array();
        // Lists sizes without contents or covers; those come from a GET of the single save.
        for (const auto& s : store_.ListSaves(me->id))
            rows.push_back({{"name", s.name}, {"description", s.description}, {"play_time_ms", s.playTimeMs},
                            {"written_at", s.writtenAt}, {"size", s.size}});
        return Json(200, {{"saves", rows}});
    }
    if (p.rfind("/v1/saves/", 0) == 0) {
        // 10 is the length of "/v1/saves/".
        std::string name = p.substr(10);
        if (!PlainName(name, 64)) return Error(400, "bad_name", "a saved game's name is 1 to 64 of A-Z a-z 0-9 _ - .");
        if (get) {
            auto s = store_.GetSave(me->id, name);
            if (!s) return Error(404, "not_found", "no saved game of that name");
            return Json(200, {{"name", s->name}, {"description", s->description},
                              {"contents_b64", Base64Encode(s->contents)}, {"cover_b64", Base64Encode(s->cover)},
                              {"play_time_ms", s->playTimeMs}, {"written_at", s->writtenAt}});
        }
        if (r.method == "DELETE") {
            if (!store_.DeleteSave(me->id, name)) return Error(404, "not_found", "no saved game of that name");
            return ApiResponse{204, "application/json", ""};
        }
        if (r.method != "PUT") return Error(405, "method", "GET, PUT or DELETE");
        auto body = ParseBody(r.body);
        if (!body) return Error(400, "bad_json", "want a saved game object");
        SavedGame g;
        g.name = name;
        auto desc = StringMember(*body, "description");
        auto contents = StringMember(*body, "contents_b64");
        // A missing cover counts as an empty one, while a cover of the wrong type gives nullopt
        // and is refused below.
        auto cover = body->contains("cover_b64") ? StringMember(*body, "cover_b64") : std::optional<std::string>("");
        // The upper bound of 2^50 lies below 2^53, so clients that hold numbers as doubles read
        // these values back exactly.
        auto play = IntMember(*body, "play_time_ms", 0, int64_t{1} << 50);
        auto written = IntMember(*body, "written_at", 0, int64_t{1} << 50);
        if (!desc || !PlainText(*desc, limits_.maxDescription))
            return Error(400, "bad_description", "a description is at most " +
                                                      std::to_string(limits_.maxDescription) + " plain bytes");
        if (!contents || !cover || !play || !written)
            return Error(400, "bad_json", "want contents_b64, play_time_ms and written_at");
        auto bytes = Base64Decode(*contents);
        auto coverBytes = Base64Decode(*cover);
        if (!bytes || !coverBytes) return Error(400, "bad_base64", "contents and cover are base64");
        // The limits apply to the decoded bytes, which are about a quarter fewer than the base64
        // characters.
        if (bytes->size() > limits_.maxSaveContents || coverBytes->size() > limits_.maxSaveCover)
            return Error(413, "too_large", "the saved game is larger than the service keeps");
        // Looks only at the eight signature bytes; the picture itself is not decoded.
        if (!coverBytes->empty() && !IsPng(*coverBytes)) return Error(400, "bad_cover", "a cover is a PNG picture");
        g.description = *desc;
        g.contents = std::move(*bytes);
        g.cover = std::move(*coverBytes);
        g.playTimeMs = *play;
        g.writtenAt = *written;
        auto put = store_.PutSave(me->id, g, limits_.maxSavesPerPlayer);
        // An empty `kept` means the store refused the save because of the player's limit.
        if (!put.kept) return Error(409, "too_many_saves", "delete a saved game first");
        const auto& kept = *put.kept;
        // Describes the copy the store reports as kept, not the one in the request, so a client
        // can see from "written" and these fields whether its own save was taken.
        return Json(200, {{"written", put.written},
                          {"kept", {{"name", kept.name}, {"description", kept.description},
                                    {"play_time_ms", kept.playTimeMs}, {"written_at", kept.writtenAt},
                                    {"size", kept.size}}}});
    }
    // Unknown /v1/ paths get here only with a valid token; without one they have already been
    // answered with 401.
    return Error(404, "not_found", "no such address");
}

}  // namespace lserver
