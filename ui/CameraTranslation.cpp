#include "ui/CameraTranslation.h"

#include "core/GameManager.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

TL_DESCRIBE(CameraTranslation) {
  d.summary("follow camera: after a target at an offset, or to a finish point; frozen by a win");
  d.needs("GameManager", "it reads or raises the game state through it");
  d.field("target", &CameraTranslation::target).describe("the object followed");
  d.field("offset", &CameraTranslation::offset)
      .describe("added to the target's position, in world axes", "m")
      .example("[0, 9, -9]");
  d.field("speed", &CameraTranslation::speed)
      .describe("follow rate; 0 after a win", "1/s")
      .example("5");
  d.field("height", &CameraTranslation::height).describe("kept for stored data; not read", "m");
  d.field("finishRotateTarget", &CameraTranslation::finishRotateTarget)
      .describe("kept for stored data; not read");
  d.field("finishMovementTarget", &CameraTranslation::finishMovementTarget)
      .describe("the point the camera travels to once asked to finish");
  d.runtime("isFinish", &CameraTranslation::isFinish).describe("travelling to the finish point");
  d.operation("FinishMotion", &CameraTranslation::FinishMotion);
}

void CameraTranslation::Start() {
  if (GameManager* manager = GameManager::Instance()) {
    _gameManager = manager;
    tl::Ref<CameraTranslation> self(this);
    _winSubscription = manager->OnWin.subscribe([self] {
      if (CameraTranslation* camera = self.get()) camera->Stop();
    });
  }
}

void CameraTranslation::OnDestroy() {
  if (GameManager* manager = _gameManager.get()) manager->OnWin.unsubscribe(_winSubscription);
}

namespace {
// The engine's vector slerp, with the ends exact: a factor of 0 or less (a frozen camera)
// leaves the position untouched to the last bit, 1 or more lands on the goal itself.
void moveTowards(tl::Transform& camera, tl::Vector3 goal, float factor) {
  if (!(factor > 0)) return;
  camera.setPosition(factor >= 1 ? goal : tl::vec::slerp(camera.position(), goal, factor));
}
}  // namespace

// A goal that is missing (not set, or destroyed) leaves the camera where it is.
void CameraTranslation::FixedUpdate() {
  const float dt = tl::Time::deltaTime();
  if (isFinish) {
    if (const tl::Transform* finish = finishMovementTarget.get())
      moveTowards(transform(), finish->position(), speed * dt * 0.25f);
    return;
  }
  if (const tl::Transform* followed = target.get())
    moveTowards(transform(), followed->position() + offset, speed * dt);
}
