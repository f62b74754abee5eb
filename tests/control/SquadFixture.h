#pragma once
// A tiny world for the squad's tests: a figure template as level data would build it (a
// body, a capsule, animation, contacts, a walker and a tinted renderer), a game manager,
// a units controller whose level data is set before it wakes, and contacts delivered as
// the physics layer delivers them. One physics step per frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "combat/UnitAnimation.h"
#include "combat/UnitEnemy.h"
#include "combat/UnitInterraction.h"
#include "control/UnitMovement.h"
#include "control/UnitsController.h"
#include "core/GameManager.h"
#include "effects/ColorChanger.h"
#include "platform/core/Log.h"
#include "platform/core/TypeDesc.h"
#include "platform/core/Value.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Animator.h"
#include "platform/ui/MeshRenderer.h"

namespace squad_test {

inline constexpr double kStep = 0.02;

// Sets a level-data field by the name level data uses for it.
template <class C>
void setField(C& component, std::string_view name, const tl::Value& value) {
  const tl::FieldDesc* field = C::staticType().field(name);
  ASSERT_NE(field, nullptr) << name;
  ASSERT_EQ(field->set(&component, value), "") << name;
}

template <class C>
tl::Value fieldValue(const C& component, std::string_view name) {
  return C::staticType().field(name)->get(&component);
}

inline tl::Value ref(const tl::Object& o) {
  return tl::RefValue{o.handle()};
}

struct SquadTest : ::testing::Test {
  tl::World world;
  tl::CaptureLog log;

  SquadTest() {
    world.setFixedDeltaTime(static_cast<float>(kStep));
    // Scattered figures stand closer than their capsules are wide.
    world.system<tl::PhysicsSystem>().setLayerCollision(9, 9, false);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.runFrame(kStep);
  }
  // Runs frames until the world's time reaches `seconds` (frame start times).
  void runUntil(double seconds) {
    while (world.time() < seconds - 1e-6) world.runFrame(kStep);
  }
  std::vector<std::string> info() const { return log.texts(tl::LogLevel::Info); }

  GameManager& game() {
    const auto found = world.findObjectsOfType<GameManager>();
    return found.empty() ? world.createObject("game").addComponent<GameManager>() : *found.front();
  }

  // The squad's figure: no gravity, upright, on the squad's layer.
  tl::GameObject& figureTemplate() {
    tl::GameObject& unit = world.createTemplate("Figure");
    unit.setLayer(UnitsController::kSquadLayer);
    auto& body = unit.addComponent<tl::Rigidbody>();
    body.useGravity_ = false;
    body.constraintList_ = {tl::RigidbodyConstraints::FreezeRotation};
    auto& capsule = unit.addComponent<tl::CapsuleCollider>();
    capsule.radius_ = 0.25f;
    capsule.center_ = {0, 1, 0};
    auto& animator = unit.addComponent<tl::Animator>();
    unit.addComponent<UnitAnimation>()._animator = &animator;
    unit.addComponent<UnitInterraction>();
    unit.addComponent<UnitMovement>();
    auto& renderer = unit.addComponent<tl::MeshRenderer>();
    auto& colors = unit.addComponent<ColorChanger>();
    setField(colors, "_renderer", ref(renderer));
    return unit;
  }

  // A controller whose level data is set before its creation runs.
  // `before` runs before the controller wakes (to subscribe to its first announcement).
  UnitsController& controller(int count, tl::GameObject* figure, bool generate = true,
                              float density = 0.1f,
                              const std::function<void(UnitsController&)>& before = {}) {
    tl::World::CreationBatch batch(world);
    auto& c = world.createObject("squad").addComponent<UnitsController>();
    if (before) before(c);
    setField(c, "generateRandom", generate);
    setField(c, "generateRandomCount", std::int64_t{count});
    setField(c, "formationDensity", static_cast<double>(density));
    setField(c, "mainUnitColor", tl::Color{1, 0, 0, 1});
    setField(c, "allyColor", tl::Color{0, 0, 1, 1});
    if (figure) setField(c, "_unitTemplate", ref(*figure));
    return c;
  }

  // A neutral figure made from the template, standing on layer 7.
  tl::GameObject& neutral(tl::GameObject& figure, bool recruitable = true,
                          tl::Vector3 at = {0, 0, 5}) {
    tl::GameObject& n = world.instantiate(figure, at, tl::rot::euler({0, 90, 0}));
    n.setLayer(UnitInterraction::kNeutralLayer);
    n.getComponent<UnitInterraction>()->isRecruited = recruitable;
    return n;
  }

  // What the physics layer hands a component when `other` collides with it.
  static tl::Collision contactWith(tl::GameObject& other) {
    return {other.getComponent<tl::Collider>(), &other, other.getComponent<tl::Rigidbody>()};
  }
  static void touch(tl::GameObject& figure, tl::GameObject& other) {
    figure.getComponent<UnitInterraction>()->OnCollisionEnter(contactWith(other));
  }
};

}  // namespace squad_test
