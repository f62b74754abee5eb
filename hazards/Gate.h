#pragma once
// Gate: a two-leaf door that slides open once. Leaf 0 slides 2 units towards its negative
// local X, leaf 1 towards positive local X, both over 1 s.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class Gate : public tl::Component {
  TL_COMPONENT(Gate)
 public:
  static constexpr float kOpenDistance = 2;
  static constexpr float kOpenSeconds = 1;

  std::vector<tl::Ref<tl::Transform>> gateParts;  // level data; entries past the second are ignored
  bool gateOpened = false;                        // set by the first OpenGate; never cleared

  // Opens whichever of the two leaves the gate has; a missing leaf is skipped.
  void OpenGate();
};
