// How PhysicsWorld's records map onto Bullet objects: building rigid bodies from their
// shapes, adding and removing collision objects, and the pair filter.
#include "platform/physics/internal/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/ShapeMass.h"

namespace tl {

namespace {

// Moves along the frame's own axes without turning it. This is how the code converts between a
// body's origin and its centre of mass, which is where Bullet keeps a rigid body.
btTransform offset(Vector3 v) {
  return btTransform(btQuaternion::getIdentity(), bt::toBt(v));
}

// Inside a compound the solid shapes of one body may sit on different layers.
bool childShapesMeet(const btCollisionShape* a, const btCollisionShape* b) {
  const ShapeRecord* sa = ShapeRecord::from(a);
  const ShapeRecord* sb = ShapeRecord::from(b);
  if (!sa || !sb) return true;
  // Reads the row of a's layer and tests the bit of b's layer. The matrix is reached through the
  // shape record because Bullet's compound callbacks are plain global functions that carry no
  // world.
  return ((*sa->layers)[sa->layer] >> sb->layer) & 1u;
}

}  // namespace

btTransform ShapeRecord::frame() const {
  // The centre offset is applied after the pose, so it turns with the shape: a shape at (1,0,0)
  // turned 90 degrees about Y with centre (0,0,1) has its frame at (2,0,0).
  return bt::toBt(pose) * offset(geometry.center);
}

btTransform BodyRecord::transform() const {
  // Undoes the shift made in rebuild(), so it holds only while com is the value the rigid body was
  // last placed with.
  return rb->getWorldTransform() * offset(-com);
}

// Takes bodies with exactly one enabled solid shape; triggers are not counted. The comparisons are
// exact, so a tiny offset or tilt of the shape leaves the pair handling to Bullet.
bool isPlanar(const BodyRecord& b) {
  if (b.kinematic || (b.constraints & kUprightConstraints) != kUprightConstraints) return false;
  const ShapeRecord* solid = nullptr;
  for (const ShapeRecord* s : b.shapes) {
    if (!s->enabled || s->trigger) continue;
    if (solid) return false;
    solid = s;
  }
  if (!solid) return false;
  const ShapeGeometry& g = solid->geometry;
  if (g.type == ShapeType::Box || (g.type == ShapeType::Capsule && g.direction != 1)) return false;
  return solid->pose.rotation == rot::identity && solid->pose.position.x == 0 &&
         solid->pose.position.z == 0 && g.center.x == 0 && g.center.z == 0;
}

bool layerSetsMeet(const LayerMatrix& matrix, uint32_t layersA, uint32_t layersB) {
  // Visits only the set bits, lowest first: 0b1010 gives layer 1, then 0b1010 & 0b1001 leaves
  // 0b1000 for layer 3. An empty set on either side meets nothing, so a body without solid shapes
  // pairs with nothing.
  while (layersB) {
    int layer = std::countr_zero(layersB);
    if (matrix[layer] & layersA) return true;
    layersB &= layersB - 1;
  }
  return false;
}

uint32_t filter::word(const BodyRecord* body, bool trigger) {
  uint32_t w = trigger ? kTrigger : 0;
  if (body) {
    w |= kHasBody | (body->kinematic ? 0 : kDynamic);
    if (body->planar && !trigger) w |= kPlanar;
    // The id is stored plus one so that zero can mean "no body"; body 0 is stored as 1 and is not
    // mistaken for a static shape.
    w |= (body->id + 1) << kBodyShift;
  }
  return w;
}

// The proxies' group field holds a set of layers and the mask field holds a filter::word(), not
// Bullet's usual group and mask bits. The answer is taken when a pair is formed, so a change to
// layers, flags or the matrix needs the object filed again.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
  uint32_t a = uint32_t(proxy0->m_collisionFilterMask);
  uint32_t b = uint32_t(proxy1->m_collisionFilterMask);
  // Both sides must be planar to be left to the 2D separation. A planar body's triggers lack the
  // bit and still pair here.
  if (a & b & filter::kPlanar) return false;
  uint32_t bodyA = a >> filter::kBodyShift;
  if (bodyA != 0 && bodyA == b >> filter::kBodyShift) return false;
  if (!layerSetsMeet(*layers, uint32_t(proxy0->m_collisionFilterGroup),
                     uint32_t(proxy1->m_collisionFilterGroup)))
    return false;
  uint32_t either = a | b;
  // One trigger is enough to make it a trigger pair, which needs a body on either side. A solid
  // pair needs a dynamic one, so a kinematic body against a static shape is dropped.
  if (either & filter::kTrigger) return either & filter::kHasBody;
  return either & filter::kDynamic;
}

