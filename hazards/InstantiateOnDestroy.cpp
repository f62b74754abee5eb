/*
 * Creates each template at the object's last position plus an offset, unless the application is
 * quitting or the scene is unloading.
 */
#include "hazards/InstantiateOnDestroy.h"

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

TL_DESCRIBE(InstantiateOnDestroy) {
  d.summary("creates its templates where it stood when destroyed during play");
  d.field("_templates", &InstantiateOnDestroy::_templates)
      .describe("objects created, in order, where this one is destroyed");
  d.field("_offset", &InstantiateOnDestroy::_offset)
      .describe("where they are created, from this object's position", "m");
  d.runtime("isQuitting", &InstantiateOnDestroy::isQuitting)
      .describe("the application is quitting, so nothing is created");
}

void InstantiateOnDestroy::OnApplicationQuit() {
  isQuitting = true;
}

void InstantiateOnDestroy::OnDestroy() {
  // The component's own flag helps only if OnApplicationQuit reached it before OnDestroy, so the
  // world's state is asked as well.
  if (isQuitting || world().quitting() || world().unloadingScene()) return;
  // Read once, so all the templates appear at the same point.
  const tl::Vector3 at = transform().position() + _offset;
  for (const tl::Template& t : _templates)
    if (const tl::GameObject* original = t.get()) tl::Instantiate(*original, at, tl::rot::identity);
}
