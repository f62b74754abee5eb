// Follows the game between frames, reading only: which gate has just been used, whether
// the crowd has a target, how many units it has. What it finds goes into the run's report.
#include "app/GameReport.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/SoleInstance.h"
#include "combat/Combat.h"
#include "combat/EngageableTarget.h"
#include "combat/HitOnCollision.h"
#include "combat/UnitEnemy.h"
#include "control/UnitsController.h"
#include "core/Economics.h"
#include "crowd/UnitFormation.h"
#include "gates/CounterGate.h"
#include "hazards/BarrelTrap.h"
#include "hazards/Explosion.h"
#include "hazards/FallBox.h"
#include "hazards/Hummer.h"
#include "hazards/OilPart.h"
#include "hazards/Spike.h"
#include "hazards/Spring.h"
#include "hazards/Weigher.h"
#include "platform/data/RunReport.h"

namespace {

// The crowd as the player counts it: its hit points (one a basic unit; a merged unit has
// those of the units it took in), and the figures that carry them.
struct Crowd {
  int units = 0;
  int figures = 0;
  float x = 0, z = 0;
  bool placed = true;  // an emptied squad has no place
  int layer = -1;      // its figures' layer
};

// What the recorder reads, looked up again for every level and twice a second: a search
// through every object each frame would cost more than the rest of the report.
struct Found {
  tl::Ref<UnitFormation> formation;
  tl::Ref<UnitsController> squad;
  tl::Ref<Economics> wallet;
  std::vector<tl::Ref<CounterGate>> gates;

  void search() {
    formation = soleInstance<UnitFormation>();
    squad = soleInstance<UnitsController>();
    wallet = soleInstance<Economics>();
    gates.clear();
    for (CounterGate* gate : tl::FindObjectsOfType<CounterGate>()) gates.emplace_back(gate);
  }
};

template <class T>
T* live(const tl::Ref<T>& ref) {
  T* t = ref.get();
  return t && t->gameObject().activeInHierarchy() && !t->gameObject().destroyRequested() ? t
                                                                                         : nullptr;
}

// The player's crowd, or the walking squad, of the level that is playing.
std::optional<Crowd> readCrowd(UnitFormation* formation, UnitsController* squad) {
  if (formation) {
    Crowd c;
    for (const tl::Ref<tl::Rigidbody>& unit : formation->units) {
      const tl::Rigidbody* body = unit.get();
      if (!body || body->gameObject().destroyRequested()) continue;
      ++c.figures;
      c.layer = body->gameObject().layer();
      const UnitHp* hp = body->gameObject().getComponent<UnitHp>();
      c.units += hp ? std::max(0, hp->currentHpCount) : 1;
    }
    const tl::Vector3 at = formation->transform().position();
    c.x = at.x, c.z = at.z;
    return c;
  }
  if (squad) {
    Crowd c;
    double x = 0, z = 0;
    for (const tl::Ref<tl::GameObject>& unit : squad->units) {
      const tl::GameObject* figure = unit.get();
      if (!figure || figure->destroyRequested()) continue;
      ++c.units;
      ++c.figures;
      c.layer = figure->layer();
      x += figure->transform().position().x;
      z += figure->transform().position().z;
    }
    c.placed = c.units > 0;
    if (c.placed) c.x = static_cast<float>(x / c.units), c.z = static_cast<float>(z / c.units);
    return c;
  }
  return std::nullopt;
}

std::string bonusText(const GatePart& half) {
  return half._counterType == CounterType::Count ? "+" + std::to_string(half._count)
                                                 : "x" + std::to_string(half._multipler);
}

// A gate's real half nearest to the crowd: the one it ran through.
const GatePart* halfTaken(const CounterGate& gate, const Crowd& crowd) {
  const GatePart* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const tl::Ref<GatePart>& part : gate._gateParts) {
    const GatePart* half = part.get();
    if (!half || half->_fake) continue;
    const tl::Vector3 at = half->transform().position();
    const float distance = std::hypot(at.x - crowd.x, at.z - crowd.z);
    if (distance < bestDistance) best = half, bestDistance = distance;
  }
  return best;
}

// The name of what the crowd fights: the object that answers for the collider it found.
std::string targetName(const tl::Transform& target) {
  for (const tl::Transform* at = &target; at; at = at->parent())
    for (auto& c : at->gameObject().components())
      if (dynamic_cast<EngageableTarget*>(c.get())) return at->gameObject().name();
  return target.gameObject().name();
}

