/*
 * Links a component to the World that runs it, reached through gameObject_. Delayed calls are
 * resolved by name in the type description and scheduled in the World; coroutines are listed here
 * in routines_ and resumed by the World. Much of this tolerates a component that has no object
 * yet, but transform() and world() need one.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tl {

// Copies only the base and the enabled flag. Object, lifecycle flags and coroutines start from
// their defaults, so a clone is unattached and not yet awake.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() {
  StopAllCoroutines();
}

Transform& Component::transform() const {
  return gameObject_->transform();
}
World& Component::world() const {
  return gameObject_->world();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an object, or on a template, only the flag is stored.
  if (!gameObject_ || gameObject_->isTemplate()) return;
  if (enabled)
    world().activateComponent(*this);
  else
    world().deactivateComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::Invoke(std::string_view method, float delay) {
  // The negative period marks a call that does not repeat.
  InvokeRepeating(method, delay, -1);
}

void Component::InvokeRepeating(std::string_view method, float delay, float period) {
  const InvokableDesc* m = type().invokable(method);
  if (!m) {
    Debug::logError("Trying to Invoke method: " + type().name + "." + std::string(method) +
                    " couldn't be called.");
    return;
  }
  if (!gameObject_) return;
  world().scheduleInvoke(*this, *m, delay, period);
}

void Component::CancelInvoke() {
  if (gameObject_) world().cancelInvokes(*this, nullptr);
}

void Component::CancelInvoke(std::string_view method) {
  const InvokableDesc* m = type().invokable(method);
  if (m && gameObject_) world().cancelInvokes(*this, m);
}

bool Component::IsInvoking(std::string_view method) const {
  const InvokableDesc* m = type().invokable(method);
  return m && gameObject_ && world().isInvoking(*this, *m);
}

RoutineRef Component::StartCoroutine(Routine routine) {
  // The frame's handle is taken over here, so the refusal below must destroy the frame itself.
  Routine::Handle h = routine.release();
  if (!h) return {};
  auto state = std::make_shared<RoutineState>();
  state->handle = h;
  state->owner = this;
  state->world = gameObject_ ? &world() : nullptr;
  h.promise().state = state;
  // A routine needs a live, active object to run on.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyRequested()) {
    state->stopped = true;
    state->destroyFrame();
    return {};
  }
  // Listed before the first resume, so that a stop called from inside the routine finds it.
  routines_.push_back(state);
  world().resume(state);
  return {state};
}

void Component::StopCoroutine(const RoutineRef& routine) {
  auto state = routine.state.lock();
  if (!state || state->owner != this) return;
  state->stopped = true;
  // A frame may only be destroyed while suspended, so a routine that stops itself is just marked.
  if (!state->running) state->destroyFrame();
  std::erase(routines_, state);
}

void Component::StopAllCoroutines() {
  // The list is moved out first, because destroying a frame runs destructors that could call back
  // into this component and change routines_ during the loop.
  auto all = std::move(routines_);
  routines_.clear();
  for (auto& state : all) {
    state->stopped = true;
    if (!state->running) state->destroyFrame();
  }
}

}  // namespace tl
