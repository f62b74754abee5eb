#include "app/GameSummary.h"

#include <string>

#include "control/UnitsController.h"
#include "core/Economics.h"
#include "core/GameManager.h"
#include "crowd/UnitFormation.h"

namespace {
// Looked up without the singletons' own Instance(), which would log an error line for a
// project that has no such object. After a reload the kept instance is the live one and
// the new scene's copy lies unused beside it.
template <class T>
T* soleInstance() {
  auto found = tl::FindObjectsOfType<T>();
  if (found.size() == 1) return found.front();
  T* kept = nullptr;
  for (T* t : found)
    if (t->gameObject().kept()) {
      if (kept) return nullptr;
      kept = t;
    }
  return kept;
}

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
  runner.addSummaryLine("units", [] {
    UnitFormation* crowd = soleInstance<UnitFormation>();
    return crowd ? std::to_string(crowd->UnitCount()) : std::string("-");
  });
  runner.addSummaryLine("squad", [] {
    UnitsController* squad = soleInstance<UnitsController>();
    return squad ? std::to_string(squad->UnitCount()) : std::string("-");
  });
}
