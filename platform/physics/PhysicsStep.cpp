// PhysicsWorld's fixed step: drag, the Bullet step, the planar bodies' separation, trigger
// following and contact events.
#include <algorithm>

#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace tl {

// Advances the simulation by one fixed step and turns what touches afterwards into contact events.
// Pending changes are flushed and drag applied before Bullet runs; then planar bodies are pushed
// apart, triggers follow their bodies, and the touching pairs go to the tracker, which calls back
// into emitContact. The circles built for the planar separation are read again when pairs are
// collected, so separation must come first. Removed shapes and bodies are purged last, because
// building events still looks them up.
void PhysicsWorld::Impl::step(float dt) {
  flush();
  applyDrag(dt);
  // Bullet's step makes the bounds of every awake object, which every object moved since
  // the last step is; one that is not (none should be) is brought up to date here.
  for (const Moved& m : movedObjects) {
    *m.stale = false;
    if (m.object->getBroadphaseHandle() && !m.object->isActive()) world->updateSingleAabb(m.object);
  }
  movedObjects.clear();
  // With zero substeps allowed, Bullet takes one step of exactly dt, without saving up leftover
  // time or interpolating.
  world->stepSimulation(dt, 0, dt);
  // Overlap queries compare their per-layer stamps with this count, so raising it marks the bounds
  // of every layer as left behind.
  ++stepCount;
  separatePlanar();
  // The forced call sets the state unconditionally; these statics were awake for this one step
  // only.
  for (btCollisionObject* o : wokenStatics) o->forceActivationState(ISLAND_SLEEPING);
  wokenStatics.clear();
  for (auto& b : bodies)
    if (b && b->triggersInWorld > 0 && b->rb->isActive()) syncTriggers(*b, false);

  collectTouching();
  // The list holds one step's events, so whoever reads them must do so before the next step.
  events.clear();
  tracker.update(touching,
                 [this](ContactTracker::Key key, ContactPhase phase) { emitContact(key, phase); });
  // emitContact searches this list while the tracker updates, so it can be emptied only
  // afterwards.
  silenced.clear();
  for (uint32_t id : retriggered)
    if (ShapeRecord* const* s = shapeById.find(id)) (*s)->steppedTrigger = (*s)->trigger;
  retriggered.clear();
  purge();
}

// Divides by 1 + drag * dt instead of multiplying by 1 - drag * dt, so strong drag cannot reverse
// the motion. At speed 10, drag 100 and dt 0.02 the result is 10 / 3, about 3.33, where the
// product would give -10.
void PhysicsWorld::Impl::applyDrag(float dt) {
  for (auto& b : bodies) {
    if (!b || !b->inWorld || b->kinematic || (b->drag == 0 && b->angularDrag == 0)) continue;
    btRigidBody& rb = *b->rb;
    if (!rb.isActive()) continue;
    if (b->drag != 0) rb.setLinearVelocity(rb.getLinearVelocity() / (1 + b->drag * dt));
    if (b->angularDrag != 0)
      rb.setAngularVelocity(rb.getAngularVelocity() / (1 + b->angularDrag * dt));
  }
}

// Treats each planar body as an upright circle in the XZ plane with a height range, lets the
// solver push the circles apart, and copies back those that moved. planar.circles and planarBodies
// are filled together, so one index serves both.
void PhysicsWorld::Impl::separatePlanar() {
  planar.clear();
  planarBodies.clear();
  for (auto& b : bodies) {
    if (!b || !b->planar || !b->inWorld) continue;
    const btRigidBody& rb = *b->rb;
    const ShapeRecord& s = *b->planarShape;
    const btVector3& origin = rb.getWorldTransform().getOrigin();
    const btVector3& factor = rb.getLinearFactor();
    const btVector3& v = rb.getLinearVelocity();
    // The shape sits on the body's axis, so its middle is the centre of mass.
    const float half = s.geometry.type == ShapeType::Capsule
                           ? std::max(0.0f, s.geometry.height / 2 - s.geometry.radius)
                           : 0.0f;
    PlanarSeparation::Circle& c = planar.circles.emplace_back();
    c.x = c.startX = origin.x();
    c.z = c.startZ = origin.z();
    // The range covers the middle segment without the round caps: a capsule of height 2 and radius
    // 0.5 centred at y = 1 runs from 0.5 to 1.5. For other shapes both ends are the centre.
    c.low = origin.y() - half;
    c.high = origin.y() + half;
    c.radius = s.geometry.radius;
    // A linear factor of 0 gives an inverse mass of 0, which makes the body infinitely heavy along
    // that frozen axis.
    c.invMassX = rb.getInvMass() * factor.x();
    c.invMassZ = rb.getInvMass() * factor.z();
    c.vx = v.x();
    c.vz = v.z();
    c.shape = s.id;
    c.layerBit = 1u << s.layer;
    c.collidesWith = layerMatrix[size_t(s.layer)];
    c.active = rb.isActive();
    // Lets blockPlanar get from a Bullet object to its circle without a search.
    b->rb->setUserIndex2(int(planarBodies.size()));
    planarBodies.push_back(b.get());
  }
  if (planar.circles.size() < 2) return;
  blockPlanar();
  planar.solve(PhysicsWorld::kContactOffset);
  for (size_t i = 0; i < planarBodies.size(); ++i) {
    const PlanarSeparation::Circle& c = planar.circles[i];
    if (!c.moved) continue;
    btRigidBody& rb = *planarBodies[i]->rb;
    btTransform t = rb.getWorldTransform();
    t.getOrigin().setX(c.x);
    t.getOrigin().setZ(c.z);
    rb.setWorldTransform(t);
    // Bullet keeps a separate interpolation pose; left alone, it would still hold the place from
    // before the separation.
    rb.setInterpolationWorldTransform(t);
    // Separation works in the plane only, so the vertical speed is kept as Bullet left it.
    rb.setLinearVelocity(btVector3(c.vx, rb.getLinearVelocity().y(), c.vz));
    if (c.woken) rb.activate(true);
  }
}

