/*
 * Runs ffmpeg as a child process and streams raw frames into its standard input. A successful open
 * sets pid_ and fd_, write pushes frames until one fails, and close ends the stream, collects the
 * child and reports how it went. The destructor also closes but drops that report, so a caller who
 * wants to know the outcome calls close first.
 */
#include "platform/render/VideoPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/format.h>

// POSIX leaves it to the program to declare this; it hands our environment to the child.
extern char** environ;

namespace tl::render {

std::filesystem::path findFfmpeg() {
  const char* path = std::getenv("PATH");
  // The fallback applies only when PATH is unset; a PATH set to nothing finds nothing.
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    // Empty entries are skipped: "/a::/b" tries /a/ffmpeg, then /b/ffmpeg.
    if (!dir.empty()) {
      const std::filesystem::path candidate = std::filesystem::path(dir) / "ffmpeg";
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

VideoPipe::~VideoPipe() {
  close();
}

std::string VideoPipe::open(const std::filesystem::path& ffmpeg,
                            const std::filesystem::path& output, int width, int height,
                            double fps) {
  if (isOpen()) return "the video is already open";
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(output, ec);
  if (ec) return "cannot resolve the video path";
  int fds[2];
  // Close-on-exec keeps the child from inheriting the write end; holding it, ffmpeg would never
  // see its input end. The copy that dup2 makes on standard input lacks the flag and survives.
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return std::string("cannot make a pipe: ") + std::strerror(errno);

  // Each frame is expected as width * height * 4 bytes, a size write does not check. An odd
  // picture of 101 by 75 is padded to 102 by 76.
  const std::vector<std::string> args = {
      ffmpeg.string(), "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "rawvideo",
      "-pixel_format", "rgba", "-video_size", fmt::format("{}x{}", width, height), "-framerate",
      fmt::format("{}", fps), "-i", "pipe:0",
      // Even sizes and the common pixel format play everywhere.
      "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-pix_fmt", "yuv420p", "file:" + absolute.string()};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged until the spawn is done.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // The parent then drops its read end too; while it stayed open, writing to a dead ffmpeg would
  // block on a full pipe instead of failing.
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  // posix_spawn returns its error number rather than setting errno. The members are still
  // untouched, so open can be tried again.
  if (rc != 0) {
    ::close(fds[1]);
    return fmt::format("cannot start {}: {}", ffmpeg.string(), std::strerror(rc));
  }
  pid_ = pid;
  fd_ = fds[1];
  frames_ = 0;
  broken_ = false;
  return "";
}

bool VideoPipe::write(std::span<const std::uint8_t> rgba) {
  if (!isOpen() || broken_) return false;
  // A stopped ffmpeg must not kill the game with SIGPIPE: the write fails instead.
  struct sigaction ignore = {}, previous = {};
  // The setting holds for the whole process, so it is put back after the loop, which leaves by
  // break and not by return.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  const std::uint8_t* p = rgba.data();
  std::size_t left = rgba.size();
  while (left > 0) {
    // A pipe may take only part of a frame, so the loop continues with the rest, and it blocks
    // while ffmpeg is behind.
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Stays set until the next open, as a half-written frame would shift all that follow.
      broken_ = true;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  sigaction(SIGPIPE, &previous, nullptr);
  if (!broken_) ++frames_;
  return !broken_;
}

std::string VideoPipe::close() {
  if (!isOpen()) return "";
  ::close(fd_);
  // The descriptor is closed before the wait: ffmpeg finishes at the end of its input, so waiting
  // first would hang.
  fd_ = -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // An exit status of 0 is not enough when a frame was lost on the way.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !broken_) return "";
  if (WIFEXITED(status))
    return fmt::format("ffmpeg stopped with exit status {}", WEXITSTATUS(status));
  return "ffmpeg did not finish";
}

}  // namespace tl::render
