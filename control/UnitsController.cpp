/*
 * Keeps the list of squad figures and carries out what follows when it changes.
 * GenerateRandomUnits fills it in Awake, and Adopt points the contact callbacks of created and
 * recruited figures back here, so later joins and deaths are reported by the figures themselves. A
 * join raises both count events, a death only the presentation one, and a death that empties the
 * list asks the game manager for the win. The manager's win event then leads to Stop, which halts
 * the controller and the listed figures.
 */
#include "control/UnitsController.h"

#include <algorithm>

#include "combat/UnitAnimation.h"
#include "combat/UnitInterraction.h"
#include "control/UnitMovement.h"
#include "core/GameManager.h"
#include "effects/ColorChanger.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

TL_DESCRIBE(UnitsController) {
  d.summary("the walking squad: scatters figures, recruits neutral ones, wins when it is empty");
  d.needs("GameManager", "it reads or raises the game state through it");
  d.field("mainUnitColor", &UnitsController::mainUnitColor)
      .describe("colour given to the main unit")
      .example("[1, 0.8, 0.1, 1]");
  d.field("allyColor", &UnitsController::allyColor)
      .describe("colour given to each recruited unit")
      .example("[0.2, 0.45, 1, 1]");
  d.field("_unitTemplate", &UnitsController::_unitTemplate)
      .describe("the squad unit created at start");
  d.field("layerMask", &UnitsController::layerMask).describe("kept for stored data; not read");
  d.field("generateRandom", &UnitsController::generateRandom)
      .describe("whether the squad is scattered at start")
      .example("true");
  d.field("generateRandomCount", &UnitsController::generateRandomCount)
      .describe("how many units are scattered at start")
      .example("8");
  d.field("direction", &UnitsController::direction)
      .describe("direction the controller's own object moves in");
  d.field("randomRange", &UnitsController::randomRange)
      .describe("kept for stored data; the scatter range is fixed");
  d.field("speed", &UnitsController::speed)
      .describe("speed of the controller's own object; 0 after a win", "m/s");
  d.field("offsetZ", &UnitsController::offsetZ).describe("kept for stored data; not read");
  d.field("units", &UnitsController::units)
      .describe("the squad's units in the order they joined, the main unit not among them");
  d.field("formationDensity", &UnitsController::formationDensity)
      .describe("spacing of the scatter and of the formation grid's cells, 0.1 to 1", "m")
      .example("0.6");
  d.runtime("position", &UnitsController::position).describe("the last placement position", "m");
  d.runtime("mainUnit", &UnitsController::mainUnit).describe("the main unit created at start");
  d.runtimeValue<int>("UnitCount", [](const UnitsController& c) {
     return c.UnitCount();
   }).describe("number of units in the squad");
  d.operation("OnUnitKilled", &UnitsController::OnUnitKilledOperation);
  d.operation("OnUnitKilledAndDestroy", &UnitsController::OnUnitKilledAndDestroyOperation);
  d.operation("MoveByFormation", &UnitsController::MoveByFormation);
  d.operation("Stop", &UnitsController::Stop);
}

namespace {

// Takes the figure's entry out of the list; false when the list does not hold it.
bool eraseFirst(std::vector<tl::Ref<tl::GameObject>>& units, const tl::GameObject& unit) {
  // Matches by handle, so the object's identity decides. Erasing shifts the later entries down,
  // which preserves the joining order.
  const auto it = std::find_if(units.begin(), units.end(), [&](const tl::Ref<tl::GameObject>& u) {
    return u.handle() == unit.handle();
  });
  if (it == units.end()) return false;
  units.erase(it);
  return true;
}

}  // namespace

// ---- lifecycle -------------------------------------------------------------------------

void UnitsController::Awake() {
  // The squad is created in Awake, ahead of Start, so the count raised at the end of generation
  // reaches only handlers that are already subscribed.
  GenerateRandomUnits();
}

void UnitsController::Start() {
  if (GameManager* manager = GameManager::Instance()) {
    // The manager is remembered so that OnDestroy unsubscribes from this same one, whatever
    // Instance() returns by then.
    _gameManager = manager;
    tl::Ref<UnitsController> self(this);
    _winSubscription = manager->OnWin.subscribe([self] {
      if (UnitsController* controller = self.get()) controller->Stop();
    });
  }
}

void UnitsController::OnDestroy() {
  if (GameManager* manager = _gameManager.get()) manager->OnWin.unsubscribe(_winSubscription);
}

void UnitsController::FixedUpdate() {
  // Figures that went without a report (torn down with an earlier scene while this
  // controller was kept) leave the list quietly: nobody killed them.
  std::erase_if(units, [](const tl::Ref<tl::GameObject>& u) { return !u; });
  Move();
}

void UnitsController::Move() {
  // The step follows the object's own axes, so turning the controller turns its path. After Stop
  // this still runs every physics step, but with a speed of 0 it moves nothing.
  transform().translate(direction * speed * tl::Time::fixedDeltaTime(), tl::Space::Self);
}

// ---- generation ------------------------------------------------------------------------

