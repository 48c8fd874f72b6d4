/*
 * Starts a throwaway PostgreSQL server for tests and runs other programs for them without a shell.
 * The constructor makes a folder, fills it with initdb and starts the server through pg_ctl; the
 * destructor stops the server before it removes that folder. Both go through RunProgram, which is
 * StartProgram plus a wait for the exit status. Data, logs and the Unix socket all sit under dir_.
 */
#include "PgCluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace lserver::testing {
namespace fs = std::filesystem;

namespace {
std::string FindBin() {
    // Newest first. The check is for initdb itself, because a client-only installation has the
    // folder without it.
    for (const char* v : {"17", "16", "15"}) {
        std::string dir = std::string("/usr/lib/postgresql/") + v + "/bin";
        if (fs::exists(dir + "/initdb")) return dir;
    }
    throw std::runtime_error("PostgreSQL's initdb is not installed (Debian package postgresql)");
}

std::string Tail(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}
}  // namespace

pid_t StartProgram(const std::vector<std::string>& argv, const std::string& outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order matters: descriptor 1 must point at the file before 2 becomes a copy of it. With
    // an empty outputFile the child keeps the caller's output.
    if (!outputFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number instead of setting errno, so a non-zero result means
    // there is no child.
    return rc == 0 ? pid : -1;
}

int RunProgram(const std::vector<std::string>& argv, const std::string& outputFile) {
    pid_t pid = StartProgram(argv, outputFile);
    if (pid < 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // A program ended by a signal gives 128 plus the signal's number, as in a shell: SIGKILL, 9,
    // gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0, so the kernel picks an unused port; getsockname then reads back which
    // one.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    int port = ntohs(a.sin_port);
    close(s);
    return port;
}

std::string TempDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary folder");
    return buf.data();
}

PgCluster::PgCluster() : bin_(FindBin()) {
    dir_ = TempDir("lustrane-pg");
    asRoot_ = geteuid() == 0;
    std::vector<std::string> prefix;
    if (asRoot_) {
        passwd* pw = getpwnam("postgres");
        if (!pw) throw std::runtime_error("running as root needs the \"postgres\" system user");
        // mkdtemp made the folder private to root; without a new owner, initdb running as postgres
        // could not write there.
        if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("cannot hand the folder over");
        prefix = {"runuser", "-u", "postgres", "--"};
    }
    auto as = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), prefix.begin(), prefix.end());
        return argv;
    };
    std::string data = dir_ + "/data", log = dir_ + "/log";
    if (RunProgram(as({bin_ + "/initdb", "-D", data, "-U", "lustrane", "--auth=trust", "-E", "UTF8",
                       "--no-sync", "--no-instructions"}),
                   dir_ + "/initdb.log") != 0)
        throw std::runtime_error("initdb failed:\n" + Tail(dir_ + "/initdb.log"));
    // The port is free only until FreePort closes its socket, and another process may take it
    // before the server does, so each attempt picks a new one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = FreePort();
        // -k puts the Unix socket in dir_, which LocalSocketUrl relies on. The settings turned off
        // trade crash safety for speed, as the data is thrown away.
        std::string opts = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " + dir_ +
                           " -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300";
        if (RunProgram(as({bin_ + "/pg_ctl", "-D", data, "-o", opts, "-l", log, "-w", "-t", "30", "start"}),
                       dir_ + "/pg_ctl.log") == 0)
            return;
    }
    // The log lies inside dir_, so it is read before the folder goes.
    std::string why = Tail(log);
    fs::remove_all(dir_);
    throw std::runtime_error("PostgreSQL did not start:\n" + why);
}

PgCluster::~PgCluster() {
    std::vector<std::string> argv = {bin_ + "/pg_ctl", "-D", dir_ + "/data", "-m", "immediate", "-w", "stop"};
    if (asRoot_) argv.insert(argv.begin(), {"runuser", "-u", "postgres", "--"});
    RunProgram(argv, "/dev/null");
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string PgCluster::CreateDatabase(const std::string& name) {
    std::string conn = "host=127.0.0.1 port=" + std::to_string(port_) + " user=lustrane dbname=";
    if (RunProgram({bin_ + "/createdb", "-h", "127.0.0.1", "-p", std::to_string(port_), "-U", "lustrane", name},
                   "/dev/null") != 0)
        throw std::runtime_error("createdb " + name + " failed");
    return conn + name;
}

std::string PgCluster::LocalSocketUrl(const std::string& name) const {
    return "host=" + dir_ + " port=" + std::to_string(port_) + " user=lustrane dbname=" + name;
}

}  // namespace lserver::testing
