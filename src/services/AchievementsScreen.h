#pragma once
// Our achievements screen: the fifteen achievements, each locked or unlocked for the signed-in
// player, as the games service reports them.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/services/GamesService.h"
#include "services/GameServiceManager.h"

class Text;
class Image;

class AchievementsScreen : public Component {
 public:
  inline static AchievementsScreen* Instance = nullptr;
  struct Row {
    Ref<Text> title;
    Ref<Text> state;  // "Unlocked" / "Locked"
    Ref<Image> badge;
  };
  Ref<GameObject> objPanel;
  Ref<Text> txPlayer;  // who, or why nothing could be loaded
  std::array<Row, kAchievementCount> rows;
  /// What the rows show now, by eTypeAchievement.
  std::array<bool, kAchievementCount> unlocked{};

  void Awake() override;
  void OnDestroy() override;

  void Open();
  void OnClickBtn_Close();
  bool IsOpen() const;
  /// Asks the service for the player's achievements and fills the rows.
  void Refresh();
  void Fill(games::Status status, const std::vector<games::Achievement>& list);

 private:
  int listener_ = 0;
};
