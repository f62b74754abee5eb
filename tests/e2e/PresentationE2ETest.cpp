// Presentation end to end: projects/presentation holds an object animated by a DOAnimation
// sequence, a rotator, a flag, two follow cameras on a walking body (one sent to a finish
// point) and five screens. Its input script clicks through the screens, calls for a modal
// and the finish motion, and wins at 3 s; the dump after 4 s shows the poses and which
// canvases and UI ray casters are on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;
using nlohmann::json;
using Strings = std::vector<std::string>;

class PresentationE2ETest : public ::testing::Test {
 protected:
  fs::path project = e2e::testProject("presentation");
  e2e::TempDir out{"presentation"};
  std::map<std::string, json> objects;  // by id
  std::vector<json> trace;

  void SetUp() override {
    const fs::path dump = out / "dump.json", traceFile = out / "trace.jsonl";
    const e2e::Result r = e2e::runTroopline(
        "run " + quoted(project) + " --input " + quoted(project / "input.json") +
            " --seconds 4 --log plain --dump " + quoted(dump) + " --trace " + quoted(traceFile),
        out.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const json document = json::parse(e2e::readFile(dump));
    for (const json& o : document["objects"])
      if (o.contains("id")) objects[o["id"].get<std::string>()] = o;
    trace = e2e::traceLines(traceFile);
  }
  const json& component(const std::string& id, const std::string& type) {
    for (const json& c : objects.at(id)["components"])
      if (c["component"] == type) return c;
    ADD_FAILURE() << id << " has no " << type;
    static const json none;
    return none;
  }
  bool enabled(const std::string& id, const std::string& type) {
    return component(id, type).value("enabled", false);
  }
  void expectAt(const std::string& id, const char* what, std::vector<double> expected,
                double tolerance) {
    const json& v = objects.at(id)[what];
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(v[i].get<double>(), expected[i], tolerance)
          << id << " " << what << "[" << i << "]";
  }
};

TEST_F(PresentationE2ETest, ScreensFollowTheCallsAndTheWinAndOnlyShownScreensTakeClicks) {
  // Start, Battle (play), Pause over Battle, closed, Pause again, then Win replaces the
  // modal: only the modal was hidden, so Battle stays on beneath Win.
  const std::map<std::string, bool> expected = {
      {"start", false}, {"battle", true}, {"pause", false}, {"lose", false}, {"win", true}};
  for (const auto& [id, on] : expected) {
    EXPECT_EQ(enabled(id, "Canvas"), on) << id;
    EXPECT_EQ(enabled(id, "UIRaycaster"), on) << id;
  }
  Strings history;
  for (const json& s : component("ui", "NavigationController")["fields"]["_history"])
    history.push_back(s["name"]);
  EXPECT_EQ(history, (Strings{"Start", "Battle", "Pause", "Win"}));

  // A second click on the closed modal and one on the hidden Lose screen are refused.
  Strings warnings, infos;
  for (const json& e : trace) {
    if (!e.contains("log")) continue;
    (e["log"] == "warning" ? warnings : infos).push_back(e["text"]);
  }
  EXPECT_THAT(warnings, ::testing::ElementsAre(::testing::HasSubstr("\"resumeButton\""),
                                               ::testing::HasSubstr("\"retryButton\"")));
  EXPECT_EQ(infos,
            (Strings{"> DOExtension: Sequence", "> DOExtension: Append", "> DOExtension: Join",
                     "> DOExtension: Append", "<color=#f00>> GAME MANAGER --> WIN </color>"}));
}

TEST_F(PresentationE2ETest, TheDumpShowsTheAnimatedPosesAndTheCamerasWhereTheWinLeftThem) {
  // Climb 2 with the scale joined, then a quarter turn.
  expectAt("lift", "position", {2, 2, 0}, 1e-4);
  expectAt("lift", "scale", {2, 2, 2}, 1e-4);
  expectAt("lift", "rotation", {0, 90, 0}, 0.01);
  // Half a turn of eight seconds, give or take the frame the first turn waits for.
  expectAt("spinner", "rotation", {0, 180, 0}, 1.5);

  // The walker runs on at 5 m/s; the follow camera froze at the win (3 s), one physics
  // step behind it; the other reached its finish point. Neither ever turned.
  expectAt("walker", "position", {0, 0, 20}, 0.05);
  expectAt("followCam", "position", {0, 5, 15 - 8}, 0.15);
  expectAt("finishCam", "position", {4, 8, 30}, 1e-3);
  for (const char* camera : {"followCam", "finishCam"}) {
    expectAt(camera, "rotation", {30, 0, 0}, 1e-3);
    EXPECT_EQ(component(camera, "CameraTranslation")["fields"]["speed"], 0) << camera;
  }

  // The flag went up on the win: its cover sank, the cloth rose; it waves on.
  expectAt("cover", "position", {0, -3, 0}, 1e-4);
  expectAt("cloth", "position", {0, 0, 0}, 1e-4);
  const double weight = component("flag", "Flag")["fields"]["bShape_1"];
  EXPECT_GE(weight, -1);
  EXPECT_LE(weight, 101);
}

}  // namespace
