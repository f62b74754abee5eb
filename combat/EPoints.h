#pragma once
// EPoints: one straight segment along which EnemyGenerator places single enemies.
#include "platform/core/Describe.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

struct EPoints {
  TL_RECORD(EPoints)

  tl::Ref<tl::Transform> point_1;
  tl::Ref<tl::Transform> point_2;
  float range = 0;    // half-width of the random jitter along world x and z
  float density = 0;  // number of enemies on the segment
};
