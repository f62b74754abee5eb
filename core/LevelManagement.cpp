#include "core/LevelManagement.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/GameManager.h"
#include "core/Log.h"
#include "core/SceneManagement.h"
#include "platform/core/Describe.h"

TL_DESCRIBE(LevelManagement) {
  d.summary("shows the current level's object; next level and retry reload the scene");
  d.needs("GameManager", "it reads or raises the game state through it");
  d.field("_levels", &LevelManagement::_levels)
      .describe("the level objects in level order: element i is level i + 1");
  d.operation("ResetLevel", &LevelManagement::ResetLevel);
  d.operation("NextLevel", &LevelManagement::NextLevel);
}

void LevelManagement::Awake() {
  GameManager* game = GameManager::Instance();
  if (!game) return;
  game->CAN_INTERACT = true;
  game->GAME_ENDED = false;
  const int count = static_cast<int>(_levels.size());
  // Level is level data and may be any 32-bit value: the index is worked out wide, and
  // the line shows it as the game's 32-bit arithmetic wraps it.
  const std::int64_t index = static_cast<std::int64_t>(game->Level) - 1;
  Log::_(std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(index))) + " " +
             std::to_string(count),
         "f00");
  if (count == 0) return;
  // A level number outside the list is a level-data error that the line above already
  // shows; the nearest level is played rather than none.
  const std::int64_t shown = std::clamp<std::int64_t>(index, 0, count - 1);
  if (tl::GameObject* level = _levels[static_cast<std::size_t>(shown)].get())
    level->setActive(true);
}

void LevelManagement::ResetLevel() {
  if (SceneManagement* scenes = SceneManagement::Instance()) scenes->ResetScene();
}

void LevelManagement::NextLevel() {
  GameManager* game = GameManager::Instance();
  if (!game) return;
  const int count = static_cast<int>(_levels.size());
  game->Level = game->Level >= count ? count : game->Level + 1;
  if (SceneManagement* scenes = SceneManagement::Instance()) scenes->ResetScene();
}
