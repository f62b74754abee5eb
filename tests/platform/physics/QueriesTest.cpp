// Overlap queries and world settings through the Physics:: calls.
#include "tests/platform/physics/PhysicsFixture.h"

namespace tl::test {
namespace {

// Each collider() call makes a new object with no parent and no Rigidbody, so the queries here run
// against static colliders.
struct QueriesTest : PhysicsTest {
  template <class C>
  C& collider(const std::string& name, Vector3 at, int layer) {
    return object(name, at, nullptr, layer).addComponent<C>();
  }
};

TEST_F(QueriesTest, OverlapsRespectTheMaskAndTheShape) {
  auto& a = collider<SphereCollider>("A", {0, 0, 0}, 1);
  auto& b = collider<BoxCollider>("B", {2, 0, 0}, 2);
  auto& c = collider<CapsuleCollider>("C", {0, 0, 2}, 1);
  // A trigger stays in the results: C is expected in the lists below like the solid shapes.
  c.setTrigger(true);
  collider<SphereCollider>("Far", {10, 0, 0}, 1);
  // Shares A's place and layer, so its absence from the lists can only come from being disabled.
  collider<SphereCollider>("Off", {0, 0, 0}, 1).setEnabled(false);
  using List = std::vector<Collider*>;

  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.2f), (List{&a, &b, &c}));
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.2f, LayerMask{1u << 1}), (List{&a, &c}));
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.2f, LayerMask{1u << 2}), (List{&b}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 2.2f, LayerMask{1u << 3}).empty());
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.4f), (List{&a}));  // B's face is at 1.5

  // A thin box along z between A and B touches neither; turned along x it touches both.
  const Vector3 half{0.3f, 0.3f, 3};
  EXPECT_TRUE(Physics::OverlapBox({1, 0, 0}, half).empty());
  // Unturned, the box spans x 0.7 to 1.3 and stops short of B's face at 1.5. A quarter turn about
  // y swaps the 0.3 and 3 half sizes, so it spans x -2 to 4.
  EXPECT_EQ(Physics::OverlapBox({1, 0, 0}, half, rot::euler({0, 90, 0})), (List{&a, &b}));
}

TEST_F(QueriesTest, ResultsComeInTheCollidersCreationOrder) {
  GameObject& late = object("Late", {0, 0, 0});
  late.setActive(false);
  auto& first = late.addComponent<SphereCollider>();  // its shape is made on activation
  auto& second = collider<SphereCollider>("Second", {0, 0, 0}, 0);
  late.setActive(true);
  // Second got its shape before First did, yet First leads: the order follows the components, not
  // their shapes.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1), (std::vector<Collider*>{&first, &second}));

  // Destroyed this frame: no longer found.
  Destroy(first);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1), std::vector<Collider*>{&second});
}

TEST_F(QueriesTest, QueriesSeeMovesAfterTheStepOrASync) {
  auto& box = collider<BoxCollider>("Box", {0, 0, 0}, 0);
  box.transform().setPosition({5, 0, 0});
  // No frame has run since the move, so the query still answers from the old pose.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f), std::vector<Collider*>{&box});
  Physics::SyncTransforms();
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty());
  EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, 0.1f), std::vector<Collider*>{&box});
}

TEST_F(QueriesTest, GravityIsAWorldSetting) {
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
  Physics::setGravity({0, 0, -10});
  Rigidbody& body = ball("Ball", {0, 0, 0});
  frames(10);
  // Ten steps of 0.02 s at -10 give -2. The y speed stays exactly 0 because the new gravity
  // replaces the default one.
  EXPECT_NEAR(body.velocity().z, -10 * 10 * 0.02f, 1e-4f);
  EXPECT_EQ(body.velocity().y, 0);
}

}  // namespace
}  // namespace tl::test
