// Reparenting: the world pose survives any move through the hierarchy, and a parent that
// would close a loop is refused.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/core/Log.h"

namespace tl::test {
namespace {

// Float holds a position about 100 units out to a few 1e-5.
void expectSamePose(const Transform& t, Vector3 position, Quaternion rotation, Vector3 scale) {
  EXPECT_NEAR(vec::distance(t.position(), position), 0, 5e-5);
  EXPECT_NEAR(rot::angle(t.rotation(), rotation), 0, 0.01);
  EXPECT_NEAR(vec::distance(t.lossyScale(), scale), 0, 1e-5);
}

TEST(Reparent, TheWorldPoseStaysWhereverTheObjectIsHung) {
  CoreTest t;
  // Parents: moved, turned on every axis, uniformly scaled, and nested under each other.
  Transform& a = t.world.createObject("a").transform();
  a.setPosition({3, -2, 7});
  a.setEulerAngles({30, 45, 60});
  a.setLocalScale({2, 2, 2});
  Transform& b = t.world.createObject("b", &a).transform();
  b.setLocalPosition({-1, 4, 0.5f});
  b.setLocalEulerAngles({0, 170, -20});
  b.setLocalScale({0.5f, 0.5f, 0.5f});
  Transform& c = t.world.createObject("c").transform();
  c.setPosition({100, 0, -50});
  c.setEulerAngles({0, -90, 0});

  Transform& o = t.world.createObject("o").transform();
  o.setPosition({1.5f, 2, -3});
  o.setEulerAngles({10, 200, 5});
  o.setLocalScale({1, 2, 3});
  const Vector3 position = o.position(), scale = o.lossyScale();
  const Quaternion rotation = o.rotation();
  for (Transform* parent : {&a, &b, &c, &b, static_cast<Transform*>(nullptr), &a}) {
    SCOPED_TRACE(parent ? parent->gameObject().name() : "root");
    EXPECT_TRUE(o.setParent(parent));
    EXPECT_EQ(o.parent(), parent);
    expectSamePose(o, position, rotation, scale);
  }
  // Moving it back and forth does not add up error.
  for (int i = 0; i < 300; ++i)
    for (Transform* parent : {&c, &b, static_cast<Transform*>(nullptr), &a}) o.setParent(parent);
  expectSamePose(o, position, rotation, scale);

  // Keeping the local pose instead moves the object with its new parent.
  const Vector3 local = o.localPosition();
  EXPECT_TRUE(o.setParent(&c, false));
  EXPECT_EQ(o.localPosition(), local);
  EXPECT_NEAR(vec::distance(o.position(), c.transformPoint(local)), 0, 1e-4);
}

TEST(Reparent, AnObjectCannotHangUnderItselfOrItsDescendants) {
  CoreTest t;
  CaptureLog log;
  Transform& top = t.world.createObject("top").transform();
  Transform& o = t.world.createObject("world", &top).transform();
  o.setLocalPosition({1, 2, 3});
  Transform& child = t.world.createObject("track", &o).transform();
  Transform& grandchild = t.world.createObject("block", &child).transform();
  Transform& sibling = t.world.createObject("sibling", &child).transform();

  for (Transform* refused : {&o, &child, &grandchild}) {
    SCOPED_TRACE(refused->gameObject().name());
    const std::uint64_t version = o.version();
    EXPECT_FALSE(o.setParent(refused));
    EXPECT_EQ(o.parent(), &top);
    EXPECT_EQ(o.localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(o.version(), version);
    ASSERT_EQ(top.childCount(), 1);
    EXPECT_EQ(child.parent(), &o);
    EXPECT_EQ(grandchild.parent(), &child);
  }
  EXPECT_EQ(child.children(), (std::vector<Transform*>{&grandchild, &sibling}));
  const auto errors = log.texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[1],
            "Transform.SetParent: \"world\" cannot be put under \"track\", which is itself or one "
            "of its descendants; its parent stays as it was.");

  // Hanging it under an unrelated object, or a descendant under another, still works.
  EXPECT_TRUE(grandchild.setParent(&sibling));
  EXPECT_TRUE(o.setParent(nullptr));
  EXPECT_EQ(log.texts(LogLevel::Error).size(), 3u);
}

}  // namespace
}  // namespace tl::test