std::unique_ptr<btCollisionShape> makeBulletShape(const ShapeGeometry& g) {
  std::unique_ptr<btCollisionShape> shape;
  switch (g.type) {
    case ShapeType::Box: {
      auto box = std::make_unique<btBoxShape>(bt::toBt(g.halfExtents));
      // Bullet rounds box corners by the margin; a zero margin keeps boxes exact.
      box->setMargin(0);
      shape = std::move(box);
      break;
    }
    case ShapeType::Sphere:
      shape = std::make_unique<btSphereShape>(g.radius);
      break;
    case ShapeType::Capsule: {
      // Bullet wants the length between the cap centres, not the full height: height 2 and radius
      // 0.5 give 1. Height 0.6 with the same radius would give -0.4 and is clamped to 0, which is
      // a sphere.
      btScalar cylinder = std::max(0.0f, g.height - 2.0f * g.radius);
      if (g.direction == 0)
        shape = std::make_unique<btCapsuleShapeX>(g.radius, cylinder);
      else if (g.direction == 2)
        shape = std::make_unique<btCapsuleShapeZ>(g.radius, cylinder);
      else
        shape = std::make_unique<btCapsuleShape>(g.radius, cylinder);
      break;
    }
  }
  return shape;
}

PhysicsWorld::Impl::Impl(Vector3 g) : gravity(g) {
  layerMatrix.fill(~0u);
  // The filter keeps a pointer to the matrix, so later edits are seen by new pairs without setting
  // it again.
  filter.layers = &layerMatrix;
  // Capsules and spheres meet boxes (the ground above all) in closed form.
  capsuleBox.install(dispatcher, config);
  world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
  world->setGravity(bt::toBt(g));
  world->getPairCache()->setOverlapFilterCallback(&filter);
  // Sleeping and static objects keep their bounds; everything that moves is updated.
  world->setForceUpdateAllAabbs(false);
  // These callbacks are global to Bullet and shared by every world in the process, which is why
  // childShapesMeet keeps no state of its own.
  gCompoundChildShapePairCallback = childShapesMeet;
  gCompoundCompoundChildShapePairCallback = childShapesMeet;
}

PhysicsWorld::Impl::~Impl() {
  // Dropping all pairs in one pass first keeps tearing down linear in the pair count
  // (Bullet otherwise scans every pair for every object it removes).
  struct DropAll : btOverlapCallback {
    bool processOverlap(btBroadphasePair&) override { return true; }
  } dropAll;
  world->getPairCache()->processAllOverlappingPairs(&dropAll, &dispatcher);
  // Bullet's world hands the proxies of its remaining objects back to the broadphase as it is
  // destroyed, so it has to go while those objects, the broadphase and the dispatcher still exist.
  world.reset();
}

BodyRecord& PhysicsWorld::Impl::body(BodyId id) const {
  // A record marked removed can still be found by its id; it is treated like an unknown id and
  // throws.
  if (BodyRecord* const* b = bodyById.find(id.value); b && !(*b)->removed) return **b;
  throw std::invalid_argument("PhysicsWorld: no body with id " +
                              (id.valid() ? std::to_string(id.value) : std::string("none")));
}

ShapeRecord& PhysicsWorld::Impl::shape(ShapeId id) const {
  if (ShapeRecord* const* sh = shapeById.find(id.value); sh && !(*sh)->removed) return **sh;
  throw std::invalid_argument("PhysicsWorld: no shape with id " +
                              (id.valid() ? std::to_string(id.value) : std::string("none")));
}

// Brings Bullet up to date with changes that were only recorded. An entry may be stale or
// repeated, since ensureBuilt() clears the dirty flag without touching the list; the flag check
// makes sure such a body is not rebuilt twice.
void PhysicsWorld::Impl::flush() {
  for (BodyRecord* b : dirtyBodies)
    if (!b->removed && b->dirty) rebuild(*b);
  dirtyBodies.clear();
  if (refileAll) refile();
}

void PhysicsWorld::Impl::ensureBuilt(BodyRecord& b) {
  if (b.dirty) rebuild(b);
}

