/*
 * Turns groups of equal-level units into fewer units made from the table's template. MergeFrom
 * sorts the units into one group per table row, Merge cuts a group down to whole multiples of
 * vergeCount, and StartMergeAnimation, a coroutine, pulls that batch together, destroys it and
 * asks the crowd to spawn the replacements. The units of a running batch stay listed in _merging,
 * which MergeFrom checks so that a later pass does not take them again.
 */
#include "crowd/UnitMerge.h"

#include "crowd/UnitFormation.h"
#include "crowd/UnitLevel.h"
#include "crowd/UnitLevelList.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

TL_DESCRIBE(UnitMerge) {
  d.summary("merges groups of equal-level crowd units into fewer units of the next level");
  d.field("_unitFormation", &UnitMerge::_unitFormation)
      .describe("the crowd that receives the merged units");
  d.field("_dustEffect", &UnitMerge::_dustEffect)
      .describe("effect played once when a merged batch disappears");
  d.operation("MergeFrom", &UnitMerge::MergeFrom);
}

UnitFormation* UnitMerge::formation() {
  if (UnitFormation* live = _unitFormation.get()) return live;
  UnitFormation* current = UnitFormation::Instance();
  if (current) _unitFormation = current;
  return current;
}

void UnitMerge::MergeFrom(const std::vector<tl::Ref<UnitLevel>>& unitLevels) {
  UnitLevelList* table = UnitLevelList::Instance();
  if (!table) return;
  const int rows = static_cast<int>(table->unitLevelStructs.size());
  std::vector<std::vector<tl::Ref<UnitLevel>>> groups(static_cast<std::size_t>(rows));
  for (const tl::Ref<UnitLevel>& entry : unitLevels) {
    const UnitLevel* unit = entry.get();
    if (!unit || _merging->contains(unit->instanceId())) continue;
    // Levels without a row belong to no group and never merge.
    if (unit->levelIndex < 0 || unit->levelIndex >= rows) continue;
    groups[static_cast<std::size_t>(unit->levelIndex)].push_back(entry);
  }
  for (int k = 0; k < rows; ++k) {
    const auto& group = groups[static_cast<std::size_t>(k)];
    // The row's levelIndex is a minimum group size here. At 0 even an empty group reaches Merge,
    // which returns on a count of 0.
    if (static_cast<int>(group.size()) >=
        table->unitLevelStructs[static_cast<std::size_t>(k)].levelIndex)
      Merge(group, k);
  }
}

void UnitMerge::Merge(const std::vector<tl::Ref<UnitLevel>>& group, int levelIndex) {
  UnitLevelList* table = UnitLevelList::Instance();
  if (!table || levelIndex < 0 || levelIndex >= static_cast<int>(table->unitLevelStructs.size()))
    return;
  const int verge = table->unitLevelStructs[static_cast<std::size_t>(levelIndex)].vergeCount;
  // A vergeCount of 0 (or below) merges nothing.
  const int count = verge > 0 ? static_cast<int>(group.size()) / verge : 0;
  if (count == 0) return;
  // With vergeCount 3, a group of 8 gives count 2: the first 6 units form the batch and the last 2
  // stay in the crowd for a later pass.
  std::vector<tl::Ref<UnitLevel>> batch(group.begin(), group.begin() + count * verge);
  StartCoroutine(StartMergeAnimation(std::move(batch), levelIndex, count));
}

namespace {
// Marks a batch's units as taken while the batch's routine lives.
struct BatchClaim {
  // Shared ownership keeps the set alive for the destructor even if the merger is gone by then.
  std::shared_ptr<std::set<std::uint64_t>> taken;
  // Ids are copied up front because the units may no longer exist when the claim is released.
  std::vector<std::uint64_t> ids;
  BatchClaim(std::shared_ptr<std::set<std::uint64_t>> set,
             const std::vector<tl::Ref<UnitLevel>>& batch)
      : taken(std::move(set)) {
    for (const tl::Ref<UnitLevel>& unit : batch)
      if (const UnitLevel* level = unit.get()) ids.push_back(level->instanceId());
    taken->insert(ids.begin(), ids.end());
  }
  // A copy would release the ids while the other claim still holds them.
  BatchClaim(const BatchClaim&) = delete;
  BatchClaim& operator=(const BatchClaim&) = delete;
  ~BatchClaim() {
    for (std::uint64_t id : ids) taken->erase(id);
  }
};
}  // namespace

tl::Routine UnitMerge::StartMergeAnimation(std::vector<tl::Ref<UnitLevel>> batch, int levelIndex,
                                           int count) {
  // Being a local of the coroutine, the claim is released both on a normal finish and when the
  // suspended routine is destroyed.
  const BatchClaim claim(_merging, batch);
  // The crowd the batch came from. A scene load during the batch takes that crowd and the
  // batch's units with it; the next scene's crowd must not receive their merged units.
  const tl::Ref<UnitFormation> owner(formation());
  for (const tl::Ref<UnitLevel>& unit : batch) {
    UnitLevel* level = unit.get();
    if (!level) continue;
    if (tl::CapsuleCollider* collider = level->getComponent<tl::CapsuleCollider>())
      collider->setEnabled(false);
    // To the crowd's centre: the units are children of the formation.
    tl::Tweens::localMove(level->transform(), {0, 0, 0}, 0.5f).setEase(tl::Ease::InBack);
  }
  // Matches the 0.5 s of the move, so the units vanish as they arrive.
  co_await tl::WaitForSeconds{0.5};
  for (const tl::Ref<UnitLevel>& unit : batch)
    if (UnitLevel* level = unit.get()) tl::Destroy(level->gameObject());
  if (tl::ParticleSystem* dust = _dustEffect.get()) dust->Play();
  // The crowd and the table are looked up afresh, since either can disappear during the wait.
  UnitFormation* crowd = owner.get();
  UnitLevelList* table = UnitLevelList::Instance();
  if (crowd && table && levelIndex < static_cast<int>(table->unitLevelStructs.size()))
    crowd->Spawn(table->unitLevelStructs[static_cast<std::size_t>(levelIndex)].unitTemplate, count);
  // Drops the dying units from the crowd's list now instead of at the next physics step, so
  // UnitCount stops including them.
  if (crowd) crowd->Remove(batch);
  batch.clear();
}
