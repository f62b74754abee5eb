#pragma once
// The tween facility's engine system: it keeps every tween that plays on its own, in
// creation order, and advances each in the frame phase of its update type (fixed in the
// fixed step, normal in the frame step, late in the late step; manual only through
// TweenHandle::manualUpdate).
//
// A tween built during frame N is first advanced in the matching phase of frame N + 1
// (or later, for a fixed tween whose next frame runs no fixed step): it takes its start
// value there and its elapsed time starts from 0, so after that first advance of dt it
// stands at dt. A manual tween advances whenever manualUpdate is called.
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/tween/TweenCore.h"

namespace tl {

class TweenSystem : public EngineSystem {
 public:
  explicit TweenSystem(World& world) : world_(world) {}

  void fixedStep(float dt) override { advance(UpdateType::Fixed, dt); }
  void frameStep(float dt) override { advance(UpdateType::Normal, dt); }
  void lateStep(float dt) override { advance(UpdateType::Late, dt); }
  // Tweens whose target goes stop at once, without touching it again.
  void componentDestroyed(Component& component) override;
  void objectDestroyed(GameObject& object) override;

  // Takes a newly built tween or sequence into play.
  TweenHandle add(std::shared_ptr<TweenCore> core);
  // Kills the tweens aimed at the object or one of its components, also inside sequences.
  int kill(const Object& target, bool complete);
  // Kills every tween and sequence that plays on its own.
  int killAll(bool complete);
  // Tweens and sequences that play on their own and are still active.
  int activeCount() const;

 private:
  void advance(UpdateType type, float dt);
  template <class Match>
  int killMatching(const Match& match, bool complete);
  void prune();

  World& world_;
  std::vector<std::shared_ptr<TweenCore>> tweens_;
};

// The tween system of the current world, or null without one.
TweenSystem* currentTweenSystem();

}  // namespace tl
