// Pickups and the turning world end to end: in projects/pickups a walker on layer 9 runs
// through a row of five coins laid out by a CoinGenerator, and a carrier on layer 11 runs
// into a corner's RotateActivator, which turns the world a quarter round about the corner.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using e2e::readFile;
using nlohmann::json;

class PickupsE2ETest : public ::testing::Test {
 protected:
  fs::path project = e2e::testProject("pickups");
  e2e::TempDir out{"pickups"};

  // Runs the project for `seconds`; returns the dump.
  json runFor(const std::string& seconds, e2e::Result& r, const std::string& extra = "") {
    const fs::path dump = out / ("dump-" + seconds + ".json");
    r = e2e::runTroopline("run " + quoted(project) + " --seconds " + seconds +
                              " --log raw --dump " + quoted(dump) + " " + extra,
                          out.path());
    return r.status == 0 ? json::parse(readFile(dump)) : json();
  }
  static std::vector<json> named(const json& dump, const std::string& name) {
    std::vector<json> found;
    for (const json& o : dump["objects"])
      if (o["name"] == name) found.push_back(o);
    return found;
  }
  static const json& field(const json& object, const std::string& component,
                           const std::string& name) {
    for (const json& c : object["components"])
      if (c["component"] == component) return c["fields"][name];
    static const json none;
    return none;
  }
  static double distance(const json& a, std::vector<double> b) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += std::pow(a[i].get<double>() - b[i], 2);
    return std::sqrt(sum);
  }
};

TEST_F(PickupsE2ETest, AWalkerCollectsARowOfCoinsWhichGoAFewMomentsLater) {
  // 1.5 s: the walker (5 m/s from z = 0) has run through the coins at z = 5, 6 and 7; they
  // have shrunk to nothing but stay until 1.2 s after each was collected.
  e2e::Result r;
  json d = runFor("1.5", r);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<json> coins = named(d, "Coin");
  ASSERT_EQ(coins.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(distance(coins[i]["position"], {0, 0, 5.0 + i}), 1e-5);
    EXPECT_EQ(field(coins[i], "Coin", "_rised"), i < 3);
    const int size = i < 2 ? 0 : 1;  // the third one is still shrinking
    if (i != 2) {
      EXPECT_EQ(coins[i]["scale"], json::array({size, size, size}));
    }
  }
  EXPECT_EQ(field(named(d, "Wallet").at(0), "Economics", "coins"), 3);

  // 3.2 s: the last coin (z = 9, collected at about 1.7 s) is gone too; the wallet and the
  // summary count all five.
  d = runFor("3.2", r);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(named(d, "Coin").empty());
  EXPECT_EQ(field(named(d, "Wallet").at(0), "Economics", "coins"), 5);
  EXPECT_NE(r.out.find("\ncoins: 5\n"), std::string::npos) << r.out;
}

TEST_F(PickupsE2ETest, ACarrierOnLayerElevenTurnsTheWorldAboutTheCorner) {
  const fs::path trace = out / "trace.jsonl";
  e2e::Result r;
  const json d = runFor("4", r, "--trace " + quoted(trace));
  ASSERT_EQ(r.status, 0) << r.err;

  // The corner's activator names what set it off, once; the walker on layer 9 runs through
  // a second activator at (0, 0, 15) without setting it off.
  std::vector<std::string> lines;
  for (const json& e : e2e::traceLines(trace))
    if (e.contains("log"))
      lines.push_back(e["log"].get<std::string>() + " " + e["text"].get<std::string>());
  EXPECT_EQ(lines, (std::vector<std::string>{"info <color=#f00>Carrier</color>"}));

  // A quarter turn (+Z towards +X) about the corner at (50, 0, 10): the world's origin at
  // (50, 0, 0) goes to (40, 0, 10), the block at its far end from (50, 1, 30) to (70, 1, 10),
  // and the world hangs from nothing again.
  const json world = named(d, "World").at(0), block = named(d, "Block").at(0);
  EXPECT_EQ(world["path"], "World");
  EXPECT_EQ(block["path"], "World/Block");
  EXPECT_LT(distance(world["position"], {40, 0, 10}), 1e-3);
  EXPECT_LT(distance(block["position"], {70, 1, 10}), 1e-3);
  EXPECT_LT(distance(block["rotation"], {0, 90, 0}), 1e-3);
  EXPECT_LT(distance(named(d, "Carrier").at(0)["position"], {50, 0, 20}), 1e-3);
}

}  // namespace
