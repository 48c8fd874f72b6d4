/*
 * Builds, activates, searches and removes the object tree. Parents own their children and
 * World::roots owns the top objects, so all other pointers only borrow. Attach and RefreshActive
 * keep World's tick lists in step with each component's state and run or postpone its hooks.
 * Destroy only marks and queues; the objects are freed later by World. A ConstructionScope holds
 * back Awake until a whole tree is built.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

// Stamps this object and each ancestor with one new number, so a change deep in the tree can be
// noticed at its root by comparing stamps.
void GameObject::TouchSubtree() {
  const uint64_t stamp = ++World::hierarchyStamp;
  for (GameObject* o = this; o; o = o->parent_) o->subtreeStamp_ = stamp;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  std::unique_ptr<GameObject> obj(new GameObject(std::move(name)));
  GameObject* raw = obj.get();
  raw->subtreeStamp_ = ++World::hierarchyStamp;
  if (parent) {
    raw->parent_ = parent->gameObject;
    raw->activeInHierarchy_ = parent->gameObject->activeInHierarchy_;
    parent->gameObject->children_.push_back(std::move(obj));
    parent->gameObject->TouchSubtree();
  } else {
    World::roots.push_back(std::move(obj));
  }
  return raw;
}

GameObject::~GameObject() {
  // Children first, then components, each in reverse order of creation.
  while (!children_.empty()) children_.pop_back();
  // The object's components all leave World's lists before the first is freed, so no slot points
  // at a dead one while destructors run.
  for (auto& c : components_) World::Unlist(c.get());
  while (!components_.empty()) components_.pop_back();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject = this;
  raw->transform = &transform;
  raw->serial_ = World::nextSerial++;
  raw->objectActive_ = activeInHierarchy_;
  // Most objects carry a few components: one allocation for them, not one per doubling.
  if (components_.empty()) components_.reserve(4);
  components_.push_back(std::move(c));
  World::List(raw);
  // Added after the entries the start step has seen: it looks at it without a bump. Starting
  // one without a start hook or tick would do nothing, so it counts as started at once.
  if (raw->awaitsStart_)
    World::notStarted.emplace_back(raw);
  else
    raw->started_ = true;
  // Inside a ConstructionScope waking is postponed, so Awake can find components and children that
  // are added after this one.
  if (World::constructionDepth > 0)
    World::pendingAwake.emplace_back(raw);
  else
    World::Wake(raw);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root has no parent to hold it back and counts as having an active one.
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // An unchanged result ends the walk: switching on a child under an inactive parent changes
  // activeSelf_ but runs no hooks.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) ++World::startEpoch;
  // Flags and lists are updated for all components before the first hook runs, so a hook never
  // sees a sibling with the old state.
  for (auto& c : components_) {
    c->objectActive_ = now;
    World::Relist(c.get());
  }
  // A hook may delete this object or add components, hence the Ref tested on each turn and the
  // index instead of an iterator.
  Ref<GameObject> self(this);
  for (size_t i = 0; i < components_.size() && self; ++i) {
    Component* c = components_[i].get();
    if (c->destroyPending_) continue;
    if (now) {
      if (!c->awoken_) {
        if (World::constructionDepth == 0) World::Wake(c);
      } else if (c->enabled_) {
        c->OnEnable();
      }
    } else {
      if (c->awoken_ && c->enabled_) c->OnDisable();
      // Sequences are stopped even for a disabled component, and switching the object on again
      // does not resume them.
      c->StopAllCoroutines();
    }
  }
  if (!self) return;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void GameObject::DontDestroyOnLoad() {
  if (parent_) {
    Log::Warn("DontDestroyOnLoad only works for root objects: " + name);
    return;
  }
  survivesLoad_ = true;
}

void GameObject::RemoveDestroyedComponents() {
  std::erase_if(components_, [](const std::unique_ptr<Component>& c) {
    if (!c->destroyPending_) return false;
    // Unlisting must come before returning true, since erase_if then frees the component.
    World::Unlist(c.get());
    return true;
  });
}

namespace {
// Depth first, the object before its children. An inactive object hides its whole subtree from the
// search.
GameObject* FindIn(GameObject* obj, std::string_view name) {
  if (!obj->activeInHierarchy()) return nullptr;
  if (obj->name == name) return obj;
  for (auto& ch : obj->children_)
    if (GameObject* f = FindIn(ch.get(), name)) return f;
  return nullptr;
}
template <class F>
void ForEachActive(GameObject* obj, F&& f) {
  if (!obj->activeInHierarchy()) return;
  f(obj);
  for (auto& ch : obj->children_) ForEachActive(ch.get(), f);
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  if (name.find('/') != std::string_view::npos) {
    // For "A/B/C" the head is "A" and the transform looks for "B/C". Roots sharing a name are
    // tried in turn until one has the path.
    size_t slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (auto& r : World::roots)
      if (r->activeInHierarchy() && r->name == head)
        if (Transform* t = r->transform.Find(name.substr(slash + 1)); t && t->gameObject->activeInHierarchy())
          return t->gameObject;
    return nullptr;
  }
  for (auto& r : World::roots)
    if (GameObject* f = FindIn(r.get(), name)) return f;
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (auto& r : World::roots)
    ForEachActive(r.get(), [&](GameObject* o) {
      if (o->tag == tag) out.push_back(o);
    });
  return out;
}

std::vector<GameObject*> GameObject::Roots() {
  std::vector<GameObject*> out;
  for (auto& r : World::roots) out.push_back(r.get());
  return out;
}

GameObject* Instantiate(const Template& tpl, Transform* parent) {
  GameObject* obj;
  {
    // The inner block ends the scope before the return, so unless an outer scope is open, Awake
    // has run when the caller gets the object.
    ConstructionScope scope;
    obj = GameObject::Create(tpl.name + "(Clone)", parent);
    if (tpl.build) tpl.build(*obj);
  }
  return obj;
}

GameObject* Instantiate(const Template& tpl, Vector3 position, Transform* parent) {
  GameObject* obj;
  {
    ConstructionScope scope;
    obj = GameObject::Create(tpl.name + "(Clone)", parent);
    if (tpl.build) tpl.build(*obj);
    // The position is set inside the scope, so Awake already sees it.
    obj->transform.SetPosition(position);
  }
  return obj;
}

void Destroy(GameObject* obj) {
  // An object already marked through its parent is not queued again; it goes with the tree.
  if (!obj || obj->destroyPending()) return;
  World::destroyQueue.emplace_back(obj);
  // Marking the whole tree makes component look-ups skip it for the rest of the frame.
  World::MarkPending(obj);
}

void Destroy(GameObject* obj, float seconds) {
  if (!obj) return;
  if (seconds <= 0.f) return Destroy(obj);
  // The object is not marked pending while it waits: at time 10 with 2.5 seconds it stays in use
  // until 12.5. The Ref covers an earlier removal.
  World::timedDestroys.push_back({Time::time + seconds, Ref<GameObject>(obj)});
}

void DestroyComponent(Component* c) {
  if (!c || c->destroyPending_) return;
  // The flag takes effect at once: SetEnabled and RefreshActive call no more enable or disable
  // hooks on this component.
  c->destroyPending_ = true;
  World::destroyComponentQueue.emplace_back(c);
}

ConstructionScope::ConstructionScope() { ++World::constructionDepth; }
ConstructionScope::~ConstructionScope() {
  // Scopes nest by counting, so only the outermost one wakes what was collected.
  if (--World::constructionDepth == 0) World::FlushAwake();
}
