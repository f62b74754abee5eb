#include "combat/Boss.h"

#include <string>
#include <vector>

#include "FightFixture.h"
#include "core/GameManager.h"

namespace fight_test {
namespace {

const std::string kWinLine = "> GAME MANAGER --> WIN ";

struct BossTest : FightTest {
  GameManager& game = world.createObject("game").addComponent<GameManager>();

  // The timeline of the cases below, from a first contact at T: swings at T+1 and T+2.5
  // (and every 1.5 s while units stay in reach), hits 0.5 s into a swing, reloads 1 s in.
  Boss& makeBoss(tl::Vector3 at = {0, 0, 0}) {
    UnitHp& hp = opponent("boss", 100, UnitType::Type::Boss);
    hp.transform().setPosition(at);
    tl::GameObject& o = hp.gameObject();
    auto& boss = o.addComponent<Boss>();
    boss.SetLayer({1u << 9});
    boss._unitAnimation = animated(o);
    boss._attackRadius = 2;
    boss._startAttackDelay = 1;
    boss._killDelay = 0.5f;
    boss._attackDelay = 1;
    boss._reloadDelay = 0.5f;
    boss._damage = 3;
    return boss;
  }
  UnitHp& unitAt(const std::string& name, int hp, tl::Vector3 at) {
    return figure(name, hp, 9, at);
  }
  static int bossAnimation(const Boss& boss) { return boss._unitAnimation->currentIndex; }
};

TEST_F(BossTest, AContactStartsTheCycleOfSwingHitAndReload) {
  Boss& boss = makeBoss();
  UnitHp& unit = unitAt("unit", 20, {1, 0, 0});
  frames(1);
  const double t0 = world.time();
  boss.OnCollisionEnter(contactWith(unit.gameObject()));
  EXPECT_TRUE(boss._attacking);
  runUntil(t0 + 0.5);
  boss.OnCollisionEnter(contactWith(unit.gameObject()));  // schedules nothing more

  // (seconds after the contact, boss animation, unit hit points) whenever one changed.
  struct Change {
    double at;
    int animation;
    int hp;
  };
  std::vector<Change> changes;
  int animation = bossAnimation(boss), hp = unit.currentHpCount;
  while (world.time() < t0 + 4.2) {
    const double at = world.time() - t0;
    frames(1);
    if (bossAnimation(boss) != animation || unit.currentHpCount != hp)
      changes.push_back({at, bossAnimation(boss), unit.currentHpCount});
    animation = bossAnimation(boss);
    hp = unit.currentHpCount;
  }
  const std::vector<Change> expected{{1.0, 1, 20}, {1.5, 1, 17}, {2.0, 0, 17}, {2.5, 1, 17},
                                     {3.0, 1, 14}, {3.5, 0, 14}, {4.0, 1, 14}};
  ASSERT_EQ(changes.size(), expected.size());
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(changes[i].at, expected[i].at, 1e-6);
    EXPECT_EQ(changes[i].animation, expected[i].animation);
    EXPECT_EQ(changes[i].hp, expected[i].hp);
  }
}

TEST_F(BossTest, AHitLaterThanTheNextSwingStillLandsOnItsOwnTimer) {
  Boss& boss = makeBoss();
  boss._killDelay = 2;  // longer than the reload and the next swing together (1.5 s)
  UnitHp& unit = unitAt("unit", 20, {1, 0, 0});
  frames(1);
  const double t0 = world.time();
  boss.OnCollisionEnter(contactWith(unit.gameObject()));
  // Swings at 1, 2.5 and 4; their hits at 3, 4.5 and 6.
  runUntil(t0 + 2.9);
  EXPECT_EQ(unit.currentHpCount, 20);
  EXPECT_EQ(bossAnimation(boss), 1);  // the second swing began before the first hit
  runUntil(t0 + 3.1);
  EXPECT_EQ(unit.currentHpCount, 17);
  runUntil(t0 + 4.6);
  EXPECT_EQ(unit.currentHpCount, 14);
}

TEST_F(BossTest, UnitsOutOfReachAtTheReloadStopTheCycleForGood) {
  Boss& boss = makeBoss();
  UnitHp& tough = unitAt("tough", 20, {1, 0, 0});
  UnitHp& weak = unitAt("weak", 2, {0, 0, 1});
  tl::Ref<UnitHp> weakRef(weak);
  UnitHp& far = unitAt("far", 20, {10, 0, 0});
  frames(1);
  const double t0 = world.time();
  boss.OnCollisionEnter(contactWith(far.gameObject()));  // touching starts it, reach or not
  runUntil(t0 + 1.6);
  EXPECT_EQ(tough.currentHpCount, 17);
  EXPECT_FALSE(weakRef);  // a hit of 3 kills a unit of 2
  EXPECT_EQ(far.currentHpCount, 20);

  tough.transform().setPosition({6, 0, 0});  // out of reach before the reload
  runUntil(t0 + 2.1);
  EXPECT_EQ(bossAnimation(boss), 0);
  tough.transform().setPosition({1, 0, 0});
  boss.OnCollisionEnter(contactWith(tough.gameObject()));  // too late: the boss rests
  runUntil(t0 + 8);
  EXPECT_EQ(tough.currentHpCount, 17);
  EXPECT_EQ(bossAnimation(boss), 0);
  EXPECT_TRUE(boss._attacking);
}

TEST_F(BossTest, ContactsFromOtherLayersDoNotStartTheCycle) {
  Boss& boss = makeBoss();
  UnitHp& stranger = figure("stranger", 5, 13, {1, 0, 0});
  frames(1);
  boss.OnCollisionEnter(contactWith(stranger.gameObject()));
  frames(150);
  EXPECT_FALSE(boss._attacking);
  EXPECT_EQ(bossAnimation(boss), 0);
}

TEST_F(BossTest, DestroyingTheBossWinsOnce) {
  Boss& boss = makeBoss();
  frames(1);
  boss.getComponent<UnitHp>()->ReduceHp(100);
  boss.getComponent<UnitHp>()->ReduceHp(5);
  EXPECT_EQ(lines(kWinLine), 0);
  frames(1);
  EXPECT_EQ(lines(kWinLine), 1);
  EXPECT_TRUE(game.GAME_ENDED);
  frames(3);
  EXPECT_EQ(lines(kWinLine), 1);
}

TEST_F(BossTest, ABossTornDownWithItsSceneOrTheApplicationWinsNothing) {
  ASSERT_EQ(GameManager::Instance(), &game);  // found, so kept across the loads below
  world.setScenes({{"level", [this](tl::World&) { makeBoss(); }}});
  world.loadSceneNow(0);
  frames(2);
  world.loadSceneNow(0);  // the reload of a level tears the old boss down
  frames(2);
  EXPECT_EQ(world.findObjectsOfType<Boss>().size(), 1u);
  EXPECT_FALSE(game.GAME_ENDED);
  world.quit();  // the game manager goes too: only the log can tell
  EXPECT_EQ(lines(kWinLine), 0);
}

}  // namespace
}  // namespace fight_test
