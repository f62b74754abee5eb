#pragma once
// A tween or a sequence: its settings, where it stands on its timeline, and what it moves.
//
// The timeline of one core runs from 0 to delay + duration * loops. goTo(position) sets
// everything to the state at that position: a tweener takes its start value the first time
// the position passes its delay; a sequence runs its steps in order (in reverse order when
// it moves back), so a step that begins when an earlier one ends takes the earlier one's
// end value as its start.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenProperty.h"

namespace tl {

struct TweenCore {
  enum class Kind { Tweener, Sequence };

  struct Step {
    std::shared_ptr<TweenCore> tween;  // null for a callback
    std::function<void()> callback;
    double at = 0;  // seconds from the start of the sequence's loop
  };

  explicit TweenCore(Kind k) : kind(k) {}

  Kind kind;
  // Settings.
  double duration = 0;  // one loop; for a sequence, the end of its last step
  double delay = 0;
  Ease ease = Ease::Unset;
  float overshootOrAmplitude = 1.70158f;
  float period = 0;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  UpdateType updateType = UpdateType::Normal;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  Handle target;  // its destruction kills the tween; null: none
  std::unique_ptr<TweenProperty> property;
  bool relative = false;
  // Sequences.
  std::vector<Step> steps;
  double lastInsert = 0;  // where the last added tween began: where a join places the next

  // State.
  int createdFrame = 0;  // first advanced in a later frame
  bool killed = false;
  bool completed = false;
  bool started = false;  // start values taken (a sequence: it has begun)
  bool reachedEnd = false;
  std::weak_ptr<TweenCore> parent;  // the sequence that owns it
  bool sequenced = false;
  double position = 0;
  int outerLoops = 0;  // incremental loops of enclosing sequences at the last goTo

  bool active() const;
  bool endless() const { return loops < 0 && duration > 0; }
  int loopCount() const { return duration > 0 ? loops : 1; }
  // delay + duration * loops; infinite when endless.
  double fullDuration() const;
  bool targetAlive() const;

  // Advances a playing tween on its own (not one inside a sequence) by dt seconds.
  void advance(double dt);
  void goTo(double to, int outer);
  // Jumps to the end (of the current loop when endless), then finishes.
  void complete();
  void kill(bool complete);
  // Kills it because its target is gone or was named in a kill; a sequence left without a
  // live tween goes with it.
  void drop();

 private:
  struct LoopPoint {
    int loop;
    double time;  // within the loop, in [0, duration]
  };
  LoopPoint split(double timelinePosition) const;
  bool backwardsIn(int loop) const { return loopType == LoopType::Yoyo && loop % 2 == 1; }
  int loopsAdded(int loop, int outer) const;
  void applyTweener(int outer);
  void runSequence(double from, double to, int outer);
  // Moves the steps from one point of a loop to another; below zero is "before the start".
  void pass(double from, double to, int added, bool callbacks);
  void finishIfDone();
};

}  // namespace tl
