#pragma once
// EnemyGenerator: before its first frame, places single enemies evenly along segments.
#include <vector>

#include "combat/EPoints.h"
#include "platform/core/Component.h"
#include "platform/core/ValueTraits.h"

class EnemyGenerator : public tl::Component {
  TL_COMPONENT(EnemyGenerator)
 public:
  // Level data.
  tl::Template _enemyTemplate;
  std::vector<EPoints> ePoints;

  void Generate();

  void Start() override;
};
