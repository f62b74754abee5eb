/*
 * Slides two leaves apart with local-space tweens on the first call and ignores later ones.
 */
#include "hazards/Gate.h"

#include "platform/core/Describe.h"
#include "platform/tween/Tween.h"

TL_DESCRIBE(Gate) {
  d.summary("a two-leaf door: OpenGate slides leaf 0 to -x and leaf 1 to +x by 2 units, once");
  d.field("gateParts", &Gate::gateParts)
      .describe("the two leaves: the first opens towards -X, the second towards +X")
      .minCount(2);
  d.runtime("gateOpened", &Gate::gateOpened).describe("the gate has been opened");
  d.operation("OpenGate", &Gate::OpenGate);
}

void Gate::OpenGate() {
  if (gateOpened) return;
  gateOpened = true;
  const float directions[] = {-1, 1};
  for (std::size_t i = 0; i < 2 && i < gateParts.size(); ++i) {
    tl::Transform* leaf = gateParts[i].get();
    if (!leaf) continue;
    // The target is relative to where the leaf stands now: from local x 0.5, leaf 0 ends at -1.5
    // and leaf 1 at 2.5.
    tl::Tweens::localMoveX(*leaf, leaf->localPosition().x + directions[i] * kOpenDistance,
                           kOpenSeconds);
  }
}
