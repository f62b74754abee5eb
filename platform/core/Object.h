#pragma once
// Object: what scene things (game objects, components, material assets) have in common,
// a slot in the handle table and a run-unique instance id. Ref<T> is the handle the
// rest of the code keeps instead of a pointer: it tests false once its target has been
// freed and never points at a newer object that reused the slot.
#include <cstdint>
#include <type_traits>

namespace tl {

struct Handle {
  std::uint32_t slot = 0;  // 0 is the null handle
  std::uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
  bool operator<(const Handle& o) const {
    return slot != o.slot ? slot < o.slot : generation < o.generation;
  }
  explicit operator bool() const { return slot != 0; }
};

class Object {
 public:
  Object();
  // A copy is a new object: it gets its own slot and id, never the original's.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  Handle handle() const { return handle_; }
  // Unique in the run, never reused.
  std::uint64_t instanceId() const { return instanceId_; }
  // Destroy() was called; the object still exists until the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  // The live object behind a handle, or nullptr.
  static Object* resolve(Handle h);
  // Grows with every object made: unchanged means no object (no component either) was
  // made in between.
  static std::uint64_t createdSoFar();

 private:
  friend class World;
  friend class GameObject;
  Handle handle_;
  std::uint64_t instanceId_ = 0;
  bool destroyRequested_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* target) : handle_(target ? target->handle() : Handle{}) {}
  Ref(const T& target) : handle_(target.handle()) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : handle_(other.handle()) {}

  // The handle of an object that must be a T; anything else gives a null Ref.
  static Ref fromHandle(Handle h) {
    Ref r;
    Object* o = Object::resolve(h);
    if (o && dynamic_cast<T*>(o)) r.handle_ = h;
    return r;
  }

  // Every way of setting a Ref checks the target's type, so the cast here is static:
  // handles are followed in per-unit, per-step code.
  T* get() const { return static_cast<T*>(Object::resolve(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool isNull() const { return !handle_; }  // never set, as opposed to set but gone
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  Handle handle_;
};

}  // namespace tl
