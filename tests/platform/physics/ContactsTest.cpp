// Contact callbacks at the component level: trigger and collision enter and exit, compound
// bodies, ignored layer pairs, and what happens when callbacks change the scene.
#include "tests/platform/physics/PhysicsFixture.h"

namespace tl::test {
namespace {

using Log = std::vector<std::string>;

// Listens to collision enters only.
class EnterCounter : public Component {
  TL_COMPONENT(EnterCounter)

 public:
  int enters = 0;
  void OnCollisionEnter(const Collision&) override { ++enters; }
};
TL_DESCRIBE(EnterCounter) {}

struct ContactsTest : PhysicsTest {
  // A static trigger across the z axis at z = 5.
  ContactRecorder& gate(const std::string& name = "Gate") {
    // setSize takes full extents, so the box fills z = 4.75 to 5.25. A ball of radius 0.5 overlaps
    // it while its centre is between about 4.25 and 5.75.
    GameObject& o = object(name, {0, 0, 5});
    auto& box = o.addComponent<BoxCollider>();
    box.setSize({4, 2, 0.5f});
    box.setTrigger(true);
    return recorder(o);
  }
  // A ball without gravity heading along +z at 5 m/s: through z = 5 in about a second.
  Rigidbody& runner(const std::string& name = "Ball") {
    Rigidbody& body = ball(name, {0, 0, 0}, /*gravity=*/false);
    body.setVelocity({0, 0, 5});
    return body;
  }
};

TEST_F(ContactsTest, TriggerEnterAndExitFireOncePerEntryAndExit) {
  ContactRecorder& g = gate();
  ContactRecorder& r = recorder(runner().gameObject());
  // 150 frames of 0.02 s are 3 s, enough to carry the ball to z = 15, far past the gate.
  frames(150);
  EXPECT_EQ(g.log, (Log{"trigger-enter Ball", "trigger-exit Ball"}));
  EXPECT_EQ(r.log, (Log{"trigger-enter Gate", "trigger-exit Gate"}));
}

TEST_F(ContactsTest, CompoundTriggersReportEachPartToItsObjectAndToTheBody) {
  GameObject& post = object("Post", {0, 0, 5});
  post.addComponent<BoxCollider>().setSize({4, 2, 0.5f});
  ContactRecorder& p = recorder(post);
  GameObject& carrierObject = object("Carrier", {0, 0, 0});
  Rigidbody& carrier = carrierObject.addComponent<Rigidbody>();
  carrier.setUseGravity(false);
  ContactRecorder& c = recorder(carrierObject);
  std::vector<ContactRecorder*> parts;
  // The parts have no Rigidbody of their own and sit side by side at the same z, so both meet the
  // post in the same step. Each event should reach the part's own recorder and the carrier's,
  // which therefore logs everything twice.
  for (float x : {-0.5f, 0.5f}) {
    GameObject& part = object(x < 0 ? "PartA" : "PartB", {x, 0, 0}, &carrier.transform());
    auto& sphere = part.addComponent<SphereCollider>();
    sphere.setRadius(0.3f);
    sphere.setTrigger(true);
    parts.push_back(&recorder(part));
  }
  carrier.setVelocity({0, 0, 5});
  frames(150);
  EXPECT_GT(carrier.transform().position().z, 6);  // triggers push nothing
  for (ContactRecorder* part : parts)
    EXPECT_EQ(part->log, (Log{"trigger-enter Post", "trigger-exit Post"}));
  EXPECT_EQ(c.log, (Log{"trigger-enter Post", "trigger-enter Post", "trigger-exit Post",
                        "trigger-exit Post"}));
  // The post logs the part's name, not the carrier's, since the recorder names the object that
  // holds the collider.
  EXPECT_EQ(p.log, (Log{"trigger-enter PartA", "trigger-enter PartB", "trigger-exit PartA",
                        "trigger-exit PartB"}));
}

TEST_F(ContactsTest, CollisionEnterFiresOncePerTouch) {
  BoxCollider& ground = floor();
  ContactRecorder& f = recorder(ground.gameObject());
  Rigidbody& body = ball("Ball", {0, 2, 0});
  ContactRecorder& b = recorder(body.gameObject());
  frames(100);
  EXPECT_EQ(b.log, (Log{"collision-enter Floor"}));
  EXPECT_EQ(f.log, (Log{"collision-enter Ball"}));
  EXPECT_GT(b.stays, 10);
  EXPECT_EQ(b.lastCollision.collider, &ground);
  EXPECT_EQ(b.lastCollision.gameObject, &ground.gameObject());
  // The floor has only a collider, so the ball sees a null rigidbody; the floor in turn sees the
  // ball's.
  EXPECT_EQ(b.lastCollision.rigidbody, nullptr);
  EXPECT_EQ(f.lastCollision.rigidbody, &body);

  body.transform().setPosition({0, 2, 0});
  frames(100);
  EXPECT_EQ(b.log, (Log{"collision-enter Floor", "collision-exit Floor", "collision-enter Floor"}));
}

TEST_F(ContactsTest, KinematicBodiesTriggerButDoNotCollideWithStatics) {
  ContactRecorder& g = gate();
  GameObject& wall = object("Wall", {0, 0, 8});
  wall.addComponent<BoxCollider>().setSize({4, 2, 0.5f});
  ContactRecorder& w = recorder(wall);
  Rigidbody& mover = ball("Mover", {0, 0, 0});
  mover.setKinematic(true);
  for (int i = 0; i < 120; ++i) {
    // Each target is built on the position the last step reached, so one frame must run between
    // calls: 120 moves of 0.1 end at z = 12, through the gate at 5 and the wall at 8.
    mover.MovePosition(mover.position() + Vector3{0, 0, 0.1f});
    frames(1);
  }
  EXPECT_NEAR(mover.transform().position().z, 12, 1e-3f);
  EXPECT_EQ(g.log, (Log{"trigger-enter Mover", "trigger-exit Mover"}));
  EXPECT_TRUE(w.log.empty());
}

TEST_F(ContactsTest, IgnoredLayerPairsPassThroughEachOther) {
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
  // Floor on 8, Ghost on 9 and Solid on 0: only the 8/9 pair is ignored, so Solid alone lands, its
  // centre resting one radius above y = 0.
  ContactRecorder& f = recorder(floor(8).gameObject());
  Rigidbody& ghost = ball("Ghost", {0, 2, 0}, true, 9);
  Rigidbody& solid = ball("Solid", {3, 2, 0}, true, 0);
  frames(100);
  EXPECT_LT(ghost.transform().position().y, -5);
  EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.02f);
  EXPECT_EQ(f.log, (Log{"collision-enter Solid"}));

