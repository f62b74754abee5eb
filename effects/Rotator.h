#pragma once
// Rotator: spins its object about its own up axis at a constant rate, one full turn every
// _duration seconds, for as long as it lives.
#include "platform/core/Component.h"

class Rotator : public tl::Component {
  TL_COMPONENT(Rotator)
 public:
  float _duration = 0;  // seconds per turn; level data

  void Start() override;

 private:
  // One turn, then the delayed call "Rotate" starts the next as this one ends.
  void Rotate();
};
