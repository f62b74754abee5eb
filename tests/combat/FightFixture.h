#pragma once
// A tiny world for the fight tests: figures with hit points, contacts delivered as the
// physics layer delivers them, frame stepping at exactly one physics step per frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/Combat.h"
#include "combat/UnitAnimation.h"
#include "combat/UnitHp.h"
#include "combat/UnitType.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Animator.h"

namespace fight_test {

// With a frame as long as the physics step, every frame runs exactly one physics step.
inline constexpr double kStep = 0.02;

struct FightTest : ::testing::Test {
  tl::World world;
  tl::CaptureLog log;

  FightTest() { world.setFixedDeltaTime(static_cast<float>(kStep)); }

  void frames(int n, double dt = kStep) {
    for (int i = 0; i < n; ++i) world.runFrame(dt);
  }
  // Runs frames until the world's time reaches `seconds` (frame start times).
  void runUntil(double seconds) {
    while (world.time() < seconds - 1e-6) world.runFrame(kStep);
  }
  std::vector<std::string> info() const { return log.texts(tl::LogLevel::Info); }
  int lines(const std::string& text) const { return log.count("<color=#f00>" + text + "</color>"); }

  // The scene's melee queue, made on first use.
  Combat& combat() {
    const std::vector<Combat*> found = world.findObjectsOfType<Combat>();
    return found.empty() ? world.createObject("combat").addComponent<Combat>() : *found.front();
  }

  // A figure with `hp` hit points (set at its first frame, like any UnitHp) and a collider.
  UnitHp& figure(const std::string& name, int hp, int layer = 0, tl::Vector3 position = {0, 0, 0}) {
    tl::GameObject& o = world.createObject(name);
    o.setLayer(layer);
    o.transform().setPosition(position);
    o.addComponent<tl::SphereCollider>();
    auto& unitHp = o.addComponent<UnitHp>();
    unitHp.hpCount = hp;
    return unitHp;
  }
  UnitHp& opponent(const std::string& name, int hp, UnitType::Type kind, int layer = 13) {
    UnitHp& hpOf = figure(name, hp, layer);
    hpOf.gameObject().addComponent<UnitType>().unitType = kind;
    return hpOf;
  }
  // An animation wrapper with its animator, on `o`.
  UnitAnimation& animated(tl::GameObject& o) {
    auto& animator = o.addComponent<tl::Animator>();
    auto& animation = o.addComponent<UnitAnimation>();
    animation._animator = &animator;
    return animation;
  }

  // What the physics layer hands a component when `other` collides with it.
  static tl::Collision contactWith(tl::GameObject& other) {
    return {other.getComponent<tl::Collider>(), &other, other.getComponent<tl::Rigidbody>()};
  }
};

}  // namespace fight_test
