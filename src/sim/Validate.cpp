/*
 * Plays a range of levels with a bot, one level and seed per forked process, and turns the results
 * into tables, a JSON document and a chart. Validate builds the task list, keeps up to the allowed
 * number of workers running and reads each one's JSON result through its own pipe. Results land in
 * the slot of their task, so their order does not depend on which worker finishes first. Summarise
 * then folds them into one record per world and Decades into one per ten levels, which PlotDecades
 * hands to gnuplot. Both read result fields by name with defaults, so an error record passes
 * through them like a lost run.
 */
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

// One run to make. Its place in the task list is also the place of its result.
struct Task {
  int level;
  uint64_t seed;
};

// Runs in the forked child. The bot name must be a known one, which Validate checks before it
// forks, because the bot is dereferenced without a test here.
json RunOne(const Task& t, const std::string& botName, float think) {
  SimSetup setup;
  setup.level = t.level;
  setup.seed = t.seed;
  // The worker exits right after its run, so the session is never torn down (see LeaveForExit).
  auto* s = new SimSession(setup);
  auto bot = Bot::Make(botName);
  PlayOptions po;
  po.think = think;
  PlayResult r = PlayLevel(*s, *bot, po);
  r.bot = botName;
  json result = r.ToJson();
  s->harness().LeaveForExit();
  return result;
}

// Stands in for a result when a run breaks down. It carries no seconds, time left or soft lock, so
// Summarise counts it as a run of 0 s without a win, while the "error" result lets Validate count
// it separately.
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

// A running child: the pid matches what waitpid returns, the descriptor is the read end of its
// pipe, closed by the parent once read, and the index points into both the tasks and the results.
struct Worker {
  pid_t pid;
  int fd;
  size_t index;
};

// Blocks until every write end of the pipe is closed. An interrupted read is repeated; any other
// error ends the text early, and the caller finds out when parsing it. The descriptor stays open
// for the caller to close.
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

// Takes a copy, so sorting leaves the caller's list alone. An even count averages the middle two:
// 10, 20, 30, 40 gives 25.
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The value below which 90 % of them lie (nearest rank).
double P90(std::vector<double> v) {
  // An empty list gives 0, the same value Median uses for no wins.
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  // Rounds up in whole numbers: 10 values give 99 / 10 = 9, the ninth smallest, and 4 values give
  // 45 / 10 = 4, the largest.
  const size_t rank = (v.size() * 9 + 9) / 10;  // ceil(0.9 n)
  return v[std::min(v.size(), std::max<size_t>(rank, 1)) - 1];
}

}  // namespace

// Levels count from 1, hence the shift: 500 is still world 1 and 501 starts world 2.
int WorldOf(int level) { return (level - 1) / 500 + 1; }

// Level 10 has place 9 and is hard; level 11 has place 0 and is a breather. The first level of a
// world, such as 1 or 501, is a breather too, with no hard level before it in that world.
int LevelKind(int level) {
  const int place = (level - 1) % 500 % 10;
  return place == 9 ? 1 : place == 0 ? 2 : 0;
}

json WorldSummary::ToJson() const {
  return {{"world", world},       {"levels", levels},     {"runs", runs},         {"wins", wins},
          {"win_rate", runs ? static_cast<double>(wins) / runs : 0.0},    {"skipped", skipped},
          {"never_won", neverWon}, {"under_two_wins", underTwo}, {"median_win_seconds", medianWinSeconds},
          {"p90_win_seconds", p90WinSeconds}, {"late_win_share", lateShare},
          {"ordinary_win_rate", ordinary.Rate()}, {"hard_win_rate", hard.Rate()},
          {"breather_win_rate", breather.Rate()}, {"hard_runs", hard.runs}, {"breather_runs", breather.runs},
          {"hard_slowest_share", hardSlowest}, {"first50_median_win_seconds", first50Median},
          {"last50_median_win_seconds", last50Median}, {"soft_locks", softLocks}};
}

