// Timed traps end to end: projects/traps holds a hammer (strikes at 0.5, 2.5, 4.5 s, each
// over 0.25 s; returns at 1.5, 3.5 s) and a stickman whose thrower makes a box at 0 s and
// 3.5 s, hits at 1 s and pushes the box off at 1.5 s, so that it drops into the layer-8 pit
// below and is removed there. The dump after several run lengths shows each stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using nlohmann::json;

struct Stage {
  double head = 0;   // the hammer head's world angle about Z
  bool hit = false;  // the stickman's "hit"
  std::vector<json> boxes;
};

class TrapsE2ETest : public ::testing::Test {
 protected:
  e2e::TempDir out{"traps"};

  Stage after(const std::string& seconds) {
    const fs::path dump = out / ("dump-" + seconds + ".json"), trace = out / "trace.jsonl";
    const e2e::Result r =
        e2e::runTroopline("run " + quoted(e2e::testProject("traps")) + " --seconds " + seconds +
                              " --dump " + quoted(dump) + " --trace " + quoted(trace),
                          out.path());
    EXPECT_EQ(r.status, 0) << r.err;
    for (const json& line : e2e::traceLines(trace))
      EXPECT_FALSE(line.contains("log")) << line.dump();  // nothing to say, nothing wrong
    Stage stage;
    const json document = json::parse(e2e::readFile(dump));
    for (const json& o : document["objects"]) {
      if (o["name"] == "Head") stage.head = o["rotation"][2];
      if (o["name"] == "Box") stage.boxes.push_back(o);
      for (const json& c : o["components"])
        if (c["component"] == "Animator") stage.hit = c["fields"]["parameters"]["hit"];
    }
    return stage;
  }
  static json rigidbody(const json& box) {
    for (const json& c : box["components"])
      if (c["component"] == "Rigidbody") return c["fields"];
    return json();
  }
};

TEST_F(TrapsE2ETest, TheHammerSwingsAndTheStickmanThrowsBoxesIntoThePit) {
  // 1.2 s: the hammer has struck; the first box waits at the start point, held by its
  // kinematic body, while the stickman swings.
  Stage s = after("1.2");
  EXPECT_NEAR(s.head, 90, 1e-3);
  EXPECT_TRUE(s.hit);
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0]["position"], json::array({0.0, 2.0, 0.0}));
  EXPECT_TRUE(rigidbody(s.boxes[0])["isKinematic"]);
  const int firstBox = s.boxes[0]["iid"];

  // 2 s: the hammer is back; the box was pushed off at 1.5 s and falls, away from the push.
  s = after("2");
  EXPECT_NEAR(s.head, 0, 1e-3);
  EXPECT_FALSE(s.hit);
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0]["iid"], firstBox);
  EXPECT_FALSE(rigidbody(s.boxes[0])["isKinematic"]);
  EXPECT_LT(s.boxes[0]["position"][1].get<double>(), 1.5);
  EXPECT_GT(s.boxes[0]["position"][2].get<double>(), 0.05);

  // 3 s: the second strike; the box has fallen into the pit and is gone.
  s = after("3");
  EXPECT_NEAR(s.head, 90, 1e-3);
  EXPECT_TRUE(s.boxes.empty());

  // 4 s: a new box waits at the start point for the next hit.
  s = after("4");
  EXPECT_NEAR(s.head, 0, 1e-3);
  EXPECT_FALSE(s.hit);
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_GT(s.boxes[0]["iid"].get<int>(), firstBox);
  EXPECT_EQ(s.boxes[0]["position"], json::array({0.0, 2.0, 0.0}));
  EXPECT_TRUE(rigidbody(s.boxes[0])["isKinematic"]);
}

}  // namespace
