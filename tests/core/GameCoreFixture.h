#pragma once
// A tiny world for the game core's tests: a log capture, frame stepping, and level data
// set through the type descriptions, as the loader sets it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/TypeDesc.h"
#include "platform/core/Value.h"
#include "platform/core/World.h"

namespace gamecore_test {

struct GameCoreTest : ::testing::Test {
  tl::World world;
  tl::CaptureLog log;

  GameCoreTest() { world.setFixedDeltaTime(0.02f); }

  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world.runFrame(dt);
  }
  std::vector<std::string> info() const { return log.texts(tl::LogLevel::Info); }
  std::vector<std::string> errors() const { return log.texts(tl::LogLevel::Error); }
};

// Sets a level-data field by the name level data uses for it.
template <class C>
void setField(C& component, std::string_view name, const tl::Value& value) {
  const tl::FieldDesc* field = C::staticType().field(name);
  ASSERT_NE(field, nullptr) << name;
  ASSERT_EQ(field->set(&component, value), "") << name;
}

inline tl::Value refList(const std::vector<tl::GameObject*>& objects) {
  tl::Value::List list;
  for (tl::GameObject* o : objects) list.push_back(tl::RefValue{o->handle()});
  return list;
}

}  // namespace gamecore_test
