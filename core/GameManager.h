#pragma once
// GameManager: the state a level shares (its number and the two play flags), the five
// level-lifecycle events and the outcome operations. Kept across scene loads, so the
// level number outlives the reload that starts every level.
#include "core/Singleton.h"
#include "platform/core/Event.h"

class GameManager : public Singleton<GameManager> {
  TL_COMPONENT(GameManager)

 public:
  tl::Event<GameManager> OnWin;
  tl::Event<GameManager> OnLose;
  tl::Event<GameManager> OnLevelStarted;
  tl::Event<GameManager> OnLevelEnded;
  tl::Event<GameManager> OnLevelRefresh;

  int Level = 1;
  bool CAN_INTERACT = true;
  bool GAME_ENDED = false;

  // Neither outcome guards against repetition or the other outcome: every call logs,
  // sets the flags and raises its event again. The flags are set before the raise.
  void Win();
  // Wins `timer` seconds from now, through the delayed call "Win".
  void Win(float timer);
  void Lose();

  void StartLevel();
  void EndLevel();
  void RefreshLevel();
};