void PhysicsWorld::Impl::markDirty(BodyRecord& b) {
  // Out of the world at once: Bullet must never see a compound whose parts changed.
  if (b.inWorld) removeBodyFromWorld(b);
  // The body must not keep pointing at a shape or compound that may be about to change. Its
  // transform and com stay as they were, so the pose can still be read while it is dirty.
  b.rb->setCollisionShape(&b.emptyShape);
  if (!b.dirty) {
    b.dirty = true;
    dirtyBodies.push_back(&b);
  }
}

void PhysicsWorld::Impl::rebuild(BodyRecord& b) {
  if (b.inWorld) removeBodyFromWorld(b);
  // Both poses are taken as those of the body's origin, using the old com, before com is replaced
  // below. Bullet derives a kinematic body's velocity from the difference between the two, so both
  // must be shifted alike or the new centre would look like motion.
  btTransform pose = b.transform();
  btTransform previousPose = b.rb->getInterpolationWorldTransform() * offset(-b.com);

  std::vector<ShapeRecord*> solids;
  std::vector<ShapeInBody> parts;
  for (ShapeRecord* s : b.shapes) {
    if (s->enabled && !s->trigger) {
      solids.push_back(s);
      parts.push_back({&s->geometry, s->pose});
    }
  }
  Vector3 com = centerOfVolume(parts);

  btCollisionShape* shape = &b.emptyShape;
  std::unique_ptr<btCompoundShape> compound;
  uint32_t layers = 0;
  btVector3 inertia(1.0f / 6, 1.0f / 6, 1.0f / 6);  // a unit cube's, for a body without shapes
  // A lone unrotated shape is used directly, without a compound. Its position and centre offset
  // need no child transform because they end up in com, and its axes are already the body's.
  if (solids.size() == 1 && solids[0]->pose.rotation == rot::identity) {
    shape = solids[0]->btShape.get();
    shape->calculateLocalInertia(1, inertia);
    layers = 1u << solids[0]->layer;
  } else if (!solids.empty()) {
    // The flag turns on Bullet's bounding tree over the children, used here from five parts up.
    compound = std::make_unique<btCompoundShape>(solids.size() > 4);
    std::vector<float> shares = massShares(parts);
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < solids.size(); ++i) {
      ShapeRecord& s = *solids[i];
      // Children are placed relative to the centre of mass, since that is the origin of the frame
      // Bullet simulates.
      btTransform child = offset(-com) * s.frame();
      compound->addChildShape(child, s.btShape.get());
      layers |= 1u << s.layer;
      btVector3 local;
      s.btShape->calculateLocalInertia(shares[i], local);
      btMatrix3x3 r = child.getBasis();
      btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
      btVector3 d = child.getOrigin();
      // The parallel axis term for a part at distance d from the centre of mass. Two spheres of
      // radius 0.5 at x = -1 and 1 with shares of 0.5 have 0.05 each about their own centres; the
      // sum is 0.1 about X and 0.05 * 2 + 0.5 * 2 = 1.1 about Y and Z.
      btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                        d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                        d.dot(d) - d.z() * d.z());
      // Turns the part's own diagonal inertia into the body's axes before summing.
      btMatrix3x3 part = r * diag * r.transpose();
      for (int row = 0; row < 3; ++row) tensor[row] += part[row] + shift[row] * shares[i];
    }
    // Bullet takes a diagonal inertia, so the products of inertia are dropped rather than turning
    // the body's frame to the principal axes.
    inertia.setValue(tensor[0][0], tensor[1][1], tensor[2][2]);
    shape = compound.get();
  }

  // The new shape is set before b.compound is replaced, because that assignment destroys the old
  // compound.
  b.rb->setCollisionShape(shape);
  b.planar = isPlanar(b);
  b.planarShape = b.planar ? solids[0] : nullptr;
  b.compound = std::move(compound);
  b.com = com;
  b.inertiaPerMass = inertia;
  b.solidLayers = layers;
  // With a single direct shape the object itself carries the shape id; -1 marks a compound or an
  // empty body. b.compound must already be assigned here.
  b.rb->setUserIndex(solids.size() == 1 && !b.compound ? int(solids[0]->id) : -1);

  int flags = b.rb->getCollisionFlags();
  if (b.kinematic) {
    b.rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // forceActivationState() is needed in both branches, since setActivationState() does not leave
    // DISABLE_DEACTIVATION. A body turned dynamic again gets the normal state back and can fall
    // asleep.
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.rb->getActivationState() == DISABLE_DEACTIVATION) b.rb->forceActivationState(ACTIVE_TAG);
  }
  applyMass(b);
  // Puts the body's origin back where it was: if com goes from (0,0,0) to (0,1,0) on a body at the
  // origin, Bullet's transform becomes (0,1,0) and transform() still gives (0,0,0).
  b.rb->setWorldTransform(pose * offset(com));
  b.rb->setInterpolationWorldTransform(previousPose * offset(com));
  b.rb->updateInertiaTensor();
  b.dirty = false;
  // A disabled body is fully rebuilt but stays out of the world. Planar flag and solid layers must
  // be set by now, as filing reads them.
  if (b.enabled) addBodyToWorld(b);
}

