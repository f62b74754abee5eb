#pragma once
// UnitsController: the walking squad. On creation it can scatter a number of figures
// around the world origin and make one main figure (layer 12, heavy, in its own colour,
// not counted). Its figures recruit the neutral figures they touch, which join the list
// on layer 9 and walk forward; figures that die leave it. Every change of the count is
// announced (OnUnitsCountChangedToPresent, with the new count); a join is also announced
// without a count (OnUnitsCountChanged), which makes the formation grid rebuild. The last
// figure's death wins the game one second later. A win stops the squad.
#include <vector>

#include "combat/UnitRoster.h"
#include "core/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/ValueTraits.h"
#include "platform/math/Math.h"

class GameManager;
namespace tl {
class GameObject;
}

class UnitsController : public Singleton<UnitsController>, public UnitRoster {
  TL_COMPONENT(UnitsController)
 public:
  static constexpr int kSquadLayer = 9;
  static constexpr int kMainUnitLayer = 12;
  static constexpr float kMainUnitMass = 10000;
  static constexpr float kRecruitWalkSpeed = 2;

  // Unset colours are (0, 0, 0, 0), which ColorChanger takes as "leave the colour".
  tl::Color mainUnitColor{0, 0, 0, 0};
  tl::Color allyColor{0, 0, 0, 0};
  tl::Event<UnitsController> OnUnitsCountChanged;
  tl::Event<UnitsController, int> OnUnitsCountChangedToPresent;
  // In the order the figures joined; the main figure is not among them.
  std::vector<tl::Ref<tl::GameObject>> units;
  // Spacing of the scatter and of the formation grid's cells.
  float formationDensity = 0.1f;

  // The squad belongs to its scene, as the crowd formation does: its figures are the
  // scene's own, so a controller kept across a reload would hold none of the next scene's
  // figures while every later lookup still found it, and a replayed level could never be
  // won. Set on creation, before any component of the scene can look the controller up.
  UnitsController() { Singleton<UnitsController>::DontDestroy = false; }

  int UnitCount() const { return static_cast<int>(units.size()); }

  // Takes the figure out of the list; the figure itself is left alone. Emptying the list
  // wins the game one second later. A figure not in the list (or none) is ignored.
  void OnUnitKilled(tl::GameObject* unit) override;
  // Takes the figure out of the list and destroys it; never declares a win.
  void OnUnitKilledAndDestroy(tl::GameObject* unit);
  // Receives every formation grid that is built; moves nobody.
  void MoveByFormation(const std::vector<std::vector<int>>& formationGrid, int maximumCount);
  // Speed 0, and every listed figure stops walking and plays animation 100.
  void Stop();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  UnitRoster* AsInstance() override { return Singleton<UnitsController>::Instance(); }
  void GenerateRandomUnits();
  void OnUnitAdded(tl::GameObject* unit);
  // Hands a figure the controller's two callbacks.
  void Adopt(tl::GameObject& unit);
  void RequestRandomAnimation(tl::GameObject& unit);
  void Move();
  bool Holds(const tl::GameObject& unit) const;
  void OnUnitKilledOperation(tl::Ref<tl::GameObject> unit) { OnUnitKilled(unit.get()); }
  void OnUnitKilledAndDestroyOperation(tl::Ref<tl::GameObject> unit) {
    OnUnitKilledAndDestroy(unit.get());
  }

  tl::Template _unitTemplate;
  tl::LayerMask layerMask;  // level data, unused
  bool generateRandom = false;
  int generateRandomCount = 0;
  tl::Vector3 direction{0, 0, 0};
  tl::Vector2 randomRange{0, 0};  // level data, unused: the scatter's range is fixed
  float speed = 0;
  float offsetZ = 0;  // level data, unused
  tl::Vector3 position{0, 0, 0};
  tl::Ref<tl::GameObject> mainUnit;

  tl::Ref<GameManager> _gameManager;  // where Stop is subscribed
  tl::SubscriptionId _winSubscription = 0;
};
