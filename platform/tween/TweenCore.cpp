/*
 * Places a tween or a sequence at a point on its timeline and moves everything that hangs on it.
 * advance adds elapsed time and calls goTo, which clamps the position, takes start values on first
 * passing the delay, then hands over to applyTweener or runSequence. runSequence cuts the move
 * into stretches inside single loops, and pass turns each stretch into goTo calls on the steps, so
 * nested sequences recurse. Callbacks may kill the tween midway, so killed is read again between
 * stages.
 */
#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace tl {

bool TweenCore::active() const {
  if (killed || completed) return false;
  if (!sequenced) return true;
  const auto owner = parent.lock();
  return owner && owner->active();
}

double TweenCore::fullDuration() const {
  if (endless()) return std::numeric_limits<double>::infinity();
  return delay + duration * loopCount();
}

bool TweenCore::targetAlive() const {
  return !target || Object::resolve(target) != nullptr;
}

// With delay 1, duration 2 and 3 loops, position 5 gives u = 4, which is loop 2 at time 0 and is
// returned as loop 1 at time 2; position 7 gives loop 2 at time 2.
TweenCore::LoopPoint TweenCore::split(double timelinePosition) const {
  const double u = std::max(0.0, timelinePosition - delay);
  if (!(duration > 0)) return {0, 0};
  const int count = loopCount();
  if (!endless() && u >= duration * count) return {count - 1, duration};
  int loop = static_cast<int>(std::min(std::floor(u / duration), static_cast<double>(INT_MAX - 1)));
  double time = u - loop * duration;
  // A loop boundary shows the end of the loop that reached it.
  if (loop > 0 && time <= 0) {
    --loop;
    time = duration;
  }
  return {loop, std::clamp(time, 0.0, duration)};
}

// An incremental sequence of 3 loops, in its loop 1 and with outer at 2, gives 1 + 2 * 3 = 7;
// other loop types pass outer through unchanged.
int TweenCore::loopsAdded(int loop, int outer) const {
  const bool incremental = loopType == LoopType::Incremental;
  return (incremental ? loop : 0) + outer * (incremental ? loopCount() : 1);
}

void TweenCore::advance(double dt) {
  if (!active() || !(dt >= 0)) return;
  goTo(position + dt, 0);
}

void TweenCore::goTo(double to, int outer) {
  if (killed) return;
  to = std::clamp(to, 0.0, fullDuration());
  const bool first = !started;
  if (first) {
    if (to < delay) {
      position = to;
      return;
    }
    if (!targetAlive()) {
      drop();
      return;
    }
    started = true;
    if (property) property->capture();
  } else if (to == position && outer == outerLoops) {
    // A changed outer must still go through at the same position, since it shifts the value by
    // whole loops.
    return;
  }
  const double from = position;
  position = to;
  outerLoops = outer;
  if (kind == Kind::Tweener)
    applyTweener(outer);
  else
    runSequence(first ? -1 : from, to, outer);
  if (killed) return;
  if (onUpdate) {
    const auto callback = onUpdate;  // the callback may replace itself
    callback();
  }
  finishIfDone();
}

void TweenCore::applyTweener(int outer) {
  if (!targetAlive()) {
    drop();
    return;
  }
  if (!property) return;
  const LoopPoint p = split(position);
  const double elapsed = backwardsIn(p.loop) ? duration - p.time : p.time;
  const float eased = evaluate(ease, static_cast<float>(elapsed), static_cast<float>(duration),
                               overshootOrAmplitude, period);
  property->apply(eased, loopsAdded(p.loop, outer));
}

