#pragma once
// UnitMerge: the merger. It groups the crowd by level and turns each mergeable batch of
// equal-level units into fewer units of the next level: the batch is drawn into the
// crowd's centre, destroyed with a puff of dust, and the merged units arrive through a
// spawn wave of the crowd, whose own merge pass lets merges cascade.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/Singleton.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/ParticleSystem.h"

class UnitFormation;
class UnitLevel;

class UnitMerge : public Singleton<UnitMerge> {
  TL_COMPONENT(UnitMerge)
 public:
  // Level data.
  tl::Ref<UnitFormation> _unitFormation;
  tl::Ref<tl::ParticleSystem> _dustEffect;

  UnitMerge() = default;
  // A copy starts with no running batches of its own.
  UnitMerge(const UnitMerge& other)
      : Singleton(other), _unitFormation(other._unitFormation), _dustEffect(other._dustEffect) {}

  // Groups the units by level, in list order, and merges each group the table allows.
  // Units already in a running batch are left out.
  void MergeFrom(const std::vector<tl::Ref<UnitLevel>>& unitLevels);
  // Starts the merge of the first (size / vergeCount) * vergeCount units of the group.
  void Merge(const std::vector<tl::Ref<UnitLevel>>& group, int levelIndex);

 private:
  tl::Routine StartMergeAnimation(std::vector<tl::Ref<UnitLevel>> batch, int levelIndex, int count);
  // The crowd that receives merged units. The merger outlives scene loads while the crowd
  // does not, so a crowd that is gone is looked up again in the current scene.
  UnitFormation* formation();

  // Instance ids of the units in running batches. Shared with the batches' routines, which
  // release their units when they end, however they end.
  using Batched = std::set<std::uint64_t>;
  std::shared_ptr<Batched> _merging = std::make_shared<Batched>();
};
