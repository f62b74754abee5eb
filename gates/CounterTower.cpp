/*
 * Takes a melee target from fight to wreck. Engage() collects handlers on onDestroy, FixedUpdate()
 * copies the hit points to the label, and OnDestroy() runs the handlers before it creates the
 * broken copy and pushes its pieces. Nothing here lowers the hit points or tests them for zero:
 * the end comes through the destruction of the object.
 */
#include "gates/CounterTower.h"

#include <string>
#include <vector>

#include "core/Log.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

TL_DESCRIBE(CounterTower) {
  d.summary("a tower worn down in melee; raises onDestroy and scatters a broken copy");
  // Looks for one attacker whose mask has the tower's layer bit and stops without a warning at the
  // first. For layer 9 it tests bit 9, value 512. A scene with no UnitMeleeAttacker at all gets
  // the warning too.
  d.lint("tower-unreachable-layer", [](const CounterTower& tower, tl::LintScope& scope) {
    const int layer = tower.gameObject().layer();
    for (const tl::Component* c : scope.all("UnitMeleeAttacker")) {
      const tl::Value mask = c->type().field("_enemyLayer")->get(c);
      if (auto* bits = mask.as<std::int64_t>(); bits && ((*bits >> (layer & 31)) & 1)) return;
    }
    scope.warn(tower,
               "the tower is on layer " + std::to_string(layer) +
                   ", which no unit's \"_enemyLayer\" holds, so nothing ever wears it down",
               "put the tower on a layer the units fight, or add it to their \"_enemyLayer\"");
  });
  d.field("_unitHp", &CounterTower::_unitHp).describe("the tower's hit points, on its own object");
  d.field("_countPresenter", &CounterTower::_countPresenter)
      .describe("world label showing the hit points left");
  d.field("onDestroy", &CounterTower::onDestroy)
      .describe("raised once when the tower is destroyed");
  d.field("_destroyedTemplate", &CounterTower::_destroyedTemplate)
      .describe("the broken tower; each direct child carries a physics body");
  d.field("_destroyPower", &CounterTower::_destroyPower)
      .describe("strength of the explosion that blows the broken tower apart")
      .example("4");
  d.field("_destroyRadius", &CounterTower::_destroyRadius)
      .describe("radius of that explosion", "m")
      .example("5");
  d.field("_destroyOffset", &CounterTower::_destroyOffset)
      .describe("centre of that explosion from the tower's position", "m")
      .example("[0, 0.5, -1.5]");
}

// The attacker is not used. Each call adds one more handler, and the single Invoke() in
// OnDestroy() reaches those of several attackers.
void CounterTower::Engage(tl::Ref<tl::Transform> attacker, std::function<void()> onDefeated) {
  Log::_("> counterTower.onDestroy.AddListener", "f00");
  onDestroy.AddListener(std::move(onDefeated));
}

void CounterTower::FixedUpdate() {
  const UnitHp* hp = _unitHp.get();
  tl::Text* label = _countPresenter.get();
  if (hp && label) label->setText(std::to_string(hp->currentHpCount));
}

void CounterTower::OnDestroy() {
  // A scene being unloaded or an application quitting tears the tower down without it
  // having been worn down: nobody is told, and no broken copy is left in the next scene.
  if (world().unloadingScene() || world().quitting()) return;

  onDestroy.Invoke();
  onDestroy.RemoveAllListeners();

  const tl::Vector3 position = transform().position();
  if (const tl::GameObject* original = _destroyedTemplate.get()) {
    tl::GameObject& broken =
        tl::Instantiate(*original, position + 0.2f * tl::vec::up, transform().rotation());
    // Measured from the tower's own position, not from the copy, which stands 0.2 higher. A tower
    // at (0, 0, 10) with an offset of (0, 0.5, -1.5) has its centre at (0, 0.5, 8.5).
    const tl::Vector3 centre = position + _destroyOffset;
    // A copy: nothing here reparents, but the pieces' own callbacks might.
    const std::vector<tl::Transform*> pieces = broken.transform().children();
    for (tl::Transform* piece : pieces)
      if (auto* body = piece->gameObject().getComponent<tl::Rigidbody>())
        body->AddExplosionForce(_destroyPower, centre, _destroyRadius, 0, tl::ForceMode::Impulse);
  }
  tl::Destroy(gameObject());
}

// Repeats the centre and radius that OnDestroy() uses, so the two must change together.
void CounterTower::OnDrawGizmos() {
  tl::Gizmos::DrawWireSphere(transform().position() + _destroyOffset, _destroyRadius);
}
