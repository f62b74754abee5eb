/*
 * Checks that an animator keeps named, typed parameters and hands back what was stored. The
 * fixture puts one animator on an object in a small world and captures the log, so a test can tell
 * a silent default from a warned misuse. Values go in either through the setters or as level data,
 * where an object of names and values is first turned into a list and then set on the "parameters"
 * field.
 */
#include "platform/ui/Animator.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Log.h"

namespace tl::test {
namespace {

struct AnimatorTest : ::testing::Test {
  World world;
  // The reference is initialised from world, so world has to stay declared above it.
  Animator& animator = world.createObject("figure").addComponent<Animator>();
  CaptureLog log;
};

TEST_F(AnimatorTest, SettersCreateParametersOfTheirKind) {
  animator.SetInteger("animation", 10);
  animator.SetBool("hit", true);
  animator.SetFloat("speed", 1.5f);
  EXPECT_EQ(animator.GetInteger("animation"), 10);
  EXPECT_TRUE(animator.GetBool("hit"));
  EXPECT_EQ(animator.GetFloat("speed"), 1.5f);
  // Missing parameters and other kinds read as defaults.
  EXPECT_EQ(animator.GetInteger("missing"), 0);
  // The parameter holds the integer 10, yet it reads as false: a getter does not convert from
  // another kind.
  EXPECT_FALSE(animator.GetBool("animation"));
  EXPECT_FALSE(animator.HasParameter("missing"));
  ASSERT_EQ(animator.parameters().size(), 3u);
  EXPECT_EQ(animator.parameters()[0].type, AnimatorParameterType::Int);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(AnimatorTest, SettingAParameterAsAnotherKindWarnsAndChangesNothing) {
  animator.SetInteger("animation", 3);
  // A parameter keeps the kind it was created with. The refused write leaves 3 in place, adds no
  // second entry and logs one warning.
  animator.SetBool("animation", true);
  EXPECT_EQ(animator.GetInteger("animation"), 3);
  EXPECT_EQ(animator.parameters().size(), 1u);
  EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
}

TEST_F(AnimatorTest, TriggerStaysSetUntilReset) {
  animator.SetTrigger("attack");
  // A whole frame passes to show that time alone does not use the trigger up.
  world.runFrame(1.0f / 60);
  EXPECT_TRUE(animator.GetTrigger("attack"));
  animator.ResetTrigger("attack");
  EXPECT_FALSE(animator.GetTrigger("attack"));

  // Resetting a name that is no trigger is harmless: nothing is created or changed.
  animator.SetInteger("animation", 10);
  animator.ResetTrigger("animation");
  animator.ResetTrigger("never");
  EXPECT_EQ(animator.GetInteger("animation"), 10);
  EXPECT_FALSE(animator.HasParameter("never"));
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(AnimatorTest, LevelDataObjectFormBecomesTheParameterList) {
  // Entry order matters, because the list keeps it: "die" is fourth here and is read back at index
  // 3 below.
  const Value::Record object{{"animation", Value(std::int64_t{2})},
                             {"hit", Value(false)},
                             {"speed", Value(0.5)},
                             {"die", Value(std::string("trigger"))}};
  Value list;
  ASSERT_EQ(animatorParametersFromObject(object, list), "");
  setField(animator, "parameters", list);

  EXPECT_EQ(animator.GetInteger("animation"), 2);
  EXPECT_FALSE(animator.GetBool("hit"));
  EXPECT_EQ(animator.GetFloat("speed"), 0.5f);
  EXPECT_FALSE(animator.GetTrigger("die"));
  ASSERT_EQ(animator.parameters().size(), 4u);
  EXPECT_EQ(animator.parameters()[3].type, AnimatorParameterType::Trigger);
  animator.SetInteger("animation", 7);
  const Value dump = fieldValue(animator, "parameters");
  auto* dumped = dump.as<Value::List>();
  ASSERT_NE(dumped, nullptr);
  // In the dumped list a parameter is itself a record, and its value is the third pair, hence
  // at(2). The 7 set in code comes out as a 64-bit integer.
  EXPECT_EQ((*dumped)[0].as<Value::Record>()->at(2).second, Value(std::int64_t{7}));

  Value untouched;
  // Conversion is all or nothing. "ok" is valid and comes first, but the unknown string for "bad"
  // leaves the output value empty, and the error text quotes the offending name.
  const std::string err = animatorParametersFromObject(
      {{"ok", Value(true)}, {"bad", Value(std::string("jump"))}}, untouched);
  EXPECT_NE(err.find("\"bad\""), std::string::npos);
  EXPECT_TRUE(untouched.isNone());
}

}  // namespace
}  // namespace tl::test
