/*
 * Plays a project in a window: each pass of the loop polls events, restarts if asked, draws the
 * world, swaps, then advances the game by as many fixed frames as real time has earned. The
 * project is prepared once as a check before SDL starts, and again for the runner that plays.
 * DevState holds pause, speed and step requests, and PointerInput supplies one pointer state per
 * picture. The runner outlives the loop because its summary is printed last.
 */
#include "platform/window/Play.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Trace.h"
#include "platform/render/Png.h"
#include "platform/render/Presenter.h"
#include "platform/render/internal/Gl.h"
#include "platform/window/DevControls.h"
#include "platform/window/PointerInput.h"

namespace tl::window {

namespace {

void printLines(std::FILE* to, const std::vector<std::string>& lines) {
  for (const std::string& l : lines) std::fprintf(to, "%s\n", l.c_str());
  std::fflush(to);
}

// Releases in reverse order of creation: context, window, then SDL. playCommand declares it ahead
// of the runner and the presenter, so both are gone before the GL context is. The null checks
// cover the early returns, where only part of it was made.
struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~SdlWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// A new runner for the project; nothing when it cannot start (the reasons in `errors`).
std::unique_ptr<Runner> startRunner(const PlayOptions& options,
                                    const std::function<void(Runner&)>& setUp,
                                    std::vector<std::string>& errors) {
  auto runner = std::make_unique<Runner>(options.run);
  if (!runner->prepare(errors)) return nullptr;
  if (setUp) setUp(*runner);
  runner->start();
  return runner;
}

// Reads the drawn picture back and writes it as a PNG, returning the line to show whether or not
// that worked. The name comes from the game frame, so frame 42 gives troopline-000042.png and a
// second picture of the same frame gets the same name.
std::string saveWindowPicture(int width, int height, int frame) {
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The back buffer holds the picture just drawn; after the swap its contents are undefined, so
  // this has to run between render and SDL_GL_SwapWindow.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // OpenGL's first row is the bottom one and PNG's is the top: with a height of 3, row 0 is copied
  // from row 2 and row 2 from row 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                topDown.data() + static_cast<std::size_t>(y) * row);
  const std::string file = fmt::format("troopline-{:06}.png", frame);
  const std::string why = render::writePng(file, width, height, topDown);
  return why.empty() ? "saved " + file : "error: " + file + ": " + why;
}

}  // namespace

int playCommand(const PlayOptions& options, LogStyle style, std::FILE* out, std::FILE* err,
                const std::function<void(Runner&)>& setUp) {
  // The project is checked before any window opens, so a bad file reads as it does in run.
  {
    Runner check(options.run);
    std::vector<std::string> errors;
    if (!check.prepare(errors)) {
      printLines(err, errors);
      return 2;
    }
  }

  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    std::fprintf(err,
                 "error: cannot open a window: no display (play needs one; without one, take "
                 "pictures with run --screenshot or --video)\n");
    return 1;
  }
  SdlWindow sdl;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(
        err,
        "error: cannot open a window: %s (play needs a display; without one, take pictures "
        "with run --screenshot or --video)\n",
        SDL_GetError());
    return 1;
  }
  // SDL falls back to drivers that show nothing when there is no display; only someone who
  // asks for one by name (SDL_VIDEODRIVER=offscreen, for smoke tests) gets it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string chosen = driver ? driver : "";
  if (!SDL_getenv("SDL_VIDEODRIVER") && (chosen == "offscreen" || chosen == "dummy")) {
    std::fprintf(err,
                 "error: cannot open a window: no display (play needs one; without one, take "
                 "pictures with run --screenshot or --video)\n");
    return 1;
  }
  // These have to be set before the window is created, since SDL picks its pixel format and
  // context from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  sdl.window = SDL_CreateWindow(
      "troopline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // A failed window leaves the context null too, so one check covers both.
  if (sdl.window) sdl.context = SDL_GL_CreateContext(sdl.window);
  if (!sdl.context) {
    std::fprintf(err, "error: cannot open an OpenGL 3.3 window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_MakeCurrent(sdl.window, sdl.context);
  // Asks for swaps that wait for the display's refresh, which paces the loop; game speed is worked
  // out from the clock and does not rest on it.
  SDL_GL_SetSwapInterval(1);

  auto printer = std::make_shared<LogPrinter>(out, style);
  Debug::addSink(printer);
  std::vector<std::string> errors;
  std::unique_ptr<Runner> runner = startRunner(options, setUp, errors);
  if (!runner) {
    Debug::removeSink(printer);
    printLines(err, errors);
    return 2;
  }

  int status = 0;
  {
    render::Presenter presenter;
    PointerInput pointer;
    DevState dev;
    dev.overlay = options.debugOverlay;
    const double frameSeconds = 1.0 / options.run.fps;
    double owed = 0;  // game time the real clock is ahead of the game
    auto last = std::chrono::steady_clock::now();
    bool quit = false, escapeHeld = false;
    std::string notice;

    while (!quit) {
      bool restart = false, screenshot = false;
      int winW = 0, winH = 0, drawW = 0, drawH = 0;
      SDL_GetWindowSize(sdl.window, &winW, &winH);
      SDL_GL_GetDrawableSize(sdl.window, &drawW, &drawH);
      // Window units to drawing pixels: a 540-unit window with a 1080-pixel drawable gives 2. A
      // window size of 0 gives 1 instead of a division by zero.
      const float sx = winW > 0 ? static_cast<float>(drawW) / static_cast<float>(winW) : 1;
      const float sy = winH > 0 ? static_cast<float>(drawH) / static_cast<float>(winH) : 1;
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) quit = true;
        if (pointer.handle(event, winW, winH, sx, sy)) continue;
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
          if (event.key.keysym.sym == SDLK_ESCAPE) {
            // Kept as a state across passes because the world is told on every pass, which also
            // covers the new world after a restart.
            escapeHeld = event.type == SDL_KEYDOWN;
            continue;
          }
          if (event.type != SDL_KEYDOWN) continue;
          const DevAction action = devActionFor(event.key);
          if (action == DevAction::Quit) quit = true;
          if (action == DevAction::Restart) restart = true;
          if (action == DevAction::Screenshot) screenshot = true;
          dev.apply(action);
        }
      }
      // Handled once the queue is empty, so several presses of R in one pass restart once. If the
      // new runner cannot start, the old one stays in place for the summary below. Pause, speed
      // and overlay live in `dev` and carry over to the new game.
      if (restart) {
        runner->finish();
        std::vector<std::string> problems;
        auto fresh = startRunner(options, setUp, problems);
        if (!fresh) {
          printLines(err, problems);
          status = 2;
          break;
        }
        runner = std::move(fresh);
        presenter.reset();
        owed = 0;
        notice = "restarted";
      }
      World& world = runner->world();
      world.setKeyHeld("Escape", escapeHeld);

      std::vector<std::string> lines;
      if (dev.overlay || dev.paused || dev.timeScale != 1 || runner->done()) {
        lines.push_back(fmt::format("t {} s  frame {}  x{}{}", Trace::formatTime(runner->time()),
                                    runner->frame(), dev.timeScale, dev.paused ? "  paused" : ""));
        if (runner->done()) lines.push_back("ended: " + runner->endReason() + " (R restarts)");
        if (!notice.empty()) lines.push_back(notice);
      }
      render::PresentOptions present;
      present.debugOverlay = dev.overlay;
      present.statusLines = std::move(lines);
      present.pointer = pointer.next();
      present.deltaSeconds = static_cast<float>(frameSeconds);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      presenter.render(world, drawW, drawH, present);
      if (screenshot) {
        notice = saveWindowPicture(drawW, drawH, runner->frame());
        std::fprintf(err, "%s\n", notice.c_str());
      }
      SDL_GL_SwapWindow(sdl.window);

      // The game advances in whole frames of 1/fps game seconds, as many as real time
      // (scaled) has gone by, a few at most per picture so a slow machine slows the game
      // instead of running away.
      const auto now = std::chrono::steady_clock::now();
      // A long stall counts as a quarter second at most. At 60 fps and speed 1 that is 15 frames,
      // of which 8 run and the rest are dropped when `owed` is zeroed.
      const double real = std::min(0.25, std::chrono::duration<double>(now - last).count());
      last = now;
      int steps = 0;
      if (dev.paused) {
        // Time spent paused is not owed, so going on does not skip ahead; only requested steps
        // run.
        owed = 0;
        steps = dev.stepsRequested;
        dev.stepsRequested = 0;
      } else {
        owed += real * dev.timeScale;
        while (owed >= frameSeconds && steps < 8) {
          owed -= frameSeconds;
          ++steps;
        }
        if (steps == 8) owed = 0;
      }
      for (int i = 0; i < steps && !runner->done(); ++i) runner->step();
      if (options.closeAtEnd && runner->done()) quit = true;
    }
    // Comes before removeSink, so anything logged while finishing still reaches the printer.
    runner->finish();
  }
  Debug::removeSink(printer);
  std::fprintf(out, "%s", runner->summary().c_str());
  std::fflush(out);
  return status;
}

}  // namespace tl::window
