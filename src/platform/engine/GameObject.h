#pragma once
// Scene objects: a name, a tag, an active flag, a transform, components and children.
// The scene owns its root objects; an object owns its children and components.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectName.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

class GameObject;

/// An object's children or the scene's roots, in order; the list owns them.
using ObjectList = std::vector<std::unique_ptr<GameObject>, ObjectPool::Allocator<std::unique_ptr<GameObject>>>;
/// An object's components in the order added.
using ComponentList = std::vector<std::unique_ptr<Component>, ObjectPool::Allocator<std::unique_ptr<Component>>>;

/// An object template: a name and a function that fills a fresh object (what a prefab is in
/// a visual editor). Instantiate names the object after it with "(Clone)" appended.
struct Template {
  std::string name;
  std::function<void(GameObject&)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class GameObject : public Object {
 public:
  /// Creates an object under `parent` (nullptr: a root of the current scene). Its components'
  /// awake hooks run when the outermost construction (scene build, Instantiate) finishes.
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  ~GameObject() override;

  ObjectName name;
  /// Default "Untagged".
  std::string tag = "Untagged";
  Transform transform{this};

  /// The object's own active flag. Default true.
  bool activeSelf() const { return activeSelf_; }
  /// Active and every parent active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates; deactivation stops its components' routines.
  void SetActive(bool active);
  /// Keeps this root object when another scene loads.
  void DontDestroyOnLoad();
  bool survivesLoad() const { return survivesLoad_; }
  /// Marked by Destroy, removed at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  /// Adds a component of type T.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    // A type that declares neither tick stays out of the frame's tick passes; each pass skips
    // the types that do not declare its hook.
    c->updates_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    c->lateUpdates_ = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    c->ticks_ = c->updates_ || c->lateUpdates_;
    // Nor does the start step wait for one that has no start hook and no tick to gate.
    c->awaitsStart_ = c->ticks_ || !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
    c->type_ = &typeid(T);
    Attach(std::move(c));
    return raw;
  }
  /// First component of type T on this object, or nullptr.
  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_final_v<T>) {
      // A final type has no subclasses: its exact type answers without a dynamic cast, which
      // matters on the hot paths (clip sampling asks for layout and graphics every frame).
      for (auto& c : components_)
        if (c->type_ == &typeid(T) && !c->destroyPending_) return static_cast<T*>(c.get());
      return nullptr;
    } else {
      for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
      return nullptr;
    }
  }
  /// First T on this object or below it (depth first); inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  /// Every T on this object and below it, depth first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  /// Every component, in the order added.
  const ComponentList& components() const { return components_; }

  /// First active object of the scene with this name (or path "a/b"), or nullptr.
  static GameObject* Find(std::string_view name);
  /// First active object with this tag.
  static GameObject* FindWithTag(std::string_view tag);
  /// Every active object with this tag.
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  /// First component of type T on any active object of the scene.
  template <class T>
  static T* FindObjectOfType() {
    for (GameObject* r : Roots())
      if (T* t = r->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  /// The scene's root objects in order.
  static std::vector<GameObject*> Roots();

  // Hierarchy internals used by Transform and the engine.
  GameObject* parent_ = nullptr;
  ObjectList children_;
  /// Changes whenever a child is added, removed or reordered anywhere below this object (and
  /// when the object is new): what a look-up by child path found still holds while it is equal.
  uint64_t subtreeStamp_ = 0;
  /// Stamps this object and every parent above it: their subtrees changed.
  void TouchSubtree();

  void Attach(std::unique_ptr<Component> c);
  void RefreshActive(bool parentActive);
  void RemoveDestroyedComponents();

 private:
  explicit GameObject(std::string n) : name(std::move(n)) {}
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  friend class Transform;
  friend struct World;

  ComponentList components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool survivesLoad_ = false;
  bool destroyPending_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject ? gameObject->GetComponent<T>() : nullptr;
}

/// Builds an object from a template under `parent`; awake and on-enable run at once.
GameObject* Instantiate(const Template& tpl, Transform* parent = nullptr);
/// Same, placed at a world position.
GameObject* Instantiate(const Template& tpl, Vector3 position, Transform* parent = nullptr);
/// Marks an object (and its children) for removal at the end of this frame.
void Destroy(GameObject* obj);
/// Removes the object `seconds` of game time from now.
void Destroy(GameObject* obj, float seconds);
/// Marks one component for removal at the end of this frame.
void DestroyComponent(Component* c);

/// Defers awake hooks until the outermost scope ends, so fields set while building an object
/// are in place before its components wake.
class ConstructionScope {
 public:
  ConstructionScope();
  ~ConstructionScope();
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;
};
