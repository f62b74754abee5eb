/*
 * Checks what a figure does when it touches something, which depends on the other object's layer
 * and components, and when it reports its own death. The fixture registers two callbacks that
 * append to one shared list, so a test can compare both the kind and the order of reports.
 * Contacts are delivered by calling the handlers directly, while destruction is only requested
 * there and takes effect when a frame ends. A death can therefore be reported twice, once at a
 * lethal contact and once on destruction, and tests check or clear the list between the two.
 */
#include "combat/UnitInterraction.h"

#include <string>
#include <vector>

#include "FightFixture.h"
#include "combat/UnitEnemy.h"

namespace fight_test {
namespace {

struct ContactTest : FightTest {
  std::vector<std::string> calls;  // "killed <name>" / "add <name>"

  UnitInterraction& figureWithCallbacks(const std::string& name = "figure") {
    tl::GameObject& o = world.createObject(name);
    o.setLayer(9);
    o.addComponent<tl::SphereCollider>();
    auto& contacts = o.addComponent<UnitInterraction>();
    contacts.Register([this](tl::GameObject* g) { calls.push_back("killed " + g->name()); },
                      [this](tl::GameObject* g) { calls.push_back("add " + g->name()); });
    return contacts;
  }
  tl::GameObject& other(const std::string& name, int layer) {
    tl::GameObject& o = world.createObject(name);
    o.setLayer(layer);
    o.addComponent<tl::BoxCollider>();
    return o;
  }
  // Of the flag pairs tested, only canKillUnit false with canBeKilled true lets a contact destroy
  // the enemy.
  tl::GameObject& enemy(bool canKillUnit, bool canBeKilled) {
    tl::GameObject& o = other("enemy", UnitInterraction::kEnemyLayer);
    auto& e = o.addComponent<UnitEnemy>();
    e.canKillUnit = canKillUnit;
    e.canBeKilled = canBeKilled;
    return o;
  }
  tl::GameObject& neutralFigure(bool recruitable) {
    tl::GameObject& o = other("neutral", UnitInterraction::kNeutralLayer);
    // Here isRecruited means that the figure may still be recruited: true lets a solid contact add
    // it, false makes the contact do nothing. No callbacks are registered, so the neutral's own
    // destruction leaves the list untouched.
    o.addComponent<UnitInterraction>().isRecruited = recruitable;
    return o;
  }
  int interract() const { return log.count("<color=#00f>INTERRACT</color>"); }
};

TEST_F(ContactTest, RulesForSolidContactsAndTriggers) {
  struct Case {
    const char* what;
    bool trigger;
    // Targets are built inside the loop, in the current fixture's world. The lambdas spell out
    // their return type because a deduced one would drop the reference and return the object by
    // value.
    std::function<tl::GameObject&(ContactTest&)> make;
    bool otherDestroyed, selfDestroyed;
    std::vector<std::string> calls;
    int lines;
  };
  const std::vector<Case> cases = {
      {"idle enemy",
       false,
       [](ContactTest& t) -> tl::GameObject& { return t.enemy(false, true); },
       true,
       false,
       {},
       0},
      {"idle enemy, trigger",
       true,
       [](ContactTest& t) -> tl::GameObject& { return t.enemy(false, true); },
       true,
       false,
       {},
       0},
      {"hunting enemy",
       false,
       [](ContactTest& t) -> tl::GameObject& { return t.enemy(true, false); },
       false,
       false,
       {},
       0},
      {"activated enemy without a victim",
       false,
       [](ContactTest& t) -> tl::GameObject& { return t.enemy(false, false); },
       false,
       false,
       {},
       0},
      {"layer 13 without an enemy",
       false,
       [](ContactTest& t) -> tl::GameObject& { return t.other("stone", 13); },
       false,
       false,
       {},
       0},
      {"lethal object",
       false,
       [](ContactTest& t) -> tl::GameObject& {
         return t.other("saw", UnitInterraction::kLethalLayer);
       },
       false,
       true,
       {"killed figure"},
       0},
      {"lethal trigger",
       true,
       [](ContactTest& t) -> tl::GameObject& {
         return t.other("saw", UnitInterraction::kLethalLayer);
       },
       false,
       true,
       {"killed figure"},
       0},
      {"recruitable neutral",
       false,
       [](ContactTest& t) -> tl::GameObject& { return t.neutralFigure(true); },
       false,
       false,
       {"add neutral"},
       1},
      {"recruitable neutral, trigger",
       true,
       [](ContactTest& t) -> tl::GameObject& { return t.neutralFigure(true); },
       false,
       false,
       {},
       0},
      {"neutral that may not be recruited",
       false,
       [](ContactTest& t) -> tl::GameObject& { return t.neutralFigure(false); },
       false,
       false,
       {},
       0},
      {"layer 7 without contacts",
       false,
       [](ContactTest& t) -> tl::GameObject& { return t.other("post", 7); },
       false,
       false,
       {},
       0},
      {"anything else",
       false,
       [](ContactTest& t) -> tl::GameObject& { return t.other("wall", 0); },
       false,
       false,
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one world, list and log, so leftovers would count towards the next case.
    calls.clear();
    log.clear();
    UnitInterraction& self = figureWithCallbacks();
    tl::GameObject& target = c.make(*this);
    frames(1);
    if (c.trigger)
      self.OnTriggerEnter(*target.getComponent<tl::Collider>());
    else
      self.OnCollisionEnter(contactWith(target));
    // The request flags must be read before the next frame ends, since both objects are gone after
    // it.
    EXPECT_EQ(target.destroyRequested(), c.otherDestroyed);
    EXPECT_EQ(self.gameObject().destroyRequested(), c.selfDestroyed);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(interract(), c.lines);
    // Clear the stage; a figure that died reports a second time as it goes.
    tl::Destroy(self.gameObject());
    tl::Destroy(target);
    // Drops the reports made at the contact, so that the check below sees only the one made on
    // destruction. That one comes exactly once, even if the lethal contact had already requested
    // the destruction.
    calls.clear();
    frames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"killed figure"});
  }
}

TEST_F(ContactTest, DeathIsReportedOnDestructionOfTheComponentOrTheFigure) {
  UnitInterraction& alone = figureWithCallbacks("alone");
  UnitInterraction& whole = figureWithCallbacks("whole");
  // Without Register there is no callback to run, and destruction must cope with that.
  auto& silent = world.createObject("silent").addComponent<UnitInterraction>();
  frames(1);
  tl::Destroy(alone);
  tl::Destroy(whole.gameObject());
  tl::Destroy(silent.gameObject());
  frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"killed alone", "killed whole"}));
  // Destroying only the component leaves the figure in the scene.
  EXPECT_EQ(world.findObjectsOfType<tl::SphereCollider>().size(), 1u);
}

