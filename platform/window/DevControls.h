#pragma once
// The developer's keys in the play window:
//   Space       pause / go on            N or Right  one frame while paused
//   R           restart the project      - and +     halve / double the time scale
//   0           time scale back to 1     F1 or O     debug overlay (colliders, triggers)
//   F12 or P    save a screenshot        Ctrl+Q      quit (as closing the window does)
// Esc is the phone's back key and goes to the game, as do all other keys.
#include <SDL.h>

namespace tl::window {

enum class DevAction {
  None,
  TogglePause,
  Step,
  Restart,
  Slower,
  Faster,
  NormalSpeed,
  ToggleOverlay,
  Screenshot,
  Quit
};

// The action of a key press; None for keys the game gets.
DevAction devActionFor(const SDL_KeyboardEvent& key);

struct DevState {
  bool paused = false;
  bool overlay = false;
  double timeScale = 1;  // from 1/8 to 8
  int stepsRequested = 0;

  static constexpr double kMinScale = 0.125, kMaxScale = 8;
  // Applies a toggle or speed action; the others are the caller's.
  void apply(DevAction action);
};

}  // namespace tl::window
