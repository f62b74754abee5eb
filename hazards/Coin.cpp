/*
 * Credits one coin on the first layer-9 touch, then plays a scale effect and destroys the object
 * through a delayed call.
 */
#include "hazards/Coin.h"

#include "core/Economics.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

TL_DESCRIBE(Coin) {
  d.summary("a coin on the track: the first unit on layer 9 to touch it adds one to the wallet");
  d.runtime("_rised", &Coin::_rised).describe("the coin has been collected");
  d.invokable("ToDestroy", &Coin::ToDestroy);
}

void Coin::OnTriggerEnter(tl::Collider& other) {
  // Several units may touch the coin in one step; only the first one collects it.
  if (_rised || other.gameObject().layer() != kCollectorLayer) return;
  _rised = true;
  // Without a wallet instance the coin is still used up; only the credit is dropped.
  if (Economics* wallet = Economics::Instance()) wallet->AddCoins(1, false);
  RiseEffect();
}

void Coin::RiseEffect() {
  tl::Transform& t = transform();
  tl::Tweens::sequence()
      .append(tl::Tweens::scale(t, 1.3f, 0.1f).setEase(tl::Ease::OutSine))
      .append(tl::Tweens::scale(t, 0.0f, 0.2f).setEase(tl::Ease::InSine));
  // The two scalings take 0.1 + 0.2 = 0.3 s, so the coin is invisible for about 0.9 s before it is
  // destroyed.
  Invoke("ToDestroy", 1.2f);
}

void Coin::ToDestroy() {
  tl::Destroy(gameObject());
}
