/*
 * Talks to a games server over HTTP with JSON bodies and a bearer token. Requests go through Call,
 * which adds the token, turns the HTTP result into a Status and passes the parsed body to the
 * method's callback. SignIn must succeed first: it sets signedIn_, which the other game calls
 * check, and a new player's token is stored for later runs. OpenSavedGame leaves the contents in
 * opened_ under the save's handle, where ReadSavedGame finds them; a successful commit, or an
 * answered delete, empties that map.
 */
#include "platform/services/NetworkGamesService.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/net/Http.h"

using games::Status;
using nlohmann::json;

// What a request brought back. The body stays null when the answer was empty or the request
// failed, so callbacks check its type before reading members.
struct NetworkGamesService::Answer {
  long code = 0;
  json body;
};

namespace {

std::string Base64(const std::vector<uint8_t>& bytes) {
  // Four characters for every three bytes begun: 4 bytes give (4 + 2) / 3 = 2 groups, or 8
  // characters. EVP_EncodeBlock also writes a closing zero, which falls on the string's own
  // terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<std::vector<uint8_t>> FromBase64(const std::string& text) {
  // Checked first, since the padding count below reads the last two characters.
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return std::vector<uint8_t>{};
  std::vector<uint8_t> out(text.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes. "TQ==" decodes to 3 bytes, of which 2 are
  // padding, leaving the single byte "M".
  size_t pad = (text.back() == '=') + (text[text.size() - 2] == '=');
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

// What an answer's HTTP code means for the game.
Status ForCode(long code) {
  if (code >= 200 && code < 300) return Status::Success;
  if (code == 401) return Status::NotSignedIn;
  if (code == 404) return Status::NotFound;
  if (code == 413) return Status::TooLarge;
  // SignIn turns this into BadName when it comes from creating a player.
  if (code == 400 || code == 409) return Status::Refused;
  return Status::Unavailable;
}

// Saved-game names travel in the address: the server's alphabet only.
bool PlainName(const std::string& s) {
  // With no slash, percent sign or space allowed, the name needs no escaping in the path. Refusing
  // a leading dot keeps out "." and "..", which would change the path's meaning.
  if (s.empty() || s.size() > 64 || s[0] == '.') return false;
  for (unsigned char c : s)
    if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

games::SavedGameMeta MetaFrom(const json& j) {
  games::SavedGameMeta m;
  m.name = j.value("name", "");
  m.description = j.value("description", "");
  m.playedMillis = j.value("play_time_ms", int64_t{0});
  m.writtenAt = j.value("written_at", int64_t{0});
  // The write time is part of the handle, so two versions of one save get different handles, such
  // as net:slot1:1000 and net:slot1:2000.
  m.handle = "net:" + m.name + ":" + std::to_string(m.writtenAt);
  return m;
}

}  // namespace

NetworkGamesService::NetworkGamesService(std::string baseUrl, std::filesystem::path dataDir)
    : base_(std::move(baseUrl)), tokenFile_(dataDir / "games-token.json") {
  // Paths are appended as "v1/...", so the base must end in a slash.
  if (!base_.empty() && base_.back() != '/') base_ += '/';
  now = [] {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  };
  // Reads the stored token and name but does not sign in; SignIn still has to confirm the token
  // with the server.
  LoadToken();
}

bool NetworkGamesService::LoadToken() {
  std::ifstream in(tokenFile_);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  json j = json::parse(text.str(), nullptr, false);
  // Both members are checked before either is copied, so a damaged file leaves token_ and name_
  // untouched.
  if (!j.is_object() || !j.contains("token") || !j["token"].is_string() || !j.contains("name") ||
      !j["name"].is_string()) {
    Log::Warn("games: the stored sign-in does not read; a new player will be made at the next sign-in");
    return false;
  }
  token_ = j["token"].get<std::string>();
  name_ = j["name"].get<std::string>();
  return true;
}

bool NetworkGamesService::StoreToken() const {
  // Written whole under a fresh name, then renamed over the old one; readable by the player only.
  std::string text = json{{"name", name_}, {"token", token_}}.dump();
  auto temp = tokenFile_;
  temp += ".tmp" + std::to_string(::getpid());
  // O_EXCL makes the open fail if the temporary name already exists, and mode 0600 applies from
  // the moment the file is created.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // A short write counts as a failure. The fsync comes before the rename so that the new name does
  // not point at contents still unwritten.
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (ok) ok = ::rename(temp.c_str(), tokenFile_.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Without a stored token, done runs at once, before Call returns; otherwise it runs when the
// request finishes. In both cases done gets a Status and an Answer.
void NetworkGamesService::Call(const std::string& method, const std::string& path, const std::string& body,
                               bool withToken, std::function<void(Status, const Answer&)> done) {
  std::vector<std::string> headers;
  if (withToken) {
    if (token_.empty()) {
      done(Status::NotSignedIn, Answer{});
      return;
    }
    headers.push_back("Authorization: Bearer " + token_);
  }
  HttpOptions options;
  // 2 MiB of base64 holds at most 1.5 MiB of raw bytes.
  options.maxBody = 2u << 20;  // a saved game with its cover, base64
  if (debug_) Log::Info("games: " + method + " " + path);
  Http::Send(method, base_ + path, body, headers, options).OnDone([done, path](const HttpResult& r) {
    Answer a;
    a.code = r.code;
    // Parsing with exceptions off yields a discarded value for bad JSON, which becomes DamagedData
    // below. An empty body is not parsed, so it still counts as success.
    if (r.ok() && !r.body.empty()) a.body = json::parse(r.body, nullptr, false);
    // Only an HTTP error has a code worth translating; other failures, such as no connection,
    // become Unavailable.
    Status s = r.ok() ? Status::Success : r.status == "http_error" ? ForCode(r.code) : Status::Unavailable;
    if (s == Status::Success && a.body.is_discarded()) s = Status::DamagedData;
    // NotFound is not logged, because opening a save that does not exist yet is an ordinary case.
    if (s != Status::Success && s != Status::NotFound) Log::Warn("games: " + path + " failed: " + r.status + " " + std::to_string(r.code));
    done(s, a);
  });
}

void NetworkGamesService::SignIn(const std::string& playerName, std::function<void(Status)> done) {
  // With a token in hand playerName is ignored, and the name comes from the server.
  if (!token_.empty()) {
    // Known: the token must still name a player.
    Call("GET", "v1/me", "", true, [this, done](Status s, const Answer& a) {
      if (s == Status::Success && a.body.is_object() && a.body.value("name", "") != "") {
        name_ = a.body["name"].get<std::string>();
        signedIn_ = true;
      } else if (s == Status::NotSignedIn) {
        Log::Warn("games: the server no longer knows this player; a new one will be made at the next sign-in");
        // With the token cleared, the next SignIn goes on to create a player. This one reports
        // Refused so that the caller can tell it from never having signed in.
        token_.clear();
        s = Status::Refused;
      }
      // A successful answer without a usable name does not set signedIn_, so it is reported as
      // DamagedData.
      done(s == Status::Success && !signedIn_ ? Status::DamagedData : s);
    });
    return;
  }
  Call("POST", "v1/players", json{{"name", playerName}}.dump(), false, [this, done](Status s, const Answer& a) {
    if (s == Status::Refused) s = Status::BadName;
    if (s == Status::Success) {
      if (!a.body.is_object() || !a.body.contains("token") || !a.body["token"].is_string()) {
        done(Status::DamagedData);
        return;
      }
      token_ = a.body["token"].get<std::string>();
      name_ = a.body.value("name", "");
      signedIn_ = true;
      // A failed store does not fail the sign-in; the token still serves for this run.
      if (!StoreToken()) Log::Warn("games: the sign-in could not be kept for the next run");
    }
    done(s);
  });
}

void NetworkGamesService::UnlockAchievement(const std::string& id, std::function<void(Status)> done) {
  if (!signedIn_) return done(Status::NotSignedIn);
  Call("POST", "v1/achievements", json{{"id", id}}.dump(), true, [done](Status s, const Answer&) { done(s); });
}

void NetworkGamesService::LoadAchievements(std::function<void(Status, std::vector<games::Achievement>)> done) {
  if (!signedIn_) return done(Status::NotSignedIn, {});
  Call("GET", "v1/achievements", "", true, [done](Status s, const Answer& a) {
    std::vector<games::Achievement> out;
    if (s == Status::Success) {
      // An object without the list counts as no achievements, while a body that is not an object
      // is damaged. Entries that are not strings are skipped.
      auto list = a.body.is_object() ? a.body.value("achievements", json::array()) : json();
      if (!list.is_array()) return done(Status::DamagedData, {});
      for (const auto& id : list)
        if (id.is_string()) out.push_back({id.get<std::string>(), true, 0});
    }
    done(s, out);
  });
}

// The board name is not used: scores go to a single address, sent as "level".
void NetworkGamesService::SubmitScore(const std::string&, int64_t score, std::function<void(Status)> done) {
  if (!signedIn_) return done(Status::NotSignedIn);
  Call("POST", "v1/leaderboard", json{{"level", score}}.dump(), true, [done](Status s, const Answer&) { done(s); });
}

void NetworkGamesService::LoadLeaderboard(const std::string&, int maxRows,
                                          std::function<void(Status, std::vector<games::LeaderboardEntry>)> done) {
  if (!signedIn_) return done(Status::NotSignedIn, {});
  // Keeps the request between 1 and 100 rows: 0 asks for 1, 500 for 100.
  int top = std::clamp(maxRows, 1, 100);
  Call("GET", "v1/leaderboard?top=" + std::to_string(top), "", true, [done](Status s, const Answer& a) {
    std::vector<games::LeaderboardEntry> out;
    if (s == Status::Success) {
      auto rows = a.body.is_object() ? a.body.value("entries", json()) : json();
      if (!rows.is_array()) return done(Status::DamagedData, {});
      for (const auto& row : rows) {
        // A null default makes a missing member fail the same type test as a wrong one. One bad
        // row rejects the whole list; only "me" may be absent.
        if (!row.is_object() || !row.value("rank", json()).is_number_integer() ||
            !row.value("name", json()).is_string() || !row.value("level", json()).is_number_integer())
          return done(Status::DamagedData, {});
        out.push_back({row["rank"].get<int>(), row["name"].get<std::string>(), row["level"].get<int64_t>(),
                       row.value("me", false)});
      }
    }
    done(s, out);
  });
}

void NetworkGamesService::ListSavedGames(std::function<void(Status, std::vector<games::SavedGameMeta>)> done) {
  if (!signedIn_) return done(Status::NotSignedIn, {});
  Call("GET", "v1/saves", "", true, [done](Status s, const Answer& a) {
    std::vector<games::SavedGameMeta> out;
    if (s == Status::Success) {
      // Unlike the achievements, a missing list here is null and so reported as damaged.
      auto rows = a.body.is_object() ? a.body.value("saves", json()) : json();
      if (!rows.is_array()) return done(Status::DamagedData, {});
      for (const auto& row : rows) {
        if (!row.is_object() || !row.value("name", json()).is_string()) return done(Status::DamagedData, {});
        out.push_back(MetaFrom(row));
      }
    }
    done(s, out);
  });
}

void NetworkGamesService::OpenSavedGame(const std::string& name, std::function<void(Status, games::SavedGameMeta)> done) {
  if (!signedIn_) return done(Status::NotSignedIn, {});
  if (!PlainName(name)) return done(Status::BadName, {});
  Call("GET", "v1/saves/" + name, "", true, [this, name, done](Status s, const Answer& a) {
    // A save the server does not have opens as a new one. Its empty contents are stored under a
    // ":new" handle, so a read that follows succeeds with no bytes and sends no request.
    if (s == Status::NotFound) {
      games::SavedGameMeta fresh;
      fresh.name = name;
      fresh.handle = "net:" + name + ":new";
      opened_[fresh.handle] = {};
      return done(Status::Success, fresh);
    }
    if (s != Status::Success) return done(s, {});
    // A missing member, one that is not text and undecodable base64 all end as nullopt, hence one
    // check below.
    auto contents = a.body.is_object() && a.body.value("contents_b64", json()).is_string()
                        ? FromBase64(a.body["contents_b64"].get<std::string>())
                        : std::nullopt;
    if (!contents) return done(Status::DamagedData, {});
    games::SavedGameMeta meta = MetaFrom(a.body);
    // The cover is not decoded, only sized from its text. Padding is not subtracted, so the figure
    // can be up to 2 bytes too high: "TQ==" counts as 3 for 1 real byte.
    if (auto cover = a.body.value("cover_b64", json()); cover.is_string())
      meta.coverBytes = static_cast<int64_t>(cover.get<std::string>().size() / 4 * 3);
    // Stored before done runs, because the callback may call ReadSavedGame straight away.
    opened_[meta.handle] = std::move(*contents);
    done(Status::Success, meta);
  });
}

void NetworkGamesService::CommitSavedGame(const games::SavedGameMeta& game, const std::vector<uint8_t>& contents,
                                          const games::SavedGameChange& change,
                                          std::function<void(Status, games::SavedGameMeta)> done) {
  if (!signedIn_) return done(Status::NotSignedIn, {});
  if (!PlainName(game.name)) return done(Status::BadName, {});
  json body = {{"description", change.description}, {"contents_b64", Base64(contents)},
               {"cover_b64", Base64(change.coverPng)}, {"play_time_ms", change.playedMillis},
               {"written_at", now()}};
  Call("PUT", "v1/saves/" + game.name, body.dump(), true, [this, done](Status s, const Answer& a) {
    // For a write, an unreachable server means the save was not confirmed, so it is reported as
    // WriteFailed; other failures pass through unchanged.
    if (s != Status::Success) return done(s == Status::Unavailable ? Status::WriteFailed : s, {});
    if (!a.body.is_object() || !a.body.value("kept", json()).is_object()) return done(Status::DamagedData, {});
    // When a longer play of this name was kept, that is the version the service now holds.
    games::SavedGameMeta kept = MetaFrom(a.body["kept"]);
    // Contents read before the commit may be out of date, so the next read asks the server again.
    opened_.clear();
    done(Status::Success, kept);
  });
}

void NetworkGamesService::ReadSavedGame(const games::SavedGameMeta& game,
                                        std::function<void(Status, std::vector<uint8_t>)> done) {
  if (!signedIn_) return done(Status::NotSignedIn, {});
  // Contents from an earlier open are served from memory. After a commit or delete the map is
  // empty, and the save is opened again by name.
  if (auto it = opened_.find(game.handle); it != opened_.end()) return done(Status::Success, it->second);
  OpenSavedGame(game.name, [this, done](Status s, games::SavedGameMeta meta) {
    if (s != Status::Success) return done(s, {});
    // Looked up by the handle just returned, not the caller's: the server may hold a version with
    // another write time, and OpenSavedGame stored the contents under that one.
    done(Status::Success, opened_[meta.handle]);
  });
}

void NetworkGamesService::DeleteSavedGame(const std::string& name, std::function<void(Status)> done) {
  if (!signedIn_) return done(Status::NotSignedIn);
  if (!PlainName(name)) return done(Status::BadName);
  Call("DELETE", "v1/saves/" + name, "", true, [this, done](Status s, const Answer&) {
    // Cleared whatever the answer was, so later reads go back to the server instead of showing a
    // save that may be gone.
    opened_.clear();
    done(s);
  });
}
