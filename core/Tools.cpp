/*
 * Runs a delayed callback as a coroutine of the owner component.
 */
#include "core/Tools.h"

namespace {

// Both parameters are taken by value, so the suspended coroutine owns the callback after Timer has
// returned.
tl::Routine TimerRoutine(float time, std::function<void()> callback) {
  co_await tl::WaitForSeconds{time};
  if (callback) callback();
}

}  // namespace

void Tools::Timer(tl::Component& owner, float time, std::function<void()> callback) {
  owner.StartCoroutine(TimerRoutine(time, std::move(callback)));
}
