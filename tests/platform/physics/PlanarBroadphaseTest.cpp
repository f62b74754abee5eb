// The broadphase that files planar proxies apart: they are never tested against each other,
// yet meet everything else wherever and whenever it is made or moved, are found by ray and
// box queries, and leave no pair behind when they go.
#include "platform/physics/internal/PlanarBroadphase.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace tl {
namespace {

constexpr int kPlanarBit = 8;

bool planarMask(const btBroadphaseProxy* p) {
  return p->m_collisionFilterMask & kPlanarBit;
}

// Refuses planar pairs, as the physics world's filter does, and counts how often it is
// asked about one: the broadphase should never have to ask.
struct CountingFilter : btOverlapFilterCallback {
  mutable int planarPairsAsked = 0;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (planarMask(a) && planarMask(b)) {
      ++planarPairsAsked;
      return false;
    }
    return true;
  }
};

struct Collected : btBroadphaseAabbCallback {
  std::set<const btCollisionObject*> objects;
  bool process(const btBroadphaseProxy* proxy) override {
    objects.insert(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// A collision world of spheres and boxes on a plane, some planar, moved at random.
struct Scene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btCollisionWorld> world;
  CountingFilter filter;
  btSphereShape unitShape{0.3f};
  btBoxShape boxShape{btVector3(0.6f, 0.5f, 0.4f)};
  btBoxShape floorShape{btVector3(20, 0.5f, 20)};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::mt19937 random{7};

  explicit Scene(bool planarTree) {
    if (planarTree)
      broadphase = std::make_unique<PlanarBroadphase>(kPlanarBit);
    else
      broadphase = std::make_unique<btDbvtBroadphase>();
    world = std::make_unique<btCollisionWorld>(&dispatcher, broadphase.get(), &config);
    world->getPairCache()->setOverlapFilterCallback(&filter);
  }
  ~Scene() {
    for (auto& o : objects) world->removeCollisionObject(o.get());
  }

  float coordinate() { return std::uniform_real_distribution<float>(-3, 3)(random); }

  btCollisionObject& add(btCollisionShape& shape, bool planar, btVector3 at) {
    auto& o = *objects.emplace_back(std::make_unique<btCollisionObject>());
    o.setCollisionShape(&shape);
    o.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world->addCollisionObject(&o, 1, planar ? kPlanarBit | 1 : 1);
    return o;
  }
  btCollisionObject& addUnit() { return add(unitShape, true, {coordinate(), 0.3f, coordinate()}); }
  btCollisionObject& addBox() { return add(boxShape, false, {coordinate(), 0.5f, coordinate()}); }

  void remove(btCollisionObject* o) {
    world->removeCollisionObject(o);
    std::erase_if(objects, [o](const auto& p) { return p.get() == o; });
  }

  // Moves a share of the objects (a few of them far: a teleport), then pairs.
  void step(int share) {
    for (auto& o : objects) {
      if (o->getCollisionShape() == &floorShape || int(random() % 100) >= share) continue;
      btVector3 at = o->getWorldTransform().getOrigin();
      const float reach = random() % 10 == 0 ? 3.0f : 0.2f;
      at += btVector3(reach * coordinate() / 3, 0, reach * coordinate() / 3);
      at.setX(std::clamp(at.x(), btScalar(-3), btScalar(3)));
      at.setZ(std::clamp(at.z(), btScalar(-3), btScalar(3)));
      o->getWorldTransform().setOrigin(at);
    }
    world->performDiscreteCollisionDetection();
  }

  btBroadphasePair* pair(btCollisionObject* a, btCollisionObject* b) {
    return world->getPairCache()->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle());
  }

  // Every two objects whose bounds meet and which may pair are paired; no two planar ones.
  void expectPairs(const char* when) {
    for (size_t i = 0; i < objects.size(); ++i) {
      for (size_t j = i + 1; j < objects.size(); ++j) {
        btCollisionObject* a = objects[i].get();
        btCollisionObject* b = objects[j].get();
        const bool bothPlanar =
            planarMask(a->getBroadphaseHandle()) && planarMask(b->getBroadphaseHandle());
        btVector3 minA, maxA, minB, maxB;
        a->getCollisionShape()->getAabb(a->getWorldTransform(), minA, maxA);
        b->getCollisionShape()->getAabb(b->getWorldTransform(), minB, maxB);
        if (bothPlanar) {
          EXPECT_EQ(pair(a, b), nullptr) << when << ": planar pair " << i << "-" << j;
        } else if (TestAabbAgainstAabb2(minA, maxA, minB, maxB)) {
          EXPECT_NE(pair(a, b), nullptr) << when << ": missing pair " << i << "-" << j;
        }
      }
    }
    for (int i = 0; i < world->getPairCache()->getNumOverlappingPairs(); ++i) {
      const btBroadphasePair& p = world->getPairCache()->getOverlappingPairArray()[i];
      auto live = [&](const btBroadphaseProxy* proxy) {
        return std::any_of(objects.begin(), objects.end(),
                           [&](const auto& o) { return o->getBroadphaseHandle() == proxy; });
      };
      EXPECT_TRUE(live(p.m_pProxy0) && live(p.m_pProxy1)) << when << ": pair of a removed object";
    }
  }

  // Ray and box queries reach every object, planar or not, that they should.
  void expectQueriesFindAll(const char* when) {
    for (auto& o : objects) {
      if (o->getCollisionShape() == &floorShape) continue;
      const btVector3 at = o->getWorldTransform().getOrigin();
      btCollisionWorld::AllHitsRayResultCallback ray(at + btVector3(0, 5, 0),
                                                     at - btVector3(0, 0.1f, 0));
      world->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
      EXPECT_LT(ray.m_collisionObjects.findLinearSearch(o.get()), ray.m_collisionObjects.size())
          << when << ": ray missed an object";
      Collected box;
      world->getBroadphase()->aabbTest(at - btVector3(0.01f, 0.01f, 0.01f),
                                       at + btVector3(0.01f, 0.01f, 0.01f), box);
      EXPECT_TRUE(box.objects.count(o.get())) << when << ": box query missed an object";
    }
  }
};

TEST(PlanarBroadphaseTest, PlanarProxiesPairWithAllElseWhicheverComesFirstAndNeverMeetEachOther) {
  Scene scene(true);
  // Boxes and the floor before the first units and after them; then everything moves,
  // some objects are removed and others made, planar and not, while the rest move on.
  scene.add(scene.floorShape, false, {0, -0.5f, 0});
  for (int i = 0; i < 6; ++i) scene.addBox();
  for (int i = 0; i < 60; ++i) scene.addUnit();
  for (int i = 0; i < 6; ++i) scene.addBox();
  scene.world->performDiscreteCollisionDetection();
  scene.expectPairs("made");
  scene.expectQueriesFindAll("made");
  for (int step = 0; step < 40; ++step) {
    scene.step(step < 20 ? 100 : 30);
    if (step % 8 == 4) {
      scene.remove(scene.objects[size_t(step)].get());  // a unit or a box
      scene.remove(scene.objects.back().get());         // the newest
      scene.addUnit();
      scene.addBox();
    }
    scene.expectPairs("moved");
  }
  scene.expectQueriesFindAll("moved");
  EXPECT_EQ(scene.filter.planarPairsAsked, 0);
  const auto units = std::count_if(scene.objects.begin(), scene.objects.end(), [](const auto& o) {
    return planarMask(o->getBroadphaseHandle());
  });
  EXPECT_GT(units, 50);
  EXPECT_EQ(static_cast<PlanarBroadphase&>(*scene.broadphase).planarProxies(), units);

  // Bullet's own broadphase, given the same, asks about planar pairs all the time.
  Scene bullet(false);
  bullet.add(bullet.floorShape, false, {0, -0.5f, 0});
  for (int i = 0; i < 60; ++i) bullet.addUnit();
  bullet.step(100);
  EXPECT_GT(bullet.filter.planarPairsAsked, 60);
}

// Many boxes moving in a step make the planar set worth a tree; few make it a flat scan
// again. Either way pairs, and queries made right after units are teleported, are exact.
TEST(PlanarBroadphaseTest, PairsAndQueriesStayExactAsTheCrowdSwitchesBetweenScanAndTree) {
  Scene scene(true);
  scene.add(scene.floorShape, false, {0, -0.5f, 0});
  for (int i = 0; i < 60; ++i) scene.addUnit();
  for (int i = 0; i < 40; ++i) scene.addBox();
  for (int step = 0; step < 24; ++step) {
    scene.step(step % 8 < 4 ? 100 : 5);
    scene.expectPairs("moved");
    for (int k = 0; k < 3; ++k) {
      btCollisionObject& unit = *scene.objects[size_t(1 + (step * 7 + k * 13) % 60)];
      const btVector3 at(scene.coordinate(), 0.3f, scene.coordinate());
      unit.getWorldTransform().setOrigin(at);
      scene.world->updateSingleAabb(&unit);
      Collected box;
      scene.world->getBroadphase()->aabbTest(at - btVector3(0.01f, 0.01f, 0.01f),
                                             at + btVector3(0.01f, 0.01f, 0.01f), box);
      EXPECT_TRUE(box.objects.count(&unit)) << "box query missed a teleported unit, step " << step;
      btCollisionWorld::AllHitsRayResultCallback ray(at + btVector3(0, 5, 0),
                                                     at - btVector3(0, 0.1f, 0));
      scene.world->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
      EXPECT_LT(ray.m_collisionObjects.findLinearSearch(&unit), ray.m_collisionObjects.size())
          << "ray missed a teleported unit, step " << step;
    }
    // A box dropped into the crowd meets the units around it at once.
    btCollisionObject& box = *scene.objects[size_t(61 + step % 40)];
    box.getWorldTransform().setOrigin(btVector3(scene.coordinate(), 0.5f, scene.coordinate()));
    scene.world->updateSingleAabb(&box);
    scene.expectPairs("box moved into the crowd");
  }
  scene.expectQueriesFindAll("moved");
  EXPECT_EQ(scene.filter.planarPairsAsked, 0);
}

TEST(PlanarBroadphaseTest, AWorldWithoutPlanarProxiesPairsExactlyAsBulletDoes) {
  Scene planar(true), bullet(false);
  for (Scene* s : {&planar, &bullet}) {
    s->add(s->floorShape, false, {0, -0.5f, 0});
    for (int i = 0; i < 40; ++i) s->addBox();
    for (int step = 0; step < 30; ++step) s->step(50);
  }
  const btBroadphasePairArray& a = planar.world->getPairCache()->getOverlappingPairArray();
  const btBroadphasePairArray& b = bullet.world->getPairCache()->getOverlappingPairArray();
  ASSERT_EQ(a.size(), b.size());
  auto index = [](const Scene& s, const btBroadphaseProxy* p) {
    for (size_t i = 0; i < s.objects.size(); ++i)
      if (s.objects[i]->getBroadphaseHandle() == p) return int(i);
    return -1;
  };
  for (int i = 0; i < a.size(); ++i) {
    EXPECT_EQ(index(planar, a[i].m_pProxy0), index(bullet, b[i].m_pProxy0)) << i;
    EXPECT_EQ(index(planar, a[i].m_pProxy1), index(bullet, b[i].m_pProxy1)) << i;
  }
}

}  // namespace
}  // namespace tl
