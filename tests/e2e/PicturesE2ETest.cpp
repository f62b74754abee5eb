// Pictures from the command line: screenshots and video drawn offscreen, with no display.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "E2E.h"

namespace {

namespace fs = std::filesystem;
using e2e::quoted;

// Width and height from a PNG's header, or {0, 0} when the file is no PNG.
std::pair<std::uint32_t, std::uint32_t> pngSize(const fs::path& file) {
  const std::string bytes = e2e::readFile(file);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      bytes.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

struct PicturesE2E : ::testing::Test {
  e2e::TempDir scratch{"pictures"};
  e2e::Result run(const std::string& args) { return e2e::runTroopline(args, scratch.path()); }

  // Mesa's renderer keeps worker threads alive until the process exits. In a sanitizer
  // build the leak checker stops every thread at exit to scan them, and now and then its
  // tracer faults on one of Mesa's, turning a good run into an abort. Leaks of the run
  // itself are checked by every other command-line test, which draws nothing, so the check
  // is off only for the drawing commands here.
  void SetUp() override {
    const char* old = std::getenv("ASAN_OPTIONS");
    saved = old ? std::optional<std::string>(old) : std::nullopt;
    const std::string options = saved ? *saved + ":detect_leaks=0" : "detect_leaks=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
  }
  void TearDown() override {
    if (saved)
      ::setenv("ASAN_OPTIONS", saved->c_str(), 1);
    else
      ::unsetenv("ASAN_OPTIONS");
  }
  std::optional<std::string> saved;
};

TEST_F(PicturesE2E, ScreenshotsAreWrittenAndTheRunStaysTheSame) {
  const fs::path a = scratch / "start.png", b = scratch / "later.png";
  const auto plain = run("run --seconds 1 --trace " + quoted(scratch / "plain.jsonl"));
  const auto shots = run("run --seconds 1 --size 96x160 --screenshot " + quoted("0:" + a.string()) +
                         " --screenshot " + quoted("0.5:" + b.string()) + " --trace " +
                         quoted(scratch / "shots.jsonl"));
  ASSERT_EQ(shots.status, 0) << shots.err;
  EXPECT_EQ(pngSize(a), std::make_pair(96u, 160u));
  EXPECT_EQ(pngSize(b), std::make_pair(96u, 160u));
  EXPECT_NE(e2e::readFile(a), e2e::readFile(b));
  // Drawing changes nothing in the game.
  EXPECT_EQ(e2e::readFile(scratch / "plain.jsonl"), e2e::readFile(scratch / "shots.jsonl"));
  EXPECT_EQ(plain.out, shots.out);
}

TEST_F(PicturesE2E, BadPictureRequestsExitTwoWithOneLineEach) {
  const auto r = run("run --seconds 1 --screenshot 2:" + quoted(scratch / "late.png") +
                     " --screenshot nocolon --screenshot -1:x.png --size 10x10");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("error: --screenshot \"2:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the run ends at 1.000 s"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--screenshot \"nocolon\": expected T:FILE"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--screenshot \"-1:x.png\": the time must be"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--size \"10x10\""), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());

  const auto folder = run("run --seconds 1 --screenshot " +
                          quoted("0:" + (scratch / "no" / "such" / "a.png").string()));
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.err.find("cannot write the screenshot"), std::string::npos) << folder.err;
}

TEST_F(PicturesE2E, AScreenshotPastAnEarlyEndIsReportedAsNotTaken) {
  const fs::path project = e2e::testProject("levels");
  const auto r = run("run " + quoted(project.string()) + " --input " +
                     quoted((project / "input.json").string()) +
                     " --seconds 5 --until win --size 32x32 --screenshot " +
                     quoted("0:" + (scratch / "first.png").string()) + " --screenshot " +
                     quoted("4:" + (scratch / "never.png").string()));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_NE(r.out.find("ended: until win"), std::string::npos) << r.out;
  EXPECT_EQ(pngSize(scratch / "first.png"), std::make_pair(32u, 32u));
  EXPECT_NE(r.err.find("warning: --screenshot \"4:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("not taken: the run ended at 0.267 s"), std::string::npos) << r.err;
}

TEST_F(PicturesE2E, VideoGoesThroughFfmpegOrSaysItIsMissing) {
  // Without ffmpeg on the PATH the command says so and runs nothing.
  const std::string withoutFfmpeg = "env PATH=/nonexistent " + quoted(TROOPLINE_EXE) +
                                    " run --video " + quoted(scratch / "x.mp4") + " >/dev/null 2>" +
                                    quoted(scratch / "err.txt");
  const int raw = std::system(withoutFfmpeg.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2);
  EXPECT_NE(e2e::readFile(scratch / "err.txt")
                .find("error: --video needs ffmpeg, which is not installed"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(scratch / "x.mp4"));

  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ffmpeg is not installed here";
  // A name that starts with a dash is still a file name to ffmpeg.
  const auto r =
      run("run --seconds 0.5 --size 64x96 --video " + quoted((scratch / "-clip.mp4").string()));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string video = e2e::readFile(scratch / "-clip.mp4");
  ASSERT_GT(video.size(), 100u);
  EXPECT_EQ(video.substr(4, 4), "ftyp");
}

TEST_F(PicturesE2E, PlayNeedsADisplayAndPlaysOnWhateverSdlDriverIsNamed) {
  const std::string exe = quoted(TROOPLINE_EXE);
  const std::string headless = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + exe +
                               " play >/dev/null 2>" + quoted(scratch / "err.txt") + " </dev/null";
  const int raw = std::system(headless.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1);
  EXPECT_NE(e2e::readFile(scratch / "err.txt").find("error: cannot open a window: no display"),
            std::string::npos);

  // SDL's offscreen driver, asked for by name, stands in for a window: the game runs its
  // frames and the window closes after --seconds. SDL unloads Mesa's driver when it closes,
  // and what the driver kept for itself would read as leaked: one more reason the fixture
  // turns the leak check off.
  const std::string offscreen =
      "env SDL_VIDEODRIVER=offscreen " + exe + " play --seconds 0.3 --size 64x96 --log plain >" +
      quoted(scratch / "out.txt") + " 2>" + quoted(scratch / "err.txt") + " </dev/null";
  const int played = std::system(offscreen.c_str());
  ASSERT_TRUE(WIFEXITED(played) && WEXITSTATUS(played) == 0) << e2e::readFile(scratch / "err.txt");
  const std::string out = e2e::readFile(scratch / "out.txt");
  EXPECT_NE(out.find("frames: 18"), std::string::npos) << out;
  EXPECT_NE(out.find("ended: time limit"), std::string::npos) << out;
}

}  // namespace
