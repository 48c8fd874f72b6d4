#include "platform/engine/World.h"

#include <algorithm>

#include "platform/engine/Log.h"

void World::MarkPending(GameObject* obj) {
  obj->destroyPending_ = true;
  for (auto& c : obj->components_) c->destroyPending_ = true;
  for (auto& ch : obj->children_) MarkPending(ch.get());
}

void World::Wake(Component* c) {
  if (c->awoken_ || !c->gameObject->activeInHierarchy()) return;
  c->awoken_ = true;
  MayStart(c);
  Ref<Component> alive(c);
  c->Awake();
  // Awake may deactivate or destroy its own object.
  if (alive && c->enabled_ && c->gameObject->activeInHierarchy() && !c->gameObject->destroyPending())
    c->OnEnable();
}

void World::FlushAwake() {
  // Awake may build more objects; they join the queue and wake in the same pass.
  for (size_t i = 0; i < pendingAwake.size(); ++i)
    if (Component* c = pendingAwake[i].get()) Wake(c);
  pendingAwake.clear();
}

ObjectList& World::OwnerList(GameObject* obj) {
  return obj->parent_ ? obj->parent_->children_ : roots;
}

namespace {
// On-disable and on-destroy for a tree, children after their parent, while it is still whole.
void Teardown(GameObject* obj) {
  Ref<GameObject> self(obj);
  for (size_t i = 0; i < obj->components().size(); ++i) {
    Component* c = obj->components()[i].get();
    c->destroyPending_ = true;
    if (c->awoken_ && c->enabled_ && obj->activeInHierarchy()) c->OnDisable();
    c->StopAllCoroutines();
    if (c->awoken_) c->OnDestroy();
    if (!self) return;
  }
  for (size_t i = 0; i < obj->children_.size(); ++i) Teardown(obj->children_[i].get());
}
}  // namespace

void World::RemoveNow(GameObject* obj) {
  Ref<GameObject> self(obj);
  MarkPending(obj);
  Teardown(obj);
  if (!self) return;
  auto& list = OwnerList(obj);
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == obj; });
  if (it == list.end()) return;
  if (obj->parent_) obj->parent_->TouchSubtree();
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  owned.reset();
}

void World::ProcessDestroys(double gameTime) {
  for (size_t i = 0; i < timedDestroys.size();) {
    if (!timedDestroys[i].obj) {
      timedDestroys.erase(timedDestroys.begin() + i);
    } else if (gameTime + 1e-6 >= timedDestroys[i].at) {
      destroyQueue.push_back(timedDestroys[i].obj);
      timedDestroys.erase(timedDestroys.begin() + i);
    } else {
      ++i;
    }
  }
  // Hooks may destroy more; keep going until nothing is left for this frame.
  while (!destroyQueue.empty() || !destroyComponentQueue.empty()) {
    auto objs = std::move(destroyQueue);
    destroyQueue.clear();
    for (auto& r : objs)
      if (GameObject* o = r.get()) RemoveNow(o);
    auto comps = std::move(destroyComponentQueue);
    destroyComponentQueue.clear();
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c) continue;
      if (c->awoken_ && c->enabled_ && c->gameObject->activeInHierarchy()) c->OnDisable();
      c->StopAllCoroutines();
      if (c->awoken_) c->OnDestroy();
      if (r) r->gameObject->RemoveDestroyedComponents();
    }
  }
}

void World::StartPending() {
  size_t from = 0;
  if (startEpochSeen == startEpoch) {
    from = std::min(startChecked, notStarted.size());
    if (from == notStarted.size()) return;
  }
  startEpochSeen = startEpoch;
  // While start hooks run, any change to a waiting component counts (it may be one kept below).
  uint64_t keptSerial = from ? startCheckedSerial : 0;
  startCheckedSerial = UINT64_MAX;
  // Components added by a start hook wait for the next frame, as everywhere else in the frame.
  const size_t n = notStarted.size();
  size_t kept = from;
  for (size_t i = from; i < n; ++i) {
    Component* c = notStarted[i].get();
    if (!c || c->started_) continue;
    if (c->enabled_ && c->awoken_ && c->gameObject->activeInHierarchy()) {
      c->started_ = true;
      c->Start();
    } else {
      keptSerial = c->serial_;
      notStarted[kept++] = notStarted[i];
    }
  }
  // Keep what was appended meanwhile, after the ones still waiting.
  notStarted.erase(notStarted.begin() + static_cast<long>(kept), notStarted.begin() + static_cast<long>(n));
  startChecked = kept;
  startCheckedSerial = keptSerial;
}

