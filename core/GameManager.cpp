/*
 * Win and Lose close a level the same way: interaction off, ended flag on, outcome announced,
 * event raised last, so listeners already read the final flags. The delayed Win ends up in the
 * immediate one. The other three operations change no state and only raise their event;
 * LevelManagement::Awake sets both flags back when the scene loads again.
 */
#include "core/GameManager.h"

#include "core/Log.h"
#include "platform/core/Describe.h"
#include "platform/core/Outcomes.h"

TL_DESCRIBE(GameManager) {
  d.summary("the game state: level number, play flags, win/lose and level events");
  d.field("Level", &GameManager::Level)
      .describe("the current level, from 1; level object Level − 1 is shown");
  d.runtime("CAN_INTERACT", &GameManager::CAN_INTERACT)
      .describe("while set, the crowd runs, follows the slider and looks for enemies");
  d.runtime("GAME_ENDED", &GameManager::GAME_ENDED)
      .describe("set once the level is won or lost; the crowd's units stop turning and gathering");
  d.operation("Win", static_cast<void (GameManager::*)()>(&GameManager::Win));
  d.operation("Win", static_cast<void (GameManager::*)(float)>(&GameManager::Win));
  d.operation("Lose", &GameManager::Lose);
  d.operation("StartLevel", &GameManager::StartLevel);
  d.operation("EndLevel", &GameManager::EndLevel);
  d.operation("RefreshLevel", &GameManager::RefreshLevel);
  // Win(float) passes this name to Invoke as a string, so the two must stay equal.
  d.invokable("Win", static_cast<void (GameManager::*)()>(&GameManager::Win));
}

void GameManager::Win() {
  Log::_("> GAME MANAGER --> WIN ", "f00");
  CAN_INTERACT = false;
  GAME_ENDED = true;
  tl::Outcomes::announce("win");
  OnWin.raise();
}

void GameManager::Win(float timer) {
  Invoke("Win", timer);
}

void GameManager::Lose() {
  CAN_INTERACT = false;
  GAME_ENDED = true;
  Log::_("> GAME MANAGER --> LOSE ", "f00");
  tl::Outcomes::announce("lose");
  OnLose.raise();
}

void GameManager::StartLevel() {
  OnLevelStarted.raise();
}
void GameManager::EndLevel() {
  OnLevelEnded.raise();
}
void GameManager::RefreshLevel() {
  OnLevelRefresh.raise();
}
