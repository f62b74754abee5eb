/*
 * Turns command-line picture requests into PNG files and a video while a run goes on. The parse
 * functions check the text of the options, prepare() converts times to frame numbers and opens the
 * drawing context, frameDone() draws and stores what is due, and finish() closes the video and
 * gathers the messages. The calls must come in that order, because frameDone() relies on the
 * context and frame list that prepare() leaves behind. Failures during the run are collected in
 * problems_ rather than stopping it.
 */
#include "platform/render/Pictures.h"

#include <charconv>
#include <cmath>
#include <fstream>

#include <fmt/format.h>

#include "platform/core/World.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Png.h"
#include "platform/render/Presenter.h"
#include "platform/render/VideoPipe.h"

namespace tl::render {

// Splits at the first colon, so "1.5:a:b.png" gives the time 1.5 and the file "a:b.png".
std::optional<ScreenshotRequest> parseScreenshot(const std::string& asGiven, std::string& error) {
  const std::size_t colon = asGiven.find(':');
  if (colon == std::string::npos) {
    error = fmt::format("--screenshot \"{}\": expected T:FILE (game seconds, a colon, a PNG file)",
                        asGiven);
    return std::nullopt;
  }
  const std::string t = asGiven.substr(0, colon);
  double time = 0;
  // from_chars stops at the first character it cannot use, so "1.5s" is caught by comparing `end`
  // with the end of the text. It also accepts "inf" and "nan", which is why isfinite() is needed.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), time);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(time) ||
      time < 0) {
    error = fmt::format("--screenshot \"{}\": the time must be a number of seconds at or above 0",
                        asGiven);
    return std::nullopt;
  }
  if (colon + 1 == asGiven.size()) {
    error = fmt::format("--screenshot \"{}\": the file name is missing", asGiven);
    return std::nullopt;
  }
  return ScreenshotRequest{time, asGiven.substr(colon + 1), asGiven};
}

// `width` and `height` are written only on success; after a failure the caller's values still
// stand.
bool parseSize(const std::string& asGiven, int& width, int& height, std::string& error) {
  const std::size_t x = asGiven.find('x');
  int w = 0, h = 0;
  bool ok = x != std::string::npos;
  if (ok) {
    // Each number must fill its side of the 'x' exactly: "540x960" passes, while "540x960p" fails
    // because the second parse stops at the 'p'.
    const auto a = std::from_chars(asGiven.data(), asGiven.data() + x, w);
    const auto b = std::from_chars(asGiven.data() + x + 1, asGiven.data() + asGiven.size(), h);
    ok = a.ec == std::errc() && a.ptr == asGiven.data() + x && b.ec == std::errc() &&
         b.ptr == asGiven.data() + asGiven.size() && w >= 16 && h >= 16 && w <= 4096 && h <= 4096;
  }
  if (!ok) {
    error = fmt::format("--size \"{}\": expected WIDTHxHEIGHT in pixels, each from 16 to 4096",
                        asGiven);
    return false;
  }
  width = w;
  height = h;
  return true;
}

Pictures::Pictures() = default;
Pictures::~Pictures() {
  // The GL objects go before their context.
  presenter_.reset();
  context_.reset();
}

