// PhysicsSystem's contact callbacks: the backend's events of the last step, turned into
// trigger and collision calls on the components of both sides.
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace tl {

namespace {

bool live(const Collider& c) {
  return !c.destroyRequested() && c.isActiveAndEnabled() && !c.gameObject().destroyRequested();
}

std::uint32_t contactHooks(const GameObject& object) {
  std::uint32_t hooks = 0;
  for (const auto& c : object.components()) hooks |= c->type().hooks;
  return hooks & hook::Contacts;
}

// The callback an event calls, as its hook bit.
std::uint32_t hookOf(const ContactEvent& e) {
  if (e.isTrigger)
    return e.phase == ContactPhase::Begin ? hook::TriggerEnter
           : e.phase == ContactPhase::End ? hook::TriggerExit
                                          : 0u;  // there is no trigger-stay callback
  switch (e.phase) {
    case ContactPhase::Begin:
      return hook::CollisionEnter;
    case ContactPhase::Stay:
      return hook::CollisionStay;
    case ContactPhase::End:
      return hook::CollisionExit;
  }
  return 0;
}

}  // namespace

void PhysicsSystem::deliverContacts() {
  // By index: callbacks may add shapes and bodies, never events (only a step makes them).
  const std::size_t n = physics_.contactEvents().size();
  for (std::size_t i = 0; i < n; ++i) deliver(i);
}

std::uint32_t PhysicsSystem::receiverHooks(ColliderEntry& c) {
  const std::uint64_t objects = Object::createdSoFar();
  if (c.receiverEpoch == componentEpoch_ && c.receiverObjects == objects &&
      c.receiverOwner == c.owner)
    return c.receiverHooks;
  c.receiverObjects = objects;
  c.receiverOwner = c.owner;
  const GameObject& object = c.transform->gameObject();
  const BodyEntry* b = bodyEntry(c.owner);
  const GameObject* bodyObject =
      b && b->transform != c.transform ? &b->transform->gameObject() : nullptr;
  const std::uint64_t counts = (static_cast<std::uint64_t>(object.components().size()) << 32) |
                               (bodyObject ? bodyObject->components().size() : 0);
  if (c.receiverEpoch != componentEpoch_ || c.receiverCounts != counts) {
    c.receiverEpoch = componentEpoch_;
    c.receiverCounts = counts;
    c.receiverHooks = contactHooks(object) | (bodyObject ? contactHooks(*bodyObject) : 0u);
  }
  return c.receiverHooks;
}

bool PhysicsSystem::stillLive(ShapeId self, ShapeId other) {
  for (ShapeId id : {self, other}) {
    const ColliderEntry* c = colliderEntry(id);
    if (!c || !c->enabled || !live(*c->collider)) return false;
    if (c->owner.valid()) {
      const BodyEntry* b = bodyEntry(c->owner);
      if (!b || !b->enabled) return false;
    }
  }
  return true;
}

PhysicsSystem::HookStamp PhysicsSystem::hookStamp() const {
  return {Object::createdSoFar(), componentEpoch_, ownerChanges_};
}

void PhysicsSystem::deliver(std::size_t eventIndex) {
  // Looked at in place first: most events are passed over; one that is heard is copied, as
  // callbacks run while it is in use.
  const ContactEvent& event = physics_.contactEvents()[eventIndex];
  const std::uint32_t wanted = hookOf(event);
  if (!wanted) return;
  if (syncedStamp_ == hookStamp()) {
    auto synced = [this](ShapeId id) -> const SyncedHooks* {
      return id.value < syncedHooks_.size() && syncedHooks_[id.value].sync == syncCount_
                 ? &syncedHooks_[id.value]
                 : nullptr;
    };
    const SyncedHooks* a = synced(event.a.shape);
    const SyncedHooks* b = synced(event.b.shape);
    if (a && b && !((a->hooks | b->hooks) & wanted)) return;  // nobody listens
  }
  const ContactEvent e = event;
  for (int side = 0; side < 2; ++side) {
    const ShapeId self = side == 0 ? e.a.shape : e.b.shape;
    const ShapeId other = side == 0 ? e.b.shape : e.a.shape;
    ColliderEntry* entry = colliderEntry(self);
    if (!entry) return;
    if (!(receiverHooks(*entry) & wanted)) continue;  // the common case: nobody listens
    if (!stillLive(self, other)) return;
    ColliderEntry& s = *entry;
    // The collider's object, then the object carrying its body when that is another one.
    Handle receivers[2] = {s.transform->gameObject().handle(), Handle{}};
    if (const BodyEntry* b = bodyEntry(s.owner); b && b->transform != s.transform)
      receivers[1] = b->transform->gameObject().handle();
    for (Handle objectHandle : receivers) {
      auto* object = static_cast<GameObject*>(Object::resolve(objectHandle));
      if (!object) continue;
      // Components added by a callback hear from the next event on.
      const std::size_t count = object->components().size();
      for (std::size_t k = 0; k < count; ++k) {
        // The hook first: most components listen to nothing, and asking costs one load.
        if (Object::resolve(objectHandle) != object || k >= object->components().size()) break;
        Component& receiver = *object->components()[k];
        if (!(receiver.type().hooks & wanted)) continue;
        if (!stillLive(self, other)) return;
        if (receiver.destroyRequested() || !receiver.isActiveAndEnabled()) continue;
        Collider& otherCollider = *colliderEntry(other)->collider;
        World::ProfileScope scope(world_, ProfileCategory::Components);
        if (e.isTrigger) {
          if (e.phase == ContactPhase::Begin)
            receiver.OnTriggerEnter(otherCollider);
          else
            receiver.OnTriggerExit(otherCollider);
          continue;
        }
        const Collision collision{&otherCollider, &otherCollider.gameObject(),
                                  ownerOf(otherCollider)};
        switch (e.phase) {
          case ContactPhase::Begin:
            receiver.OnCollisionEnter(collision);
            break;
          case ContactPhase::Stay:
            receiver.OnCollisionStay(collision);
            break;
          case ContactPhase::End:
            receiver.OnCollisionExit(collision);
            break;
        }
      }
    }
  }
}

}  // namespace tl
