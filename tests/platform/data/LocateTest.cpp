// Places as JSON Pointers, pointers as line and column, and the "did you mean" suggestion.
#include <gtest/gtest.h>

#include "platform/data/internal/Locate.h"
#include "tests/platform/data/DataFixture.h"

namespace tl::data {
namespace {

TEST(LocateTest, PlacesBecomePointers) {
  // Quoted names after an index and component type names are labels for the reader and leave no
  // trace in the pointer, so the "[3]" inside "a b[3]" is not an index. A slash within a key
  // becomes "~1".
  const std::pair<const char*, const char*> cases[] = {
      {R"(objects[2] "Gate" components[1] DataUnit)", "/objects/2/components/1"},
      {R"(objects[2] "a b[3]" children[0] components[0] DataUnit.points[1].at)",
       "/objects/2/children/0/components/0/points/1/at"},
      {R"(objects[6] "x" children[3] set["left/GatePart"])",
       "/objects/6/children/3/set/left~1GatePart"},
      {R"(templates "Unit" objects[0])", "/templates/Unit/objects/0"},
      {"settings gravity", "/settings/gravity"},
      {"actions[2] call args[0]", "/actions/2/call/args/0"},
      {"", ""},
  };
  for (auto& [place, pointer] : cases) EXPECT_EQ(pointerOfPlace(place), pointer) << place;
}

TEST(LocateTest, PointersFindTheirValueOrTheDeepestOnTheWay) {
  const std::string text = "{\"a\": [1,\n  {\"b~/\": true, \"a\": 2}], \"a\": [0, 5]}";
  // A repeated key counts as the loader reads it: the last one.
  EXPECT_EQ(locatePointer(text, "/a/1")->column, 36);
  const std::string first = "{\"x\": [1,\n  {\"b~/\": true}]}";
  // "~0" stands for "~" and "~1" for "/", so the last step names the key "b~/". Lines and columns
  // count from 1.
  auto p = locatePointer(first, "/x/1/b~0~1");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->line, 2);
  EXPECT_EQ(p->column, 11);
  // With no such key, the place is that of the enclosing object, whose brace is at column 3.
  p = locatePointer(first, "/x/1/missing");
  EXPECT_EQ(p->line, 2);
  EXPECT_EQ(p->column, 3);
}

// An empty string means no candidate was close enough.
TEST(LocateTest, SuggestsOnlyCloseNames) {
  EXPECT_EQ(didYouMean("_cout", {"_count", "_fake"}), "did you mean \"_count\"?");
  EXPECT_EQ(didYouMean("GatPart", {"Gate", "GatePart"}), "did you mean \"GatePart\"?");
  EXPECT_EQ(didYouMean("x", {"hp"}), "");
  EXPECT_EQ(didYouMean("speed", {"colour", "layer"}), "");
}

}  // namespace
}  // namespace tl::data
