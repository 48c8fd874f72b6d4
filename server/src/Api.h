// The service's requests and answers, independent of the HTTP library: every route, every
// check of what a client sends, and the rate limit.
#pragma once

#include "RateLimiter.h"
#include "Store.h"

#include <map>
#include <mutex>
#include <unordered_map>
#include <string>

namespace lserver {

struct ApiRequest {
    std::string method;  // "GET", "POST", "PUT", "DELETE"
    std::string path;    // without the query
    std::map<std::string, std::string> query;
    std::string authorization;  // the Authorization header, or ""
    std::string body;
    std::string client;  // the peer's address (or the proxy's word for it when trusted)
};

struct ApiResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

struct ApiLimits {
    size_t maxBody = 2 * 1024 * 1024;
    size_t maxSaveContents = 256 * 1024;
    size_t maxSaveCover = 512 * 1024;
    size_t maxDescription = 200;
    size_t maxNameCodePoints = 32;
    int maxSavesPerPlayer = 20;
    int maxEventsPerBatch = 500;
    size_t maxEventBytes = 4096;
    int maxTop = 100;
    int maxRadius = 25;
    double requestsPerSecond = 50;  // per player, or per address without a token
    double burst = 100;
    double playersPerSecond = 1;  // new players per address
    double playerBurst = 20;
};

class Api {
public:
    Api(Store& store, ApiLimits limits = {});
    ApiResponse Handle(const ApiRequest& request);

private:
    ApiResponse Route(const ApiRequest& r);
    std::optional<Player> Authenticate(const ApiRequest& r);

    Store& store_;
    ApiLimits limits_;
    RateLimiter perKey_;
    RateLimiter newPlayers_;
    // Tokens never change owner, so a found player may be remembered; the store stays the
    // only record (a new process starts empty and asks it again).
    std::mutex knownMutex_;
    std::unordered_map<std::string, Player> known_;
};

// A JSON error answer: {"error": code, "message": text}.
ApiResponse Error(int status, const std::string& code, const std::string& message);

// Text fit for one log line: control characters, quotes and backslashes escaped, capped.
std::string LogSafe(const std::string& text, size_t cap = 200);

// A player name as the service takes it: valid UTF-8, 1 … max code points after trimming,
// no control characters. Returns the trimmed name or nullopt.
std::optional<std::string> CleanPlayerName(const std::string& name, size_t maxCodePoints);

// The fifteen achievements the game reports.
bool KnownAchievement(const std::string& id);

}  // namespace lserver
