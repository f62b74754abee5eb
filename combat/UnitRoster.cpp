#include "combat/UnitRoster.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"

UnitRoster* UnitRoster::Find() {
  const std::vector<UnitRoster*> found = tl::FindObjectsOfType<UnitRoster>();
  // The holder's own lookup reports several; none leaves only this line to write.
  if (!found.empty()) return found.front()->AsInstance();
  tl::Debug::logError("UnitsController: Instance doesn't exist in the scene.");
  return nullptr;
}
