#pragma once
// CoinGenerator: lays out a straight row of coins from one point to another, before its
// first frame and again on every Generate.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/core/ValueTraits.h"

class CoinGenerator : public tl::Component {
  TL_COMPONENT(CoinGenerator)
 public:
  // Level data.
  tl::Template _coin;
  std::vector<tl::Ref<tl::Transform>> _points;  // the row runs from entry 0 to entry 1
  int count = 0;

  // One more row, at the points' world positions of this moment, at the scene's root.
  void Generate();

  void Start() override;
};
