/*
 * Fills a square grid with ones in the shape the slider asks for and hands it to the units
 * controller to move the squad. A slide arrives through ReceiveSlideInput and ChooseFormation, a
 * change of squad size through ChooseFormationWithoutSave, and both end in GenerateFormation,
 * which clears, fills and sends the grid. Awake has to size the grid before any fill can mark a
 * cell. The last formation and slider value are kept between events, and a win ends the choosing
 * by clearing canConstruct.
 */
#include "control/FormationConstructor.h"

#include <algorithm>
#include <cmath>

#include "control/SlideInput.h"
#include "control/UnitsController.h"
#include "core/GameManager.h"
#include "core/Log.h"
#include "platform/core/Describe.h"

TL_DEFINE_ENUM(FormationConstructor::FormationType, "FormationType",
               {{0, "None", "no formation; the grid is left as it is"},
                {1, "Horizontal", "lines across the crowd, from the centre out"},
                {2, "VerticalLeft", "columns in depth, from the left edge"},
                {3, "VerticalCenter", "lines along the direction of travel, from the centre out"},
                {4, "VerticalRight", "columns in depth, from the right edge"},
                {5, "CenterBlock", "a square spiral from the centre"},
                {6, "Spiral", "rings from the border inward"}})

TL_DESCRIBE(FormationConstructor) {
  d.summary("builds the squad's formation grid from the slider's zone and the squad's size");
  d.needs("GameManager", "it reads or raises the game state through it");
  d.field("_slideInput", &FormationConstructor::_slideInput)
      .describe("the slide input whose zones choose the formation");
  d.runtime("_currentFomationType", &FormationConstructor::_currentFomationType)
      .describe("the formation last chosen");
  d.field("maximumRowGridCount", &FormationConstructor::maximumRowGridCount)
      .describe("side of the square formation grid, in cells");
  d.runtime("_formationGrid", &FormationConstructor::_formationGrid)
      .describe("the formation grid: 1 where a unit stands, 0 where free");
  d.runtime("_lastValue", &FormationConstructor::_lastValue)
      .describe("the slider value that last chose a formation");
  d.runtime("canConstruct", &FormationConstructor::canConstruct)
      .describe("whether choices still change the grid; cleared by a win");
  d.runtime("lastRadius", &FormationConstructor::lastRadius)
      .describe("the radius last asked for, drawn by the debug overlay", "m");
  d.operation("ChooseFormation", &FormationConstructor::ChooseFormation);
  d.operation("ChooseFormationWithoutSave", &FormationConstructor::ChooseFormationWithoutSave);
  d.operation("GenerateFormation", &FormationConstructor::GenerateFormation);
}

// ---- lifecycle -------------------------------------------------------------------------

void FormationConstructor::Awake() {
  // A side of more than kMaxSide cells would be a grid of millions of cells rebuilt on every
  // slider change; level data asking for one gets the largest side instead, and a negative
  // side an empty grid.
  maximumRowGridCount = std::clamp(maximumRowGridCount, 0, kMaxSide);
  // Converted only after the clamp, since a negative side would become a huge unsigned size.
  const auto n = static_cast<std::size_t>(maximumRowGridCount);
  _formationGrid.assign(n, std::vector<int>(n, 0));
}

void FormationConstructor::OnEnable() {
  SlideInput* input = _slideInput.get();
  if (!input) return;
  // The handler holds a reference and not a bare pointer, so a call arriving after this component
  // is destroyed finds it empty and does nothing.
  tl::Ref<FormationConstructor> self(this);
  // Remembers which input was subscribed to, so OnDisable leaves that one even if _slideInput has
  // been changed since.
  _slideSubscribed = input;
  _slideSubscription = input->OnSlide.subscribe([self](float value) {
    if (FormationConstructor* constructor = self.get()) constructor->ReceiveSlideInput(value);
  });
}

void FormationConstructor::OnDisable() {
  if (SlideInput* input = _slideSubscribed.get()) input->OnSlide.unsubscribe(_slideSubscription);
  _slideSubscribed.reset();
}

