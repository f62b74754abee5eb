#pragma once
// FormationConstructor: turns the slider's zone and the squad's size into an N x N
// occupancy grid (0 free, 1 taken). The slider's left end builds VerticalCenter (lines
// along the direction of travel), its right end Horizontal (lines across), its centre
// CenterBlock (a square spiral around the middle); VerticalLeft, VerticalRight and Spiral
// can be built by type. A new zone builds; a change of the squad's size rebuilds the zone
// last chosen; a win builds VerticalCenter once more and freezes the grid. Every build is
// handed to the units controller.
//
// Cell [i, j]: i runs across the crowd, j along the direction of travel. A direction
// (x, y) steps i by y and j by x. No cell outside the grid is ever marked: a fill whose
// next unit would land outside stops there.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/ui/Gizmos.h"

class GameManager;
class SlideInput;
class UnitsController;

class FormationConstructor : public tl::Component, public tl::DrawsGizmos {
  TL_COMPONENT(FormationConstructor)
 public:
  enum class FormationType : std::int32_t {
    None = 0,
    Horizontal = 1,
    VerticalLeft = 2,
    VerticalCenter = 3,
    VerticalRight = 4,
    CenterBlock = 5,
    Spiral = 6
  };

  static constexpr int kMaxSide = 1000;

  int maximumRowGridCount = 5;  // N, read when the grid is made on creation (at most kMaxSide)
  std::vector<std::vector<int>> _formationGrid;

  // By slider zone, and only when the zone's formation is not the current one.
  void ChooseFormation(float slideValue, int unitCount);
  // By slider zone, rebuilding even an unchanged formation; outside every zone it
  // rebuilds the current one.
  void ChooseFormationWithoutSave(float slideValue, int unitCount);
  // Clears the grid, fills it for the type and hands it on; None touches nothing.
  void GenerateFormation(FormationType formationType, int unitCount);
  void ClearFormation();
  tl::Vector2Int GetNewDirectionToRight(tl::Vector2Int oldDirection) const;

  // Unused by the formations; kept for level scripts and the debug drawing.
  float GetDiametrByUnitsCount(int unitCount) const;
  bool InCircle(tl::Vector2 center, tl::Vector2 point, float radius);

  FormationType CurrentFormation() const { return _currentFomationType; }
  float LastValue() const { return _lastValue; }
  bool CanConstruct() const { return canConstruct; }
  // The cell spacing the squad uses; the controller's default until one is found.
  float FormationDensity() const;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnDrawGizmos() override;

 private:
  void ReceiveSlideInput(float value);
  void Stop();
  void LineFill(bool horizontal, int unitCount);
  void ColumnFill(bool fromLeft, int unitCount);
  void SquareWalk(int unitCount);
  void SpiralFill(int unitCount);
  bool Inside(int i, int j) const;
  // Marks [i, j]; false (and nothing marked) when the cell lies outside the grid.
  bool Mark(int i, int j);
  static FormationType ZoneFormation(float slideValue);

  tl::Ref<SlideInput> _slideInput;
  FormationType _currentFomationType = FormationType::None;
  float _lastValue = 0;
  bool canConstruct = true;
  tl::Vector2Int NORTH{0, -1};
  tl::Vector2Int S{0, 1};
  tl::Vector2Int W{-1, 0};
  tl::Vector2Int E{1, 0};
  float lastRadius = 0;

  tl::SubscriptionId _slideSubscription = 0;
  tl::Ref<SlideInput> _slideSubscribed;  // where the slide handler is subscribed
  tl::SubscriptionId _countSubscription = 0;
  tl::Ref<UnitsController> _unitsController;  // where the count handler is subscribed
  tl::SubscriptionId _winSubscription = 0;
  tl::Ref<GameManager> _gameManager;  // where Stop is subscribed
};

TL_ENUM(FormationConstructor::FormationType)