// Works in three passes: over the runs for totals and times, over the levels for the hard-level
// comparison and the per-level counts, then over the worlds for medians and shares. The maps are
// ordered, so worlds come out in ascending order, and only those with at least one result appear.
std::vector<WorldSummary> Summarise(const std::vector<json>& results, int seeds) {
  std::map<int, WorldSummary> worlds;
  std::map<int, std::vector<double>> times;
  std::map<int, std::pair<int, bool>> perLevel;  // wins, skipped
  std::map<int, std::vector<double>> first50, last50;
  // Per level: seconds played over all runs, and wins. Seconds per win is what a player spends on it,
  // lost attempts included (the clock's bonuses let a win run past 300 s, so a loss is no fixed cost).
  std::map<int, std::pair<double, int>> slowness;
  std::map<int, int> late;
  for (const json& r : results) {
    const int level = r.value("level", 0);
    WorldSummary& w = worlds[WorldOf(level)];
    w.world = WorldOf(level);
    ++w.runs;
    auto& pl = perLevel[level];
    const bool won = r.value("win", false);
    WinCount& kind = LevelKind(level) == 1 ? w.hard : LevelKind(level) == 2 ? w.breather : w.ordinary;
    ++kind.runs;
    kind.wins += won;
    w.softLocks += r.value("soft_lock", false);
    const double secs = r.value("seconds", 0.0);
    auto& sl = slowness[level];
    sl.first += secs;
    sl.second += won;
    if (won) {
      ++w.wins;
      ++pl.first;
      times[w.world].push_back(secs);
      // Zero-based place in the world: level 550 has place 49 and is the last of the first 50,
      // level 951 has place 450 and is the first of the last 50.
      const int place = (level - 1) % 500;
      if (place < 50) first50[w.world].push_back(secs);
      if (place >= 450) last50[w.world].push_back(secs);
      // A win without a recorded time left falls back to 270 and so does not count as late.
      if (r.value("time_left", 270.0) < 60.0) ++late[w.world];
    }
    // One skipped run marks the whole level, however its other seeds went.
    if (r.value("skipped", false)) pl.second = true;
  }
  // The hard level against the other nine of its group, where all ten were played.
  std::map<int, std::pair<int, int>> slowest;  // world: groups where the hard one was slowest, groups
  for (auto& [level, sl] : slowness) {
    if (LevelKind(level) != 1) continue;
    // Seconds over all runs divided by wins: 600 s with 2 wins is 300. A level without wins
    // divides by 1 and gets a million added, so it ranks slower than levels that were won, and two
    // such levels still compare by their seconds.
    auto perWin = [](const std::pair<double, int>& v) { return v.first / std::max(v.second, 1) + (v.second ? 0 : 1e6); };
    double hardMean = perWin(sl), most = -1.0;
    bool whole = true;
    // The nine levels before the hard one complete its group: for level 20 these are 11 to 19. One
    // that was not played drops the group from the share, since a sampled range would otherwise
    // compare against too few.
    for (int l = level - 9; l < level && whole; ++l) {
      auto it = slowness.find(l);
      if (it == slowness.end()) whole = false;
      else most = std::max(most, perWin(it->second));
    }
    if (!whole) continue;
    auto& sw = slowest[WorldOf(level)];
    // A tie counts as slowest.
    sw.first += hardMean >= most;
    ++sw.second;
  }
  // Runs once per level rather than per result, so several seeds do not inflate the level counts.
  for (auto& [level, pl] : perLevel) {
    WorldSummary& w = worlds[WorldOf(level)];
    ++w.levels;
    if (pl.second) ++w.skipped;
    if (pl.first == 0) ++w.neverWon;
    // With a single seed two wins are impossible, so the bar drops to one win. A level never won
    // is counted here as well as above.
    if (pl.first < std::min(2, seeds)) ++w.underTwo;
  }
  std::vector<WorldSummary> out;
  for (auto& [n, w] : worlds) {
    w.medianWinSeconds = Median(times[n]);
    w.p90WinSeconds = P90(times[n]);
    w.lateShare = w.wins ? static_cast<double>(late[n]) / w.wins : 0.0;
    w.first50Median = Median(first50[n]);
    w.last50Median = Median(last50[n]);
    // Without a complete group the share keeps its -1, which the table prints as a dash.
    if (slowest[n].second) w.hardSlowest = static_cast<double>(slowest[n].first) / slowest[n].second;
    out.push_back(w);
  }
  return out;
}

// Groups by first level number: level 37 gives 36 / 10 * 10 + 1 = 31. A group without wins has a
// median of 0.
std::vector<DecadePoint> Decades(const std::vector<json>& results) {
  std::map<int, DecadePoint> points;
  std::map<int, std::vector<double>> times;
  for (const json& r : results) {
    const int level = r.value("level", 0);
    const int first = (level - 1) / 10 * 10 + 1;
    DecadePoint& p = points[first];
    p.first = first;
    ++p.runs;
    if (r.value("win", false)) {
      ++p.wins;
      times[first].push_back(r.value("seconds", 0.0));
    }
  }
  std::vector<DecadePoint> out;
  for (auto& [first, p] : points) {
    p.medianWinSeconds = Median(times[first]);
    out.push_back(p);
  }
  return out;
}