// Unlike the slide subscription, these two last until OnDestroy, so a disabled constructor still
// follows the squad's size and the win.
void FormationConstructor::Start() {
  tl::Ref<FormationConstructor> self(this);
  if (UnitsController* controller = UnitsController::Instance()) {
    _unitsController = controller;
    _countSubscription = controller->OnUnitsCountChanged.subscribe([self] {
      FormationConstructor* constructor = self.get();
      UnitsController* squad = constructor ? constructor->_unitsController.get() : nullptr;
      if (squad)
        constructor->ChooseFormationWithoutSave(constructor->_lastValue, squad->UnitCount());
    });
  }
  if (GameManager* manager = GameManager::Instance()) {
    _gameManager = manager;
    _winSubscription = manager->OnWin.subscribe([self] {
      if (FormationConstructor* constructor = self.get()) constructor->Stop();
    });
  }
}

void FormationConstructor::OnDestroy() {
  // The controller and the game manager outlive the scene: no handler may stay behind.
  if (GameManager* manager = _gameManager.get()) manager->OnWin.unsubscribe(_winSubscription);
  if (UnitsController* controller = _unitsController.get())
    controller->OnUnitsCountChanged.unsubscribe(_countSubscription);
}

void FormationConstructor::ReceiveSlideInput(float value) {
  // Without a units controller the lookup says so and nothing is built.
  if (UnitsController* controller = UnitsController::Instance())
    ChooseFormation(value, controller->UnitCount());
}

void FormationConstructor::Stop() {
  // The value 0 lies in the VerticalCenter zone, so the squad ends in that formation. This has to
  // come before canConstruct is cleared, as ChooseFormation would otherwise return at once.
  if (UnitsController* controller = UnitsController::Instance())
    ChooseFormation(0, controller->UnitCount());
  canConstruct = false;
}

// ---- choosing --------------------------------------------------------------------------

FormationConstructor::FormationType FormationConstructor::ZoneFormation(float v) {
  // The bounds are inclusive. Values between the zones, such as 0.25 or 0.7, and values outside 0
  // to 1 give None, which the callers take as keeping the present formation.
  if (v >= 0 && v <= 0.1f) return FormationType::VerticalCenter;
  if (v >= 0.9f && v <= 1) return FormationType::Horizontal;
  if (v >= 0.4f && v <= 0.6f) return FormationType::CenterBlock;
  return FormationType::None;
}

void FormationConstructor::ChooseFormation(float slideValue, int unitCount) {
  if (!canConstruct) return;
  const FormationType zone = ZoneFormation(slideValue);
  // Sliding from 0.45 to 0.55 stays in CenterBlock and rebuilds nothing; going on to 0.7 changes
  // nothing either, and 0.95 switches to Horizontal. A changed unit count alone is therefore not
  // noticed here.
  if (zone == FormationType::None || zone == _currentFomationType) return;
  _currentFomationType = zone;
  _lastValue = slideValue;
  GenerateFormation(zone, unitCount);
}

// Rebuilds even when the zone is unchanged, which a new unit count needs. Within a zone it stores
// the type and value just as ChooseFormation does; between zones it refills the current formation.
void FormationConstructor::ChooseFormationWithoutSave(float slideValue, int unitCount) {
  if (!canConstruct) return;
  const FormationType zone = ZoneFormation(slideValue);
  if (zone == FormationType::None) {
    GenerateFormation(_currentFomationType, unitCount);
    return;
  }
  _currentFomationType = zone;
  _lastValue = slideValue;
  GenerateFormation(zone, unitCount);
}

void FormationConstructor::GenerateFormation(FormationType formationType, int unitCount) {
  // Each case clears the grid itself, so that None returns with the old formation intact and
  // nothing sent to the controller.
  switch (formationType) {
    case FormationType::Horizontal:
    case FormationType::VerticalCenter:
      ClearFormation();
      LineFill(formationType == FormationType::Horizontal, unitCount);
      break;
    case FormationType::VerticalLeft:
    case FormationType::VerticalRight:
      ClearFormation();
      ColumnFill(formationType == FormationType::VerticalLeft, unitCount);
      break;
    case FormationType::CenterBlock:
      ClearFormation();
      SquareWalk(unitCount);
      break;
    case FormationType::Spiral:
      ClearFormation();
      SpiralFill(unitCount);
      break;
    default:
      return;  // None, or a number no formation has
  }
  if (UnitsController* controller = UnitsController::Instance())
    controller->MoveByFormation(_formationGrid, maximumRowGridCount);
}