void World::Slot(TickList& l, size_t Component::*index, Component* c) {
  const size_t i = c->*index;
  if (i < l.slots.size()) {
    if (l.slots[i] == c) return;
    if (!l.slots[i] && l.serials[i] == c->serial_) {  // its own slot, not compacted yet
      l.slots[i] = c;
      --l.holes;
      return;
    }
  }
  const auto at = std::lower_bound(l.serials.begin(), l.serials.end(), c->serial_);
  const size_t pos = static_cast<size_t>(at - l.serials.begin());
  l.serials.insert(at, c->serial_);
  l.slots.insert(l.slots.begin() + static_cast<long>(pos), c);
  for (size_t k = pos; k < l.slots.size(); ++k)
    if (Component* o = l.slots[k]) o->*index = k;
  if (l.walking) {
    // Before the walk's position: passed, as its slot would have been. Older than the walk:
    // inside the walk's end.
    if (pos <= l.cursor) ++l.cursor;
    if (c->serial_ < l.walkSerial) ++l.end;
  }
}

namespace {
void Compact(World::TickList& l, size_t Component::*index) {
  if (l.holes == 0) return;
  l.holes = 0;
  size_t w = 0;
  for (size_t r = 0; r < l.slots.size(); ++r)
    if (Component* c = l.slots[r]) {
      c->*index = w;
      l.serials[w] = l.serials[r];
      l.slots[w++] = c;
    }
  l.slots.resize(w);
  l.serials.resize(w);
}

// Merges components sorted by serial into a tick list, keeping it in serial order.
void Merge(World::TickList& l, size_t Component::*index, const std::vector<Component*>& back) {
  if (back.empty()) return;
  std::vector<Component*> merged;
  merged.reserve(l.slots.size() + back.size());
  size_t j = 0;
  for (Component* c : l.slots) {
    if (!c) continue;
    while (j < back.size() && back[j]->serial_ < c->serial_) merged.push_back(back[j++]);
    merged.push_back(c);
  }
  while (j < back.size()) merged.push_back(back[j++]);
  l.serials.resize(merged.size());
  for (size_t i = 0; i < merged.size(); ++i) {
    merged[i]->*index = i;
    l.serials[i] = merged[i]->serial_;
  }
  l.slots = std::move(merged);
  l.holes = 0;
}
}  // namespace

void World::CompactComponents() {
  Compact(updates, &Component::updateIndex_);
  Compact(lateUpdates, &Component::lateIndex_);
}

void World::MergeRejoining() {
  if (rejoining.empty()) return;
  // Most frames bring back one or two: each goes straight to its place, with no lists built.
  constexpr size_t kFew = 8;
  if (rejoining.size() <= kFew) {
    for (auto& r : rejoining) {
      Component* c = r.get();
      if (!c || c->resting_ || c->destroyPending_) continue;
      c->ticking_ = true;
      // Switched off or hidden: listed when that changes.
      if (!Listable(c)) continue;
      if (c->updates_) Slot(updates, &Component::updateIndex_, c);
      if (c->lateUpdates_) Slot(lateUpdates, &Component::lateIndex_, c);
    }
    rejoining.clear();
    return;
  }
  std::vector<Component*> back;
  back.reserve(rejoining.size());
  for (auto& r : rejoining)
    if (Component* c = r.get(); c && !c->resting_ && !c->destroyPending_) back.push_back(c);
  rejoining.clear();
  if (back.empty()) return;
  // The tick lists are in creation (serial) order; merging keeps them so.
  std::sort(back.begin(), back.end(), [](Component* a, Component* b) { return a->serial_ < b->serial_; });
  back.erase(std::unique(back.begin(), back.end()), back.end());
  std::vector<Component*> forUpdate, forLate;
  for (Component* c : back) {
    c->ticking_ = true;
    // Switched off or hidden: listed when that changes.
    if (!Listable(c)) continue;
    if (c->updates_) forUpdate.push_back(c);
    if (c->lateUpdates_) forLate.push_back(c);
  }
  Merge(updates, &Component::updateIndex_, forUpdate);
  Merge(lateUpdates, &Component::lateIndex_, forLate);
}

void World::Clear() {
  while (!roots.empty()) RemoveNow(roots.back().get());
  pendingAwake.clear();
  rejoining.clear();
  destroyQueue.clear();
  destroyComponentQueue.clear();
  timedDestroys.clear();
  notStarted.clear();
  startChecked = 0;
  startCheckedSerial = 0;
  ++startEpoch;
  CompactComponents();
}