// An enemy the crowd's units are trading hit points with, when there is one.
std::string meleeOpponent() {
  Combat* combat = soleInstance<Combat>();
  if (!combat) return "";
  for (const CombatPair& pair : combat->combatPairs)
    if (const UnitHp* enemy = pair.enemyUnit.get()) return enemy->gameObject().name();
  return "";
}

// The whole of a thing made of parts: up from the part while the object above is itself
// part of it (holds components), not a mere folder of things.
const tl::GameObject& wholeOf(const tl::GameObject& part) {
  const tl::GameObject* at = &part;
  while (const tl::Transform* parent = at->transform().parent()) {
    if (parent->gameObject().components().size() <= 1) break;  // its Transform alone
    at = &parent->gameObject();
  }
  return *at;
}

template <class... Hazards>
bool isHazard(const tl::GameObject& o) {
  return ((o.getComponent<Hazards>() != nullptr) || ...);
}

// What most likely took the crowd's units where it stood: the nearest trap, hazard or
// fake gate half within a few metres.
std::string hazardNear(float x, float z, int crowdLayer) {
  tl::World* world = tl::World::current();
  if (!world) return "";
  constexpr float kReach = 6;
  std::string best;
  float bestDistance = kReach;
  for (const tl::GameObject* o : world->objects()) {
    // The crowd's own figures carry some of the same parts (they die on a saw, for one).
    if (!o->activeInHierarchy() || o->destroyRequested() || o->layer() == crowdLayer) continue;
    const GatePart* half = o->getComponent<GatePart>();
    const bool fakeHalf = half && half->_fake;
    if (!fakeHalf && !isHazard<Spike, Hummer, BarrelTrap, Explosion, FallBox, OilPart, Spring,
                               Weigher, UnitEnemy, HitOnCollision>(*o))
      continue;
    const tl::Vector3 at = o->transform().position();
    const float distance = std::hypot(at.x - x, at.z - z);
    if (distance >= bestDistance) continue;
    bestDistance = distance;
    best = fakeHalf ? "fake gate half " + bonusText(*half) : wholeOf(*o).name();
  }
  return best;
}

class GameRecorder {
 public:
  void observe(tl::Runner& runner) {
    tl::RunReport& report = *runner.report();
    if (report.sections().size() != sectionCount_) {
      sectionCount_ = report.sections().size();
      open_.reset();
      usedGates_.clear();
      hadTarget_ = false;
      last_.reset();
      held_.reset();
      searchedAt_ = -1;
    }
    // The scene's objects start in the first frame after its load: before that the crowd
    // has not spawned its units yet.
    if (runner.frame() < report.current().frame + 2) return;
    if (searchedAt_ < 0 || runner.frame() - searchedAt_ >= kSearchEvery) {
      found_.search();
      searchedAt_ = runner.frame();
    }
    const double t = runner.time();
    const std::optional<Crowd> crowd = readCrowd(live(found_.formation), live(found_.squad));
    if (!crowd) return;
    sample(report, t, *crowd);
    if (crowd->placed) report.position(t, crowd->x, crowd->z);
    if (Economics* wallet = live(found_.wallet))
      report.current().facts = {{"coins", std::to_string(wallet->coins)}};
    // Outcomes are raised during the frame: their units are those at its end.
    auto& events = report.current().events;
    for (std::size_t i = 0; i < events.size(); ++i)
      if (events[i].open && (events[i].kind == "win" || events[i].kind == "lose"))
        report.endEvent(i, t, crowd->units, crowd->figures);

    const Crowd before = last_ ? *last_ : *crowd;
    if (last_ && (crowd->units != before.units || crowd->figures != before.figures))
      lastChange_ = t;
    noticeGates(report, runner, *crowd, before);
    noticeFight(report, runner, *crowd, before);
    noticeLoss(report, runner, *crowd, before);
    // A gate or a loss is over once the units have kept still long enough for a spawn
    // wave's merge pass; a fight, once the crowd has no target any more.
    if (open_ && !open_->fight && t - lastChange_ >= kSettle) close(report, t, *crowd);
    last_ = crowd;
  }

 private:
  // Longer than the 0.2 s a spawn wave waits before its merge pass.
  static constexpr double kSettle = 0.35;
  static constexpr int kSearchEvery = 30;  // frames

