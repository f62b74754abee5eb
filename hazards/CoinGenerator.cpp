/*
 * Places copies of a template at equal steps on the line between two points, both ends included.
 * Start runs Generate once; the created coins are not remembered, so another call with unmoved
 * points lays a second row on top of the first.
 */
#include "hazards/CoinGenerator.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

TL_DESCRIBE(CoinGenerator) {
  d.summary("lays out a row of `count` coins from _points[0] to _points[1] before the first frame");
  d.field("_coin", &CoinGenerator::_coin).describe("the coin created along the row");
  d.field("_points", &CoinGenerator::_points)
      .describe("the row runs from the first point to the second")
      .minCount(2);
  d.field("count", &CoinGenerator::count)
      .describe("number of coins in the row, 2 or more for an even row")
      .example("4");
  d.operation("Generate", &CoinGenerator::Generate);
}

void CoinGenerator::Start() {
  Generate();
}

void CoinGenerator::Generate() {
  const tl::GameObject* coin = _coin.get();
  // The size check also guards the two index reads below.
  if (!coin || count <= 0 || _points.size() < 2) return;
  const tl::Transform* from = _points[0].get();
  const tl::Transform* to = _points[1].get();
  if (!from || !to) return;
  const tl::Vector3 p0 = from->position();
  const tl::Vector3 p1 = to->position();
  const tl::Vector3 along = tl::vec::normalized(p1 - p0);
  // A row of one has no spacing to divide by: its coin lies on the first point.
  const float spacing =
      count == 1 ? 0.0f : tl::vec::distance(p0, p1) / static_cast<float>(count - 1);
  // For points 6 m apart and a count of 4, spacing is 6 / 3 = 2, so the coins lie 0, 2, 4 and 6 m
  // from the first point.
  for (int i = 0; i < count; ++i)
    tl::Instantiate(*coin, p0 + along * (spacing * static_cast<float>(i)), tl::rot::identity);
}
