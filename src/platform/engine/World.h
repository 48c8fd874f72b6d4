#pragma once
// The engine's object bookkeeping: scene roots, components in creation order, deferred awake,
// deferred removal. Internal to the engine; game code uses GameObject and Component.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

// A tick pass's components in creation order, null once removed. Only components that are
// enabled on an active object are listed: hidden panels' buttons and switched-off players
// cost the passes nothing.
struct WorldTickList {
  std::vector<Component*> slots;
  std::vector<uint64_t> serials;  // each slot's serial, kept for a null slot until compaction
  size_t holes = 0;  // null slots waiting for compaction
  // The walk in progress: its position, and its end (the components that existed when it began).
  bool walking = false;
  size_t cursor = 0;
  size_t end = 0;
  uint64_t walkSerial = 0;
  int frame = 0;  // the frame of the last walk
};

struct World {
  using TickList = WorldTickList;
  // The tick passes' lists: the components whose type declares Update, and those that
  // declare LateUpdate.
  inline static TickList updates;
  inline static TickList lateUpdates;
  inline static std::vector<Ref<Component>> notStarted;  // creation order, until their start hook ran
  // Bumped whenever a waiting component the last start step found not due could have become
  // due (woken, enabled, activated); without a bump the next step looks only at the ones added
  // since, as the others are still not due.
  inline static uint64_t startEpoch = 1;
  inline static uint64_t startEpochSeen = 0;
  // The leading notStarted entries the last start step found not due, and their last serial.
  inline static size_t startChecked = 0;
  inline static uint64_t startCheckedSerial = 0;
  /// A change that may make `c` due to start.
  static void MayStart(const Component* c) {
    if (!c->started_ && c->serial_ <= startCheckedSerial) ++startEpoch;
  }
  // Resting components coming back to the tick passes; merged in creation order before a pass.
  inline static std::vector<Ref<Component>> rejoining;
  inline static std::vector<Ref<Component>> pendingAwake;
  inline static int constructionDepth = 0;
  inline static std::vector<Ref<GameObject>> destroyQueue;
  inline static std::vector<Ref<Component>> destroyComponentQueue;
  struct TimedDestroy { double at; Ref<GameObject> obj; };
  inline static std::vector<TimedDestroy> timedDestroys;
  inline static uint64_t nextSerial = 1;
  // Source of GameObject::subtreeStamp_ values: every hierarchy change takes a fresh one.
  inline static uint64_t hierarchyStamp = 0;
  // Declared last so it is destroyed first at exit, while the lists its objects touch remain.
  inline static ObjectList roots;

  /// Whether frame `frame`'s update pass has reached `c`'s place: it ticked then, or would have
  /// had it been listed.
  static bool UpdatePassed(const Component* c, int frame) {
    if (updates.frame != frame) return false;
    return !updates.walking || c->serial_ < updates.serials[updates.cursor];
  }
  /// Puts a new component at the end of the passes its type takes part in.
  static void List(Component* c) {
    c->updateIndex_ = c->lateIndex_ = SIZE_MAX;
    c->ticking_ = c->updates_ || c->lateUpdates_;
    if (!Listable(c)) return;
    if (c->updates_) Append(updates, &Component::updateIndex_, c);
    if (c->lateUpdates_) Append(lateUpdates, &Component::lateIndex_, c);
  }
  /// Takes a component out of the tick lists (its slots become null).
  static void Unlist(Component* c) {
    Unslot(updates, c->updateIndex_, c);
    Unslot(lateUpdates, c->lateIndex_, c);
  }
  static void Unslot(TickList& l, size_t i, Component* c) {
    if (i < l.slots.size() && l.slots[i] == c) {
      l.slots[i] = nullptr;
      ++l.holes;
    }
  }
  /// Whether the passes would tick it now: in the lists exactly then.
  static bool Listable(const Component* c) { return c->ticking_ && c->enabled_ && c->objectActive_; }
  /// Lists or unlists `c` after its enabled flag or its object's activity changed. Back in
  /// its creation-order place, so a walk under way ticks it if it comes after the walk's
  /// position, as when it had stayed listed.
  static void Relist(Component* c) {
    if (!c->ticking_) return;
    if (Listable(c)) {
      if (c->updates_) Slot(updates, &Component::updateIndex_, c);
      if (c->lateUpdates_) Slot(lateUpdates, &Component::lateIndex_, c);
    } else {
      Unlist(c);
    }
  }
  /// Takes an idle component out of the tick passes until it rejoins.
  static void Rest(Component* c) {
    if (c->resting_ || (!c->updates_ && !c->lateUpdates_)) return;
    Unlist(c);
    c->resting_ = true;
    c->ticking_ = false;
  }
  /// Brings a resting component back; it ticks from the next pass on, in creation order.
  static void Rejoin(Component* c) {
    if (!c->resting_) return;
    c->resting_ = false;
    rejoining.emplace_back(c);
  }
  /// Puts the components that rejoined back into the tick list.
  static void MergeRejoining();
  /// Marks an object tree as being removed.
  static void MarkPending(GameObject* obj);
  /// Awake (and on-enable) of a component whose object is active.
  static void Wake(Component* c);
  /// Wakes everything queued while construction was deferred.
  static void FlushAwake();
  /// Runs the removal hooks of an object tree and deletes it.
  static void RemoveNow(GameObject* obj);
  /// Removes what Destroy marked (and timed removals that are due).
  static void ProcessDestroys(double gameTime);
  /// Runs the start hooks of components that are due (the frame's start step).
  static void StartPending();
  /// Drops finished slots from the component list.
  static void CompactComponents();
  /// Removes every root object, survivors too (engine shutdown).
  static void Clear();
  /// The container that owns `obj` (its parent's children or the roots).
  static ObjectList& OwnerList(GameObject* obj);

 private:
  static void Append(TickList& l, size_t Component::*index, Component* c) {
    c->*index = l.slots.size();
    l.slots.push_back(c);
    l.serials.push_back(c->serial_);
  }
  /// Puts a listed component back in its place (its own null slot, or where its serial goes).
  static void Slot(TickList& l, size_t Component::*index, Component* c);
};