// Gives each circle the directions in which a static or kinematic obstacle presses on it. It needs
// the circles and user indices of this step, and must run before the solver.
void PhysicsWorld::Impl::blockPlanar() {
  auto circleOf = [this](const btCollisionObject* o) -> PlanarSeparation::Circle* {
    const int i = o->getUserIndex2();
    // A user index may be left from an earlier step or belong to an object that is not planar, so
    // it counts only if the body at that position is this very object.
    if (i < 0 || size_t(i) >= planarBodies.size() || planarBodies[size_t(i)]->rb.get() != o)
      return nullptr;
    return &planar.circles[size_t(i)];
  };
  auto solidObstacle = [](const btCollisionObject* o) {
    return (o->isStaticOrKinematicObject()) &&
           !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  };
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    // The normal points from body 1 towards body 0.
    float sign = 1;
    PlanarSeparation::Circle* c = solidObstacle(b) ? circleOf(a) : nullptr;
    // The direction handed on points from the obstacle towards the circle. When the circle is body
    // 1 the normal is flipped: (1, 0) becomes (-1, 0).
    if (!c && solidObstacle(a)) c = circleOf(b), sign = -1;
    if (!c) continue;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& point = m->getContactPoint(p);
      if (point.getDistance() > PhysicsWorld::kContactOffset) continue;
      PlanarSeparation::addBlock(*c, sign * point.m_normalWorldOnB.x(),
                                 sign * point.m_normalWorldOnB.z());
    }
  }
}

namespace {

// The id of the shape a contact point lies on: a compound names its part by index.
int shapeIdOf(const btCollisionObject* object, int childIndex) {
  // Every -1 returned here makes collectTouching drop the contact point.
  if (!object->getCollisionShape()->isCompound()) return -1;
  const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
  if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return -1;
  const btCollisionShape* part = compound->getChildShape(childIndex);
  return part->getUserIndex2() == ShapeRecord::kMagic ? part->getUserIndex() : -1;
}

}  // namespace

// Collects the shape pairs within the contact offset. Bullet also keeps points that are further
// apart, so each distance is checked.
void PhysicsWorld::Impl::collectTouching() {
  touching.clear();
  const btScalar offset = PhysicsWorld::kContactOffset;
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    // Objects of one shape carry its id; compounds (index -1) name the part per point.
    int idA = a->getUserIndex(), idB = b->getUserIndex();
    if (idA >= 0 && idB >= 0) {
      for (int p = 0; p < points; ++p) {
        if (m->getContactPoint(p).getDistance() <= offset) {
          touching.push_back(ContactTracker::key(uint32_t(idA), uint32_t(idB)));
          // One near point settles the pair when both objects have a single shape.
          break;
        }
      }
      continue;
    }
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& point = m->getContactPoint(p);
      if (point.getDistance() > offset) continue;
      // Different points can lie on different parts, so all are visited, and a pair touching at
      // several points is added several times.
      int partA = idA >= 0 ? idA : shapeIdOf(a, point.m_index0);
      int partB = idB >= 0 ? idB : shapeIdOf(b, point.m_index1);
      if (partA >= 0 && partB >= 0)
        touching.push_back(ContactTracker::key(uint32_t(partA), uint32_t(partB)));
    }
  }
  // With fewer than two circles the solver did not run, and there is no pair to report.
  if (planar.circles.size() >= 2) planar.collectTouching(offset, touching);
}

namespace {

ContactSide sideOf(const ShapeRecord& s) {
  ContactSide side;
  side.shape = ShapeId{s.id};
  side.shapeTag = s.tag;
  side.isTrigger = s.trigger;
  // A static shape has no body, so the body fields keep their defaults.
  if (s.body) {
    side.body = BodyId{s.body->id};
    side.bodyTag = s.body->tag;
    side.kind = s.body->kind();
  }
  return side;
}

}  // namespace

void PhysicsWorld::Impl::emitContact(ContactTracker::Key key, ContactPhase phase) {
  uint32_t lower = ContactTracker::lower(key), higher = ContactTracker::higher(key);
  if (phase == ContactPhase::Stay && !reportStay) return;
  // Removed shapes are still found: they are purged after their End events.
  const ShapeRecord& a = **shapeById.find(lower);
  const ShapeRecord& b = **shapeById.find(higher);
  if (phase == ContactPhase::Stay && !a.reportStay && !b.reportStay) return;
  // The binary search relies on silenced being sorted by id. One silenced side is enough to drop
  // the End event.
  if (phase == ContactPhase::End && (std::binary_search(silenced.begin(), silenced.end(), lower) ||
                                     std::binary_search(silenced.begin(), silenced.end(), higher)))
    return;
  ContactEvent& e = events.emplace_back();
  e.phase = phase;
  e.isTrigger = a.trigger || b.trigger;
  e.a = sideOf(a);
  e.b = sideOf(b);
}

void PhysicsWorld::Impl::purge() {
  if (!shapesToPurge.empty()) {
    // Index entries go before the records they point to, so the index is not left with dangling
    // pointers.
    for (uint32_t id : shapesToPurge) shapeById.erase(id);
    shapesToPurge.clear();
    std::erase_if(shapes, [](const auto& s) { return s->removed; });
  }
  if (!bodiesToPurge.empty()) {
    for (uint32_t id : bodiesToPurge) bodyById.erase(id);
    bodiesToPurge.clear();
    std::erase_if(bodies, [](const auto& b) { return b->removed; });
  }
}

}  // namespace tl
