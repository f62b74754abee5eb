/*
 * Checks when a button accepts a click and how a particle system counts its plays. A button needs
 * to be interactable, enabled and on an active object, and if it sits under a canvas, that screen
 * has to take touches. click() reports whether it went through, and a probe bound to the button
 * shows that a refused click runs no bindings.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/UIRaycaster.h"

namespace tl::test {
namespace {

TEST(Button, ClicksOnlyWhileItCanBeClicked) {
  World world;
  auto& probe = world.createObject("probe").addComponent<Probe>();
  auto& button = world.createObject("next").addComponent<Button>();
  button.onClick.bindings.push_back({Ref<Component>(probe), "Ping", std::nullopt});

  EXPECT_TRUE(button.click());
  button.setInteractable(false);
  EXPECT_FALSE(button.click());
  // Each condition is restored before the next is switched off, so a refusal has a single cause.
  // Of the four clicks one succeeds, hence one "Ping".
  button.setInteractable(true);
  button.setEnabled(false);
  EXPECT_FALSE(button.click());
  button.setEnabled(true);
  button.gameObject().setActive(false);
  EXPECT_FALSE(button.click());
  EXPECT_EQ(probe.calls, std::vector<std::string>{"Ping"});
}

TEST(Button, ClicksOnlyWhileItsScreenTakesTouches) {
  World world;
  auto& probe = world.createObject("probe").addComponent<Probe>();
  GameObject& screen = world.createObject("screen");
  auto& canvas = screen.addComponent<Canvas>();
  auto& raycaster = screen.addComponent<UIRaycaster>();
  // The panel puts a level between screen and button, so the click has to look further up than the
  // direct parent.
  GameObject& panel = world.createObject("panel", &screen.transform());
  auto& button = world.createObject("next", &panel.transform()).addComponent<Button>();
  button.onClick.bindings.push_back({Ref<Component>(probe), "Ping", std::nullopt});

  EXPECT_TRUE(button.click());
  raycaster.setEnabled(false);
  EXPECT_FALSE(button.click());
  raycaster.setEnabled(true);
  canvas.setEnabled(false);
  EXPECT_FALSE(button.click());
  // The nearest canvas decides: a nested one that is on takes touches for its buttons.
  panel.addComponent<Canvas>();
  // The screen's own canvas is still off while its ray caster is on again, so it is the panel's
  // new canvas that lets this click through.
  EXPECT_TRUE(button.click());
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"Ping", "Ping"}));
}

TEST(ParticleSystem, PlayOnAwakeCountsEachEnableAndACopyStartsFresh) {
  World world;
  auto& tpl = world.createTemplate("puff");
  // Set on the template, so the instance already has it when it is first enabled.
  tpl.addComponent<ParticleSystem>().playOnAwake = true;

  auto& fx = *world.instantiate(tpl).getComponent<ParticleSystem>();
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_EQ(fx.playCount(), 1);
  fx.gameObject().setActive(false);
  EXPECT_FALSE(fx.isPlaying());
  fx.gameObject().setActive(true);
  fx.Play();
  // One play from instantiating, one from being switched on again, and one from the explicit
  // Play() while it was already playing.
  EXPECT_EQ(fx.playCount(), 3);

  // The source has counted 3 plays, but the copy starts over and counts just its own start.
  // Stopping the source then leaves the copy playing.
  auto& copy = *world.instantiate(fx.gameObject()).getComponent<ParticleSystem>();
  EXPECT_EQ(copy.playCount(), 1);
  fx.Stop();
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_TRUE(copy.isPlaying());
}

}  // namespace
}  // namespace tl::test
