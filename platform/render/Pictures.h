#pragma once
// The pictures a headless run takes: PNG screenshots at given game times and a video of
// every frame, drawn offscreen after the frame they show.
//
// A screenshot at time T shows the scene after the first round(T x fps) frames, that is at
// the start of the frame that begins at T (T = 0: the scene just loaded). The video has one
// picture per frame, the freshly loaded scene first, at the run's frame rate.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tl {
class World;
}

namespace tl::render {

class OffscreenContext;
class Presenter;
class VideoPipe;

struct ScreenshotRequest {
  double time = 0;
  std::filesystem::path file;
  std::string asGiven;  // as given, for messages
};

// "T:FILE", T in seconds (a number at or above 0), FILE a non-empty path. Nothing and the
// reason in `error` for anything else.
std::optional<ScreenshotRequest> parseScreenshot(const std::string& asGiven, std::string& error);
// "WxH" with both between 16 and 4096.
bool parseSize(const std::string& asGiven, int& width, int& height, std::string& error);

struct PictureOptions {
  std::vector<ScreenshotRequest> screenshots;
  std::filesystem::path video;  // empty: none
  int width = 540, height = 960;
  bool debugOverlay = false;
};

class Pictures {
 public:
  Pictures();
  ~Pictures();
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;

  // Checks the requests against the run (a time after its end is an error), opens the
  // offscreen context (ffmpeg starts with the first frame). One "error: ..." line per
  // problem is appended to `errors`; when it already holds some, only the checks run.
  // `status` is set to 2 for a bad request or a missing ffmpeg, 1 when no picture can be
  // drawn here.
  bool prepare(const PictureOptions& options, double fps, int totalFrames,
               std::vector<std::string>& errors, int& status);
  bool wanted() const { return !options_.screenshots.empty() || !options_.video.empty(); }
  // After frame `frame` (0: the scene just loaded): the screenshots due and a video frame.
  void frameDone(World& world, int frame);
  // Ends the video; returns the lines to report: problems ("error: ...") and what a
  // screenshot that was never reached missed ("warning: ..."). `failed` tells whether any
  // picture could not be written.
  std::vector<std::string> finish(bool& failed);

 private:
  PictureOptions options_;
  double fps_ = 60;
  std::vector<int> shotFrames_;
  std::vector<bool> taken_;
  std::vector<std::string> problems_;
  int lastFrame_ = 0;
  std::unique_ptr<OffscreenContext> context_;
  std::unique_ptr<Presenter> presenter_;
  std::filesystem::path ffmpeg_;
  std::unique_ptr<VideoPipe> video_;
};

}  // namespace tl::render
