/*
 * Registers callbacks that look the game objects up afresh on each call, so no pointer outlives a
 * scene reload; "-" stands for an object that soleInstance() cannot settle on.
 */
#include "app/GameSummary.h"

#include <string>

#include "app/SoleInstance.h"
#include "control/UnitsController.h"
#include "core/Economics.h"
#include "core/GameManager.h"
#include "crowd/UnitFormation.h"

namespace {
std::string levelText() {
  GameManager* gm = soleInstance<GameManager>();
  return gm ? std::to_string(gm->Level) : "-";
}
}  // namespace

void addGameSummary(tl::Runner& runner) {
  runner.setLevelProvider(levelText);
  runner.addSummaryLine("level", levelText);
  runner.addSummaryLine("coins", [] {
    Economics* wallet = soleInstance<Economics>();
    return wallet ? std::to_string(wallet->coins) : std::string("-");
  });
  // The formation and the walking squad are separate lines: whichever has no sole instance prints
  // "-" beside the other's count.
  runner.addSummaryLine("units", [] {
    UnitFormation* crowd = soleInstance<UnitFormation>();
    return crowd ? std::to_string(crowd->UnitCount()) : std::string("-");
  });
  runner.addSummaryLine("squad", [] {
    UnitsController* squad = soleInstance<UnitsController>();
    return squad ? std::to_string(squad->UnitCount()) : std::string("-");
  });
}