TEST_F(ContactTest, RegisterKeepsOnlyTheLatestPair) {
  UnitInterraction& self = figureWithCallbacks();
  int second = 0;
  // Deaths add 10 and recruits add 1, so a total of 11 proves one of each from the new pair. A
  // further frame would destroy the figure, report its death again and make the total 21.
  self.Register([&](tl::GameObject*) { second += 10; }, [&](tl::GameObject*) { second += 1; });
  tl::GameObject& n = neutralFigure(true);
  frames(1);
  self.OnCollisionEnter(contactWith(n));
  self.OnCollisionEnter(contactWith(other("saw", 6)));
  EXPECT_EQ(second, 11);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ContactTest, NeutralFiguresWithoutCallbacksDieSilentlyAndRecruitNobody) {
  tl::GameObject& n = neutralFigure(true);
  tl::GameObject& m = neutralFigure(true);
  frames(1);
  auto& contacts = *n.getComponent<UnitInterraction>();
  // The line is written even without an add callback, so the log alone doesn't prove that anyone
  // was recruited.
  contacts.OnCollisionEnter(contactWith(m));  // writes the line, recruits nobody
  EXPECT_EQ(interract(), 1);
  contacts.OnCollisionEnter(contactWith(other("saw", 6)));
  EXPECT_TRUE(n.destroyRequested());
  frames(1);
}

// Figures removed by a scene change or by quitting must stay silent, unlike those removed with
// tl::Destroy; otherwise each unloaded figure would be reported as killed.
TEST_F(ContactTest, SceneTeardownReportsNoDeaths) {
  world.setScenes(
      {{"one", [this](tl::World&) { figureWithCallbacks(); }}, {"two", [](tl::World&) {}}});
  world.loadSceneNow(0);
  frames(1);
  world.loadScene(1);
  // Running a frame after the request lets the change to the empty second scene happen before the
  // world quits.
  frames(1);
  world.quit();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace fight_test
