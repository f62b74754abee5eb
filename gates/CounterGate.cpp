/*
 * Listens to its halves and turns the first bonus raised into one Spawn() call on the formation.
 * Start() subscribes to each half that is present, and _used makes later raises do nothing.
 */
#include "gates/CounterGate.h"

#include <cstdint>

#include "crowd/UnitFormation.h"
#include "platform/core/Describe.h"

TL_DESCRIBE(CounterGate) {
  d.summary("a counter gate: grants the bonus of the first half a unit runs through");
  d.field("_gateParts", &CounterGate::_gateParts)
      .describe("the halves of the gate, of which only one grants its bonus")
      .expectNonEmpty("the gate has no halves, so it never grants anything");
  d.runtime("_used", &CounterGate::_used).describe("the bonus has been granted");
}

void CounterGate::Start() {
  tl::Ref<CounterGate> self(this);
  for (const tl::Ref<GatePart>& part : _gateParts) {
    GatePart* half = part.get();
    if (!half) continue;
    half->OnCollided.subscribe([self](int value, CounterType counterType) {
      if (CounterGate* gate = self.get()) gate->Activate(value, counterType);
    });
  }
}

void CounterGate::Activate(int value, CounterType counterType) {
  if (_used) return;
  _used = true;
  // Marks the other halves used too, so that a unit entering one of them can lose hit points but
  // raises no second bonus.
  for (const tl::Ref<GatePart>& part : _gateParts)
    if (GatePart* half = part.get()) half->_collided = true;
  UnitFormation* formation = UnitFormation::Instance();
  if (!formation) return;
  int count = value;
  if (counterType == CounterType::Multipler) {
    // 32-bit arithmetic that wraps rather than overflowing.
    const auto units = static_cast<std::uint32_t>(formation->UnitCount());
    // Counts only the units to add: 10 units and a factor of 3 give 10 * (3 - 1) = 20, for a crowd
    // of 30. A factor of 1 gives 0.
    count = static_cast<std::int32_t>(units * (static_cast<std::uint32_t>(value) - 1u));
  }
  formation->Spawn(count);
}
