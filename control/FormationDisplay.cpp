/*
 * Reads the constructor's side, spacing and grid afresh on each gizmo pass and keeps nothing
 * between passes except the last drawn position.
 */
#include "control/FormationDisplay.h"

#include "control/FormationConstructor.h"
#include "platform/core/Describe.h"

TL_DESCRIBE(FormationDisplay) {
  d.summary("draws a formation constructor's grid in the debug drawing");
  d.field("_formationConstructor", &FormationDisplay::_formationConstructor)
      .describe("the formation constructor whose grid is drawn");
  d.runtime("vector3", &FormationDisplay::vector3).describe("the position last drawn", "m");
}

void FormationDisplay::OnDrawGizmos() {
  const FormationConstructor* constructor = _formationConstructor.get();
  if (!constructor) return;
  const int n = constructor->maximumRowGridCount;
  const float density = constructor->FormationDensity();
  const auto& grid = constructor->_formationGrid;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // The integer half n / 2 puts index n / 2 at zero: with n = 5 and density 0.6, i - 2 runs
      // from -2 to 2 and x from -1.2 to 1.2.
      vector3.x = density * static_cast<float>(i - n / 2);
      vector3.z = density * static_cast<float>(j - n / 2);
      const auto si = static_cast<std::size_t>(i), sj = static_cast<std::size_t>(j);
      // With an empty grid the spheres are still drawn, in whatever colour was set before.
      if (!grid.empty()) {
        const bool taken = si < grid.size() && sj < grid[si].size() && grid[si][sj] == 1;
        tl::Gizmos::setColor(taken ? tl::Color{0, 1, 0, 1} : tl::Color::white());
      }
      tl::Gizmos::DrawSphere(vector3, density * 0.5f);
    }
}
