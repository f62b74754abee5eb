/*
 * Queues a pointer state for each mouse or finger event it accepts and hands them out one per
 * picture. handle appends a full state built on the newest one; next drains the queue up to the
 * first press or release and remembers the result in current_.
 */
#include "platform/window/PointerInput.h"

namespace tl::window {

bool PointerInput::handle(const SDL_Event& event, int width, int height, float scaleX,
                          float scaleY) {
  // Building on the newest state keeps what the event does not carry: a move leaves `down` as it
  // was.
  render::PointerState state = pending_.empty() ? current_ : pending_.back();
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // Touches arrive as finger events; SDL's mouse copies of them would count twice.
      if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
      state.position = {static_cast<float>(event.motion.x) * scaleX,
                        static_cast<float>(event.motion.y) * scaleY};
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        return false;
      state.position = {static_cast<float>(event.button.x) * scaleX,
                        static_cast<float>(event.button.y) * scaleY};
      state.down = event.type == SDL_MOUSEBUTTONDOWN;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      // Finger positions are fractions of the window: x 0.5 in a 540-wide window at scale 2 lands
      // on pixel 540.
      state.position = {event.tfinger.x * static_cast<float>(width) * scaleX,
                        event.tfinger.y * static_cast<float>(height) * scaleY};
      if (event.type != SDL_FINGERMOTION) state.down = event.type == SDL_FINGERDOWN;
      break;
    default:
      return false;
  }
  pending_.push_back(state);
  return true;
}

render::PointerState PointerInput::next() {
  while (!pending_.empty()) {
    const render::PointerState s = pending_.front();
    pending_.pop_front();
    // Compared before current_ is replaced. With move, move, press, release queued, the first call
    // returns the press and the second the release; an empty queue repeats the last state, so a
    // held pointer stays held.
    const bool changed = s.down != current_.down;
    current_ = s;
    if (changed) break;
  }
  return current_;
}

}  // namespace tl::window