void FormationConstructor::ClearFormation() {
  for (auto& row : _formationGrid) std::fill(row.begin(), row.end(), 0);
}

// Steps through NORTH, E, S, W and back to NORTH; any other vector also gives NORTH.
tl::Vector2Int FormationConstructor::GetNewDirectionToRight(tl::Vector2Int oldDirection) const {
  if (oldDirection == NORTH) return E;
  if (oldDirection == E) return S;
  if (oldDirection == S) return W;
  return NORTH;
}

// ---- fills -----------------------------------------------------------------------------

bool FormationConstructor::Inside(int i, int j) const {
  // Takes the side from the grid itself, so before Awake, when nothing has been allocated, each
  // cell counts as outside.
  const int n = static_cast<int>(_formationGrid.size());
  return i >= 0 && j >= 0 && i < n && j < n;
}

// The bounds test guards the write, and false tells a fill that it has left the grid.
bool FormationConstructor::Mark(int i, int j) {
  if (!Inside(i, j)) return false;
  _formationGrid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 1;
  return true;
}

// Fills whole lines, each from the centre outwards. For n = 5 the first line takes places 2, 3, 1,
// 4, 0, and the lines themselves follow in the same order. The parity of k runs on across lines,
// so the second line is mirrored: 2, 1, 3, 0, 4. With an even n each line starts at an odd k and
// so steps upwards first, which keeps it inside, as c then lies below the middle.
void FormationConstructor::LineFill(bool horizontal, int unitCount) {
  const int n = maximumRowGridCount;
  const std::int64_t cells = static_cast<std::int64_t>(n) * n;
  if (cells < 1) return;
  const int c = (n - 1) / 2;
  int p = c, q = c;  // place in the line, and the line
  int s = 0, t = 0;  // steps in this line, line changes so far
  int lines = 1;
  for (int k = 1;; ++k) {
    if (!(horizontal ? Mark(p, q) : Mark(q, p))) return;
    // Tested after marking, so a count of 0 still marks the centre; units beyond the number of
    // cells get none.
    if (k >= unitCount || k >= cells) return;
    if (static_cast<std::int64_t>(k) >= static_cast<std::int64_t>(n) * lines) {
      // The offset grows by one with each change and alternates in sign: from 2 to 3, 1, 4, 0 for
      // n = 5.
      q += t % 2 == 0 ? t + 1 : -(t + 1);
      ++t;
      ++lines;
      p = c;
      s = 0;
    } else {
      p += k % 2 == 1 ? s + 1 : -(s + 1);
      ++s;
    }
  }
}

// Fills columns from one edge towards the other, alternating around the middle depth as LineFill
// does, but leaves a column before it is full. For n = 5 the columns take 4, 3, 3, 4 and 3 units;
// the next column lies outside the grid, so an 18th unit gets no cell.
void FormationConstructor::ColumnFill(bool fromLeft, int unitCount) {
  const int n = maximumRowGridCount;
  const std::int64_t cells = static_cast<std::int64_t>(n) * n;
  if (cells < 1) return;
  const int c = (n - 1) / 2;
  const int step = fromLeft ? 1 : -1;
  int a = fromLeft ? 0 : n - 1;  // the column
  int d = c;                     // depth inside it
  int s = 0;
  int columns = 1;
  // About N / 1.5 units a column, worked out in single precision as the table of
  // column changes expects (after units 4, 7, 10, 14 and 17 for N = 5).
  const float perColumn = static_cast<float>(n) / 1.5f;
  for (int k = 1;; ++k) {
    if (!Mark(a, d)) return;
    if (k >= unitCount || k >= cells) return;
    // The limit is cumulative, not per column: with n = 5 it is about 3.33, then 6.67, so the
    // changes come after units 4 and 7.
    if (perColumn * static_cast<float>(columns) <= static_cast<float>(k)) {
      a += step;
      ++columns;
      d = c;
      s = 0;
    } else {
      d += k % 2 == 1 ? s + 1 : -(s + 1);
      ++s;
    }
  }
}