bool Pictures::prepare(const PictureOptions& options, double fps, int totalFrames,
                       std::vector<std::string>& errors, int& status) {
  options_ = options;
  fps_ = fps;
  const std::size_t before = errors.size();
  for (const ScreenshotRequest& shot : options_.screenshots) {
    // Rounds to the nearest frame: at 60 fps a time of 0.51 s is 30.6 frames and becomes frame 31.
    // The comparison is made as a double, before the cast, so a huge time cannot overflow the int.
    const double frames = std::round(shot.time * fps);
    if (frames > totalFrames) {
      errors.push_back(fmt::format("error: --screenshot \"{}\": the run ends at {:.3f} s",
                                   shot.asGiven, totalFrames / fps));
      continue;
    }
    // shotFrames_[i] must belong to options_.screenshots[i]. A request skipped above would shift
    // the indexes, but it also adds an error, so prepare() fails before they are used.
    shotFrames_.push_back(static_cast<int>(frames));
    // Opened now so that a path that cannot be written fails before the run.
    std::ofstream probe(shot.file, std::ios::binary | std::ios::app);
    // Append mode creates a missing file but leaves the contents of an existing one alone.
    if (!probe)
      errors.push_back(fmt::format("error: {}: cannot write the screenshot", shot.file.string()));
  }
  taken_.assign(shotFrames_.size(), false);
  std::filesystem::path ffmpeg;
  if (!options_.video.empty()) {
    ffmpeg = findFfmpeg();
    if (ffmpeg.empty())
      errors.push_back(
          "error: --video needs ffmpeg, which is not installed (on Debian: apt-get install "
          "ffmpeg)");
  }
  // Earlier problems with the command line count too: nothing is opened for a run that
  // will not start.
  if (errors.size() != before || !errors.empty()) {
    status = 2;
    return false;
  }
  if (!wanted()) return true;

  std::string why;
  context_ = OffscreenContext::create(options_.width, options_.height, why);
  if (!context_) {
    errors.push_back("error: cannot draw pictures here: " + why);
    status = 1;
    return false;
  }
  // Presenter makes OpenGL objects in its constructor, so the context has to exist first.
  presenter_ = std::make_unique<Presenter>();
  // A non-empty ffmpeg_ is what tells frameDone() to start a video.
  ffmpeg_ = ffmpeg;
  return true;
}

void Pictures::frameDone(World& world, int frame) {
  lastFrame_ = frame;
  // ffmpeg starts with the first frame, so a run that never starts leaves no video file.
  if (!ffmpeg_.empty() && !video_) {
    // video_ is set even when open() fails, so the start is tried once and its problem reported
    // once.
    video_ = std::make_unique<VideoPipe>();
    const std::string why =
        video_->open(ffmpeg_, options_.video, options_.width, options_.height, fps_);
    if (!why.empty())
      problems_.push_back(fmt::format("error: {}: {}", options_.video.string(), why));
  }
  // With a video every frame is drawn; otherwise only frames with a screenshot still to take,
  // which spares the others the drawing and the read back.
  bool due = video_ != nullptr;
  for (std::size_t i = 0; i < shotFrames_.size(); ++i)
    due = due || (!taken_[i] && shotFrames_[i] == frame);
  if (!due || !context_) return;
  context_->bind();
  PresentOptions present;
  present.debugOverlay = options_.debugOverlay;
  present.deltaSeconds = static_cast<float>(1 / fps_);
  presenter_->render(world, options_.width, options_.height, present);
  const std::vector<std::uint8_t> pixels = context_->readPixels();
  // Several requests may round to the same frame; they all get the same pixels.
  for (std::size_t i = 0; i < shotFrames_.size(); ++i) {
    if (taken_[i] || shotFrames_[i] != frame) continue;
    taken_[i] = true;
    const ScreenshotRequest& shot = options_.screenshots[i];
    const std::string why = writePng(shot.file, options_.width, options_.height, pixels);
    if (!why.empty()) problems_.push_back(fmt::format("error: {}: {}", shot.file.string(), why));
  }
  if (video_ && video_->isOpen() && !video_->write(pixels)) {
    problems_.push_back(
        fmt::format("error: {}: ffmpeg stopped taking frames", options_.video.string()));
    const std::string why = video_->close();
    if (!why.empty())
      problems_.push_back(fmt::format("error: {}: {}", options_.video.string(), why));
  }
}

std::vector<std::string> Pictures::finish(bool& failed) {
  if (video_ && video_->isOpen()) {
    const std::string why = video_->close();
    if (!why.empty())
      problems_.push_back(fmt::format("error: {}: {}", options_.video.string(), why));
  }
  // Decided before the warnings are added, so a screenshot that was not reached does not count as
  // a failure.
  failed = !problems_.empty();
  std::vector<std::string> out = problems_;
  for (std::size_t i = 0; i < shotFrames_.size(); ++i)
    if (!taken_[i])
      out.push_back(fmt::format("warning: --screenshot \"{}\" not taken: the run ended at {:.3f} s",
                                options_.screenshots[i].asGiven, lastFrame_ / fps_));
  problems_.clear();
  return out;
}

}  // namespace tl::render
