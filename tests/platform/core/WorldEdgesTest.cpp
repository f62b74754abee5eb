// Hierarchy look-ups, placed copies, scene switching, time limits, quitting and routines
// that outlive or end their owners.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "CoreFixture.h"
#include "platform/core/Log.h"

namespace tl::test {
namespace {

using Strings = std::vector<std::string>;

// Each callback reads Time::deltaTime() for itself, because the value depends on the kind of step
// that is running: the fixed step in FixedUpdate, the capped frame time in Update.
class Clock : public Component {
  TL_COMPONENT(Clock)

 public:
  std::vector<float> fixedDeltas, frameDeltas;
  void FixedUpdate() override { fixedDeltas.push_back(Time::deltaTime()); }
  void Update() override { frameDeltas.push_back(Time::deltaTime()); }
};

// Writes to the shared journal and not to a member, so the order across several components can be
// read and the entries are still there after the components are freed.
class Quitter : public Component {
  TL_COMPONENT(Quitter)

 public:
  void OnApplicationQuit() override { journal().push_back("quit"); }
  void OnDestroy() override { journal().push_back("destroy"); }
};

// Routines that keep going side by side, and one that switches the scene from inside.
class Runner : public Component {
  TL_COMPONENT(Runner)

 public:
  std::vector<std::string> log;
  // The name is taken by value because a coroutine keeps its parameters across each co_await: a
  // reference to the caller's temporary string would dangle from the first resume on.
  Routine tick(std::string name, int times) {
    for (int i = 0; i < times; ++i) {
      log.push_back(name + std::to_string(i));
      co_await NextFrame{};
    }
  }
  // Touches nothing of its own after the load: the load frees this component.
  static Routine switchScene(World& world) {
    // StartCoroutine runs a routine up to its first co_await at once, so without this wait the
    // load would happen inside the StartCoroutine call and not while the world steps its routines.
    co_await NextFrame{};
    world.loadSceneNow(1);
    journal().push_back("loaded");
  }
};

TL_DESCRIBE(Clock) {}
TL_DESCRIBE(Quitter) {}
TL_DESCRIBE(Runner) {}

TEST(Hierarchy, ComponentLookUpsWalkParentsThenChildrenDepthFirst) {
  CoreTest t;
  auto& root = t.world.createObject("root");
  auto& mid = t.world.createObject("mid", &root.transform());
  auto& leafA = t.world.createObject("leafA", &mid.transform());
  auto& leafB = t.world.createObject("leafB", &mid.transform());
  Clock& onRoot = root.addComponent<Clock>();
  Quitter& onLeafA = leafA.addComponent<Quitter>();
  // A second Quitter gives the look-up from the root a choice: leafA was created first, so
  // depth-first order must return its component.
  leafB.addComponent<Quitter>();

  EXPECT_EQ(leafA.getComponentInParent<Clock>(), &onRoot);
  EXPECT_EQ(mid.getComponentInParent<Quitter>(), nullptr);  // never looks down
  EXPECT_EQ(root.getComponentInChildren<Quitter>(), &onLeafA);
  EXPECT_EQ(root.getComponentInChildren<Clock>(), &onRoot);   // itself first
  EXPECT_EQ(leafB.getComponentInChildren<Clock>(), nullptr);  // never looks up
  EXPECT_EQ(root.getComponentsInChildren<Quitter>().size(), 2u);
}

TEST(Instantiate, PlacesTheCopyAtTheGivenWorldPoseUnderTheParent) {
  CoreTest t;
  auto& tpl = t.world.createTemplate("tpl");
  // An offset that must not show up in the copy: the pose passed to Instantiate replaces the
  // template root's own.
  tpl.transform().setLocalPosition({9, 9, 9});
  auto& child = t.world.createTemplate("child", &tpl.transform());
  child.transform().setLocalPosition({0, 0, 1});
  auto& holder = t.world.createObject("holder");
  holder.transform().setPosition({10, 0, 0});
  // The holder is both moved and turned, so a pose wrongly taken as local to it would end up far
  // from (1, 2, 3).
  holder.transform().setEulerAngles({0, 90, 0});

  const Quaternion turn = rot::euler({0, 180, 0});
  GameObject& copy = Instantiate(tpl, {1, 2, 3}, turn, &holder.transform());
  EXPECT_FALSE(copy.isTemplate());
  EXPECT_EQ(copy.transform().parent(), &holder.transform());
  const Vector3 p = copy.transform().position();
  EXPECT_NEAR(p.x, 1, 1e-4f);
  EXPECT_NEAR(p.y, 2, 1e-4f);
  EXPECT_NEAR(p.z, 3, 1e-4f);
  // q and -q are the same rotation, so the dot product of two equal rotations may be 1 or -1;
  // hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(copy.transform().rotation(), turn)), 1, 1e-5f);
  // The child keeps its pose relative to the copied root: one unit along the copy's forward.
  ASSERT_EQ(copy.transform().childCount(), 1);
  // Half a turn about y takes the child's offset (0, 0, 1) to (0, 0, -1), so its z is 3 - 1 = 2
  // while x stays 1.
  const Vector3 c = copy.transform().getChild(0)->position();
  EXPECT_NEAR(c.x, 1, 1e-4f);
  EXPECT_NEAR(c.z, 2, 1e-4f);
}

TEST(Scenes, ALoadAskedForDuringAFrameReplacesTheSceneAtItsEnd) {
  CoreTest t;
  Ref<GameObject> first;
  t.world.setScenes({{"First", [&](World& w) { first = w.createObject("first"); }},
                     {"Second", [&](World& w) { w.createObject("second"); }}});
  t.world.loadSceneNow(0);
  EXPECT_EQ(t.world.activeSceneIndex(), 0);

  Recorder& r = t.recorder("asker");  // created outside the scene build, goes with it too
  // A Ref turns false once its object is freed, so it can be asked after the load, when the plain
  // reference r must no longer be used.
  Ref<Recorder> asker(r);
  // Gets the recorder's start-up callbacks over with, so that the journal, cleared next, holds
  // just the frame that ends in the load.
  t.frames(1);
  journal().clear();
  t.world.loadScene(1);
  EXPECT_TRUE(first);  // nothing happens before the frame ends
  t.frames(1);
  // The old scene gets its whole frame, Update and LateUpdate, before it is disabled and then
  // destroyed.
  EXPECT_EQ(journal(),
            (Strings{"asker.Update", "asker.LateUpdate", "asker.OnDisable", "asker.OnDestroy"}));
  EXPECT_FALSE(first);
  EXPECT_FALSE(asker);
  EXPECT_EQ(t.world.activeSceneIndex(), 1);
  EXPECT_EQ(t.world.activeSceneName(), "Second");
  ASSERT_EQ(t.world.objects().size(), 1u);
  EXPECT_EQ(t.world.objects()[0]->name(), "second");
}

TEST(Time, FixedStepsSeeTheFixedDeltaAndLongFramesAreCapped) {
  CoreTest t;
  // Has to be set before the 5 s frame: uncapped, time would stand at 5.05 when the third frame
  // starts, and about 250 fixed steps would be due instead of 5.
  t.world.setMaximumDeltaTime(0.1f);
  Clock& c = t.world.createObject("c").addComponent<Clock>();
  t.world.runFrame(0.05);  // at t = 0: one fixed step
  t.world.runFrame(5.0);   // counts as 0.1 s: t = 0.05, steps at 0.02 and 0.04
  t.world.runFrame(0.05);  // t = 0.15: steps at 0.06 ... 0.14
  EXPECT_EQ(c.frameDeltas, (std::vector<float>{0.05f, 0.1f, 0.05f}));
  // A frame first runs the fixed steps due up to the current time and then adds its own delta,
  // which is why the long frame runs 2 steps and the time it adds is caught up by the 5 steps
  // after it.
  EXPECT_EQ(c.fixedDeltas.size(), 1u + 2u + 5u);
  for (float d : c.fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
  // 0.05 + 0.1 + 0.05: the time cut off by the cap is lost, not made up later.
  EXPECT_NEAR(t.world.time(), 0.2, 1e-6);
}

TEST(Quit, EveryComponentHearsOfTheQuitBeforeTheSceneIsTornDown) {
  CoreTest t;
  t.world.createObject("a").addComponent<Quitter>();
  auto& b = t.world.createObject("b");
  // Must come before addComponent: on an active object the component would wake up as it is added.
  b.setActive(false);
  b.addComponent<Quitter>();  // never awoken: neither hears of the quit nor of its end
  t.world.createObject("c").addComponent<Quitter>();
  t.frames(1);
  t.world.quit();
  // Two passes over the components: a single pass would give quit, destroy, quit, destroy, and a
  // component could then handle the quit with others already gone.
  EXPECT_EQ(journal(), (Strings{"quit", "quit", "destroy", "destroy"}));
  EXPECT_TRUE(t.world.objects().empty());
}

TEST(Destruction, AParentTakesItsChildrenAndASecondDestroyChangesNothing) {
  CoreTest t;
  Recorder& parent = t.recorder("parent");
  Recorder& child = t.recorder("child", &parent.transform());
  Ref<GameObject> childObject(child.gameObject());
  // Destroy only marks; the freeing waits for the end of the frame. The child is marked here
  // through its parent, then named again as an object and through its component, and must still be
  // torn down once.
  Destroy(parent.gameObject());
  Destroy(parent.gameObject());
  Destroy(child.gameObject());
  Destroy(child);
  EXPECT_TRUE(childObject);
  EXPECT_TRUE(childObject->destroyRequested());
  t.frames(1);
  EXPECT_FALSE(childObject);
  const auto count = [](const std::string& what) {
    return std::count(journal().begin(), journal().end(), what);
  };
  EXPECT_EQ(count("parent.OnDestroy"), 1);
  EXPECT_EQ(count("child.OnDestroy"), 1);
  t.frames(1);  // nothing left to step or free
  EXPECT_TRUE(t.world.objects().empty());
}

// Destroy marks such an object too, but the world doesn't free what it didn't create. If it did,
// the unique_ptr would delete the same memory a second time.
TEST(Destruction, AnAssetIsLeftToItsOwner) {
  struct Asset : Object {};
  CoreTest t;
  auto owned = std::make_unique<Asset>();  // as a store owns its materials
  Ref<Object> ref(owned.get());
  Destroy(*owned);
  Destroy(*owned);
  t.frames(2);
  EXPECT_TRUE(ref);
  EXPECT_TRUE(owned->destroyRequested());
}

// Comparisons with NaN are false, so a plain check of the due time would never fire the call, and
// a NaN period could leave a repeat that never ends.
TEST(DelayedCalls, ANaNDelayOrPeriodIsNoDelayAndNoRepeat) {
  CoreTest t;
  Recorder& r = t.recorder("r");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  r.Invoke("Ping", nan);
  r.InvokeRepeating("Ping", nan, nan);
  // An ordinary delay beside the NaN ones: they must not hold it up or upset the order of the
  // pending calls.
  r.Invoke("Ping", 0.05f);
  t.frames(5);
  // One call for each of the three requests; the repeating one counts once, since a NaN period
  // means no repeat.
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.Ping"), 3);
  EXPECT_FALSE(r.IsInvoking("Ping"));
}

TEST(Routines, SeveralOnOneComponentRunAndStopIndependently) {
  CoreTest t;
  Runner& r = t.world.createObject("r").addComponent<Runner>();
  r.StartCoroutine(r.tick("a", 3));
  RoutineRef b = r.StartCoroutine(r.tick("b", 3));
  // Both first entries are there before any frame has run, as each routine runs to its first
  // co_await when started.
  EXPECT_EQ(r.log, (Strings{"a0", "b0"}));
  // Two frames take both routines to count 1, not 2: a routine started before the first frame
  // isn't resumed twice here.
  t.frames(2);
  // b is stopped while waiting, with b2 still to come; a goes on to a2 and then ends by itself.
  r.StopCoroutine(b);
  t.frames(3);
  EXPECT_EQ(r.log, (Strings{"a0", "b0", "a1", "b1", "a2"}));
}

TEST(Routines, ARoutineThatLoadsASceneAtOnceOutlivesItsOwnerSafely) {
  CoreTest t;
  t.world.setScenes({{"A", [](World& w) { w.createObject("r").addComponent<Runner>(); }},
                     {"B", [](World& w) { w.createObject("b"); }}});
  t.world.loadSceneNow(0);
  // Valid only until the load frees the Runner, so r is not used after the frames below.
  Runner& r = *t.world.findObjectsOfType<Runner>().at(0);
  r.StartCoroutine(Runner::switchScene(t.world));
  t.frames(3);
  // The entry is written after the load call, so the routine ran to its end although its owner was
  // on its way out.
  EXPECT_EQ(journal(), (Strings{"loaded"}));
  EXPECT_EQ(t.world.activeSceneIndex(), 1);
  EXPECT_TRUE(t.world.findObjectsOfType<Runner>().empty());
}

// An immediate load asked for from inside a step waits for the end of the frame: the step
// loops are still walking the objects it would free.
class EagerLoader : public Component {
  TL_COMPONENT(EagerLoader)

 public:
  int updates = 0;
  void Update() override {
    ++updates;
    // All three loaders ask for the same scene in one frame, and the world must cope with the
    // repeated request.
    world().loadSceneNow(1);
  }
};
TL_DESCRIBE(EagerLoader) {}

TEST(Scenes, AnImmediateLoadFromInsideAStepWaitsForTheEndOfTheFrame) {
  CoreTest t;
  t.world.setScenes({{"A",
                      [](World& w) {
                        for (int i = 0; i < 3; ++i) w.createObject("l").addComponent<EagerLoader>();
                      }},
                     {"B", [](World& w) { w.createObject("b"); }}});
  t.world.loadSceneNow(0);
  auto loaders = t.world.findObjectsOfType<EagerLoader>();
  ASSERT_EQ(loaders.size(), 3u);
  // The last loader is the telling one: were the load done inside the first Update, this object
  // would be freed while the loop had yet to reach it.
  Ref<EagerLoader> last(loaders.back());
  t.frames(1);
  EXPECT_EQ(t.world.activeSceneIndex(), 1);
  EXPECT_FALSE(last);
  EXPECT_TRUE(t.world.findObjectsOfType<EagerLoader>().empty());
}

TEST(Destruction, AChildTakenOutFromUnderADestroyedParentIsFreedToo) {
  CoreTest t;
  auto& parent = t.world.createObject("p");
  auto& child = t.world.createObject("c", &parent.transform());
  Ref<GameObject> childRef(child);
  Destroy(parent);
  // Moved out after the marking, so the child can't be found by walking down from the parent when
  // the frame ends; its own mark has to be enough.
  child.transform().setParent(nullptr);
  t.frames(1);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(t.world.objects().empty());
}

}  // namespace
}  // namespace tl::test

namespace tl::test {
namespace {

TEST(Scenes, KeepingAnObjectKeepsItAndItsChildrenOnlyAtItsWorldPose) {
  CoreTest t;
  t.world.setScenes({{"level", [](World& w) {
                        GameObject& holder = w.createObject("holder");
                        holder.transform().setPosition({1, 2, 3});
                        holder.transform().setEulerAngles({0, 90, 0});
                        // With a move, a turn and a scale above it, the kept object needs every
                        // part of its local pose rewritten to stay put once it has no parent. The
                        // scale is uniform, so it can be carried over exactly.
                        holder.transform().setLocalScale({2, 2, 2});
                        GameObject& kept = w.createObject("kept", &holder.transform());
                        kept.transform().setLocalPosition({1, 0, 0});
                        w.createObject("child", &kept.transform());
                        w.createObject("sibling", &holder.transform());
                      }}});
  t.world.loadSceneNow(0);
  // Returns every match in the order of objects(), because after the second load some names occur
  // twice.
  auto named = [&](const std::string& name) {
    std::vector<GameObject*> found;
    for (GameObject* o : t.world.objects())
      if (o->name() == name) found.push_back(o);
    return found;
  };
  GameObject& kept = *named("kept").front();
  // Copies taken before the call, as the object's own pose is rewritten when it leaves its parent.
  const Vector3 position = kept.transform().position();
  const Quaternion rotation = kept.transform().rotation();
  const Vector3 scale = kept.transform().lossyScale();
  t.world.dontDestroyOnLoad(kept);
  EXPECT_EQ(kept.transform().parent(), nullptr);
  EXPECT_NEAR(vec::distance(kept.transform().position(), position), 0, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(kept.transform().rotation(), rotation)), 1, 1e-6f);
  EXPECT_NEAR(vec::distance(kept.transform().lossyScale(), scale), 0, 1e-5f);

