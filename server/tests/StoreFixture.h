// Fresh, migrated stores of either kind for the server's tests. The PostgreSQL cluster starts
// at the first use and stops when the test program ends.
#pragma once

#include "PgCluster.h"
#include "Store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace lserver::testing {

inline PgCluster& Cluster() {
    static std::unique_ptr<PgCluster> cluster = std::make_unique<PgCluster>();
    return *cluster;
}

// A connection text or sqlite: address of an empty database of `kind` ("sqlite", "postgres").
inline std::string FreshDatabase(const std::string& kind) {
    static int counter = 0;
    ++counter;
    if (kind == "postgres") return Cluster().CreateDatabase("t" + std::to_string(counter));
    static std::string dir = TempDir("lustrane-sqlite");
    return "sqlite:" + dir + "/t" + std::to_string(counter) + ".db";
}

inline std::unique_ptr<Store> FreshStore(const std::string& kind, int connections = 4) {
    auto store = OpenStore(FreshDatabase(kind), connections);
    store->Migrate();
    return store;
}

class EachStore : public ::testing::TestWithParam<std::string> {};

inline std::string StoreName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace lserver::testing
