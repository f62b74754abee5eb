/*
 * Tracks whether an effect plays and how often it was started, with enabling and disabling feeding
 * the same state.
 */
#include "platform/ui/ParticleSystem.h"

#include "platform/core/Describe.h"

namespace tl {

TL_DESCRIBE(ParticleSystem) {
  d.summary("a particle effect; counts how often it is played");
  d.engine();
  d.field("playOnAwake", &ParticleSystem::playOnAwake).describe("play once the object is created");
  d.runtime("isPlaying", &ParticleSystem::playing_).describe("the effect is playing");
  d.runtime("playCount", &ParticleSystem::playCount_)
      .describe("how often the effect has been played");
  d.operation("Play", &ParticleSystem::Play);
  d.operation("Stop", &ParticleSystem::Stop);
}

// Playing an effect that is already playing counts again.
void ParticleSystem::Play() {
  playing_ = true;
  ++playCount_;
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::OnEnable() {
  // With playOnAwake set, enabling, disabling and enabling again gives a playCount of 2.
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  playing_ = false;
}

}  // namespace tl
