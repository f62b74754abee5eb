#pragma once
// The game's lines in the run summary: the level, the coins and the crowd's units.
#include "platform/data/Runner.h"

void addGameSummary(tl::Runner& runner);
