#pragma once
// A tiny scene for the crowd's tests: a game manager, a unit template with a real physics
// body (no gravity, height and rotation held by constraints), and a formation whose
// level data is filled in before it wakes, as the loader does.
#include <gtest/gtest.h>
#include "tests/crowd/CrowdUnit.h"

#include <functional>
#include <string>

#include "combat/UnitAnimation.h"
#include "combat/UnitHp.h"
#include "core/GameManager.h"
#include "crowd/UnitFormation.h"
#include "crowd/UnitLevel.h"
#include "crowd/UnitLevelList.h"
#include "crowd/UnitMerge.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Animator.h"

namespace crowd_test {

constexpr int kUnitLayer = 9;
constexpr int kEnemyLayer = 10;

struct CrowdTest : ::testing::Test {
  tl::World world;
  tl::CaptureLog log;
  GameManager* manager = nullptr;
  int loses = 0;

  CrowdTest() {
    world.setFixedDeltaTime(0.02f);
    manager = &world.createObject("GameManager").addComponent<GameManager>();
    manager->OnLose.subscribe([this] { ++loses; });
  }

  // Frames as long as the physics step, so that every frame runs exactly one step.
  void frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) world.runFrame(dt);
  }

  tl::GameObject& unitTemplate(int level = 0, int hp = 1, const std::string& name = "Unit") {
    return makeUnitTemplate(world, level, hp, name);
  }

  // The formation's fields are set by `setup` before its OnEnable, as level data would be.
  UnitFormation& formation(const std::function<void(UnitFormation&)>& setup = {},
                           tl::Vector3 at = {0, 0, 0}) {
    tl::World::CreationBatch batch(world);
    tl::GameObject& object = world.createObject("UnitFormation");
    object.transform().setPosition(at);
    auto& crowd = object.addComponent<UnitFormation>();
    crowd._detectionRadiusDividion = 1;
    crowd._merging = false;
    if (setup) setup(crowd);
    return crowd;
  }

  // A unit of the template at a world position, listed in the crowd.
  tl::Rigidbody& addUnit(UnitFormation& crowd, const tl::GameObject& original, tl::Vector3 at) {
    tl::GameObject& unit =
        tl::Instantiate(original, at, tl::Quaternion{1, 0, 0, 0}, &crowd.transform());
    tl::Rigidbody* body = unit.getComponent<tl::Rigidbody>();
    crowd.units.emplace_back(body);
    return *body;
  }

  // `count` units on a grid around the formation's position.
  void addUnits(UnitFormation& crowd, const tl::GameObject& original, int count,
                float spacing = 0.6f) {
    const tl::Vector3 centre = crowd.transform().position();
    for (int i = 0; i < count; ++i) {
      const float x = static_cast<float>(i % 4) - 1.5f;
      const float z = static_cast<float>(i / 4) - 1.5f;
      addUnit(crowd, original, centre + tl::Vector3{x * spacing, 0, z * spacing});
    }
  }

  // A static box on the enemy layer, found by the crowd's detection.
  tl::BoxCollider& enemyBox(tl::Vector3 at, const std::string& name = "Enemy") {
    tl::GameObject& enemy = world.createObject(name);
    enemy.setLayer(kEnemyLayer);
    enemy.transform().setPosition(at);
    return enemy.addComponent<tl::BoxCollider>();
  }

  // Counts units of each level among the crowd's live entries.
  int countLevel(const UnitFormation& crowd, int level) const {
    int n = 0;
    for (const auto& unit : crowd.units)
      if (const tl::Rigidbody* body = unit.get())
        if (const UnitLevel* l = body->getComponent<UnitLevel>(); l && l->levelIndex == level) ++n;
    return n;
  }
};

}  // namespace crowd_test
