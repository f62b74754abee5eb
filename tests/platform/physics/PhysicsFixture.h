#pragma once
// Tiny physics scenes built in code: a floor, balls and boxes, and a component that
// records the contact callbacks it receives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace tl::test {

// Logs "<callback> <other object's name>"; counts collision stays apart.
class ContactRecorder : public Component {
  TL_COMPONENT(ContactRecorder)

 public:
  std::vector<std::string> log;
  int stays = 0;
  Collision lastCollision;
  // Runs after each logged callback, for tests whose callbacks change the scene.
  std::function<void(ContactRecorder&, Collider&)> then;

  void OnTriggerEnter(Collider& other) override { note("trigger-enter", other); }
  void OnTriggerExit(Collider& other) override { note("trigger-exit", other); }
  void OnCollisionEnter(const Collision& c) override {
    lastCollision = c;
    note("collision-enter", *c.collider);
  }
  void OnCollisionStay(const Collision&) override { ++stays; }
  void OnCollisionExit(const Collision& c) override { note("collision-exit", *c.collider); }

 private:
  void note(const std::string& what, Collider& other) {
    log.push_back(what + " " + other.gameObject().name());
    if (then) then(*this, other);
  }
};

struct PhysicsScene {
  World world;

  PhysicsScene() { world.setFixedDeltaTime(0.02f); }

  // Builds inside a creation batch, so that components awake with every field set, as
  // they do when level data is loaded.
  template <class Build>
  auto built(Build&& build) {
    World::CreationBatch batch(world);
    return build();
  }

  // Frames as long as the fixed step: one physics step each.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.runFrame(world.fixedDeltaTime());
  }

  GameObject& object(const std::string& name, Vector3 position, Transform* parent = nullptr,
                     int layer = 0) {
    GameObject& o = world.createObject(name, parent);
    o.setLayer(layer);
    o.transform().setPosition(position);
    return o;
  }

  // A 40 x 1 x 40 static box whose top is at y = 0.
  BoxCollider& floor(int layer = 0) {
    auto& box = object("Floor", {0, -0.5f, 0}, nullptr, layer).addComponent<BoxCollider>();
    box.setSize({40, 1, 40});
    return box;
  }

  // A dynamic sphere of radius 0.5.
  Rigidbody& ball(const std::string& name, Vector3 position, bool gravity = true, int layer = 0) {
    World::CreationBatch batch(world);
    GameObject& o = object(name, position, nullptr, layer);
    auto& body = o.addComponent<Rigidbody>();
    body.useGravity_ = gravity;
    body.angularDrag_ = 0;
    o.addComponent<SphereCollider>();
    return body;
  }

  static ContactRecorder& recorder(GameObject& o) { return o.addComponent<ContactRecorder>(); }
};

struct PhysicsTest : ::testing::Test, PhysicsScene {};

}  // namespace tl::test