// A yoyo of duration 2 without delay, moved from 1.5 to 2.5, splits into loop 0 at 1.5 and loop 1
// at 0.5, so pass runs 1.5 to 2 and then 2 back to 1.5.
void TweenCore::runSequence(double from, double to, int outer) {
  const LoopPoint target = split(to);
  const LoopPoint origin = from < 0 ? LoopPoint{0, 0} : split(from);
  const auto within = [&](LoopPoint p) { return backwardsIn(p.loop) ? duration - p.time : p.time; };
  double at = from < 0 ? -1 : within(origin);
  int loop = origin.loop;
  if (target.loop >= loop) {
    for (;; ++loop) {
      const int added = loopsAdded(loop, outer);
      if (loop == target.loop) {
        pass(at, within(target), added, true);
        return;
      }
      const double loopEnd = backwardsIn(loop) ? 0 : duration;
      pass(at, loopEnd, added, true);
      if (killed) return;
      switch (loopType) {
        case LoopType::Yoyo:
          at = loopEnd;  // turns round where it stands
          break;
        case LoopType::Incremental:
          at = -1;  // goes on from where the loop ended
          break;
        case LoopType::Restart:
        default:
          // Callbacks stay silent in the rewind; at then drops below zero so that a callback at 0
          // fires again in the next loop.
          pass(duration, 0, added, false);  // rewinds, first steps last
          at = -1;
          break;
      }
    }
  }
  // Back across loops: only when an enclosing sequence rewinds this one.
  for (;; --loop) {
    const int added = loopsAdded(loop, outer);
    if (loop == target.loop) {
      pass(at, within(target), added, true);
      return;
    }
    const double loopStart = backwardsIn(loop) ? duration : 0;
    pass(at, loopStart, added, true);
    if (killed) return;
    if (loopType == LoopType::Yoyo) {
      at = loopStart;
    } else {
      pass(-1, duration, loopsAdded(loop - 1, outer), false);
      at = duration;
    }
  }
}

void TweenCore::pass(double from, double to, int added, bool callbacks) {
  const std::size_t n = steps.size();
  const bool forward = to >= from;
  for (std::size_t k = 0; k < n && !killed; ++k) {
    const Step& step = steps[forward ? k : n - 1 - k];
    if (!step.tween) {
      // Half-open, so two forward passes meeting at a point fire a callback there once: one at 1
      // fires going from 0.5 to 1, not from 1 to 1.5.
      const bool crossed =
          forward ? (from < step.at && step.at <= to) : (to <= step.at && step.at < from);
      if (callbacks && crossed && step.callback) step.callback();
      continue;
    }
    TweenCore& tween = *step.tween;
    const double length = tween.fullDuration();
    if (forward) {
      if (step.at > to || (from >= 0 && step.at + length < from)) continue;
    } else {
      // Moving back never begins a step that has not begun.
      if (!tween.started || step.at > from || step.at + length < to) continue;
    }
    // The clamp finishes a step that was overshot: one at 1 with length 0.5 is sent to 0.5 when
    // moving to 3, before steps further down the list take their start values.
    tween.goTo(std::clamp(to - step.at, 0.0, length), added);
  }
}

void TweenCore::finishIfDone() {
  if (position < fullDuration()) {
    // Moving back off the end re-arms onComplete, so a step can report completion again in its
    // sequence's next loop.
    reachedEnd = false;
    return;
  }
  if (reachedEnd) return;
  reachedEnd = true;
  if (!sequenced) completed = true;
  if (onComplete) {
    const auto callback = onComplete;
    callback();
  }
}

void TweenCore::complete() {
  if (!active()) return;
  if (endless()) {
    const int loop = started ? split(position).loop : 0;
    // At position 5 with duration 2 and no delay the loop is 2, so this jumps to 6. The infinite
    // full duration keeps finishIfDone from finishing, so that is done below.
    goTo(delay + duration * (loop + 1), outerLoops);
    if (killed) return;
    if (!sequenced) completed = true;
    if (onComplete) {
      const auto callback = onComplete;
      callback();
    }
  } else {
    goTo(fullDuration(), outerLoops);
  }
  // A step of a sequence that was completed on its own plays no further part.
  if (sequenced) killed = true;
}

void TweenCore::kill(bool withComplete) {
  if (!active()) return;
  if (withComplete) complete();
  killed = true;
}

void TweenCore::drop() {
  killed = true;
  // A sequence whose every tween has lost its target has nothing left to do.
  const auto owner = parent.lock();
  if (!owner || owner->killed) return;
  // Callback steps do not count as live, and the drop climbs on through nested sequences.
  const bool anyLeft = std::any_of(owner->steps.begin(), owner->steps.end(),
                                   [](const Step& s) { return s.tween && !s.tween->killed; });
  if (!anyLeft) owner->drop();
}

}  // namespace tl
