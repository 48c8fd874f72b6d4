#pragma once
// Our leaderboard screen: the players of the level leaderboard by highest level won, with
// their rank; the signed-in player's row stands out.
#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/services/GamesService.h"

class Text;

class LeaderboardScreen : public Component {
 public:
  inline static LeaderboardScreen* Instance = nullptr;
  /// Rows shown.
  static constexpr int kRows = 10;
  struct Row {
    Ref<GameObject> obj;
    Ref<Text> rank, name, level;
  };
  Ref<GameObject> objPanel;
  Ref<Text> txStatus;  // "Loading...", nothing to show, or why it failed
  std::array<Row, kRows> rows;
  /// Colours of a row's text: everyone, and the signed-in player.
  Color rowColor = Color::White();
  Color selfColor{1.f, 0.83f, 0.36f, 1.f};
  /// The rows shown now.
  std::vector<games::LeaderboardEntry> shown;

  void Awake() override;
  void OnDestroy() override;

  void Open();
  void OnClickBtn_Close();
  bool IsOpen() const;
  void Fill(games::Status status, const std::vector<games::LeaderboardEntry>& list);
};
