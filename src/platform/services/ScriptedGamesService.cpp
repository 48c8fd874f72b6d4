/*
 * Keeps achievements, scores and saved games in maps and answers each request through Answer,
 * which runs the callback at once or queues it for Pump. Most requests settle their status and
 * copy their data during the call, so a deferred answer reports the state of that moment. Sign-in,
 * unlocks and scores change the state only when their answer runs, while commits and deletions
 * change it at once. The callbacks are called without a check, so each must hold a function.
 */
#include "platform/services/ScriptedGamesService.h"

using games::Status;

void ScriptedGamesService::Answer(std::function<void()> fn) {
  if (deferAnswers)
    pending_.push_back(std::move(fn));
  else
    fn();
}

void ScriptedGamesService::Pump() {
  // The queue is moved out first because an answer may make further requests. With deferAnswers
  // still set, those join the emptied queue and wait for the next Pump instead of growing the
  // vector being walked.
  auto now = std::move(pending_);
  pending_.clear();
  for (auto& fn : now) fn();
}

void ScriptedGamesService::PutGame(const std::string& name, const std::string& contents, int64_t playedMillis) {
  Game& g = games[name];
  g.meta.name = name;
  g.meta.description = "put by the test";
  g.meta.playedMillis = playedMillis;
  // Each write gets a later time than the one before: from 1,000,000 the first is 1,000,001, the
  // next 1,000,002.
  g.meta.writtenAt = ++clock_;
  g.meta.handle = name;
  g.contents.assign(contents.begin(), contents.end());
}

void ScriptedGamesService::Activate(bool debugLog) {
  activated = true;
  calls.push_back(std::string("activate") + (debugLog ? " debug" : ""));
}

void ScriptedGamesService::SignIn(const std::string& playerName, std::function<void(Status)> done) {
  calls.push_back("signin " + playerName);
  Answer([this, playerName, done] {
    // signInAnswer is read when the answer runs, so a test can still change it before Pump. An
    // answer other than Success also ends an earlier sign-in.
    signedIn = signInAnswer == Status::Success;
    if (signedIn && !playerName.empty()) player = playerName;
    if (signedIn) needsName = false;
    done(signInAnswer);
  });
}

void ScriptedGamesService::SignOut() {
  calls.push_back("signout");
  signedIn = false;
}

void ScriptedGamesService::UnlockAchievement(const std::string& id, std::function<void(Status)> done) {
  calls.push_back("unlock " + id);
  Status s = Status::Success;
  if (!unlockAnswers.empty()) {
    s = unlockAnswers.front();
    unlockAnswers.pop_front();
  }
  // Being signed out overrides the scripted answer, which has already been taken from the queue by
  // then.
  if (!signedIn) s = Status::NotSignedIn;
  Answer([this, id, s, done] {
    if (s == Status::Success) unlocked[id] = true;
    done(s);
  });
}

void ScriptedGamesService::LoadAchievements(std::function<void(Status, std::vector<games::Achievement>)> done) {
  calls.push_back("achievements");
  std::vector<games::Achievement> list;
  // Copied during the call: an unlock whose answer is still held back is not in the list.
  for (const auto& [id, on] : unlocked) list.push_back({id, on, on ? 1 : 0});
  Answer([list, done] { done(Status::Success, list); });
}

void ScriptedGamesService::SubmitScore(const std::string& board, int64_t score, std::function<void(Status)> done) {
  calls.push_back("score " + board + " " + std::to_string(score));
  Status s = signedIn ? scoreAnswer : Status::NotSignedIn;
  Answer([this, board, score, s, done] {
    // Only a higher score replaces the best: after 300, a submitted 200 still answers Success but
    // leaves 300. A board without an entry starts from 0.
    if (s == Status::Success && score > best[board]) best[board] = score;
    done(s);
  });
}

void ScriptedGamesService::LoadLeaderboard(const std::string& board, int maxRows,
                                           std::function<void(Status, std::vector<games::LeaderboardEntry>)> done) {
  calls.push_back("leaderboard " + board);
  std::vector<games::LeaderboardEntry> rows;
  // The table has at most one row, the player's own at rank 1. count() keeps the lookup from
  // creating an entry for a board that has no score.
  if (best.count(board) && maxRows > 0) rows.push_back({1, player, best[board], true});
  Answer([rows, done] { done(Status::Success, rows); });
}

void ScriptedGamesService::ListSavedGames(std::function<void(Status, std::vector<games::SavedGameMeta>)> done) {
  calls.push_back("list");
  std::vector<games::SavedGameMeta> list;
  for (const auto& [name, g] : games) list.push_back(g.meta);
  Status s = listFailure.value_or(Status::Success);
  if (s != Status::Success) list.clear();
  Answer([list, s, done] { done(s, list); });
}

void ScriptedGamesService::OpenSavedGame(const std::string& name, std::function<void(Status, games::SavedGameMeta)> done) {
  calls.push_back("open " + name);
  games::SavedGameMeta meta;
  if (auto it = games.find(name); it != games.end()) {
    meta = it->second.meta;
  } else {
    // An unknown name opens as a new game but is not stored; it enters the map only with a
    // successful commit.
    meta.name = name;
    meta.handle = name;
  }
  Status s = openFailure.value_or(Status::Success);
  Answer([meta, s, done] { done(s, meta); });
}

void ScriptedGamesService::CommitSavedGame(const games::SavedGameMeta& game, const std::vector<uint8_t>& contents,
                                           const games::SavedGameChange& change,
                                           std::function<void(Status, games::SavedGameMeta)> done) {
  calls.push_back("commit " + game.name + " " + std::to_string(contents.size()) + " bytes" +
                  (change.coverPng.empty() ? "" : " with cover"));
  Status s = commitFailure.value_or(Status::Success);
  games::SavedGameMeta meta = game;
  // The store changes during the call, even when the answer is deferred. On failure nothing is
  // stored and the caller gets back the metadata it passed in.
  if (s == Status::Success) {
    Game& g = games[game.name];
    meta.description = change.description;
    meta.playedMillis = change.playedMillis;
    meta.writtenAt = ++clock_;
    meta.coverBytes = static_cast<int64_t>(change.coverPng.size());
    // Games are found by name, so the handle is always the name here, whatever the caller's
    // metadata held.
    meta.handle = game.name;
    g.meta = meta;
    g.contents = contents;
    g.cover = change.coverPng;
  }
  Answer([meta, s, done] { done(s, meta); });
}

void ScriptedGamesService::ReadSavedGame(const games::SavedGameMeta& game,
                                         std::function<void(Status, std::vector<uint8_t>)> done) {
  calls.push_back("read " + game.name);
  std::vector<uint8_t> bytes;
  Status s = readFailure.value_or(Status::Success);
  if (s == Status::Success) {
    auto it = games.find(game.name);
    // A game that is not stored reads as Success with no bytes, like a new game that was never
    // written.
    if (it != games.end()) bytes = it->second.contents;
  }
  Answer([bytes, s, done] { done(s, bytes); });
}

void ScriptedGamesService::DeleteSavedGame(const std::string& name, std::function<void(Status)> done) {
  calls.push_back("delete " + name);
  // erase returns how many entries it removed, 0 or 1, so deleting the same name twice gives
  // Success, then NotFound.
  Status s = games.erase(name) ? Status::Success : Status::NotFound;
  Answer([s, done] { done(s); });
}