  // A layer changed at run time counts from the next step.
  solid.gameObject().setLayer(9);
  frames(30);
  EXPECT_LT(solid.transform().position().y, -0.5f);
  Physics::IgnoreLayerCollision(8, 9, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
}

TEST_F(ContactsTest, ADestroyedComponentReceivesNothing) {
  ContactRecorder& first = gate();
  ContactRecorder& second = first.gameObject().addComponent<ContactRecorder>();
  int heard = 0;  // outside the component, which is freed at the end of the frame
  second.then = [&heard](ContactRecorder&, Collider&) { ++heard; };
  // This runs on the enter and again on the exit, when the second recorder may be gone, so the Ref
  // is asked before the component is used.
  first.then = [target = Ref<ContactRecorder>(second)](ContactRecorder&, Collider&) {
    if (ContactRecorder* r = target.get()) Destroy(*r);
  };
  runner();
  frames(150);
  EXPECT_EQ(first.log, (Log{"trigger-enter Ball", "trigger-exit Ball"}));
  EXPECT_EQ(heard, 0);
}

TEST_F(ContactsTest, ACallbackThatDestroysTheOtherSideEndsTheEvent) {
  ContactRecorder& g = gate();
  // note() logs before it calls then, so the gate's enter is on record although the ball is
  // destroyed inside that callback. The recorders still waiting, on the gate and on the ball, hear
  // nothing.
  g.then = [](ContactRecorder&, Collider& other) { Destroy(other.gameObject()); };
  ContactRecorder& later = recorder(g.gameObject());  // after g on the gate
  int heard = 0;  // outside the ball's recorder, which goes with the ball
  recorder(runner().gameObject()).then = [&heard](ContactRecorder&, Collider&) { ++heard; };
  frames(150);
  EXPECT_EQ(g.log, (Log{"trigger-enter Ball"}));  // no exit for a destroyed collider
  EXPECT_TRUE(later.log.empty());
  EXPECT_EQ(heard, 0);
}

TEST_F(ContactsTest, DisabledOrDeactivatedInsideATriggerExitsSilentlyAndEntersAgain) {
  ContactRecorder& g = gate();
  // The ball starts at rest in the middle of the gate. Each switch-off drops the overlap without
  // an exit and each switch-on starts a new one, so one enter at the start and two from the
  // switch-ons make three.
  Rigidbody& body = ball("Ball", {0, 0, 5}, /*gravity=*/false);
  auto& sphere = *body.getComponent<SphereCollider>();
  ContactRecorder& r = recorder(body.gameObject());
  frames(2);
  sphere.setEnabled(false);
  frames(2);
  sphere.setEnabled(true);
  frames(2);
  body.gameObject().setActive(false);
  frames(2);
  body.gameObject().setActive(true);
  frames(2);
  EXPECT_EQ(g.log, (Log{"trigger-enter Ball", "trigger-enter Ball", "trigger-enter Ball"}));

  // A disabled receiver hears nothing, the others still do.
  r.setEnabled(false);
  // Moving 15 m away is a real departure, so unlike the switches above it gives the gate an exit.
  body.transform().setPosition({0, 0, 20});
  frames(2);
  EXPECT_EQ(g.log.back(), "trigger-exit Ball");
  EXPECT_EQ(r.log, (Log{"trigger-enter Gate", "trigger-enter Gate", "trigger-enter Gate"}));
}

TEST_F(ContactsTest, EachCallbackHasItsOwnHookBit) {
  // The mask keeps only the contact bits of the type's hooks. EnterCounter overrides one contact
  // callback and so has one bit, while ContactRecorder overrides enough of them to fill the mask.
  EXPECT_EQ(EnterCounter::staticType().hooks & hook::Contacts, hook::CollisionEnter);
  EXPECT_EQ(ContactRecorder::staticType().hooks & hook::Contacts, hook::Contacts);
}

TEST_F(ContactsTest, StayEventsAreMadeOnlyWhereSomeoneListensToThem) {
  floor();
  // 0.6 leaves the balls 0.1 above their resting height, and the 6 m between them keeps them from
  // touching each other.
  Rigidbody& quiet = ball("Quiet", {-3, 0.6f, 0});
  EnterCounter& counter = quiet.gameObject().addComponent<EnterCounter>();
  Rigidbody& listened = ball("Listened", {3, 0.6f, 0});
  const PhysicsWorld& backend = world.system<PhysicsSystem>().backend();
  // Counts the Stay events of the last step that name this body on either side.
  auto stays = [&](const Rigidbody& rb) {
    int n = 0;
    for (const ContactEvent& e : backend.contactEvents())
      n += e.phase == ContactPhase::Stay && (e.a.body == world.system<PhysicsSystem>().bodyOf(rb) ||
                                             e.b.body == world.system<PhysicsSystem>().bodyOf(rb));
    return n;
  };
  frames(20);
  EXPECT_EQ(counter.enters, 1);
  EXPECT_EQ(stays(quiet), 0);
  EXPECT_EQ(stays(listened), 0);

  // A stay listener added later hears from the next step on; the other ball still makes none.
  ContactRecorder& r = recorder(listened.gameObject());
  frames(1);
  EXPECT_EQ(stays(listened), 1);
  EXPECT_EQ(stays(quiet), 0);
  // One stay per step: the 1 already heard plus 9 more make 10.
  frames(9);
  EXPECT_EQ(r.stays, 10);
  EXPECT_EQ(counter.enters, 1);
}

}  // namespace
}  // namespace tl::test
