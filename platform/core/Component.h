#pragma once
// Component: the base of every behaviour attached to a game object. The engine calls the
// lifecycle hooks below; only the hooks a type overrides are scheduled at all.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeDesc.h"

namespace tl {

class GameObject;
class Transform;
class World;
class Collider;
class Rigidbody;

// What a collision callback learns of the other side.
struct Collision {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  virtual const TypeDesc& type() const = 0;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* getComponent() const;

  // Delayed calls of this component's own methods, by the names its type description
  // lists. A call scheduled in a frame runs in a later frame, once its time has come.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float period);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  RoutineRef StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineRef& routine);
  void StopAllCoroutines();

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  // Contacts; the other collider, its object and its body are reachable from it.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}

 private:
  friend class World;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool registered_ = false;  // listed in the world's step schedules
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace tl

// Declares a component type's description; the matching TL_DESCRIBE goes in its .cpp.
#define TL_COMPONENT(Type)                              \
 public:                                                \
  static const ::tl::TypeDesc& staticType();            \
  const ::tl::TypeDesc& type() const override {         \
    return staticType();                                \
  }                                                     \
  template <class>                                      \
  friend class ::tl::TypeBuilder;                       \
  static void describeType(::tl::TypeBuilder<Type>& d); \
                                                        \
 private:

namespace tl {
template <class T>
class TypeBuilder;
}
