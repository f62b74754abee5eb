#pragma once
// The game's part of the run report: the crowd's units and position every frame, and the
// gates, fights and losses it goes through, each with its units before and after.
#include "platform/data/Runner.h"

// Does nothing for a run without a report.
void addGameReport(tl::Runner& runner);
