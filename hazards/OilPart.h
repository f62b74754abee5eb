#pragma once
// OilPart: an oil patch that captures up to three of the squad's figures (layer 9). A
// captured figure leaves the squad at once, loses its walker and its body, and slides into
// the middle of the patch, where it stays for the rest of the level.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tl {
class GameObject;
}

class OilPart : public tl::Component {
  TL_COMPONENT(OilPart)
 public:
  static constexpr int kUnitLayer = 9;
  static constexpr int kCapacity = 3;
  static constexpr float kMinSlideTime = 1;
  static constexpr float kMaxSlideTime = 1.5f;

  std::vector<tl::Ref<tl::GameObject>> units;  // in order of capture

  void OnTriggerEnter(tl::Collider& other) override;
};
