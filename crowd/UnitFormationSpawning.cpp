// Spawn waves: the first unit at once, then four per frame, the crowd pulled together with
// the spawn factor meanwhile, and a merge pass 0.2 s after the last unit.
#include "crowd/UnitFormation.h"
#include "crowd/UnitLevel.h"
#include "crowd/UnitMerge.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

void UnitFormation::Spawn(int count) {
  _currentUnitTemplate = _unitTemplate;
  StartCoroutine(Spawning(count, _currentUnitTemplate));
}

void UnitFormation::Spawn(const tl::Template& unitTemplate, int count) {
  _currentUnitTemplate = unitTemplate;
  StartCoroutine(Spawning(count, _currentUnitTemplate));
}

// Each wave keeps the template it was started with, so a later wave never changes the kind
// of units an earlier one has still to create.
tl::Routine UnitFormation::Spawning(int count, tl::Template unitTemplate) {
  if (_raisingSpawns++ == 0) {
    savedSpeed = unitSpeed;
    unitSpeed = unitSpeedInSpawn;
  }
  for (int i = 0; i < count; ++i) {
    if (const tl::GameObject* original = unitTemplate.get()) {
      const tl::Vector3 at = transform().position();
      const float dx = tl::Random::range(-0.1f, 0.1f);
      const float dz = tl::Random::range(-0.1f, 0.1f);
      tl::GameObject& unit = tl::Instantiate(*original, {at.x + dx, 0, at.z + dz},
                                             tl::Quaternion{1, 0, 0, 0}, &transform());
      if (tl::Rigidbody* body = unit.getComponent<tl::Rigidbody>()) units.emplace_back(body);
    }
    if (i % 4 == 0) co_await tl::WaitForEndOfFrame{};
  }
  if (--_raisingSpawns == 0) unitSpeed = savedSpeed;
  co_await tl::WaitForSeconds{0.2};
  SendToMerge();
}

void UnitFormation::SendToMerge() {
  if (!_merging) return;
  std::vector<tl::Ref<UnitLevel>> unitLevels;
  unitLevels.reserve(units.size());
  for (const tl::Ref<tl::Rigidbody>& unit : units) {
    const tl::Rigidbody* body = unit.get();
    // A unit that is gone, or dies at the end of this frame, has nothing left to merge.
    if (!body || body->gameObject().destroyRequested()) continue;
    if (UnitLevel* level = body->getComponent<UnitLevel>()) unitLevels.emplace_back(level);
  }
  if (UnitMerge* merger = UnitMerge::Instance()) merger->MergeFrom(unitLevels);
}
