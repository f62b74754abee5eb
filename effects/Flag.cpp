/*
 * Steps two independent blend shape weights each frame and writes the same pair to each mesh.
 * Start() hooks GrowUp() to the game manager's OnWin event, and OnDestroy() removes that hook.
 * Waving and raising share no state, so the flag goes on waving while its children move.
 */
#include "effects/Flag.h"

#include "core/GameManager.h"
#include "platform/core/Describe.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

TL_DESCRIBE(Flag) {
  d.summary("a waving flag: two blend shapes up and down; raised when the level is won");
  d.needs("GameManager", "it reads or raises the game state through it");
  d.field("skinnedMesh", &Flag::skinnedMesh)
      .describe("the flag's meshes, each with two blend shapes or more");
  d.runtime("bShape_1", &Flag::bShape_1).describe("current weight of blend shape 0, 0 to 100");
  d.runtime("toGrowe_1", &Flag::toGrowe_1).describe("blend shape 0 is growing");
  d.field("bShape_1Speed", &Flag::bShape_1Speed)
      .describe("rate of change of blend shape 0", "weight/s")
      .example("60");
  d.runtime("bShape_2", &Flag::bShape_2).describe("current weight of blend shape 1, 0 to 100");
  d.runtime("toGrowe_2", &Flag::toGrowe_2).describe("blend shape 1 is growing");
  d.field("bShape_2Speed", &Flag::bShape_2Speed)
      .describe("rate of change of blend shape 1", "weight/s")
      .example("35");
  d.operation("GrowUp", &Flag::GrowUp);
}

namespace {
constexpr float kFullWeight = 100;

// The direction turns only after a step has reached or passed an end, so the next step starts from
// the overshoot. At rate 60 with frames of 0.5 s a weight goes 0, 30, 60, 90, 120, then falls to
// 90.
void wave(float& weight, bool& growing, float rate, float dt) {
  if (weight < kFullWeight && growing) {
    weight += dt * rate;
    if (weight >= kFullWeight) growing = false;
  } else {
    weight -= dt * rate;
    if (weight <= 0) growing = true;
  }
}
}  // namespace

void Flag::Start() {
  if (GameManager* manager = GameManager::Instance()) {
    _gameManager = manager;
    tl::Ref<Flag> self(this);
    _winSubscription = manager->OnWin.subscribe([self] {
      if (Flag* flag = self.get()) flag->GrowUp();
    });
  }
}

// Uses the manager kept by Start() rather than asking for the instance again, so the id goes back
// to the manager that issued it.
void Flag::OnDestroy() {
  if (GameManager* manager = _gameManager.get()) manager->OnWin.unsubscribe(_winSubscription);
}

void Flag::Update() {
  const float dt = tl::Time::deltaTime();
  wave(bShape_1, toGrowe_1, bShape_1Speed, dt);
  wave(bShape_2, toGrowe_2, bShape_2Speed, dt);
  for (const auto& mesh : skinnedMesh) {
    if (tl::SkinnedMeshRenderer* renderer = mesh.get()) {
      renderer->SetBlendShapeWeight(0, bShape_1);
      renderer->SetBlendShapeWeight(1, bShape_2);
    }
  }
}

void Flag::GrowUp() {
  const tl::Transform& t = transform();
  tl::TweenHandle raise = tl::Tweens::sequence();
  // Testing the count first keeps getChild() in range. With two children only the rise of child 1
  // plays, 0.5 s instead of 1 s in all.
  if (t.childCount() > 2)
    raise.append(tl::Tweens::localMoveY(*t.getChild(2), -3, 0.5f).setEase(tl::Ease::InQuint));
  if (t.childCount() > 1)
    raise.append(tl::Tweens::localMoveY(*t.getChild(1), 0, 0.5f).setEase(tl::Ease::OutQuint));
}
