#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ParticleSystem.h"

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
  button.setInteractable(true);
  button.setEnabled(false);
  EXPECT_FALSE(button.click());
  button.setEnabled(true);
  button.gameObject().setActive(false);
  EXPECT_FALSE(button.click());
  EXPECT_EQ(probe.calls, std::vector<std::string>{"Ping"});
}

TEST(ParticleSystem, PlayOnAwakeCountsEachEnableAndACopyStartsFresh) {
  World world;
  auto& tpl = world.createTemplate("puff");
  tpl.addComponent<ParticleSystem>().playOnAwake = true;

  auto& fx = *world.instantiate(tpl).getComponent<ParticleSystem>();
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_EQ(fx.playCount(), 1);
  fx.gameObject().setActive(false);
  EXPECT_FALSE(fx.isPlaying());
  fx.gameObject().setActive(true);
  fx.Play();
  EXPECT_EQ(fx.playCount(), 3);

  auto& copy = *world.instantiate(fx.gameObject()).getComponent<ParticleSystem>();
  EXPECT_EQ(copy.playCount(), 1);
  fx.Stop();
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_TRUE(copy.isPlaying());
}

}  // namespace
}  // namespace tl::test
