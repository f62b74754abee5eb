/*
 * Turns key presses into developer actions and applies those that only change DevState. The play
 * loop passes key presses through devActionFor and hands the result to apply; Restart, Screenshot
 * and Quit change nothing there and are carried out by the loop.
 */
#include "platform/window/DevControls.h"

#include <algorithm>

namespace tl::window {

DevAction devActionFor(const SDL_KeyboardEvent& key) {
  // Auto-repeat counts only for the step keys: holding N runs frame after frame, while holding
  // Space does not flicker between pause and play.
  if (key.repeat && key.keysym.sym != SDLK_n && key.keysym.sym != SDLK_RIGHT)
    return DevAction::None;
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  switch (key.keysym.sym) {
    case SDLK_SPACE:
      return DevAction::TogglePause;
    case SDLK_n:
    case SDLK_RIGHT:
      return DevAction::Step;
    case SDLK_r:
      return DevAction::Restart;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return DevAction::Slower;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return DevAction::Faster;
    case SDLK_0:
    case SDLK_KP_0:
      return DevAction::NormalSpeed;
    case SDLK_F1:
    case SDLK_o:
      return DevAction::ToggleOverlay;
    case SDLK_F12:
    case SDLK_p:
      return DevAction::Screenshot;
    case SDLK_q:
      return ctrl ? DevAction::Quit : DevAction::None;
    default:
      return DevAction::None;
  }
}

void DevState::apply(DevAction action) {
  switch (action) {
    case DevAction::TogglePause:
      paused = !paused;
      break;
    case DevAction::Step:
      paused = true;
      // Counts up, so several presses before the next picture each get a frame; the play loop
      // takes the count and zeroes it.
      ++stepsRequested;
      break;
    case DevAction::Slower:
      // From 1, three presses reach 1/8 and a fourth changes nothing.
      timeScale = std::max(kMinScale, timeScale / 2);
      break;
    case DevAction::Faster:
      timeScale = std::min(kMaxScale, timeScale * 2);
      break;
    case DevAction::NormalSpeed:
      timeScale = 1;
      break;
    case DevAction::ToggleOverlay:
      overlay = !overlay;
      break;
    default:
      break;
  }
}

}  // namespace tl::window
