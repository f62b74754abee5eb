/*
 * Checks how Key and Gate work together: a layer 9 collider entering a key opens the gate it
 * refers to and uses the key up, and the gate slides its two leaves apart. The tests call
 * OnTriggerEnter directly and then run frames, because the key's removal and the slide only show
 * as frames pass. Leaves are measured in the door's local X, from -1 and 1 when closed to -3 and 3
 * when open.
 */
#include <vector>

#include "HazardFixture.h"
#include "hazards/Gate.h"
#include "hazards/Key.h"

namespace hazard_test {
namespace {

struct GateKeyTest : HazardTest {
  // A door turned a quarter round, so that its leaves' local X runs along the world's Z.
  tl::GameObject& door = world.createObject("door");
  // Members are built in declaration order, so door must stay above gate, left and right, whose
  // initializers all use it.
  Gate& gate = door.addComponent<Gate>();
  tl::Transform& left = leaf("left", -1);
  tl::Transform& right = leaf("right", 1);

  GateKeyTest() {
    door.transform().setPosition({0, 0, 20});
    door.transform().setEulerAngles({0, 90, 0});
    gate.gateParts = {left, right};
  }
  tl::Transform& leaf(const std::string& name, float x) {
    tl::GameObject& o = world.createObject(name, &door.transform());
    o.transform().setLocalPosition({x, 0, 0});
    return o.transform();
  }
  Key& key(const std::string& name) {
    tl::GameObject& o = thing(name, 16);
    o.getComponent<tl::BoxCollider>()->setTrigger(true);
    Key& k = o.addComponent<Key>();
    k._gate = gate;
    return k;
  }
  void expectLeavesAt(float l, float r) {
    EXPECT_NEAR(left.localPosition().x, l, 1e-5);
    EXPECT_NEAR(right.localPosition().x, r, 1e-5);
  }
};

TEST_F(GateKeyTest, AKeyOpensItsDoorOnceAndASecondKeyChangesNothing) {
  Key& first = key("key1");
  Key& second = key("key2");
  // These handles turn false once their key is destroyed; the plain references first and second
  // must not be used after that.
  const tl::Ref<Key> firstAlive = first, secondAlive = second;
  frames(1);
  first.OnTriggerEnter(colliderOf(thing("unit", 9)));
  EXPECT_TRUE(gate.gateOpened);
  frames(1);
  EXPECT_FALSE(firstAlive);
  frames(25);
  EXPECT_GT(left.localPosition().x, -3);  // still sliding half way through
  EXPECT_LT(left.localPosition().x, -1);
  frames(25);
  expectLeavesAt(-3, 3);
  EXPECT_NEAR(right.position().z, 17, 1e-4);  // local X of a door turned +90 is world -Z

  second.OnTriggerEnter(colliderOf(thing("unit", 9)));
  gate.OpenGate();
  frames(60);
  EXPECT_FALSE(secondAlive);
  expectLeavesAt(-3, 3);
}

TEST_F(GateKeyTest, AKeyTouchedByAnythingButTheCrowdStays) {
  Key& k = key("key");
  const tl::Ref<Key> alive = k;
  for (int layer : {13, 7, 11, 12, 0}) k.OnTriggerEnter(colliderOf(thing("other", layer)));
  frames(60);
  EXPECT_TRUE(alive);
  EXPECT_FALSE(gate.gateOpened);
  expectLeavesAt(-1, 1);
}

TEST_F(GateKeyTest, ADoorShortOfLeavesOpensWhatItHas) {
  struct Case {
    const char* what;
    std::vector<tl::Ref<tl::Transform>> parts;
    float left, right;
  };
  // Destruction takes effect as the frame runs, so after frames(1) this handle is stale while
  // still filling a slot in gateParts.
  const tl::Ref<tl::Transform> gone = leaf("gone", 0);
  tl::Destroy(gone->gameObject());
  frames(1);
  const std::vector<Case> cases = {
      {"one leaf", {left}, -3, 1},
      {"a leaf gone", {gone, right}, -1, 3},
      {"an empty entry", {{}, right}, -1, 3},
      {"no leaves", {}, -1, 1},
      {"a third leaf ignored", {left, right, left}, -3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    left.setLocalPosition({-1, 0, 0});
    right.setLocalPosition({1, 0, 0});
    // Each case needs a new gate because gateOpened stays set after an opening. The leaves remain
    // children of the fixture's door and are only put back to -1 and 1. A leaf's direction follows
    // its index, so a stale entry 0 still leaves entry 1 sliding to 3.
    Gate& g = world.createObject("door2").addComponent<Gate>();
    g.gateParts = c.parts;
    g.OpenGate();
    frames(55);
    EXPECT_TRUE(g.gateOpened);
    expectLeavesAt(c.left, c.right);
  }
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(GateKeyTest, AKeyWithoutAGateIsStillPickedUp) {
  Key& k = key("key");
  k._gate = {};
  const tl::Ref<Key> alive = k;
  k.OnTriggerEnter(colliderOf(thing("unit", 9)));
  frames(1);
  EXPECT_FALSE(alive);
  expectLeavesAt(-1, 1);
}

}  // namespace
}  // namespace hazard_test
