#pragma once
// An OpenGL 3.3 core context without a window or a display: EGL on Mesa's surfaceless
// platform (software rendering is enough), drawing into a framebuffer object of a fixed
// size. Made current on creation; only one is meant to live at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tl::render {

class OffscreenContext {
 public:
  // Nothing and a reason in `error` when no context can be had.
  static std::unique_ptr<OffscreenContext> create(int width, int height, std::string& error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Binds the framebuffer to draw into.
  void bind();
  // The framebuffer's pixels, RGBA, the top row first.
  std::vector<std::uint8_t> readPixels();
  // The driver's name (GL_RENDERER), e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string rendererName() const;

 private:
  OffscreenContext() = default;
  struct Egl;
  std::unique_ptr<Egl> egl_;
  int width_ = 0, height_ = 0;
  std::uint32_t framebuffer_ = 0, colour_ = 0, depth_ = 0;
};

}  // namespace tl::render
