#pragma once
// A component whose operations record what event lists call them with.
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace tl::test {

class Probe : public Component {
  TL_COMPONENT(Probe)
 public:
  std::vector<std::string> calls;
  void Take(float v) { calls.push_back("Take " + std::to_string(v)); }
  void Ping() { calls.push_back("Ping"); }
};

// Sets a level-data field through the type description, as the loader does.
inline void setField(Component& c, const std::string& name, const Value& v) {
  const FieldDesc* f = c.type().field(name);
  ASSERT_NE(f, nullptr) << name;
  ASSERT_EQ(f->set(&c, v), "") << name;
}

inline Value fieldValue(const Component& c, const std::string& name) {
  const FieldDesc* f = c.type().field(name);
  return f ? f->get(&c) : Value{};
}

}  // namespace tl::test
