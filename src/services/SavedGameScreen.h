#pragma once
// Our saved-game selection screen: at most a few saved games, newest first, each chosen with a
// tap; when saving, a new game can be made and old ones deleted. Closing it chooses nothing and
// reports the "closed" status.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/services/GamesService.h"

class Text;

class SavedGameScreen : public Component {
 public:
  using Done = std::function<void(games::Status, std::optional<games::SavedGameMeta>)>;
  inline static SavedGameScreen* Instance = nullptr;
  /// Rows the scene content made; Show lists at most this many.
  struct Row {
    Ref<GameObject> obj;
    Ref<Text> name, detail;
    Ref<GameObject> btnDelete;
  };
  Ref<GameObject> objPanel;
  Ref<Text> txTitle;
  Ref<Text> txStatus;  // nothing saved yet, or why the list failed
  Ref<GameObject> btnCreate;
  std::vector<Row> rows;

  /// What is listed now, and what the screen allows.
  std::vector<games::SavedGameMeta> listed;
  int maxShown = 4;
  bool allowCreate = false;
  bool allowDelete = false;

  void Awake() override;
  void OnDestroy() override;

  /// Lists the player's saved games under `title`; `done` gets the choice. A screen still open
  /// is closed first (its caller hears "closed").
  void Show(const std::string& title, int maxShownGames, bool create, bool remove, Done done);
  bool IsOpen() const;
  /// The player's taps.
  void OnClickRow(int index);
  void OnClickBtn_Create();
  void OnClickBtn_Delete(int index);
  void OnClickBtn_Close();

 private:
  void Relist();
  void Fill(games::Status status, std::vector<games::SavedGameMeta> games);
  void Finish(games::Status status, std::optional<games::SavedGameMeta> game);
  Done done_;
};
