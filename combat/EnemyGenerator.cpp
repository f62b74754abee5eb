/*
 * Places copies of one template along each segment, once from Start and again whenever Generate is
 * called, as nothing records or removes earlier copies.
 */
#include "combat/EnemyGenerator.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

TL_DESCRIBE(EnemyGenerator) {
  d.summary("places single enemies evenly along segments before the first frame");
  d.field("_enemyTemplate", &EnemyGenerator::_enemyTemplate)
      .describe("the single enemy placed along the segments");
  d.field("ePoints", &EnemyGenerator::ePoints).describe("the segments enemies are placed along");
  d.operation("Generate", &EnemyGenerator::Generate);
}

void EnemyGenerator::Start() {
  Generate();
}

void EnemyGenerator::Generate() {
  const tl::GameObject* original = _enemyTemplate.get();
  if (!original) return;
  for (const EPoints& segment : ePoints) {
    const tl::Transform* from = segment.point_1.get();
    const tl::Transform* to = segment.point_2.get();
    // A segment lacking an end is passed over; the others are still filled.
    if (!from || !to) continue;
    const tl::Vector3 p1 = from->position();
    const tl::Vector3 p2 = to->position();
    const tl::Vector3 along = tl::vec::normalized(p2 - p1);
    // A single enemy has no spacing to divide by; it stands at the segment's start.
    const float spacing =
        segment.density == 1 ? 0 : tl::vec::distance(p1, p2) / (segment.density - 1);
    // A density of zero or less places nobody, as the test fails at once.
    for (int i = 0; static_cast<float>(i) < segment.density; ++i) {
      const float rx = tl::Random::range(-segment.range, segment.range);
      const float rz = tl::Random::range(-segment.range, segment.range);
      tl::Instantiate(*original,
                      p1 + along * (spacing * static_cast<float>(i)) + tl::Vector3{rx, 0, rz},
                      tl::rot::identity);
    }
  }
}
