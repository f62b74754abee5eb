#pragma once
// Finish: the finish line. Whatever on layer 11 enters its trigger volume wins the level.
#include "platform/core/Component.h"

class Finish : public tl::Component {
  TL_COMPONENT(Finish)
 public:
  // The layer of the object that finishes the level; level data decides which one carries it.
  static constexpr int kFinishLayer = 11;

  void OnTriggerEnter(tl::Collider& other) override;
};
