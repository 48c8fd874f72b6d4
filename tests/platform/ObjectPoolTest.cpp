// The object pool: blocks that never overlap, come back in their own size, and a scene that
// hands every block back when it is removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/backend/headless/Harness.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"

namespace {

struct Block {
  unsigned char* p;
  size_t bytes;
  unsigned char fill;
};

bool Intact(const Block& b) {
  for (size_t i = 0; i < b.bytes; ++i)
    if (b.p[i] != b.fill) return false;
  return true;
}

// Sizes on both sides of every class edge, the largest pooled size and heap sizes beyond it.
const size_t kSizes[] = {0, 1, 8, 15, 16, 17, 31, 32, 33, 80, 192, 200, 216, 255, 256, 257, 1000, 1023, 1024, 1025, 4096};

TEST(ObjectPoolTest, BlocksAreAlignedAndNeverShareBytesThroughReleasesAndReuse) {
  std::mt19937 rng(7);
  std::vector<Block> live;
  const size_t before = ObjectPool::BlocksInUse();
  unsigned char fill = 1;
  for (int round = 0; round < 4000; ++round) {
    if (!live.empty() && rng() % 3 == 0) {
      // Release a random block after checking nothing wrote into it.
      const size_t k = rng() % live.size();
      ASSERT_TRUE(Intact(live[k])) << "block of " << live[k].bytes << " bytes was overwritten";
      ObjectPool::Release(live[k].p, live[k].bytes);
      live[k] = live.back();
      live.pop_back();
      continue;
    }
    const size_t bytes = kSizes[rng() % std::size(kSizes)];
    auto* p = static_cast<unsigned char*>(ObjectPool::Allocate(bytes));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << bytes << " bytes";
    fill = static_cast<unsigned char>(fill % 250 + 1);
    std::memset(p, fill, bytes);
    live.push_back({p, bytes, fill});
  }
  for (const Block& b : live) {
    EXPECT_TRUE(Intact(b)) << "block of " << b.bytes << " bytes was overwritten";
    ObjectPool::Release(b.p, b.bytes);
  }
  EXPECT_EQ(ObjectPool::BlocksInUse(), before);
}

class Small : public Component {};
class Large : public Component {
 public:
  unsigned char payload[600] = {};
};
class Ticking : public Component {
 public:
  std::vector<int> seen;
  void Update() override { seen.push_back(1); }
};

TEST(ObjectPoolTest, AComponentDeletedThroughItsBaseGoesBackInItsOwnSize) {
  if (!ObjectPool::Pooling()) GTEST_SKIP() << "sanitizer build: every block comes from the heap";
  Harness h;
  GameObject* o = GameObject::Create("O");
  Large* first = o->AddComponent<Large>();
  void* where = first;
  DestroyComponent(first);
  h.Step(1);
  // Released with the base's size, the large block would sit in a small class and a new large
  // component would be cut elsewhere.
  Large* second = o->AddComponent<Large>();
  EXPECT_EQ(static_cast<void*>(second), where);
  std::memset(second->payload, 0xAB, sizeof second->payload);
  Small* small = o->AddComponent<Small>();
  auto* s = reinterpret_cast<unsigned char*>(small);
  auto* l = reinterpret_cast<unsigned char*>(second);
  EXPECT_TRUE(s + sizeof(Small) <= l || l + sizeof(Large) <= s);
}

TEST(ObjectPoolTest, ASceneRemovedHandsBackEveryBlock) {
  {
    // The scene's list of roots keeps its room once it has had a root.
    Harness warm;
    GameObject::Create("Warm");
  }
  const size_t before = ObjectPool::BlocksInUse();
  {
    Harness h;
    // Roots, deep children, lists that grow past their first size, components of several
    // sizes, removals in play, moves between parents and a clone of a template.
    std::vector<GameObject*> roots;
    for (int r = 0; r < 5; ++r) {
      GameObject* root = GameObject::Create("Root" + std::to_string(r));
      roots.push_back(root);
      GameObject* parent = root;
      for (int d = 0; d < 6; ++d) {
        GameObject* child = GameObject::Create("Child", &parent->transform);
        child->AddComponent<Small>();
        if (d % 2) child->AddComponent<Large>();
        child->AddComponent<Ticking>();
        for (int k = 0; k < 9; ++k) GameObject::Create("Leaf", &child->transform)->AddComponent<Small>();
        parent = child;
      }
    }
    h.Step(2);
    Destroy(roots[1]);
    DestroyComponent(roots[0]->transform.GetChild(0)->gameObject->GetComponent<Ticking>());
    roots[2]->transform.GetChild(0)->SetParent(&roots[3]->transform);
    Template tpl{"Tpl", [](GameObject& g) {
                   g.AddComponent<Large>();
                   GameObject::Create("Inner", &g.transform)->AddComponent<Ticking>();
                 }};
    Instantiate(tpl, &roots[4]->transform);
    h.Step(2);
    EXPECT_GT(ObjectPool::BlocksInUse(), before + 5 * 6 * 10);
  }
  EXPECT_EQ(ObjectPool::BlocksInUse(), before);
  EXPECT_EQ(Object::LiveCount(), 0u);
}

}  // namespace
