/*
 * Sets up an OpenGL 3.3 core context through EGL with no window or surface, and a framebuffer of
 * its own to draw into. create() works in strict order: display, API, context, make current, then
 * GL objects, each step needing the one before. On failure it fills `error` and returns null, and
 * the partly built object cleans up after itself. Afterwards a caller uses bind() before drawing
 * and readPixels() to fetch the picture; both need the context current on the calling thread.
 */
#include "platform/render/Offscreen.h"

#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/render/internal/Gl.h"

namespace tl::render {

// Owns the context and tolerates being destroyed at any stage of create(), as both handles start
// out as the "none" values.
struct OffscreenContext::Egl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  ~Egl() {
    if (display == EGL_NO_DISPLAY) return;
    // EGL puts off destroying a context that is still current, so it is released first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    // No eglTerminate: it would unload Mesa's driver, whose own bookkeeping then reads as
    // leaked to the leak checker; the display is the process's one and is reused anyway.
  }
};

namespace {

// Matches whole names in a space-separated list, so that EGL_KHR_image is not found inside
// EGL_KHR_image_base. A null list, which eglQueryString returns on failure, counts as having no
// extensions.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// Mesa's surfaceless platform needs no display server at all; without it, the default
// display (an X server when there is one).
EGLDisplay openDisplay() {
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    // An extension's entry point has to be looked up at run time, and may come back null even
    // though the name is listed.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      EGLDisplay d =
          getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      // If this display does not initialise, control falls through to the default one below.
      if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
  }
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  return EGL_NO_DISPLAY;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height,
                                                           std::string& error) {
  // The upper limit also bounds memory: 8192 x 8192 pixels at 4 bytes are 256 MiB for each buffer
  // in readPixels().
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    error = "the picture size must be between 1 and 8192 pixels a side";
    return nullptr;
  }
  std::unique_ptr<OffscreenContext> out(new OffscreenContext());
  out->egl_ = std::make_unique<Egl>();
  Egl& egl = *out->egl_;
  egl.display = openDisplay();
  if (egl.display == EGL_NO_DISPLAY) {
    error = "no EGL display (is Mesa's libegl-mesa0 installed?)";
    return nullptr;
  }
  // EGL's default API is OpenGL ES, so this must come before eglCreateContext for a desktop
  // context to be made.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = "EGL offers no desktop OpenGL";
    return nullptr;
  }
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // eglChooseConfig also succeeds when nothing matches, leaving `config` unset, hence the test of
  // the count.
  const bool haveConfig =
      eglChooseConfig(egl.display, configAttributes, &config, 1, &configs) && configs > 0;
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  // Surfaceless drawing needs no config where EGL_KHR_no_config_context is offered.
  egl.context = eglCreateContext(egl.display, haveConfig ? config : EGL_NO_CONFIG_KHR,
                                 EGL_NO_CONTEXT, contextAttributes);
  if (egl.context == EGL_NO_CONTEXT) {
    error = "cannot create an OpenGL 3.3 core context through EGL";
    return nullptr;
  }
  // With no surface there is no default framebuffer to draw to; everything goes to the one made
  // below.
  if (!eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl.context)) {
    error = "the EGL context cannot be used without a surface";
    return nullptr;
  }
  out->width_ = width;
  out->height_ = height;
  glGenFramebuffers(1, &out->framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, out->framebuffer_);
  glGenRenderbuffers(1, &out->colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, out->colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, out->colour_);
  glGenRenderbuffers(1, &out->depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, out->depth_);
  // Depth and stencil share one buffer, attached at the combined point.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            out->depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the offscreen framebuffer is incomplete";
    return nullptr;
  }
  return out;
}

// egl_ is released only after this body, so the GL objects go while their context still exists.
OffscreenContext::~OffscreenContext() {
  if (egl_ && egl_->context != EGL_NO_CONTEXT) {
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteFramebuffers(1, &framebuffer_);
  }
}

void OffscreenContext::bind() {
  // Sets the viewport too, since create() leaves it alone and other code may have changed it.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

// Returns tightly packed RGBA, 4 bytes a pixel, top row first, and leaves this framebuffer bound.
std::vector<std::uint8_t> OffscreenContext::readPixels() {
  const auto row = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  // GL delivers the bottom row first, so rows are copied in reverse: at height 3, output row 0
  // comes from row 2.
  for (int y = 0; y < height_; ++y)
    std::memcpy(topDown.data() + static_cast<std::size_t>(y) * row,
                bottomUp.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row);
  return topDown;
}

std::string OffscreenContext::rendererName() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString returns null on failure, and a std::string must not be built from null.
  return name ? name : "";
}

}  // namespace tl::render
