#include "platform/tween/TweenSystem.h"

#include <algorithm>

namespace tl {

namespace {

bool isComponentOf(Handle h, const GameObject& object) {
  const auto* component = dynamic_cast<const Component*>(Object::resolve(h));
  return component && &component->gameObject() == &object;
}

// Calls fn on every tweener (not sequence) of the core's tree that is still active.
template <class Fn>
void forEachTweener(TweenCore& core, const Fn& fn) {
  if (!core.active()) return;
  if (core.kind == TweenCore::Kind::Tweener) {
    fn(core);
    return;
  }
  // By index: a completion callback may still add steps to a sequence that has not begun.
  for (std::size_t i = 0; i < core.steps.size(); ++i) {
    const auto tween = core.steps[i].tween;
    if (tween) forEachTweener(*tween, fn);
  }
}

}  // namespace

TweenHandle TweenSystem::add(std::shared_ptr<TweenCore> core) {
  // Built between frames (input, scene loading), a tween belongs to the coming frame's
  // predecessor, so it first advances in the coming frame.
  core->createdFrame = world_.inFrame() ? world_.frameCount() : world_.frameCount() - 1;
  tweens_.push_back(core);
  return TweenHandle(std::move(core));
}

void TweenSystem::advance(UpdateType type, float dt) {
  if (tweens_.empty()) return;
  const int frame = world_.frameCount();
  // Callbacks may build tweens (appended, and skipped as new) or kill some (only marked).
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::shared_ptr<TweenCore> core = tweens_[i];
    if (core->updateType != type || core->sequenced || core->createdFrame >= frame) continue;
    core->advance(dt);
  }
  prune();
}

void TweenSystem::prune() {
  std::erase_if(tweens_, [](const auto& core) { return core->sequenced || !core->active(); });
}

template <class Match>
int TweenSystem::killMatching(const Match& match, bool complete) {
  int killed = 0;
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::shared_ptr<TweenCore> core = tweens_[i];
    if (core->sequenced) continue;
    forEachTweener(*core, [&](TweenCore& tween) {
      if (!tween.target || !match(tween.target)) return;
      if (complete) tween.complete();
      tween.drop();
      ++killed;
    });
  }
  return killed;
}

void TweenSystem::componentDestroyed(Component& component) {
  if (tweens_.empty()) return;
  const Handle h = component.handle();
  killMatching([h](Handle target) { return target == h; }, false);
}

void TweenSystem::objectDestroyed(GameObject& object) {
  if (tweens_.empty()) return;
  const Handle h = object.handle();
  killMatching([&](Handle target) { return target == h || isComponentOf(target, object); }, false);
}

int TweenSystem::kill(const Object& target, bool complete) {
  const Handle h = target.handle();
  const auto* object = dynamic_cast<const GameObject*>(&target);
  return killMatching([&](Handle t) { return t == h || (object && isComponentOf(t, *object)); },
                      complete);
}

int TweenSystem::killAll(bool complete) {
  int killed = 0;
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::shared_ptr<TweenCore> core = tweens_[i];
    if (core->sequenced || !core->active()) continue;
    core->kill(complete);
    ++killed;
  }
  return killed;
}

int TweenSystem::activeCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& core) {
    return !core->sequenced && core->active();
  }));
}

TweenSystem* currentTweenSystem() {
  World* world = World::current();
  return world ? &world->system<TweenSystem>() : nullptr;
}

}  // namespace tl