// Walks outward from the centre, turning right whenever the cell on that side is free. With the
// directions as single steps, 4 units form a 2 by 2 block and 9 a 3 by 3 block. A count of 0 marks
// nothing, and the walk ends at the first cell outside the grid.
void FormationConstructor::SquareWalk(int unitCount) {
  const int c = (maximumRowGridCount - 1) / 2;
  int i = c, j = c;
  tl::Vector2Int direction = NORTH;
  for (int k = 1; k <= unitCount; ++k) {
    if (!Mark(i, j)) return;
    const tl::Vector2Int turned = GetNewDirectionToRight(direction);
    const int ti = i + turned.y, tj = j + turned.x;
    // The marks already made are the walk's only memory of its path, so the grid has to be cleared
    // beforehand; an old 1 would block a turn.
    if (Inside(ti, tj) &&
        _formationGrid[static_cast<std::size_t>(ti)][static_cast<std::size_t>(tj)] == 0) {
      i = ti;
      j = tj;
      direction = turned;
    } else {
      i += direction.y;
      j += direction.x;
    }
  }
}

// Marks the border ring first and then each ring inside it. On a grid of side 5 the first 16 units
// fill the border, the 17th starts the next ring at (1, 1), and the 25th takes the centre.
void FormationConstructor::SpiralFill(int unitCount) {
  const int n = maximumRowGridCount;
  int marked = 0;
  // Marks one cell; true once the count is reached (tested after the cell, so even a
  // count of 0 marks the first corner).
  auto markCounted = [&](int i, int j) {
    if (Mark(i, j)) ++marked;
    return marked >= unitCount;
  };
  for (int r = 0; n - r >= 2; ++r) {
    const int lo = r, hi = n - 1 - r;
    for (int j = lo; j <= hi; ++j)
      if (markCounted(lo, j)) return;
    // This side and the two after it start one cell in, and the last also stops one short, because
    // a corner marked twice would be counted as two units.
    for (int i = lo + 1; i <= hi; ++i)
      if (markCounted(i, hi)) return;
    for (int j = hi - 1; j >= lo; --j)
      if (markCounted(hi, j)) return;
    for (int i = hi - 1; i >= lo + 1; --i)
      if (markCounted(i, lo)) return;
  }
}

// ---- unused helpers and the debug drawing ----------------------------------------------

float FormationConstructor::GetDiametrByUnitsCount(int unitCount) const {
  // The bands up to 49 units end at squares or just at the next step, so 16 units give 4 and 17
  // give 5. Counts below 1 or above 90 give 0.
  if (unitCount >= 1 && unitCount <= 5) return 2;
  if (unitCount >= 6 && unitCount <= 9) return 3;
  if (unitCount >= 10 && unitCount <= 16) return 4;
  if (unitCount >= 17 && unitCount <= 25) return 5;
  if (unitCount >= 26 && unitCount <= 36) return 6;
  if (unitCount >= 37 && unitCount <= 49) return 7;
  if (unitCount >= 50 && unitCount <= 64) return 8.5f;
  if (unitCount >= 65 && unitCount <= 90) return 9;
  return 0;
}

bool FormationConstructor::InCircle(tl::Vector2 center, tl::Vector2 point, float radius) {
  // Storing the radius is a side effect that OnDrawGizmos relies on: the latest call decides the
  // size of the sphere drawn.
  lastRadius = radius;
  const tl::Vector2 d = point - center;
  // A point exactly on the circle counts as inside.
  const bool inside = std::sqrt(d.x * d.x + d.y * d.y) <= radius;
  Log::_(inside, "f00", this);
  return inside;
}

float FormationConstructor::FormationDensity() const {
  const UnitsController* controller = _unitsController.get();
  // The reference is filled in Start, so until then, or without a controller, 0.1 is used.
  return controller ? controller->formationDensity : 0.1f;
}

void FormationConstructor::OnDrawGizmos() {
  // The radius is scaled by the density: a last radius of 3 with the fallback 0.1 draws a sphere
  // of 0.3 around the origin.
  tl::Gizmos::DrawWireSphere({0, 0, 0}, lastRadius * FormationDensity());
}
