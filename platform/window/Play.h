#pragma once
// `troopline play`: a window that plays a project in real time with the run's frame loop
// (frames of exactly 1/fps each, so the same input gives the same game), draws it, takes
// the mouse or finger for the screen interface and the developer's keys (DevControls.h).
#include <cstdio>
#include <functional>

#include "platform/data/LogPrinter.h"
#include "platform/data/Runner.h"

namespace tl::window {

struct PlayOptions {
  RunOptions run;  // seconds: how long the game may run before it stops
  int width = 540, height = 960;
  bool debugOverlay = false;
  bool closeAtEnd = false;  // close the window once the run is over (else it stays, paused)
};

// 0 when the window was closed, 2 for a bad project or input script, 1 when no window can
// be opened (no display) or anything else fails. `setUp` is called on every (re)started
// runner before its start.
int playCommand(const PlayOptions& options, LogStyle style, std::FILE* out, std::FILE* err,
                const std::function<void(Runner&)>& setUp = {});

}  // namespace tl::window
