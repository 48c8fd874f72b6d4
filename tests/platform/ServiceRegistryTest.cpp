/*
 * Checks that a static registry keyed by interface type hands back what was provided for that
 * interface and null otherwise, and that a shared handle outlives both replacement and removal.
 * The registry keeps its entries between tests, so the fixture clears it after each one; the null
 * lookup that opens the first test relies on that.
 */
#include <gtest/gtest.h>

#include "platform/engine/ServiceRegistry.h"
#include "platform/services/ScriptedGamesService.h"

namespace {

struct Ads {
  virtual ~Ads() = default;
  virtual int Shown() const = 0;
};
struct TestAds : Ads {
  int n = 0;
  int Shown() const override { return n; }
};

class ServiceRegistryTest : public ::testing::Test {
 protected:
  void TearDown() override { ServiceRegistry::Clear(); }
};

TEST_F(ServiceRegistryTest, EachInterfaceHasItsOwnImplementationAndNullWithout) {
  EXPECT_EQ(ServiceRegistry::Get<Ads>(), nullptr);
  auto ads = std::make_shared<TestAds>();
  ads->n = 3;
  ServiceRegistry::Provide<Ads>(ads);
  auto games = std::make_shared<ScriptedGamesService>();
  ServiceRegistry::Provide<games::GamesService>(games);
  ASSERT_NE(ServiceRegistry::Get<Ads>(), nullptr);
  EXPECT_EQ(ServiceRegistry::Get<Ads>()->Shown(), 3);
  EXPECT_EQ(ServiceRegistry::Get<games::GamesService>(), games.get());
  // Registered under its interface only, not under its own type.
  EXPECT_EQ(ServiceRegistry::Get<TestAds>(), nullptr);
}

TEST_F(ServiceRegistryTest, ReplacingAndRemovingLeaveAnEarlierShareAlive) {
  auto first = std::make_shared<TestAds>();
  first->n = 1;
  ServiceRegistry::Provide<Ads>(first);
  std::shared_ptr<Ads> held = ServiceRegistry::Share<Ads>();
  // Drops the test's own reference, so once second replaces it in the registry, held alone must
  // keep the n = 1 object alive. Shown() below can return 1 only if Share handed out real
  // ownership.
  first.reset();
  auto second = std::make_shared<TestAds>();
  second->n = 2;
  ServiceRegistry::Provide<Ads>(second);
  EXPECT_EQ(ServiceRegistry::Get<Ads>()->Shown(), 2);
  EXPECT_EQ(held->Shown(), 1);  // a callback holding the old one may still finish
  ServiceRegistry::Remove<Ads>();
  EXPECT_EQ(ServiceRegistry::Get<Ads>(), nullptr);
  ServiceRegistry::Provide<Ads>(second);
  ServiceRegistry::Provide<Ads>(nullptr);  // providing nothing unregisters
  EXPECT_EQ(ServiceRegistry::Share<Ads>(), nullptr);
}

}  // namespace
