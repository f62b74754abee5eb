#include "hazards/FallBox.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

TL_DESCRIBE(FallBox) {
  d.summary("creates boxes and has a figure hit them away, one after another");
  d.field("animator", &FallBox::animator);
  d.field("boxTemplate", &FallBox::boxTemplate);
  d.field("_moveBoxDelay", &FallBox::_moveBoxDelay);
  d.field("_animateStickmanDelay", &FallBox::_animateStickmanDelay);
  d.field("_spawnBoxDelay", &FallBox::_spawnBoxDelay);
  d.field("forceRangeStart", &FallBox::forceRangeStart);
  d.field("forceRangeEnd", &FallBox::forceRangeEnd);
  d.field("_boxStartPosition", &FallBox::_boxStartPosition);
  d.field("_forcePoint", &FallBox::_forcePoint);
  d.runtime("boxInstance", &FallBox::boxInstance);
  d.invokable("SpawnBox", &FallBox::SpawnBox);
  d.invokable("AnimateStickman", &FallBox::AnimateStickman);
  d.invokable("MoveBox", &FallBox::MoveBox);
}

void FallBox::Start() {
  SpawnBox();
}

void FallBox::SpawnBox() {
  boxInstance = nullptr;
  if (const tl::GameObject* original = boxTemplate.get())
    boxInstance =
        tl::Instantiate(*original, _boxStartPosition, tl::rot::identity).getComponent<Box>();
  Invoke("AnimateStickman", _animateStickmanDelay);
}

void FallBox::AnimateStickman() {
  SetHit(true);
  Invoke("MoveBox", _moveBoxDelay);
}

void FallBox::MoveBox() {
  SetHit(false);
  // Drawn every cycle, so a box lost early does not shift the strengths of later boxes.
  const float strength = tl::Random::range(forceRangeStart, forceRangeEnd);
  // A box that fell into a removal volume early, or was destroyed, gets no push; the
  // cycle goes on.
  if (Box* box = boxInstance.get()) box->Force(_forcePoint, strength);
  Invoke("SpawnBox", _spawnBoxDelay);
}

void FallBox::SetHit(bool hit) {
  if (tl::Animator* figure = animator.get()) figure->SetBool("hit", hit);
}
