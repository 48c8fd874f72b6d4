#pragma once
// A component with one live instance that survives scene loads. The first copy to wake keeps
// itself across loads; a later copy (every scene's set-up may add one) removes its object at
// once, so the state of the first one is never replaced.
//
//   class MusicController : public SingletonComponent<MusicController> {
//    public:
//     inline static MusicController*& Music = live;  // the game's name for the live instance
//    protected:
//     void AwakeInstance() override;                // set-up of the copy that stays
//   };
//
// Callers for whom the instance is optional test the pointer (`if (auto* m = ...::Music)`).
// A call that must not be dropped goes through `MusicController::Need("what for")`: with no
// instance it logs an error (once per type and run) instead of doing nothing silently.
#include <typeinfo>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

/// Logs "no <type> for <what>" (SingletonComponent::Need).
void ReportMissingSingleton(const std::type_info& type, const char* what);

template <class T>
class SingletonComponent : public Component {
 public:
  /// The live instance; null (and an error logged, once per type) when there is none.
  static T* Need(const char* what) {
    if (!live && !reported) {
      reported = true;
      ReportMissingSingleton(typeid(T), what);
    }
    return live;
  }

  void Awake() final {
    if (live && live != this) {
      Destroy(gameObject);
      return;
    }
    live = static_cast<T*>(this);
    gameObject->DontDestroyOnLoad();
    AwakeInstance();
  }

  void OnDestroy() final {
    if (live != this) return;
    live = nullptr;
    OnDestroyInstance();
  }

 protected:
  /// The live instance; a derived type binds its own name to it.
  inline static T* live = nullptr;
  /// Awake of the copy that stays (a later copy never gets here).
  virtual void AwakeInstance() {}
  /// OnDestroy of the live copy, after the pointer is cleared.
  virtual void OnDestroyInstance() {}

 private:
  inline static bool reported = false;
};
