/*
 * Runs an endless cycle of three delayed calls: SpawnBox makes a box, AnimateStickman starts the
 * hit, and MoveBox ends it, pushes the box and schedules the next SpawnBox. Start calls SpawnBox
 * directly, so the first box comes without a delay. Each step schedules the next one whether or
 * not its objects exist, so a missing template, figure or box does not stop the cycle.
 */
#include "hazards/FallBox.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

TL_DESCRIBE(FallBox) {
  d.summary("creates boxes and has a figure hit them away, one after another");
  d.field("animator", &FallBox::animator)
      .describe("the figure's animator, which gets the bool \"hit\"");
  d.field("boxTemplate", &FallBox::boxTemplate).describe("the box created each cycle");
  d.field("_moveBoxDelay", &FallBox::_moveBoxDelay)
      .describe("from the start of the hit animation to the push", "s")
      .example("0.3");
  d.field("_animateStickmanDelay", &FallBox::_animateStickmanDelay)
      .describe("from a box's creation to the hit animation", "s")
      .example("0.6");
  d.field("_spawnBoxDelay", &FallBox::_spawnBoxDelay)
      .describe("from the push to the next box", "s")
      .example("1.2");
  d.field("forceRangeStart", &FallBox::forceRangeStart).describe("weakest push").example("150");
  d.field("forceRangeEnd", &FallBox::forceRangeEnd).describe("strongest push").example("250");
  d.field("_boxStartPosition", &FallBox::_boxStartPosition)
      .describe("where each box is created, in world coordinates", "m")
      .example("[0, 1, 0]");
  d.field("_forcePoint", &FallBox::_forcePoint)
      .describe("centre of the push, in world coordinates", "m")
      .example("[-0.5, 1, 0]");
  d.runtime("boxInstance", &FallBox::boxInstance).describe("the box of the current cycle");
  // Invoke refers to these three methods by name, so the strings here and in the calls below have
  // to stay the same.
  d.invokable("SpawnBox", &FallBox::SpawnBox);
  d.invokable("AnimateStickman", &FallBox::AnimateStickman);
  d.invokable("MoveBox", &FallBox::MoveBox);
}

void FallBox::Start() {
  SpawnBox();
}

void FallBox::SpawnBox() {
  // Cleared first, so that without a template MoveBox finds no box instead of pushing the one from
  // the previous cycle again.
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
  // With the example delays of 0.6, 0.3 and 1.2 s, the push comes 0.9 s after a box is created and
  // boxes follow each other every 2.1 s.
  Invoke("SpawnBox", _spawnBoxDelay);
}

void FallBox::SetHit(bool hit) {
  if (tl::Animator* figure = animator.get()) figure->SetBool("hit", hit);
}