void UnitsController::GenerateRandomUnits() {
  // Switching the scatter off also skips the main unit and the first count announcement.
  if (!generateRandom) return;
  const tl::GameObject* original = _unitTemplate.get();
  for (int i = 0; i < generateRandomCount; ++i) {
    // The offset is 4.5 rather than the range's middle, so the scatter sits off-centre.
    const float x = (tl::Random::range(0.1f, 7.9f) - 4.5f) * formationDensity;
    // The draw less 4.5 lies between -4.4 and 3.4, so at density 0.6 the offsets run from -2.64 to
    // 2.04 m.
    const float z = (tl::Random::range(0.1f, 7.9f) - 4.5f) * formationDensity;
    position = {x, position.y, z};
    // The position draws come before this check, so a controller without a template still uses up
    // two random numbers per unit.
    if (!original) continue;
    tl::GameObject& unit = world().instantiate(*original, position, tl::rot::identity);
    Adopt(unit);
    RequestRandomAnimation(unit);
    units.emplace_back(unit);
  }
  // The scatter left the last figure's place here; the main unit stands at the origin.
  position = {0, 0, 0};
  if (original) {
    tl::GameObject& main = world().instantiate(*original, position, tl::rot::identity);
    // The main unit is neither listed nor adopted here, so OnUnitKilled would find no entry for it
    // and its loss would not count towards the win.
    mainUnit = main;
    RequestRandomAnimation(main);
    main.setLayer(kMainUnitLayer);
    if (auto* colors = main.getComponent<ColorChanger>()) colors->SetColor(mainUnitColor);
    if (auto* body = main.getComponent<tl::Rigidbody>()) body->setMass(kMainUnitMass);
  }
  // Raised once for the whole batch rather than once per figure.
  OnUnitsCountChangedToPresent.raise(UnitCount());
}

void UnitsController::Adopt(tl::GameObject& unit) {
  auto* contacts = unit.getComponent<UnitInterraction>();
  // A figure without this component can still be in the list, but it has no callbacks through
  // which to report a death or a recruit.
  if (!contacts) return;
  tl::Ref<UnitsController> self(this);
  // The callbacks may outlive the controller, so they hold a reference that is checked on each
  // call instead of a bare this. Assigning replaces the figure's earlier callback, so adopting it
  // again does not make it report twice.
  contacts->onKilled = [self](tl::GameObject* dead) {
    if (UnitsController* controller = self.get()) controller->OnUnitKilled(dead);
  };
  contacts->onAdd = [self](tl::GameObject* recruit) {
    if (UnitsController* controller = self.get()) controller->OnUnitAdded(recruit);
  };
}

void UnitsController::RequestRandomAnimation(tl::GameObject& unit) {
  // Drawn whether or not the figure can animate, so a template without an animation does
  // not shift every later random number.
  const int index = tl::Random::range(1, 4);
  const float delay = tl::Random::range(0.0f, 1.0f);
  if (auto* animation = unit.getComponent<UnitAnimation>()) animation->StartAnimation(index, delay);
}

// ---- joining and leaving ---------------------------------------------------------------

bool UnitsController::Holds(const tl::GameObject& unit) const {
  return std::any_of(units.begin(), units.end(),
                     [&](const tl::Ref<tl::GameObject>& u) { return u.handle() == unit.handle(); });
}

// Prepares the figure completely before listing it and raising the events, so handlers see a
// finished member and a count that includes it.
void UnitsController::OnUnitAdded(tl::GameObject* unit) {
  // A figure already in the squad is not counted twice.
  if (!unit || Holds(*unit)) return;
  unit->transform().setRotation(tl::rot::identity);
  unit->setLayer(kSquadLayer);
  if (auto* contacts = unit->getComponent<UnitInterraction>()) contacts->isRecruited = false;
  Adopt(*unit);
  if (auto* movement = unit->getComponent<UnitMovement>()) {
    movement->_direction = tl::vec::forward;
    movement->CurrentWalkSpeed = kRecruitWalkSpeed;
  }
  // Drawn before the component check, so a recruit without an animation uses up the same number of
  // random draws.
  const int index = tl::Random::range(1, 4);
  if (auto* animation = unit->getComponent<UnitAnimation>()) {
    animation->currentIndex = index;
    animation->StartAnimation();
  }
  if (auto* colors = unit->getComponent<ColorChanger>()) colors->SetColor(allyColor);
  units.emplace_back(*unit);
  OnUnitsCountChanged.raise();
  OnUnitsCountChangedToPresent.raise(UnitCount());
}

void UnitsController::OnUnitKilled(tl::GameObject* unit) {
  // The erase also guards against repeated reports: a second death report for the same figure
  // finds no entry, so it neither announces a count nor asks for another win.
  if (!unit || !eraseFirst(units, *unit)) return;
  OnUnitsCountChangedToPresent.raise(UnitCount());
  // Tested after the announcement, so when the last of the squad dies, handlers hear the final
  // count before the win begins.
  if (units.empty())
    if (GameManager* manager = GameManager::Instance()) manager->Win(1);
}

void UnitsController::OnUnitKilledAndDestroy(tl::GameObject* unit) {
  if (!unit || !eraseFirst(units, *unit)) return;
  // The figure leaves the list before it is destroyed. Unlike OnUnitKilled, this path destroys the
  // figure itself and does not test for the win.
  tl::Destroy(*unit);
  OnUnitsCountChangedToPresent.raise(UnitCount());
}

void UnitsController::MoveByFormation(const std::vector<std::vector<int>>&, int) {}

void UnitsController::Stop() {
  // Acts once, on the figures listed at this moment; one recruited afterwards is given
  // kRecruitWalkSpeed by OnUnitAdded.
  speed = 0;
  for (const tl::Ref<tl::GameObject>& ref : units) {
    tl::GameObject* unit = ref.get();
    // Entries whose figure has gone are pruned only in FixedUpdate, so the list can still hold
    // some when the win arrives.
    if (!unit) continue;
    if (auto* movement = unit->getComponent<UnitMovement>()) movement->CurrentWalkSpeed = 0;
    if (auto* animation = unit->getComponent<UnitAnimation>()) {
      // The index is stored first because this form of StartAnimation is passed none.
      animation->currentIndex = 100;
      animation->StartAnimation();
    }
  }
}
