// The types this module describes, for the loader, `troopline components` and the schema.
#include "platform/physics/Module.h"

#include "platform/core/Describe.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace tl {

void registerPhysicsModule(TypeRegistry& types) {
  registerTypes<BoxCollider, SphereCollider, CapsuleCollider, RigidbodyConstraints, Rigidbody>(
      types);
}

}  // namespace tl
