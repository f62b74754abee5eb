// Reloading a scene again and again: the physics world gives back everything the unloaded
// scene's bodies and shapes held, so its own counts come back to where they were.
#include <fmt/format.h>

#include <string>

#include "tests/platform/physics/PhysicsFixture.h"

namespace tl::test {
namespace {

// Every count the system and its backend keep, in one line that a failure shows whole.
std::string counts(const PhysicsSystem::Stats& s) {
  const PhysicsWorld::Stats& b = s.backend;
  return fmt::format(
      "entries {}+{}, index slots {}, bodies {}, shapes {}, slots {}+{}, objects {}, pairs {}, "
      "manifolds {}, touching {}, pending {}",
      s.bodyEntries, s.colliderEntries, s.indexSlots, b.bodies, b.shapes, b.bodySlots, b.shapeSlots,
      b.collisionObjects, b.overlappingPairs, b.manifolds, b.touchingPairs, b.pending);
}

// A floor, a pile of balls with a trigger among them, a compound body, a kinematic mover
// and a body that is disabled: every kind of record the world keeps.
void buildLevel(PhysicsScene& s) {
  s.floor();
  for (int i = 0; i < 8; ++i) s.ball("Ball" + std::to_string(i), {i * 0.9f - 3.6f, 0.5f, 0});
  s.object("Zone", {0, 0.5f, 0}).addComponent<BoxCollider>().setTrigger(true);
  GameObject& cart = s.object("Cart", {0, 2, 3});
  cart.addComponent<Rigidbody>();
  cart.addComponent<BoxCollider>();
  s.object("Wheel", {0.6f, 1.6f, 3}, &cart.transform()).addComponent<SphereCollider>();
  GameObject& mover = s.object("Mover", {2, 0.5f, -2});
  mover.addComponent<Rigidbody>().setKinematic(true);
  mover.addComponent<SphereCollider>();
  s.ball("Off", {-3, 3, -3}).setEnabled(false);
}

TEST_F(PhysicsTest, ReloadingASceneLeavesThePhysicsWorldAsTheFirstLoadLeftIt) {
  // One object with a collider is kept across loads, so the world is never empty.
  GameObject& kept = object("Kept", {10, 0.5f, 10});
  kept.addComponent<BoxCollider>();
  world.dontDestroyOnLoad(kept);
  world.setScenes({{"level", [this](World&) { buildLevel(*this); }}});
  PhysicsSystem& physics = world.system<PhysicsSystem>();

  auto playALoad = [&] {
    world.loadSceneNow(0);
    frames(12);  // a quarter of a second at 50 fps
  };
  playALoad();
  playALoad();
  const PhysicsSystem::Stats settled = physics.stats();
  EXPECT_EQ(settled.backend.bodies, 11u) << counts(settled);
  for (int i = 0; i < 300; ++i) playALoad();
  EXPECT_EQ(counts(physics.stats()), counts(settled));
}

}  // namespace
}  // namespace tl::test
