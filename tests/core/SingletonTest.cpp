/*
 * Checks how Singleton<T>::Instance() looks up its component in the current world and what a scene
 * load does to the one it found. The first two tests place probes by hand, while the load tests
 * let loadSceneNow(0) build a new pair each time. DontDestroy is static and outlives a test, so a
 * test that clears it has to set it back.
 */
#include "core/Singleton.h"

#include "GameCoreFixture.h"
#include "platform/core/Describe.h"

namespace gamecore_test {

// Two singleton types of the tests' own: one kept across loads (the default), one that
// belongs to its scene.
class KeptProbe : public Singleton<KeptProbe> {
  TL_COMPONENT(KeptProbe)
};
TL_DESCRIBE(KeptProbe) {}

class SceneProbe : public Singleton<SceneProbe> {
  TL_COMPONENT(SceneProbe)
};
TL_DESCRIBE(SceneProbe) {}

namespace {

struct SingletonTest : GameCoreTest {
  // Scene 0 holds one of each probe.
  SingletonTest() {
    world.setScenes({{"main", [](tl::World& w) {
                        w.createObject("kept").addComponent<KeptProbe>();
                        w.createObject("scene").addComponent<SceneProbe>();
                      }}});
  }
};

TEST_F(SingletonTest, MissingOrDuplicateLogsOnEveryReadAndReturnsNothing) {
  struct Case {
    int copies;
    const char* line;
  };
  for (const Case& c : {Case{0, "KeptProbe: Instance doesn't exist in the scene."},
                        Case{2, "KeptProbe: There is more than 1 instance in the scene."}}) {
    // With two copies in this local world the duplicate message shows that Instance() searches
    // here, not in the fixture's world.
    tl::World local;
    tl::CaptureLog capture;
    for (int i = 0; i < c.copies; ++i) local.createObject("p").addComponent<KeptProbe>();
    EXPECT_EQ(KeptProbe::Instance(), nullptr);
    // The second read must log again: a failed lookup is not remembered.
    EXPECT_EQ(KeptProbe::Instance(), nullptr);
    EXPECT_EQ(capture.texts(tl::LogLevel::Error), (std::vector<std::string>{c.line, c.line}));
  }
}

TEST_F(SingletonTest, InstanceOnAnInactiveObjectIsNotFound) {
  auto& o = world.createObject("p");
  o.addComponent<KeptProbe>();
  o.setActive(false);
  EXPECT_EQ(KeptProbe::Instance(), nullptr);
  EXPECT_EQ(errors(),
            (std::vector<std::string>{"KeptProbe: Instance doesn't exist in the scene."}));
}

TEST_F(SingletonTest, KeptInstanceSurvivesALoadAndShadowsTheNewCopy) {
  world.loadSceneNow(0);
  KeptProbe* first = KeptProbe::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject().kept());

  world.loadSceneNow(0);
  EXPECT_EQ(tl::FindObjectsOfType<KeptProbe>().size(), 2u);  // the kept one and the new copy
  // A new search would meet two copies and log the duplicate error, so the earlier result is
  // reused.
  EXPECT_EQ(KeptProbe::Instance(), first);
  EXPECT_TRUE(errors().empty());
}

TEST_F(SingletonTest, InstanceFoundWhileTheFlagWasFalseIsFoundAnewAfterALoad) {
  SceneProbe::DontDestroy = false;
  world.loadSceneNow(0);
  // A Ref can still be tested once its object is gone; a raw pointer would dangle.
  tl::Ref<SceneProbe> first = SceneProbe::Instance();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->gameObject().kept());

  world.loadSceneNow(0);
  SceneProbe* second = SceneProbe::Instance();
  // Set back before ASSERT_NE, which leaves the test when it fails.
  SceneProbe::DontDestroy = true;
  EXPECT_FALSE(first);  // destroyed with its scene
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(tl::FindObjectsOfType<SceneProbe>(), (std::vector<SceneProbe*>{second}));
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace gamecore_test
