#pragma once
// A tiny world for the trigger tests: frames at one physics step each, a game manager, and
// contacts delivered as the physics layer delivers them.
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace hazard_test {

inline const std::string kWinLine = "<color=#f00>> GAME MANAGER --> WIN </color>";

struct HazardTest : ::testing::Test {
  tl::World world;
  tl::CaptureLog log;
  GameManager& game = world.createObject("game").addComponent<GameManager>();

  HazardTest() { world.setFixedDeltaTime(0.02f); }

  void frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) world.runFrame(dt);
  }
  int wins() const { return log.count(kWinLine); }

  // An object on `layer` with a box collider.
  tl::GameObject& thing(const std::string& name, int layer, tl::Vector3 at = {0, 0, 0}) {
    tl::GameObject& o = world.createObject(name);
    o.setLayer(layer);
    o.transform().setPosition(at);
    o.addComponent<tl::BoxCollider>();
    return o;
  }
  static tl::Collision contactWith(tl::GameObject& other) {
    return {other.getComponent<tl::Collider>(), &other, other.getComponent<tl::Rigidbody>()};
  }
  static tl::Collider& colliderOf(tl::GameObject& other) {
    return *other.getComponent<tl::Collider>();
  }
};

}  // namespace hazard_test
