// A PostgreSQL 15 cluster of the test's own: a temporary folder, a free loopback port, trust
// authentication for one user, stopped and removed when it goes. As root the server runs as
// the "postgres" system user, because PostgreSQL refuses to run as root.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace lserver::testing {

class PgCluster {
public:
    PgCluster();  // starts it; throws std::runtime_error with the log's tail when it cannot
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // A fresh database in the cluster; returns its connection text.
    std::string CreateDatabase(const std::string& name);
    // The same database reached over the cluster's Unix socket instead of TCP.
    std::string LocalSocketUrl(const std::string& name) const;
    int port() const { return port_; }

private:
    std::string dir_, bin_;
    int port_ = 0;
    bool asRoot_ = false;
};

// Runs a program with arguments (no shell), waits, returns its exit status (-1: no start).
int RunProgram(const std::vector<std::string>& argv, const std::string& outputFile = "");
// Starts a program with arguments (no shell) and returns its process id, stdout to a file.
pid_t StartProgram(const std::vector<std::string>& argv, const std::string& outputFile);
// A free TCP port on 127.0.0.1 (bound and released).
int FreePort();
// A fresh temporary folder under TMPDIR or /tmp.
std::string TempDir(const std::string& prefix);

}  // namespace lserver::testing
