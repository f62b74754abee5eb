#pragma once
// Turns SDL's mouse and touch events into the pointer states the screen interface reads,
// one state per interface frame. Moves between two frames fold into one, but every press
// and every release gets a frame of its own, so a quick tap is never lost.
#include <deque>

#include <SDL.h>

#include "platform/render/ScreenUi.h"

namespace tl::window {

class PointerInput {
 public:
  // `width` and `height`: the window's size in the units of the event (pixels for mouse
  // events), and `scaleX`/`scaleY` what turns those into drawing pixels. Returns whether
  // the event was a pointer event.
  bool handle(const SDL_Event& event, int width, int height, float scaleX = 1, float scaleY = 1);
  // The state for the next interface frame.
  render::PointerState next();
  const render::PointerState& current() const { return current_; }

 private:
  std::deque<render::PointerState> pending_;
  render::PointerState current_;
};

}  // namespace tl::window
