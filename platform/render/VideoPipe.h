#pragma once
// Feeds raw RGBA frames to ffmpeg, which encodes them into a video file. ffmpeg is started
// with an argument vector, never through a shell, and the output path is passed as a
// "file:" URL so that no file name can be read as an option or another protocol.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tl::render {

// ffmpeg's full path from PATH, or empty when it is not installed.
std::filesystem::path findFfmpeg();

class VideoPipe {
 public:
  VideoPipe() = default;
  ~VideoPipe();
  VideoPipe(const VideoPipe&) = delete;
  VideoPipe& operator=(const VideoPipe&) = delete;

  // Empty on success, else why ffmpeg could not be started.
  std::string open(const std::filesystem::path& ffmpeg, const std::filesystem::path& output,
                   int width, int height, double fps);
  // One frame, top row first; false once ffmpeg has stopped taking frames.
  bool write(std::span<const std::uint8_t> rgba);
  // Ends the stream and waits for ffmpeg; empty when it wrote the file.
  std::string close();
  bool isOpen() const { return pid_ > 0; }
  int frames() const { return frames_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  int frames_ = 0;
  bool broken_ = false;
};

}  // namespace tl::render
