// Hazards and hunters against the walking squad, end to end. projects/hunters/scale: six
// figures and the main figure walk into a weighing scale; each is weighed once, the needle
// and platform end where the weighing arithmetic puts them, the emptied squad wins.
// projects/hunters/enemy: a layer-14 beacon stands inside a single enemy's trigger
// volume; the enemy wakes, hunts the nearest figure and both vanish after the duel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/e2e/E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using nlohmann::json;

struct HuntersE2ETest : ::testing::Test {
  e2e::TempDir out{"hunters"};

  json dumpAfter(const std::string& project, const std::string& seconds,
                 const std::string& extra = "") {
    const fs::path dump = out / (project + seconds + ".json");
    const e2e::Result r =
        e2e::runTroopline("run " + quoted(e2e::testProject("hunters/" + project)) + " --seconds " +
                              seconds + " --dump " + quoted(dump) + " " + extra,
                          out.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(e2e::readFile(dump), nullptr, false);
  }
  static const json* object(const json& dump, const std::string& id) {
    for (const json& o : dump["objects"])
      if (o.value("id", "") == id) return &o;
    return nullptr;
  }
  static json fieldsOf(const json& dump, const std::string& type) {
    for (const json& o : dump["objects"])
      for (const json& c : o["components"])
        if (c["component"] == type) return c["fields"];
    return json();
  }
  static int count(const json& dump, const std::string& name) {
    int n = 0;
    for (const json& o : dump["objects"]) n += o.value("name", "") == name;
    return n;
  }
};

TEST_F(HuntersE2ETest, EveryFigureIsWeighedOnceAndTheEmptySquadWins) {
  const fs::path trace = out / "scale.jsonl";
  const json dump = dumpAfter("scale", "8", "--until win --trace " + quoted(trace));
  ASSERT_FALSE(dump.is_discarded());
  const json scale = fieldsOf(dump, "Weigher");
  // Six figures and the main figure: seven weighings of one each, 6 degrees each.
  EXPECT_EQ(scale["_weight"], 7.0);
  EXPECT_NEAR(scale["_startAngle"].get<double>(), 0, 1e-4);
  const json* needle = object(dump, "needle");
  const json* platform = object(dump, "platform");
  ASSERT_TRUE(needle && platform);
  EXPECT_NEAR((*needle)["rotation"][2].get<double>(), 0, 1e-3);
  EXPECT_NEAR((*platform)["position"][1].get<double>(), 0.5 + 0.5 - 0.07, 1e-4);
  EXPECT_EQ(fieldsOf(dump, "UnitsController")["units"].size(), 0u);
  int wins = 0;
  for (const json& e : e2e::traceLines(trace)) wins += e.value("event", "") == "win";
  EXPECT_EQ(wins, 1);
}

TEST_F(HuntersE2ETest, TheWokenEnemyHuntsOneFigureAndBothAreGoneAfterTheDuel) {
  const json hunting = dumpAfter("enemy", "1");
  ASSERT_FALSE(hunting.is_discarded());
  const json enemy = fieldsOf(hunting, "UnitEnemy");
  EXPECT_FALSE(enemy["canBeKilled"].get<bool>());
  EXPECT_TRUE(enemy["canKillUnit"].get<bool>());
  EXPECT_FALSE(enemy["target"].is_null());
  EXPECT_EQ(fieldsOf(hunting, "RandomMove"), json());  // the wandering stopped

  const json after = dumpAfter("enemy", "4");
  ASSERT_FALSE(after.is_discarded());
  EXPECT_EQ(object(after, "enemy"), nullptr);
  EXPECT_EQ(fieldsOf(after, "UnitsController")["units"].size(), 4u);
  EXPECT_EQ(count(after, "Figure"), 5);  // four squad figures and the main one
  EXPECT_EQ(count(after, "Dust"), 0);    // a woken enemy leaves nothing behind
}

}  // namespace
