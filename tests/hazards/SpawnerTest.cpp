// Barrels, one-shot spawners, explosions and spawning on destruction.
#include <map>
#include <string>
#include <vector>

#include "HazardFixture.h"
#include "hazards/BarrelTrap.h"
#include "hazards/BarrelTrapActivator.h"
#include "hazards/Explosion.h"
#include "hazards/InstantiateOnActivate.h"
#include "hazards/InstantiateOnDestroy.h"

namespace hazard_test {

// Counts the copies made of the templates it sits on, whatever happens to them afterwards.
class SpawnProbe : public tl::Component {
  TL_COMPONENT(SpawnProbe)
 public:
  // Static, so the count survives the objects it counted and also carries over from one test to
  // the next until it is reset.
  static inline int made = 0;
  void Awake() override { ++made; }
};
TL_DESCRIBE(SpawnProbe) {}

namespace {

constexpr int kUnitLayer = 9;

struct SpawnerTest : HazardTest {
  tl::GameObject& templateNamed(const std::string& name) { return world.createTemplate(name); }
  // Finds live objects only: templates are not in world.objects(), which is why a test can expect
  // an empty result while the template of that name exists.
  std::vector<tl::GameObject*> named(const std::string& name) const {
    std::vector<tl::GameObject*> found;
    for (tl::GameObject* o : world.objects())
      if (o->name() == name) found.push_back(o);
    return found;
  }
};

// ---- barrels ----------------------------------------------------------------------------

struct BarrelTest : SpawnerTest {
  BarrelTrapActivator& activator = thing("activator", 0).addComponent<BarrelTrapActivator>();
  tl::GameObject& point = world.createObject("point");
  // Must stay declared below activator and point, since the lambda uses both while the fixture is
  // being built. Switching the trap off and on makes it subscribe again, this time with
  // _trapActivator set.
  BarrelTrap& trap = [this]() -> BarrelTrap& {
    point.transform().setPosition({1, 2, 30});
    auto& t = world.createObject("trap").addComponent<BarrelTrap>();
    t._barrelTemplate = {templateNamed("Barrel")};
    t._barrelInstantiatePosition = &point.transform();
    t._trapActivator = &activator;
    // Level data is in place before a loaded trap wakes; here it is set afterwards.
    t.setEnabled(false);
    t.setEnabled(true);
    return t;
  }();
};

// Neither layer 13 nor layer 7 sets _activated. The first unit does, and the other nine entries
// find it set, so one barrel and one log line result from ten calls.
TEST_F(BarrelTest, TenUnitsThroughTheActivatorMakeOneBarrelAtThePoint) {
  activator.OnTriggerEnter(colliderOf(thing("enemy", 13)));
  activator.OnTriggerEnter(colliderOf(thing("neutral", 7)));
  EXPECT_FALSE(activator._activated);
  EXPECT_TRUE(named("Barrel").empty());

  for (int i = 0; i < 10; ++i) activator.OnTriggerEnter(colliderOf(thing("unit", kUnitLayer)));
  EXPECT_TRUE(activator._activated);
  const std::vector<tl::GameObject*> barrels = named("Barrel");
  ASSERT_EQ(barrels.size(), 1u);
  EXPECT_EQ(barrels[0]->transform().position(), tl::Vector3(1, 2, 30));
  EXPECT_EQ(barrels[0]->transform().parent(), nullptr);
  EXPECT_EQ(log.count("<color=#f00>> BarrelTrap > Activate</color>"), 1);
}

TEST_F(BarrelTest, ADisabledTrapMissesTheActivationAndEachEnableSubscribesOnce) {
  // Disabling removes the subscription and enabling adds it, so repeated switching must end with
  // exactly one listener. A leftover one would show as a size above 1 here and as extra barrels
  // later.
  trap.setEnabled(false);
  trap.setEnabled(true);
  trap.setEnabled(false);
  trap.setEnabled(true);
  EXPECT_EQ(activator.OnActivate.size(), 1u);
  trap.setEnabled(false);
  EXPECT_TRUE(activator.OnActivate.empty());
  activator.OnTriggerEnter(colliderOf(thing("unit", kUnitLayer)));
  EXPECT_TRUE(activator._activated);  // fired with nobody listening
  // Listening again comes too late: the activator has used its single activation, so the next
  // entry raises nothing and no barrel appears.
  trap.setEnabled(true);
  activator.OnTriggerEnter(colliderOf(thing("unit", kUnitLayer)));
  EXPECT_TRUE(named("Barrel").empty());
}

// Only the missing point is exercised here. The trap still hears the activation and logs it, but
// the object count shows that it created nothing, not even a barrel at the origin.
TEST_F(BarrelTest, ATrapWithoutItsPointOrBarrelCreatesNothing) {
  trap._barrelInstantiatePosition = nullptr;
  activator.OnTriggerEnter(colliderOf(thing("unit", kUnitLayer)));
  EXPECT_EQ(world.objects().size(), 5u);  // game, activator, point, trap, unit
  EXPECT_EQ(log.count("<color=#f00>> BarrelTrap > Activate</color>"), 1);
}

// ---- one-shot spawners and explosions ------------------------------------------------------

struct ActivatedSpawnerTest : SpawnerTest {
  tl::GameObject& spawnerObject = thing("spawner", 0, {0, 0, 10});
  // The spawner stands at (0, 0, 10) and the offset is (0, 1, 2), so the created object is
  // expected at (0, 1, 12).
  InstantiateOnActivate& spawner = [this]() -> InstantiateOnActivate& {
    auto& s = spawnerObject.addComponent<InstantiateOnActivate>();
    s._template = {templateNamed("Spawned")};
    s._offset = {0, 1, 2};
    return s;
  }();
  int raised = 0;
  ActivatedSpawnerTest() {
    spawner.OnActivated.subscribe([this] { ++raised; });
  }
};

// Collision and trigger entries share the _activated flag. Whichever comes first from a layer 9
// object uses it up, for that object and for later ones, while other layers leave it unset.
TEST_F(ActivatedSpawnerTest, ACollisionThenATriggerEntryMakeOneObjectAndOneEvent) {
  spawner.OnCollisionEnter(contactWith(thing("enemy", 13)));
  spawner.OnTriggerEnter(colliderOf(thing("neutral", 7)));
  EXPECT_FALSE(spawner._activated);
  tl::GameObject& unit = thing("unit", kUnitLayer);
  spawner.OnCollisionEnter(contactWith(unit));
  spawner.OnTriggerEnter(colliderOf(unit));
  spawner.OnCollisionEnter(contactWith(thing("unit2", kUnitLayer)));
  EXPECT_EQ(raised, 1);
  const std::vector<tl::GameObject*> made = named("Spawned");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->transform().position(), tl::Vector3(0, 1, 12));
}

TEST_F(ActivatedSpawnerTest, AParentedObjectMovesWithTheSpawnerAndAFreeOneStays) {
  for (bool parented : {true, false}) {
    SCOPED_TRACE(parented);
    spawnerObject.transform().setPosition({0, 0, 10});
    // Clearing the flag by hand re-arms the spawner, so one fixture can serve both rounds.
    spawner._activated = false;
    spawner.isParent = parented;
    spawner.OnTriggerEnter(colliderOf(thing("unit", kUnitLayer)));
    // The object from the parented round still exists in the second round, so the newest match is
    // taken, not the first.
    tl::GameObject* made = named("Spawned").back();
    EXPECT_EQ(made->transform().position(), tl::Vector3(0, 1, 12));
    spawnerObject.transform().setPosition({5, 0, 10});
    EXPECT_EQ(made->transform().position(),
              parented ? tl::Vector3(5, 1, 12) : tl::Vector3(0, 1, 12));
    EXPECT_EQ(made->transform().parent(), parented ? &spawnerObject.transform() : nullptr);
  }
}

// The explosion stays at the origin, while the spawner and the unit that sets it off are at z 10,
// outside the radius of 3. By the box sizes, "edge" begins at 3.5 - 0.5 = 3 and is hit, and
// "beyond" begins at 3.6 - 0.5 = 3.1 and is spared.
TEST_F(ActivatedSpawnerTest, TheExplosionDestroysOnlyThePlayersUnitsWithinItsRadius) {
  auto& explosion = world.createObject("explosion").addComponent<Explosion>();
  explosion._onActivate = &spawner;
  explosion._radius = 3;
  explosion.setEnabled(false);  // subscribe with the reference in place
  explosion.setEnabled(true);

  struct Figure {
    const char* name;
    int layer;
    tl::Vector3 at;
    bool destroyed;
  };
  // Box colliders of half-size 0.5: "edge" reaches to 3 of the centre, "beyond" does not.
  const std::vector<Figure> figures{
      {"near", kUnitLayer, {1, 0, 0}, true},       {"edge", kUnitLayer, {3.5f, 0, 0}, true},
      {"beyond", kUnitLayer, {0, 0, 3.6f}, false}, {"enemy", 13, {0, 0, 1}, false},
      {"neutral", 7, {-1, 0, 0}, false},           {"scenery", 0, {0, 1, 0}, false}};
  // Handles are kept instead of references because some figures are destroyed, and a handle can
  // still be tested afterwards. The order matches figures, so index i means the same figure in
  // both.
  std::vector<tl::Ref<tl::GameObject>> refs;
  for (const Figure& f : figures) refs.emplace_back(thing(f.name, f.layer, f.at));
  frames(1);  // the shapes take their places

  spawner.OnTriggerEnter(colliderOf(thing("trigger", kUnitLayer, {0, 0, 10})));
  frames(1);
  for (std::size_t i = 0; i < figures.size(); ++i)
    EXPECT_EQ(!refs[i], figures[i].destroyed) << figures[i].name;
  EXPECT_TRUE(log.entries().empty());
}

// ---- spawning on destruction ----------------------------------------------------------------

struct DestroySpawnerTest : SpawnerTest {
  // Takes the world as a parameter so that the scene loader can build the crate through the same
  // code as a direct call. The templates come from the fixture in either case.
  InstantiateOnDestroy& make(tl::World& w) {
    tl::GameObject& o = w.createObject("crate");
    o.transform().setPosition({2, 0, 5});
    auto& d = o.addComponent<InstantiateOnDestroy>();
    d._offset = {0, 1, 0};
    for (const char* name : {"First", "Second", "Third"})
      d._templates.push_back({templates.at(name)});
    return d;
  }
  std::map<std::string, tl::Ref<tl::GameObject>> templates{
      {"First", probed("First")}, {"Second", probed("Second")}, {"Third", probed("Third")}};
  // The body runs after the templates member has been built, so the count starts at zero whatever
  // earlier tests or the adding of probes did to it.
  DestroySpawnerTest() { SpawnProbe::made = 0; }
  tl::GameObject& probed(const std::string& name) {
    tl::GameObject& t = templateNamed(name);
    t.addComponent<SpawnProbe>();
    return t;
  }
  // Returns the names in the order of world.objects(), which lets a test check creation order. It
  // also checks each position on the way: the crate at (2, 0, 5) plus the offset (0, 1, 0) gives
  // (2, 1, 5).
  std::vector<std::string> made() const {
    std::vector<std::string> names;
    for (tl::GameObject* o : world.objects())
      if (o->name() == "First" || o->name() == "Second" || o->name() == "Third") {
        names.push_back(o->name());
        EXPECT_EQ(o->transform().position(), tl::Vector3(2, 1, 5)) << o->name();
      }
    return names;
  }
};

TEST_F(DestroySpawnerTest, ThreeTemplatesAreCreatedInOrderWhereTheObjectStood) {
  InstantiateOnDestroy& d = make(world);
  frames(1);
  tl::Destroy(d.gameObject());
  frames(1);
  EXPECT_EQ(made(), (std::vector<std::string>{"First", "Second", "Third"}));
  EXPECT_EQ(SpawnProbe::made, 3);
}

// The static counter is read here, as it does not depend on what the world still holds after
// quitting.
TEST_F(DestroySpawnerTest, NothingIsCreatedWhenTheApplicationQuits) {
  make(world);
  frames(1);
  world.quit();
  EXPECT_EQ(SpawnProbe::made, 0);
}

TEST_F(DestroySpawnerTest, NothingIsCreatedWhenASceneIsUnloaded) {
  world.setScenes({{"main", [this](tl::World& w) { make(w); }}});
  world.loadSceneNow(0);
  frames(1);
  // Loading the same scene again unloads the first crate and builds a second one. The unloaded
  // crate must leave no copies behind, and the single InstantiateOnDestroy found at the end is the
  // new crate's.
  world.loadSceneNow(0);
  frames(1);
  EXPECT_EQ(SpawnProbe::made, 0);
  EXPECT_TRUE(made().empty());
  EXPECT_EQ(world.findObjectsOfType<InstantiateOnDestroy>().size(), 1u);
}

}  // namespace
}  // namespace hazard_test
