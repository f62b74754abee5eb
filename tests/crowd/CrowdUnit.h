#pragma once
// The player's unit as the crowd tests and the crowd benchmark build it: an upright capsule
// body on the units' layer with hit points, animation and a level.
#include <string>

#include "combat/UnitAnimation.h"
#include "combat/UnitHp.h"
#include "crowd/UnitLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Animator.h"

inline tl::GameObject& makeUnitTemplate(tl::World& world, int level = 0, int hp = 1,
                                        const std::string& name = "Unit") {
  tl::GameObject& unit = world.createTemplate(name);
  unit.setLayer(9);
  auto& body = unit.addComponent<tl::Rigidbody>();
  body.useGravity_ = false;
  body.constraintList_ = {tl::RigidbodyConstraints::FreezePositionY,
                          tl::RigidbodyConstraints::FreezeRotation};
  auto& capsule = unit.addComponent<tl::CapsuleCollider>();
  capsule.radius_ = 0.25f;
  capsule.height_ = 1;
  capsule.center_ = {0, 0.5f, 0};
  unit.addComponent<UnitHp>().hpCount = hp;
  auto& animator = unit.addComponent<tl::Animator>();
  unit.addComponent<UnitAnimation>()._animator = &animator;
  unit.addComponent<UnitLevel>().levelIndex = level;
  return unit;
}