void PhysicsWorld::Impl::applyMass(BodyRecord& b) {
  // Zero mass is Bullet's sign for a body that nothing can push. b.mass is kept, so it applies
  // again when the body turns dynamic.
  if (b.kinematic)
    b.rb->setMassProps(0, btVector3(0, 0, 0));
  else
    b.rb->setMassProps(b.mass, b.inertiaPerMass * b.mass);
  b.rb->updateInertiaTensor();
  applyGravity(b);
}

void PhysicsWorld::Impl::applyGravity(BodyRecord& b) {
  b.rb->setGravity(b.useGravity ? bt::toBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::applyConstraints(BodyRecord& b) {
  uint32_t c = b.constraints;
  btVector3 linear(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1,
                   c & kFreezePositionZ ? 0 : 1);
  btVector3 angular(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1,
                    c & kFreezeRotationZ ? 0 : 1);
  b.rb->setLinearFactor(linear);
  b.rb->setAngularFactor(angular);
  // The gyroscopic term is not filtered by the angular factor; it would tilt a body
  // whose turning is partly frozen.
  int flags = b.rb->getFlags();
  if (c & kFreezeRotation)
    b.rb->setFlags(flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  else
    b.rb->setFlags(flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  // The factors only filter later changes, so speed already held along a frozen axis is cleared
  // here: (3,2,0) with Y frozen becomes (3,0,0).
  b.rb->setLinearVelocity(b.rb->getLinearVelocity() * linear);
  b.rb->setAngularVelocity(b.rb->getAngularVelocity() * angular);
}

void PhysicsWorld::Impl::addBodyToWorld(BodyRecord& b) {
  world->addRigidBody(b.rb.get(), int(b.solidLayers), int(filter::word(&b, false)));
  b.inWorld = true;
  // One slot for each layer in the set, so layers 0b101 need two. The array is sized before its
  // address is handed over.
  b.layerSlots.resize(std::size_t(std::popcount(b.solidLayers)));
  layerMembers.add(b.rb.get(), b.solidLayers, b.layerSlots.data());
}

void PhysicsWorld::Impl::removeBodyFromWorld(BodyRecord& b) {
  // Uses the layer set the body was added with, so solidLayers must not change while the body is
  // in the world.
  layerMembers.remove(b.solidLayers, b.layerSlots.data());
  world->removeRigidBody(b.rb.get());
  b.inWorld = false;
}

void PhysicsWorld::Impl::attach(ShapeRecord& s) {
  // Nothing is filed for a disabled shape or one on a disabled body.
  if (!s.enabled || (s.body && !s.body->enabled)) return;
  if (s.hasOwnObject())
    addOwnObject(s);
  else
    markDirty(*s.body);
}

// Call this before changing the shape's layer, body or trigger flag: removal relies on the values
// it was filed with.
void PhysicsWorld::Impl::detach(ShapeRecord& s) {
  if (s.hasOwnObject())
    removeOwnObject(s);
  else if (s.body && s.enabled)
    markDirty(*s.body);
}

void PhysicsWorld::Impl::addOwnObject(ShapeRecord& s) {
  // Makes a repeated call harmless; otherwise the body's trigger count would go up twice.
  if (s.inWorld) return;
  if (!s.object) s.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *s.object;
  o.setCollisionShape(s.btShape.get());
  o.setUserIndex(int(s.id));
  o.setFriction(kFriction);
  // A body's trigger follows the body, so Bullet must treat it as moving; a shape without a body
  // is static.
  int flags = s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  // The pose comes first because Bullet computes the broadphase bounds from it as the object is
  // added.
  placeOwnObject(s);
  world->addCollisionObject(&o, int(1u << s.layer), int(filter::word(s.body, s.trigger)));
  s.inWorld = true;
  layerMembers.add(&o, 1u << s.layer, &s.layerSlot);
  if (s.body) {
    // A body's trigger is checked every step, even against sleeping bodies.
    o.forceActivationState(DISABLE_DEACTIVATION);
    ++s.body->triggersInWorld;
  } else {
    wakeStatic(o);
  }
}

void PhysicsWorld::Impl::removeOwnObject(ShapeRecord& s) {
  if (!s.inWorld) return;
  layerMembers.remove(1u << s.layer, &s.layerSlot);
  world->removeCollisionObject(s.object.get());
  s.inWorld = false;
  if (s.body) --s.body->triggersInWorld;
  // The list holds raw pointers, so an object leaving the world must leave it too.
  std::erase(wokenStatics, s.object.get());
}

void PhysicsWorld::Impl::placeOwnObject(ShapeRecord& s) {
  btTransform t = s.body ? s.body->transform() * s.frame() : s.frame();
  // Setting both transforms alike keeps Bullet from reading the jump as a velocity.
  s.object->setWorldTransform(t);
  s.object->setInterpolationWorldTransform(t);
}

void PhysicsWorld::Impl::wakeStatic(btCollisionObject& o) {
  // Static objects sleep so that sleeping bodies on them cost nothing; after a move one
  // step awake lets Bullet see what they now touch.
  if (o.getActivationState() != ACTIVE_TAG) {
    o.forceActivationState(ACTIVE_TAG);
    // A new collision object starts out active, so the branch below lists it as well; the search
    // there prevents duplicates.
    wokenStatics.push_back(&o);
  } else if (std::find(wokenStatics.begin(), wokenStatics.end(), &o) == wokenStatics.end()) {
    wokenStatics.push_back(&o);
  }
}

void PhysicsWorld::Impl::moved(btCollisionObject& object, bool& stale) {
  if (stale) return;
  // The flag marks the object as already queued, so several moves add one entry. Its address goes
  // along with the entry and must stay valid as long as the entry does.
  stale = true;
  movedObjects.push_back({&object, &stale});
}

void PhysicsWorld::Impl::syncTriggers(BodyRecord& b, bool teleported) {
  if (b.triggersInWorld == 0) return;
  btTransform pose = b.transform();
  for (ShapeRecord* s : b.shapes) {
    // Only shapes with an object of their own are ever marked inWorld, so solid parts of the body
    // are skipped here.
    if (s->inWorld) {
      btTransform t = pose * s->frame();
      s->object->setWorldTransform(t);
      s->object->setInterpolationWorldTransform(t);
      if (teleported) moved(*s->object, s->boundsStale);
    }
  }
}

void PhysicsWorld::Impl::applyForce(BodyRecord& b, Vector3 force, ForceMode mode) {
  if (b.kinematic || !b.enabled) return;
  btVector3 f = bt::toBt(force);
  switch (mode) {
    case ForceMode::Force:
      b.rb->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Multiplying by the mass cancels Bullet's division by it: an acceleration of 3 on a mass of
      // 4 is a force of 12, which gives 3 again.
      b.rb->applyCentralForce(f * b.mass);
      break;
    case ForceMode::Impulse:
      b.rb->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      b.rb->applyCentralImpulse(f * b.mass);
      break;
  }
  // Bullet does not move a sleeping body, so without this the push would have no effect.
  b.rb->activate(true);
}

void PhysicsWorld::Impl::silence(uint32_t shapeId) {
  // The list stays sorted and free of duplicates, as the binary search requires.
  auto at = std::lower_bound(silenced.begin(), silenced.end(), shapeId);
  if (at == silenced.end() || *at != shapeId) silenced.insert(at, shapeId);
}

void PhysicsWorld::Impl::refile() {
  // New pairs are only found for objects entering the broadphase, so every object goes
  // out and back in, in id order.
  refileAll = false;
  for (auto& b : bodies) {
    // Dirty bodies are already out of the world and are skipped; they are filed under the current
    // matrix when rebuilt.
    if (b && !b->removed && b->inWorld) {
      removeBodyFromWorld(*b);
      addBodyToWorld(*b);
    }
  }
  for (auto& s : shapes) {
    if (s && !s->removed && s->inWorld) {
      // Removing and adding keeps the trigger count balanced, and a static shape comes back awake,
      // so its contacts are looked at again.
      removeOwnObject(*s);
      addOwnObject(*s);
    }
  }
}

}  // namespace tl
