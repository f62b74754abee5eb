// IdMap against std::map: ids that collide on their low bits, erasing from the middle of a
// probe run, and a table that shrinks again once its ids are gone.
#include "platform/physics/IdMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace tl::test {
namespace {

TEST(IdMap, AgreesWithAnOrderedMapUnderRandomChangesAndShrinksWhenEmptied) {
  IdMap<int> map;
  std::map<std::uint32_t, int> reference;
  std::mt19937 random(7);
  // Ids from a small range and from far apart multiples of 1024, so runs form and wrap.
  auto anId = [&] {
    const std::uint32_t n = random() % 300;
    return random() % 2 ? n : n * 1024 + 5;
  };
  for (int step = 0; step < 20000; ++step) {
    const std::uint32_t id = anId();
    if (random() % 3) {
      map.set(id, step);
      reference[id] = step;
    } else {
      map.erase(id);
      reference.erase(id);
    }
    if (step % 97 == 0) {
      for (std::uint32_t probe = 0; probe < 300; ++probe) {
        for (std::uint32_t candidate : {probe, probe * 1024 + 5}) {
          const auto it = reference.find(candidate);
          const int* found = map.find(candidate);
          ASSERT_EQ(found != nullptr, it != reference.end()) << candidate << " at " << step;
          if (found) {
            ASSERT_EQ(*found, it->second);
          }
        }
      }
      ASSERT_EQ(map.size(), reference.size());
    }
  }
  const std::size_t grown = map.capacity();
  for (const auto& [id, value] : reference) map.erase(id);
  EXPECT_EQ(map.size(), 0u);
  EXPECT_LT(map.capacity(), grown);
  EXPECT_EQ(map.find(IdMap<int>::kEmpty), nullptr);
}

}  // namespace
}  // namespace tl::test
