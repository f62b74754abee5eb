#pragma once
// ParticleSystem: a particle effect. Playing is state only; each Play() is counted so runs
// can show how often an effect went off.
#include "platform/core/Component.h"

namespace tl {

class ParticleSystem : public Component {
  TL_COMPONENT(ParticleSystem)
 public:
  bool playOnAwake = false;  // plays each time it is enabled

  ParticleSystem() = default;
  // A copy is a fresh effect: it has not played yet.
  ParticleSystem(const ParticleSystem& other) : Component(other), playOnAwake(other.playOnAwake) {}

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }

  void OnEnable() override;
  void OnDisable() override;  // a hidden effect stops

 private:
  bool playing_ = false;
  int playCount_ = 0;
};

}  // namespace tl
