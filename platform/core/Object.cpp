#include "platform/core/Object.h"

#include <vector>

namespace tl {

namespace {
struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

// One table for the whole program: handles resolve without knowing which world made
// them. Freed slots are reused last-in first-out, which keeps runs deterministic.
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: the null handle
  std::vector<std::uint32_t> free;
  std::uint64_t nextInstanceId = 1;
};

Table& table() {
  static Table t;
  return t;
}

Handle allocate(Object* o) {
  Table& t = table();
  std::uint32_t slot;
  if (!t.free.empty()) {
    slot = t.free.back();
    t.free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[slot].object = o;
  return {slot, t.slots[slot].generation};
}
}  // namespace

Object::Object() : handle_(allocate(this)), instanceId_(table().nextInstanceId++) {}

Object::Object(const Object&) : Object() {}

std::uint64_t Object::createdSoFar() {
  return table().nextInstanceId;
}

Object::~Object() {
  Table& t = table();
  Slot& s = t.slots[handle_.slot];
  s.object = nullptr;
  ++s.generation;
  t.free.push_back(handle_.slot);
}

Object* Object::resolve(Handle h) {
  if (!h) return nullptr;
  const Table& t = table();
  if (h.slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.slot];
  return s.generation == h.generation ? s.object : nullptr;
}

}  // namespace tl
