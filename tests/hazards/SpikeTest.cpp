#include "hazards/Spike.h"

#include <vector>

#include "HazardFixture.h"
#include "combat/UnitHp.h"

namespace hazard_test {
namespace {

constexpr int kUnitLayer = 9;

struct SpikeTest : HazardTest {
  tl::Transform* spikePart = nullptr;

  // A spike at the origin whose part rests at local y -1 and rises to 0.5; manual cycle:
  // rise from 0.5 s to 0.75 s (the damage box at 0.75 s), sink from 1.25 s, reload at 1.5 s.
  Spike& spike(bool automatic) {
    tl::GameObject& o = world.createObject("spike");
    tl::GameObject& part = world.createObject("part", &o.transform());
    part.transform().setLocalPosition({0, -1, 0});
    spikePart = &part.transform();
    auto& s = o.addComponent<Spike>();
    s._spikeTransform = spikePart;
    s._size = {1, 1, 1};
    s._layer = {1u << kUnitLayer};
    s._animationOffsetY = 0.5f;
    s._activateDelay = 0.5f;
    s._activateSpeed = 0.25f;
    s._deactivateDelay = 0.5f;
    s._deactivateSpeed = 0.25f;
    s._easeA = s._easeD = tl::Ease::Linear;
    s._autoUse = automatic;
    return s;
  }
  UnitHp& unit(const std::string& name, tl::Vector3 at, int layer = kUnitLayer) {
    auto& hp = thing(name, layer, at).addComponent<UnitHp>();
    hp.hpCount = 10;
    return hp;
  }
  void runUntil(double seconds) {
    while (world.time() < seconds - 1e-6) frames(1);
  }
  static int lost(const UnitHp& hp) { return 10 - hp.currentHpCount; }
  float spikeY() const { return spikePart->localPosition().y; }
};

TEST_F(SpikeTest, AManualSpikeHurtsWhatIsInItsBoxAtTheActivationOncePerCollider) {
  Spike& s = spike(false);
  UnitHp& trigger = unit("trigger", {0, 0, 0});
  UnitHp& twoColliders = unit("twoColliders", {0.5f, 0, 0.5f});
  twoColliders.gameObject().addComponent<tl::SphereCollider>();
  UnitHp& leaves = unit("leaves", {0, 0, -0.5f});  // inside at the entry, gone by 0.75 s
  UnitHp& outside = unit("outside", {4, 0, 0});
  UnitHp& otherLayer = unit("otherLayer", {0, 0, 0.5f}, 13);
  thing("noHp", kUnitLayer, {-0.5f, 0, 0});  // on the spike's layer without hit points
  frames(1);
  const double t0 = world.time();
  s.OnTriggerEnter(colliderOf(trigger.gameObject()));
  EXPECT_TRUE(s._activated);
  s.OnTriggerEnter(colliderOf(outside.gameObject()));  // mid-cycle entries start nothing

  runUntil(t0 + 0.4);
  leaves.transform().setPosition({0, 0, -5});
  EXPECT_FLOAT_EQ(spikeY(), -1);  // still waiting
  runUntil(t0 + 0.7);
  EXPECT_GT(spikeY(), -1);  // rising
  EXPECT_EQ(lost(trigger), 0);
  runUntil(t0 + 0.8);
  EXPECT_FLOAT_EQ(spikeY(), 0.5f);
  EXPECT_EQ(lost(trigger), 1);
  EXPECT_EQ(lost(twoColliders), 2);
  EXPECT_EQ(lost(leaves), 0);
  EXPECT_EQ(lost(outside), 0);
  EXPECT_EQ(lost(otherLayer), 0);
  EXPECT_TRUE(log.entries().empty());

  runUntil(t0 + 1.45);
  EXPECT_TRUE(s._activated);
  EXPECT_LT(spikeY(), 0.5f);  // sinking
  runUntil(t0 + 1.55);
  EXPECT_FALSE(s._activated);
  EXPECT_FLOAT_EQ(spikeY(), -1);
  runUntil(t0 + 3);
  EXPECT_EQ(lost(trigger), 1);  // one cycle, one activation

  // Re-armed: the next entry starts a new cycle.
  s.OnTriggerEnter(colliderOf(outside.gameObject()));
  runUntil(t0 + 3.8);
  EXPECT_EQ(lost(trigger), 2);
  EXPECT_EQ(lost(twoColliders), 4);
  EXPECT_EQ(lost(outside), 0);
}

TEST_F(SpikeTest, AManualSpikeIgnoresEntriesFromOtherLayers) {
  Spike& s = spike(false);
  UnitHp& enemy = unit("enemy", {0, 0, 0}, 13);
  frames(1);
  s.OnTriggerEnter(colliderOf(enemy.gameObject()));
  EXPECT_FALSE(s._activated);
  runUntil(2);
  EXPECT_FLOAT_EQ(spikeY(), -1);
}

TEST_F(SpikeTest, AnAutomaticSpikeHurtsEntriesWhileItIsUp) {
  // Period 0.5 + 0.25 + 0.4 + 0.5 + 0.25 = 1.9 s: activations at 0 and 1.9 s; Hide at 0.5,
  // Reload at 0.75 s after each.
  Spike& s = spike(true);
  UnitHp& standing = unit("standing", {0, 0, 0});
  UnitHp& runner = unit("runner", {0, 0, 0});
  UnitHp& enemy = unit("enemy", {0, 0, 0}, 13);
  frames(3);
  EXPECT_TRUE(s._activatedInAutoUse);  // the first activation comes at start
  EXPECT_GT(spikeY(), -1);             // and the spike rises at once
  EXPECT_EQ(lost(standing), 0);        // the damage box belongs to the manual mode

  runUntil(0.3);
  s.OnTriggerEnter(colliderOf(runner.gameObject()));
  s.OnTriggerEnter(colliderOf(runner.gameObject()));
  s.OnTriggerEnter(colliderOf(enemy.gameObject()));
  EXPECT_EQ(lost(runner), 2);  // one point per entry
  EXPECT_EQ(lost(enemy), 0);

  runUntil(0.8);
  EXPECT_FALSE(s._activatedInAutoUse);
  s.OnTriggerEnter(colliderOf(standing.gameObject()));  // steps in while the trap is harmless
  runUntil(2.0);
  EXPECT_TRUE(s._activatedInAutoUse);
  EXPECT_GT(spikeY(), -1);       // rising again
  EXPECT_EQ(lost(standing), 0);  // already inside when it rose: no new entry, no harm
  EXPECT_FALSE(s._activated);    // the manual flag is never used
}

TEST_F(SpikeTest, AnAutomaticSpikeWithNoDurationsActivatesEveryFourTenthsOfASecond) {
  Spike& s = spike(true);
  s._activateDelay = s._activateSpeed = s._deactivateDelay = s._deactivateSpeed = 0;
  std::vector<double> activations;
  bool was = false;
  while (world.time() < 2.0) {
    const double frameStart = world.time();
    frames(1);
    if (s._activatedInAutoUse && !was) activations.push_back(frameStart);
    was = s._activatedInAutoUse;
  }
  ASSERT_EQ(activations.size(), 5u);
  for (std::size_t i = 0; i < activations.size(); ++i)
    EXPECT_NEAR(activations[i], 0.4 * static_cast<double>(i), 0.021) << i;
}

}  // namespace
}  // namespace hazard_test