// Leaves the data and script files beside the image. Each is written in its own block, so the
// stream is closed and flushed before gnuplot starts reading.
std::string PlotDecades(const std::vector<DecadePoint>& points, const std::string& png, const std::string& title) {
  const std::string data = png + ".tsv", script = png + ".gp";
  {
    std::ofstream f(data, std::ios::trunc);
    f << "# first_level\twin_rate_percent\tmedian_win_seconds\truns\n";
    for (const DecadePoint& p : points)
      f << p.first << '\t' << (p.runs ? 100.0 * p.wins / p.runs : 0.0) << '\t' << p.medianWinSeconds << '\t' << p.runs
        << '\n';
    if (!f) return "cannot write " + data;
  }
  {
    // Quotes in the paths would end gnuplot's strings: the file names go in escaped.
    auto quoted = [](const std::string& s) {
      // Inside single quotes gnuplot reads a doubled quote as one literal quote.
      std::string q = "'";
      for (char c : s) q += c == '\'' ? std::string("''") : std::string(1, c);
      return q + "'";
    };
    std::ofstream f(script, std::ios::trunc);
    f << "set terminal pngcairo size 1400,600 font 'DejaVu Sans,10'\n"
      << "set output " << quoted(png) << "\n"
      << "set title " << quoted(title) << "\n"
      << "set xlabel 'level (per 10 levels)'\nset xrange [1:5001]\nset xtics 500\nset grid xtics\n"
      << "set ylabel 'win rate %'\nset yrange [0:105]\nset ytics nomirror\n"
      // Time jewels let a win run past the 270 s clock, so the scale goes to twice it.
      << "set y2label 'median winning time, s'\nset y2range [0:540]\nset y2tics\n"
      << "set key outside top center horizontal\n";
    // Lines go at the first level of worlds 2 to 10 (501, 1001, …), and the labels at the middle
    // of each world (250, 750, …).
    for (int w = 1; w < 10; ++w) f << "set arrow from " << 500 * w + 1 << ",0 to " << 500 * w + 1 << ",105 nohead dt 2 lc 'gray'\n";
    for (int w = 1; w <= 10; ++w) f << "set label 'world " << w << "' at " << 500 * (w - 1) + 250 << ",102 center\n";
    f << "plot " << quoted(data) << " using 1:2 with lines lw 1.5 lc rgb '#1f77b4' title 'win rate', "
      << quoted(data) << " using 1:3 axes x1y2 with lines lw 1.5 lc rgb '#d62728' title 'median winning time'\n";
    if (!f) return "cannot write " + script;
  }
  pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    // No shell is involved, so the script path needs no escaping here. The call returns only on
    // failure, and 127 then tells the parent that gnuplot could not be started.
    execlp("gnuplot", "gnuplot", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then simply repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return "gnuplot stopped by a signal";
  if (WEXITSTATUS(status) == 127) return "gnuplot is not installed (scripts/bootstrap installs it)";
  if (WEXITSTATUS(status) != 0) return "gnuplot failed";
  return "";
}

int Validate(const ValidateOptions& opt, std::ostream& out, std::ostream& err) {
  // Made only to check the name before any work starts; each worker makes its own bot. An unknown
  // name returns 2, apart from the 1 of a failed validation.
  auto bot = Bot::Make(opt.bot);
  if (!bot) {
    err << "lustrane-sim: unknown bot " << opt.bot << "\n";
    return 2;
  }
  std::vector<Task> tasks;
  // The step is at least 1, or the loop would not advance. With level seeds, seed 3 of level 12
  // runs as 12003, otherwise as 3.
  for (int level = opt.from; level <= opt.to; level += std::max(1, opt.every))
    for (int s = 1; s <= opt.seeds; ++s)
      tasks.push_back({level, static_cast<uint64_t>(opt.levelSeeds ? level * 1000ll + s : s)});
  // The clock starts before the warm-up session, so the reported wall time includes it.
  const auto start = std::chrono::steady_clock::now();
  // Warm the process-wide caches (synthesised clips, art lists) once, so each fork inherits them.
  { SimSession warm(SimSetup{}); }

  std::vector<json> results(tasks.size());
  std::vector<Worker> running;
  size_t next = 0, done = 0;
  // Empties the stdio buffers before forking; a child would otherwise inherit pending text and
  // could print it again.
  std::fflush(nullptr);
  while (done < tasks.size()) {
    // Tops the pool up to the job limit. At least one job is needed: with no child running, the
    // wait below fails and the validation ends with 1.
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
          line = RunOne(tasks[next], opt.bot, opt.think).dump();
        } catch (const std::exception& e) {
          // An exception still yields a readable record and a normal exit, so its message reaches
          // the results instead of a bare worker failure.
          line = Failed(tasks[next], opt.bot, e.what()).dump();
        }
        // A write may take only part of the text, so it continues from the offset. If writing
        // stops early, the parent receives cut-off JSON and records an error.
        for (size_t off = 0; off < line.size();) {
          ssize_t n = write(fds[1], line.data() + off, line.size() - off);
          if (n <= 0) break;
          off += static_cast<size_t>(n);
        }
        close(fds[1]);
        // Leaves without running the exit handlers and static destructors the child copied from
        // the parent.
        _exit(0);
      }
      // The parent must give up its write end: ReadAll waits for end of file, which comes only
      // when nobody holds that end open, and later forks would inherit it as well.
      close(fds[1]);
      running.push_back({pid, fds[0], next});
      ++next;
    }
    // Results are small enough to wait in the pipe until their worker is reaped.
    int status = 0;
    // Takes whichever child ends first, so one long run does not hold up the free slots.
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
    // A normal exit with code 0 and some text is required before parsing; otherwise the task gets
    // an error record, naming the signal if one ended the worker.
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
  int softLocks = 0;
  out << "world  levels  runs   wins  win%    median-win-s  skipped  never-won  under-2\n";
  for (const WorldSummary& w : worlds) {
    skipped += w.skipped;
    neverWon += w.neverWon;
    softLocks += w.softLocks;
    out << std::setw(5) << w.world << std::setw(8) << w.levels << std::setw(6) << w.runs << std::setw(7) << w.wins
        << std::setw(6) << std::fixed << std::setprecision(1) << (w.runs ? 100.0 * w.wins / w.runs : 0.0)
        << std::setw(16) << std::setprecision(1) << w.medianWinSeconds << std::setw(9) << w.skipped << std::setw(11)
        << w.neverWon << std::setw(9) << w.underTwo << "\n";
  }
  // How it feels: the spread of winning times, close calls, and the hard and breather levels
  // against the ordinary ones (a dash where the sample holds none).
  auto pct = [](const WinCount& c) {
    // Builds the cell as text so that the column width applies to the number or the dash as a
    // whole.
    std::ostringstream s;
    if (c.runs) s << std::fixed << std::setprecision(1) << 100.0 * c.Rate();
    else s << "-";
    return s.str();
  };
  out << "world  p90-win-s  late%  ordinary%  hard%  breather%  hard-slowest%  first50-s  last50-s  soft-locks\n";
  for (const WorldSummary& w : worlds) {
    std::ostringstream slow;
    if (w.hardSlowest >= 0) slow << std::fixed << std::setprecision(1) << 100.0 * w.hardSlowest;
    else slow << "-";
    out << std::setw(5) << w.world << std::setw(11) << std::fixed << std::setprecision(1) << w.p90WinSeconds
        << std::setw(7) << 100.0 * w.lateShare << std::setw(11) << pct(w.ordinary) << std::setw(7) << pct(w.hard)
        << std::setw(11) << pct(w.breather) << std::setw(15) << slow.str() << std::setw(11) << w.first50Median
        << std::setw(10) << w.last50Median << std::setw(12) << w.softLocks << "\n";
  }
  json summary = {{"levels", std::to_string(opt.from) + "-" + std::to_string(opt.to)},
                  {"seeds", opt.seeds},
                  {"bot", opt.bot},
                  {"jobs", opt.jobs},
                  {"wall_seconds", wall},
                  {"skipped_levels", skipped},
                  {"never_won_levels", neverWon},
                  {"think", opt.think},
                  {"level_seeds", opt.levelSeeds},
                  {"soft_locks", softLocks},
                  {"errors", errors}};
  // The last thing printed to this stream is the summary as a single JSON line, flushed at once.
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
    if (opt.plot) {
      // "run.json" becomes "run.png"; a name without that ending just gets ".png" added.
      std::string png = opt.out;
      if (png.size() > 5 && png.compare(png.size() - 5, 5, ".json") == 0) png.resize(png.size() - 5);
      png += ".png";
      std::ostringstream title;
      title << "levels " << opt.from << "-" << opt.to << ", " << opt.bot << " bot";
      if (opt.think > 0.f) title << ", thinking " << opt.think << " s";
      title << ", " << opt.seeds << (opt.levelSeeds ? " level seed" : " seed") << (opt.seeds == 1 ? "" : "s");
      if (opt.every > 1) title << ", every " << opt.every << "th level";
      // A chart that cannot be drawn is only reported; the JSON is already written and the return
      // value does not change.
      if (std::string why = PlotDecades(Decades(results), png, title.str()); !why.empty())
        err << "lustrane-sim: no chart: " << why << "\n";
      else
        err << "validate: chart in " << png << "\n";
    }
  }
  // One skipped or never-won level, failed run or soft lock is enough to return 1.
  return skipped || neverWon || errors || softLocks ? 1 : 0;
}
