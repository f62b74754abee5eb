#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tl {

Routine Routine::promise_type::get_return_object() {
  return Routine(Handle::from_promise(*this));
}

void Routine::promise_type::unhandled_exception() noexcept {
  // Game code throws nothing; a routine that does ends here rather than taking the frame
  // loop down with it.
  Debug::logError("A timed routine ended with an exception.");
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void RoutineState::destroyFrame() {
  if (handle) {
    Routine::Handle h = handle;
    handle = nullptr;
    h.destroy();
  }
}

namespace detail {
void scheduleRoutine(RoutineState& state, WaitKind kind, double seconds) {
  if (state.stopped || !state.world) return;
  state.world->schedule(state.handle.promise().state, kind, seconds);
}
}  // namespace detail

}  // namespace tl