  // Loads the same scene again, so its builder makes a second object of each name and the counts
  // tell what survived.
  t.world.loadSceneNow(0);
  // The holder and the sibling went with their scene and came back once; the kept object
  // and its child are there twice: the kept pair and the new scene's own.
  EXPECT_EQ(named("holder").size(), 1u);
  EXPECT_EQ(named("sibling").size(), 1u);
  EXPECT_EQ(named("kept").size(), 2u);
  EXPECT_EQ(named("child").size(), 2u);
  // The survivor stays ahead of the newly built objects in the list, and its address is unchanged.
  EXPECT_EQ(named("kept").front(), &kept);
  ASSERT_EQ(kept.transform().childCount(), 1);
  EXPECT_EQ(kept.transform().getChild(0)->gameObject().name(), "child");
  EXPECT_TRUE(kept.kept());
}

TEST(Scenes, ABadSceneIndexIsAnErrorAndLeavesTheEarlierRequestStanding) {
  struct Case {
    std::vector<int> requests;  // in one frame
    int loaded;                 // -1: no load
    Strings errors;
  };
  const std::string bad = " couldn't be loaded: it is not in the scene list.";
  for (const Case& c : {
           Case{{1, -1}, 1, {"Scene with build index -1" + bad}},
           Case{{1, -5}, 1, {"Scene with build index -5" + bad}},
           Case{{1, 99}, 1, {"Scene with build index 99" + bad}},
           Case{{-1}, -1, {"Scene with build index -1" + bad}},
           Case{{1, 0}, 0, {}},  // of two good requests the last one wins
           Case{{0, 1}, 1, {}},
       }) {
    CoreTest t;
    CaptureLog log;
    std::vector<int> loads;
    t.world.setScenes({{"first", [](World&) {}}, {"second", [](World&) {}}});
    t.world.loadSceneNow(0);
    // Subscribed after the first load, so that loads holds only what the requests of the case
    // bring about.
    t.world.sceneLoaded.subscribe([&](int index) { loads.push_back(index); });
    // For {1, 99}, scene 1 becomes the pending request, 99 logs its error without touching it, and
    // the frame's end loads 1. For {1, 0} the second request replaces the first, and scene 0 is
    // loaded anew though it is already active.
    for (int index : c.requests) t.world.loadScene(index);
    t.frames(1);
    EXPECT_EQ(loads, c.loaded < 0 ? std::vector<int>{} : std::vector<int>{c.loaded})
        << c.requests.back();
    EXPECT_EQ(log.texts(LogLevel::Error), c.errors) << c.requests.back();
  }
}

}  // namespace
}  // namespace tl::test
