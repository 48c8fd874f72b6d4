#pragma once
// A state machine of clips: each state plays its clip and, when it ends, goes on to its next
// state if it names one, loops if the clip loops, or holds its last pose. Advances in the tick
// step by the game delta, from the frame after the state was entered.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Component.h"

class Animator : public Component {
 public:
  /// Multiplies the game delta. Default 1.
  float speed = 1.f;

  /// Adds a state; the first added is entered when the animator starts.
  void AddState(std::string name, AnimationClip clip, std::string next = "");
  /// Enters a state at time 0 (unknown names are logged and ignored).
  void Play(const std::string& state);
  bool IsInState(const std::string& state) const;
  /// "" before any state was entered.
  std::string currentState() const;
  /// Time in the state over its clip's length (1 and above once a held clip ended).
  float normalizedTime() const;
  /// Whether a state of this name exists.
  bool HasState(const std::string& state) const;

  void Start() override;
  void Update() override;

 private:
  struct State {
    std::string name;
    AnimationClip clip;
    std::string next;
  };
  State* Find(const std::string& name);
  const State* Find(const std::string& name) const;
  void Enter(State* s);

  std::vector<std::unique_ptr<State>> states_;  // stable while events run
  int current_ = -1;
  ClipPlayhead head_;
  float elapsed_ = 0.f;  // time in the state, not wrapped, for normalizedTime
  int enterFrame_ = -1;
};
