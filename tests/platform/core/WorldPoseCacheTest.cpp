// Transform keeps its world pose between changes: whatever changes above an object (a
// move, a turn, a scale, a new parent), the next look at its world pose sees the change.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CoreFixture.h"

namespace tl::test {
namespace {

// The world pose worked out from the local poses alone, as no cache can hold it.
Quaternion rotationFromLocals(const Transform& t) {
  return t.parent() ? rotationFromLocals(*t.parent()) * t.localRotation() : t.localRotation();
}
Vector3 scaleFromLocals(const Transform& t) {
  return t.parent() ? scaleFromLocals(*t.parent()) * t.localScale() : t.localScale();
}

void expectCurrent(const Transform& t) {
  SCOPED_TRACE(t.gameObject().name());
  const Vector3 position =
      t.parent() ? t.parent()->transformPoint(t.localPosition()) : t.localPosition();
  EXPECT_EQ(t.position(), position);
  EXPECT_NEAR(rot::angle(t.rotation(), rotationFromLocals(t)), 0, 1e-3);
  EXPECT_EQ(t.lossyScale(), scaleFromLocals(t));
}

TEST(WorldPoseCache, EveryChangeAboveAnObjectReachesItsWorldPose) {
  CoreTest t;
  Transform& a = t.world.createObject("a").transform();
  Transform& b = t.world.createObject("b", &a).transform();
  Transform& c = t.world.createObject("c", &b).transform();
  Transform& d = t.world.createObject("d", &c).transform();
  Transform& other = t.world.createObject("other").transform();
  b.setLocalPosition({1, 2, 3});
  c.setLocalEulerAngles({0, 90, 0});
  d.setLocalPosition({0, 0, 2});
  other.setPosition({-5, 1, 0});
  other.setEulerAngles({0, 0, 45});

  // Each change moves things on from where they are, so that doing it again changes again.
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"root moved", [&] { a.setLocalPosition(a.localPosition() + Vector3(4, 0, -1)); }},
      {"root turned",
       [&] {
         a.rotate({30, 10, 0});
       }},
      {"root scaled", [&] { a.setLocalScale(a.localScale() * 2.0f); }},
      {"middle moved", [&] { b.setPosition(b.position() + Vector3(0, 5, 0)); }},
      {"middle turned",
       [&] {
         b.setRotation(rot::euler({0, -45, 20}) * b.rotation());
       }},
      {"middle scaled", [&] { b.setLocalScale(b.localScale() * Vector3(1, 0.5f, 1)); }},
      {"hung elsewhere, world pose kept", [&] { c.setParent(&other); }},
      {"hung elsewhere, local pose kept", [&] { c.setParent(&b, false); }},
      {"taken out of the hierarchy", [&] { c.setParent(nullptr, false); }},
      {"hung back", [&] { c.setParent(&b); }},
  };
  // Looked at before each change, so that stale values would be kept: everything, or the
  // bottom object's position alone after a change at the top (nothing between was asked
  // since).
  for (bool bottomOnly : {false, true}) {
    for (const auto& [what, change] : changes) {
      SCOPED_TRACE(what + (bottomOnly ? ", bottom looked at" : ", all looked at"));
      if (bottomOnly) {
        a.setLocalPosition(a.localPosition() + Vector3(0, 0, 1));
        d.position();
      } else {
        for (const Transform* x : {&d, &c, &b}) x->position(), x->rotation(), x->lossyScale();
      }
      change();
      for (const Transform* x : {&d, &c, &b}) expectCurrent(*x);
    }
  }
}

}  // namespace
}  // namespace tl::test