  struct Open {
    std::size_t index;
    bool fight;
  };

  // A count goes into the plot once it has held for two frames: a merge takes its units
  // away one frame before the merged unit joins, and a spawn wave adds four a frame; the
  // plot shows where the crowd settles, from the time it first got there.
  void sample(tl::RunReport& report, double t, const Crowd& crowd) {
    if (!held_ || held_->second.units != crowd.units || held_->second.figures != crowd.figures) {
      held_.emplace(t, crowd);
      heldFrames_ = 1;
      return;
    }
    if (++heldFrames_ == 2) report.count(held_->first, crowd.units, crowd.figures);
  }

  void open(tl::RunReport& report, tl::Runner& runner, tl::ReportEvent e, const Crowd& before,
            bool fight) {
    close(report, runner.time(), before);
    e.t = runner.time();
    e.frame = runner.frame();
    e.before = before.units;
    e.figuresBefore = before.figures;
    open_ = Open{report.beginEvent(std::move(e)), fight};
    lastChange_ = runner.time();
  }

  void close(tl::RunReport& report, double t, const Crowd& now) {
    if (!open_) return;
    report.endEvent(open_->index, t, now.units, now.figures);
    // A dip that came back (a merge takes its units away a frame before the merged unit
    // joins) lost nothing.
    const tl::ReportEvent& e = report.current().events[open_->index];
    if (e.kind == "loss" && e.after >= e.before) report.discardEvent(open_->index);
    open_.reset();
  }

  void noticeGates(tl::RunReport& report, tl::Runner& runner, const Crowd& crowd,
                   const Crowd& before) {
    for (const tl::Ref<CounterGate>& ref : found_.gates) {
      CounterGate* gate = live(ref);
      if (!gate || !gate->_used) continue;
      bool known = false;
      for (const tl::Ref<CounterGate>& g : usedGates_) known = known || g.get() == gate;
      if (known) continue;
      usedGates_.emplace_back(gate);
      // A gate already used when first seen was not taken in this run.
      if (!last_) continue;
      tl::ReportEvent e;
      e.kind = "gate";
      const GatePart* half = halfTaken(*gate, crowd);
      e.label = half ? bonusText(*half) : gate->gameObject().name();
      const tl::Vector3 at = (half ? half->transform() : gate->transform()).position();
      e.x = at.x, e.z = at.z;
      open(report, runner, std::move(e), before, false);
    }
  }

  void noticeFight(tl::RunReport& report, tl::Runner& runner, const Crowd& crowd,
                   const Crowd& before) {
    UnitFormation* formation = live(found_.formation);
    const tl::Transform* target = formation ? formation->_target.get() : nullptr;
    if (target && !hadTarget_) {
      tl::ReportEvent e;
      e.kind = "fight";
      e.label = targetName(*target);
      const tl::Vector3 at = target->position();
      e.x = at.x, e.z = at.z;
      open(report, runner, std::move(e), before, true);
    } else if (!target && hadTarget_ && open_ && open_->fight) {
      close(report, runner.time(), crowd);
    }
    hadTarget_ = target != nullptr;
  }

  void noticeLoss(tl::RunReport& report, tl::Runner& runner, const Crowd& crowd,
                  const Crowd& before) {
    if (open_ || !last_) return;
    // Fewer figures with the same count is a merge, not a loss.
    if (crowd.units >= before.units) return;
    tl::ReportEvent e;
    const std::string opponent = meleeOpponent();
    e.kind = opponent.empty() ? "loss" : "fight";
    e.label = opponent.empty() ? hazardNear(before.x, before.z, before.layer) : opponent;
    e.x = before.x, e.z = before.z;
    open(report, runner, std::move(e), before, false);
  }

  std::size_t sectionCount_ = 0;
  std::optional<Open> open_;
  std::vector<tl::Ref<CounterGate>> usedGates_;
  bool hadTarget_ = false;
  std::optional<Crowd> last_;
  double lastChange_ = 0;
  std::optional<std::pair<double, Crowd>> held_;
  Found found_;
  int searchedAt_ = -1;
  int heldFrames_ = 0;
};

}  // namespace

void addGameReport(tl::Runner& runner) {
  if (!runner.report()) return;
  auto recorder = std::make_shared<GameRecorder>();
  runner.addFrameObserver([recorder](tl::Runner& r) { recorder->observe(r); });
}
