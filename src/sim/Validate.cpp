#include "sim/Validate.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

#include "sim/Bot.h"
#include "sim/SimSession.h"

using nlohmann::json;

namespace {

struct Task {
  int level;
  uint64_t seed;
};

json RunOne(const Task& t, const std::string& botName) {
  SimSetup setup;
  setup.level = t.level;
  setup.seed = t.seed;
  SimSession s(setup);
  auto bot = Bot::Make(botName);
  PlayResult r = PlayLevel(s, *bot);
  r.bot = botName;
  return r.ToJson();
}

json Failed(const Task& t, const std::string& bot, const std::string& why) {
  json j;
  j["level"] = t.level;
  j["mode"] = "level";
  j["seed"] = t.seed;
  j["bot"] = bot;
  j["result"] = "error";
  j["win"] = false;
  j["skipped"] = false;
  j["error"] = why;
  return j;
}

struct Worker {
  pid_t pid;
  int fd;
  size_t index;
};

std::string ReadAll(int fd) {
  std::string s;
  char buf[4096];
  while (true) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) s.append(buf, static_cast<size_t>(n));
    else if (n < 0 && errno == EINTR) continue;
    else break;
  }
  return s;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

int WorldOf(int level) { return (level - 1) / 500 + 1; }

json WorldSummary::ToJson() const {
  return {{"world", world},       {"levels", levels},     {"runs", runs},         {"wins", wins},
          {"win_rate", runs ? static_cast<double>(wins) / runs : 0.0},    {"skipped", skipped},
          {"never_won", neverWon}, {"under_two_wins", underTwo}, {"median_win_seconds", medianWinSeconds}};
}

std::vector<WorldSummary> Summarise(const std::vector<json>& results, int seeds) {
  std::map<int, WorldSummary> worlds;
  std::map<int, std::vector<double>> times;
  std::map<int, std::pair<int, bool>> perLevel;  // wins, skipped
  for (const json& r : results) {
    const int level = r.value("level", 0);
    WorldSummary& w = worlds[WorldOf(level)];
    w.world = WorldOf(level);
    ++w.runs;
    auto& pl = perLevel[level];
    if (r.value("win", false)) {
      ++w.wins;
      ++pl.first;
      times[w.world].push_back(r.value("seconds", 0.0));
    }
    if (r.value("skipped", false)) pl.second = true;
  }
  for (auto& [level, pl] : perLevel) {
    WorldSummary& w = worlds[WorldOf(level)];
    ++w.levels;
    if (pl.second) ++w.skipped;
    if (pl.first == 0) ++w.neverWon;
    if (pl.first < std::min(2, seeds)) ++w.underTwo;
  }
  std::vector<WorldSummary> out;
  for (auto& [n, w] : worlds) {
    w.medianWinSeconds = Median(times[n]);
    out.push_back(w);
  }
  return out;
}

int Validate(const ValidateOptions& opt, std::ostream& out, std::ostream& err) {
  auto bot = Bot::Make(opt.bot);
  if (!bot) {
    err << "lustrane-sim: unknown bot " << opt.bot << "\n";
    return 2;
  }
  std::vector<Task> tasks;
  for (int level = opt.from; level <= opt.to; level += std::max(1, opt.every))
    for (int s = 1; s <= opt.seeds; ++s) tasks.push_back({level, static_cast<uint64_t>(s)});
  const auto start = std::chrono::steady_clock::now();
  // Warm the process-wide caches (synthesised clips, art lists) once, so each fork inherits them.
  { SimSession warm(SimSetup{}); }

  std::vector<json> results(tasks.size());
  std::vector<Worker> running;
  size_t next = 0, done = 0;
  std::fflush(nullptr);
  while (done < tasks.size()) {
    while (next < tasks.size() && static_cast<int>(running.size()) < opt.jobs) {
      int fds[2];
      if (pipe(fds) != 0) {
        err << "lustrane-sim: pipe failed\n";
        return 1;
      }
      pid_t pid = fork();
      if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        err << "lustrane-sim: fork failed\n";
        return 1;
      }
      if (pid == 0) {
        close(fds[0]);
        std::string line;
        try {
          line = RunOne(tasks[next], opt.bot).dump();
        } catch (const std::exception& e) {
          line = Failed(tasks[next], opt.bot, e.what()).dump();
        }
        for (size_t off = 0; off < line.size();) {
          ssize_t n = write(fds[1], line.data() + off, line.size() - off);
          if (n <= 0) break;
          off += static_cast<size_t>(n);
        }
        close(fds[1]);
        _exit(0);
      }
      close(fds[1]);
      running.push_back({pid, fds[0], next});
      ++next;
    }
    // Results are small enough to wait in the pipe until their worker is reaped.
    int status = 0;
    pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      err << "lustrane-sim: lost track of the workers\n";
      return 1;
    }
    auto it = std::find_if(running.begin(), running.end(), [pid](const Worker& x) { return x.pid == pid; });
    if (it == running.end()) continue;
    Worker w = *it;
    std::string text = ReadAll(w.fd);
    close(w.fd);
    const Task& t = tasks[w.index];
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
      results[w.index] = Failed(t, opt.bot, WIFSIGNALED(status) ? "worker killed by signal " + std::to_string(WTERMSIG(status))
                                                                 : "worker gave no result");
    } else {
      try {
        results[w.index] = json::parse(text);
      } catch (const json::exception&) {
        results[w.index] = Failed(t, opt.bot, "worker result unreadable");
      }
    }
    running.erase(std::find_if(running.begin(), running.end(), [&w](const Worker& x) { return x.pid == w.pid; }));
    ++done;
    if (done % 200 == 0 || done == tasks.size()) err << "validate: " << done << "/" << tasks.size() << " runs\n";
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::vector<WorldSummary> worlds = Summarise(results, opt.seeds);
  int skipped = 0, neverWon = 0, errors = 0;
  for (const json& r : results) errors += r.value("result", "") == "error";
  out << "world  levels  runs   wins  win%    median-win-s  skipped  never-won  under-2\n";
  for (const WorldSummary& w : worlds) {
    skipped += w.skipped;
    neverWon += w.neverWon;
    out << std::setw(5) << w.world << std::setw(8) << w.levels << std::setw(6) << w.runs << std::setw(7) << w.wins
        << std::setw(6) << std::fixed << std::setprecision(1) << (w.runs ? 100.0 * w.wins / w.runs : 0.0)
        << std::setw(16) << std::setprecision(1) << w.medianWinSeconds << std::setw(9) << w.skipped << std::setw(11)
        << w.neverWon << std::setw(9) << w.underTwo << "\n";
  }
  json summary = {{"levels", std::to_string(opt.from) + "-" + std::to_string(opt.to)},
                  {"seeds", opt.seeds},
                  {"bot", opt.bot},
                  {"jobs", opt.jobs},
                  {"wall_seconds", wall},
                  {"skipped_levels", skipped},
                  {"never_won_levels", neverWon},
                  {"errors", errors}};
  out << summary.dump() << std::endl;
  if (!opt.out.empty()) {
    json doc = summary;
    doc["worlds"] = json::array();
    for (const WorldSummary& w : worlds) doc["worlds"].push_back(w.ToJson());
    doc["results"] = results;
    std::ofstream f(opt.out, std::ios::trunc);
    f << doc.dump(1) << "\n";
    if (!f) {
      err << "lustrane-sim: cannot write " << opt.out << "\n";
      return 1;
    }
  }
  return skipped || neverWon || errors ? 1 : 0;
}
