#pragma once
// A short notice over every scene when progress cannot be stored: the disk refused a write-out
// (the store keeps the values in memory and tries again), or there is no data folder at all.
// Shown once per run, for a few seconds, on its own canvas above the scenes'.
#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/SingletonComponent.h"

class GameObject;
class Text;

class SaveNotice : public SingletonComponent<SaveNotice> {
 public:
  inline static SaveNotice*& Instance = live;
  /// Seconds the notice stays.
  static constexpr float kShowSeconds = 8.f;
  /// The app found no data folder it may use: nothing will last beyond this run.
  inline static bool noDataFolder = false;
  /// The notice was shown in this run.
  inline static bool shownThisRun = false;

  /// The notice's text for a store in `folder` ("" when there is none).
  static std::string Message(const std::string& folder);

  void Update() override;

 protected:
  void AwakeInstance() override;

 private:
  Ref<GameObject> panel_;
  Ref<Text> text_;
  float left_ = 0.f;
};
