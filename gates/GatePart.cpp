/*
 * Reacts to units in two ways. FixedUpdate() only changes how a fake looks, once, when a unit is
 * inside the detection sphere. OnTriggerEnter() either raises the bonus of an unused real half or,
 * for a fake or used one, sets the unit's hit points against _currentReduceCount. Granting the
 * bonus and using up that budget both end in Sink().
 */
#include "gates/GatePart.h"

#include <algorithm>
#include <string>

#include "combat/UnitHp.h"
#include "core/Log.h"
#include "core/Tools.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/math/Saturating.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

TL_DESCRIBE(GatePart) {
  d.summary("one half of a counter gate: a bonus, or a fake that takes hit points");
  d.field("_count", &GatePart::_count).describe("units added by a Count half").example("1");
  d.field("_multipler", &GatePart::_multipler).describe("factor of a Multipler half").example("2");
  d.field("_counterType", &GatePart::_counterType).describe("whether the half adds or multiplies");
  d.field("_textPresenter", &GatePart::_textPresenter)
      .describe("world label showing the bonus, and \"X\" once a fake is revealed");
  d.field("_renderer", &GatePart::_renderer)
      .describe("the half's visible surface, which a revealed fake recolours");
  d.field("_unitLayer", &GatePart::_unitLayer)
      .describe("layers of the units that take the half and reveal a fake")
      .example("[9]")
      .expectNonEmpty("no unit ever counts as running through the gate");
  d.field("_fake", &GatePart::_fake).describe("the half is a fake");
  d.field("_overalReduceCount", &GatePart::_overalReduceCount)
      .describe("hit points the half takes from units once it is fake or used");
  d.field("_detectionRadius", &GatePart::_detectionRadius)
      .describe("radius of the sphere in which a unit reveals a fake", "m")
      .example("4");
  d.field("_detectionOffset", &GatePart::_detectionOffset)
      .describe("centre of that sphere from the half's position", "m")
      .example("[0, 0, -3]");
  d.field("_fakeMaterial", &GatePart::_fakeMaterial).describe("material a revealed fake shows");
  d.runtime("_collided", &GatePart::_collided).describe("the half has been used");
  d.runtime("_changedToFake", &GatePart::_changedToFake).describe("the fake has been revealed");
  d.runtime("_currentReduceCount", &GatePart::_currentReduceCount)
      .describe("hit points the half may still take");
  // Marks the half used without raising OnCollided: from then on it grants nothing and takes hit
  // points as any used half does.
  d.operation("Used", &GatePart::Used);
}

void GatePart::Start() {
  _currentReduceCount = _overalReduceCount;
  // A fake gets the same label as a real half here; the difference shows only once FixedUpdate()
  // reveals it.
  if (tl::Text* label = _textPresenter.get()) {
    label->setText(_counterType == CounterType::Count ? "+" + std::to_string(_count)
                                                      : "x" + std::to_string(_multipler));
  }
}

void GatePart::FixedUpdate() {
  if (!_fake || _changedToFake) return;
  const tl::Vector3 centre = transform().position() + _detectionOffset;
  if (tl::Physics::OverlapSphere(centre, _detectionRadius, _unitLayer).empty()) return;
  _changedToFake = true;
  if (tl::Renderer* renderer = _renderer.get()) renderer->setSharedMaterial(_fakeMaterial.get());
  if (tl::Text* label = _textPresenter.get()) {
    label->setText("X");
    label->setColor(tl::Color{1, 0, 0, 1});
  }
}

void GatePart::OnTriggerEnter(tl::Collider& other) {
  if (!Tools::HasLayer(_unitLayer, other.gameObject().layer())) return;
  Log::_("> COLLIDE", "f00");
  if (!_collided && !_fake) {
    // A CounterGate listening here marks its halves used during the raise, this one included; the
    // next line does so for a half that no gate listens to. The unit that takes the bonus loses no
    // hit points, because this branch returns.
    OnCollided.raise(_counterType == CounterType::Count ? _count : _multipler, _counterType);
    _collided = true;
    Sink();
    return;
  }
  if (_currentReduceCount < 1) return;
  UnitHp* hp = other.gameObject().getComponent<UnitHp>();
  if (!hp) return;
  // Takes no more than the budget or the unit has left. With a budget of 5 and units of 3 hit
  // points, the first loses 3 and the second 2, and the half sinks.
  const int amount = std::min(_currentReduceCount, hp->currentHpCount);
  hp->ReduceHp(amount);
  // A unit with hit points below zero gives a negative amount; the budget saturates.
  _currentReduceCount = tl::saturating::sub(_currentReduceCount, amount);
  if (_currentReduceCount == 0) {
    Sink();
    _currentReduceCount = -1;  // spent: later units pass unharmed
  }
}

void GatePart::Sink() {
  tl::Transform& t = transform();
  // The target is set from the height at the time of the call. A real half can sink twice, on
  // granting its bonus and when its budget runs out, and ends 2 units down if the first move had
  // finished.
  tl::Tweens::moveY(t, t.position().y - 1, 0.4f).setEase(tl::Ease::InBack);
}
