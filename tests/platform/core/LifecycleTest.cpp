/*
 * Runs small scenes frame by frame and compares the exact order in which components receive their
 * hooks. Recorders write into one journal shared by the whole process; making a CoreTest clears
 * it, so a test creates one before it reads the journal, mostly through hooksOf. The tests go from
 * creation and activation through destruction, scene loading, searching and cloning to coroutines.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"

namespace tl::test {
namespace {

using Strings = std::vector<std::string>;

// Returns one recorder's hooks in journal order, without the tag. The dot belongs to the prefix,
// so tag "c" does not pick up "copy.Awake".
Strings hooksOf(const std::string& tag) {
  Strings out;
  for (auto& e : journal())
    if (e.rfind(tag + ".", 0) == 0) out.push_back(e.substr(tag.size() + 1));
  return out;
}

TEST(Lifecycle, NewObjectAwakesAndEnablesAtOnceAndStartsBeforeItsFirstStep) {
  CoreTest t;
  auto& r = t.recorder("a");
  EXPECT_EQ(hooksOf("a"), (Strings{"Awake", "OnEnable"}));
  t.frames(1);
  // Frame 0 at t = 0 holds one fixed step.
  EXPECT_EQ(hooksOf("a"),
            (Strings{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
  EXPECT_EQ(r.fixedCount, 1);
}

// A component created in the middle of a frame is not stepped in that frame's remaining
// phases; it starts before its first step in the next frame.
class Spawner : public Component {
  TL_COMPONENT(Spawner)

 public:
  bool spawned = false;
  void Update() override {
    // Without this guard each later Update would add another recorder tagged "late" and mix its
    // hooks into the expected list.
    if (spawned) return;
    spawned = true;
    auto& o = world().createObject("child");
    Recorder::nextTag = "late";
    o.addComponent<Recorder>();
    Recorder::nextTag = "r";
    journal().push_back("spawned");
  }
};
TL_DESCRIBE(Spawner) {}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsInTheNextFrame) {
  CoreTest t;
  t.world.createObject("s").addComponent<Spawner>();
  t.frames(1);
  // Awake and OnEnable at once; no step in the frame that made it.
  EXPECT_EQ(hooksOf("late"), (Strings{"Awake", "OnEnable"}));
  journal().clear();
  t.frames(2);  // frame 1 has no fixed step at 60 fps; frame 2 has one
  // Frame 1 is at 0.0167 s, short of the fixed step due at 0.02 s, so Start is followed directly
  // by Update. Frame 2, at 0.0333 s, has passed it and begins with FixedUpdate.
  EXPECT_EQ(hooksOf("late"),
            (Strings{"Start", "Update", "LateUpdate", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST(Lifecycle, SceneLoadCreatesAndEnablesEverythingBeforeAnyStart) {
  CoreTest t;
  t.world.setScenes({{"Main", [](World& w) {
                        for (const char* tag : {"x", "y"}) {
                          auto& o = w.createObject(tag);
                          Recorder::nextTag = tag;
                          o.addComponent<Recorder>();
                          Recorder::nextTag = "r";
                        }
                      }}});
  t.world.loadSceneNow(0);
  EXPECT_EQ(journal(), (Strings{"x.Awake", "x.OnEnable", "y.Awake", "y.OnEnable"}));
  t.frames(1);
  // Entries 0 to 3 come from the load itself, so the first frame's output begins at index 4.
  EXPECT_EQ(journal()[4], "x.Start");
  EXPECT_EQ(journal()[5], "y.Start");
}

TEST(Lifecycle, InactiveObjectAwakesOnFirstActivationAndReenablesEachTime) {
  CoreTest t;
  auto& parent = t.world.createObject("p");
  // The parent is switched off before the child exists, so adding the recorder to the child does
  // not wake it.
  parent.setActive(false);
  t.recorder("c", &parent.transform());
  EXPECT_TRUE(hooksOf("c").empty());
  parent.setActive(true);
  parent.setActive(false);
  parent.setActive(true);
  // The first activation gives Awake and OnEnable, the switch-off OnDisable, and the second
  // activation OnEnable alone: Awake is not repeated.
  EXPECT_EQ(hooksOf("c"), (Strings{"Awake", "OnEnable", "OnDisable", "OnEnable"}));
}

TEST(Lifecycle, OnlyComponentsThatOverrideAStepAreScheduled) {
  // `hooks` is a bit mask of the steps a type overrides; a type that overrides none has 0.
  EXPECT_EQ(Inert::staticType().hooks, 0u);
  EXPECT_TRUE(Recorder::staticType().hooks & hook::FixedUpdate);
  EXPECT_FALSE(Spawner::staticType().hooks & hook::FixedUpdate);
  EXPECT_TRUE(Spawner::staticType().hooks & hook::Update);
}

TEST(Lifecycle, DisabledComponentIsNotSteppedButAwakes) {
  CoreTest t;
  auto& o = t.world.createObject("o");
  // The object must be inactive while the recorder is added; otherwise OnEnable would run inside
  // addComponent, before setEnabled(false) could prevent it.
  o.setActive(false);
  Recorder::nextTag = "d";
  auto& r = o.addComponent<Recorder>();
  Recorder::nextTag = "r";
  r.setEnabled(false);
  o.setActive(true);
  t.frames(3);
  EXPECT_EQ(r.updateCount, 0);
  EXPECT_EQ(hooksOf("d"), (Strings{"Awake"}));
}

TEST(Destruction, TakesEffectAtTheEndOfTheFrame) {
  CoreTest t;
  auto& parent = t.recorder("p");
  auto& child = t.recorder("c", &parent.transform());
  // A Ref tests false once its object is gone, so it can be checked after the frame, when the
  // plain references `parent` and `child` must no longer be used.
  Ref<GameObject> parentRef(parent.gameObject());
  Ref<Recorder> childRef(child);
  Destroy(parent.gameObject());
  Destroy(parent.gameObject());  // twice is harmless
  EXPECT_TRUE(parentRef);
  EXPECT_TRUE(parentRef->destroyRequested());
  EXPECT_TRUE(childRef->destroyRequested());
  t.frames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(hooksOf("p").back(), "OnDestroy");
  EXPECT_EQ(hooksOf("c").back(), "OnDestroy");
  // Destroyed in the frame it was requested: not stepped again in it?  It was stepped:
  // destruction only happens at the end.
  EXPECT_EQ(t.world.objects().size(), 0u);
}

TEST(Destruction, RefNeverPointsAtANewObjectInAReusedSlot) {
  CoreTest t;
  auto& a = t.world.createObject("a");
  Ref<GameObject> old(a);
  Destroy(a);
  t.frames(1);
  // Many new objects make it likely that the freed slot is taken again; the old reference must
  // still read as null.
  for (int i = 0; i < 50; ++i) t.world.createObject("n");
  EXPECT_FALSE(old);
  EXPECT_EQ(old.get(), nullptr);
}

TEST(Destruction, SingleComponentGoesAndTheObjectStays) {
  CoreTest t;
  auto& r = t.recorder("r");
  // The object is fetched while the component is alive, since `r` must not be used after the frame
  // that destroys it.
  GameObject& o = r.gameObject();
  Destroy(r);
  t.frames(1);
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
  EXPECT_EQ(hooksOf("r").back(), "OnDestroy");
}

TEST(Scenes, KeptObjectsSurviveALoadAndTheRestGo) {
  CoreTest t;
  // Counts runs of the scene's builder: one from loadSceneNow, inside the call, and one from
  // loadScene, which waits for the frame.
  int built = 0;
  t.world.setScenes({{"A", [&](World& w) {
                        ++built;
                        w.createObject("scene");
                      }}});
  t.world.loadSceneNow(0);
  auto& kept = t.world.createObject("kept");
  DontDestroyOnLoad(kept);
  // The scene's object was created before `kept`, so it stands first in the list.
  Ref<GameObject> sceneObj(t.world.objects().front());
  t.world.loadScene(0);
  EXPECT_TRUE(sceneObj);  // requested, not yet done
  t.frames(1);
  EXPECT_FALSE(sceneObj);
  EXPECT_EQ(built, 2);
  EXPECT_TRUE(Ref<GameObject>(kept));
  EXPECT_EQ(t.world.activeSceneIndex(), 0);
}

TEST(Find, ActiveObjectsOnlyInCreationOrder) {
  CoreTest t;
  auto& a = t.recorder("a");
  auto& b = t.recorder("b");
  auto& c = t.recorder("c");
  b.gameObject().setActive(false);
  auto found = FindObjectsOfType<Recorder>();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &a);
  EXPECT_EQ(found[1], &c);
}

TEST(Instantiate, DeepCopyRemapsInnerReferences) {
  CoreTest t;
  auto& tpl = t.world.createTemplate("Tpl");
  auto& child = t.world.createTemplate("Child", &tpl.transform());
  child.transform().setLocalPosition({0, 1, 0});
  Recorder::nextTag = "copy";
  child.addComponent<Recorder>();
  Recorder::nextTag = "r";
  auto& copy = t.world.instantiate(tpl, Vector3{5, 0, 0}, rot::identity);
  ASSERT_EQ(copy.transform().childCount(), 1);
  Transform* cc = copy.transform().getChild(0);
  EXPECT_NE(&cc->gameObject(), &child);
  // The copy's root stands at (5, 0, 0) and the child keeps its local (0, 1, 0), which puts it at
  // (5, 1, 0) in the world.
  EXPECT_FLOAT_EQ(cc->position().x, 5);
  EXPECT_FLOAT_EQ(cc->position().y, 1);
  // `nextTag` was back at "r" when the copy was made, so "copy" can only come from the template's
  // own field. Its Awake is journalled under that tag too, so the field is set before the hooks
  // run.
  EXPECT_EQ(cc->gameObject().getComponent<Recorder>()->tag, "copy");
  EXPECT_EQ(hooksOf("copy"), (Strings{"Awake", "OnEnable"}));
  // The template's child carries a recorder as well, but a search does not find it.
  EXPECT_TRUE(t.world.findObjectsOfType<Recorder>().size() == 1);
}

}  // namespace
}  // namespace tl::test

namespace tl::test {
namespace {

TEST(Instantiate, CopiesActivityAndStepsTheCopy) {
  CoreTest t;
  auto& tpl = t.world.createTemplate("Tpl");
  Recorder::nextTag = "root";
  tpl.addComponent<Recorder>();
  auto& hidden = t.world.createTemplate("Hidden", &tpl.transform());
  hidden.setActive(false);
  Recorder::nextTag = "hidden";
  hidden.addComponent<Recorder>();
  Recorder::nextTag = "r";
  auto& copy = t.world.instantiate(tpl);
  t.frames(3);
  EXPECT_GT(copy.getComponent<Recorder>()->updateCount, 0);
  // The copied child stays inactive like its template, so three frames pass without even an Awake.
  EXPECT_TRUE(hooksOf("hidden").empty());
  copy.transform().getChild(0)->gameObject().setActive(true);
  t.frames(1);
  // This is frame 3, at 0.05 s. It holds the fixed step due at 0.04 s, so FixedUpdate appears
  // between Start and Update.
  EXPECT_EQ(hooksOf("hidden"),
            (Strings{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
  // The template itself is never stepped.
  EXPECT_EQ(tpl.getComponent<Recorder>()->updateCount, 0);
}

class Counter : public Component {
  TL_COMPONENT(Counter)

 public:
  std::vector<std::string> log;
  // `name` is taken by value so that the coroutine keeps its own copy; a reference to the caller's
  // temporary string would dangle after the first wait.
  Routine count(std::string name, int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back(name + std::to_string(i));
      co_await NextFrame{};
    }
  }
};
TL_DESCRIBE(Counter) {}

TEST(Routines, RunToTheirFirstWaitInsideTheStartingCallAndInterleave) {
  CoreTest t;
  auto& c = t.world.createObject("c").addComponent<Counter>();
  c.StartCoroutine(c.count("a", 3));
  c.StartCoroutine(c.count("b", 2));
  EXPECT_EQ(c.log, (Strings{"a0", "b0"}));
  t.frames(3);
  // Both resume in the order they were started. The second one's loop ends after "b1", which
  // leaves "a2" alone.
  EXPECT_EQ(c.log, (Strings{"a0", "b0", "a1", "b1", "a2"}));
}

}  // namespace
}  // namespace tl::test
