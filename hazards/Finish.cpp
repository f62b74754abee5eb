/*
 * Turns a trigger entry by a layer-11 object into a win reported to the game manager.
 */
#include "hazards/Finish.h"

#include "core/GameManager.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

TL_DESCRIBE(Finish) {
  d.summary("the finish line: an object on layer 11 entering it wins the level");
  d.needs("GameManager", "it reads or raises the game state through it");
}

// Keeps no state: every qualifying entry wins again.
void Finish::OnTriggerEnter(tl::Collider& other) {
  if (other.gameObject().layer() != kFinishLayer) return;
  // Without a game manager instance the entry has no effect.
  if (GameManager* game = GameManager::Instance()) game->Win();
}
