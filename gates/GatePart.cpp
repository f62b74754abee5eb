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
  d.field("_count", &GatePart::_count);
  d.field("_multipler", &GatePart::_multipler);
  d.field("_counterType", &GatePart::_counterType);
  d.field("_textPresenter", &GatePart::_textPresenter);
  d.field("_renderer", &GatePart::_renderer);
  d.field("_unitLayer", &GatePart::_unitLayer)
      .expectNonEmpty("no unit ever counts as running through the gate");
  d.field("_fake", &GatePart::_fake);
  d.field("_overalReduceCount", &GatePart::_overalReduceCount);
  d.field("_detectionRadius", &GatePart::_detectionRadius);
  d.field("_detectionOffset", &GatePart::_detectionOffset);
  d.field("_fakeMaterial", &GatePart::_fakeMaterial);
  d.runtime("_collided", &GatePart::_collided);
  d.runtime("_changedToFake", &GatePart::_changedToFake);
  d.runtime("_currentReduceCount", &GatePart::_currentReduceCount);
  d.operation("Used", &GatePart::Used);
}

void GatePart::Start() {
  _currentReduceCount = _overalReduceCount;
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
    OnCollided.raise(_counterType == CounterType::Count ? _count : _multipler, _counterType);
    _collided = true;
    Sink();
    return;
  }
  if (_currentReduceCount < 1) return;
  UnitHp* hp = other.gameObject().getComponent<UnitHp>();
  if (!hp) return;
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
  tl::Tweens::moveY(t, t.position().y - 1, 0.4f).setEase(tl::Ease::InBack);
}
