/*
 * Checks that a slider clamps its value to its range and reports real changes alone. A change runs
 * through the bindings set as data, then the listeners added in code, then the plain event;
 * releasing the slider has a list and an event of its own. The fixture records values from the
 * plain event, and a probe component records the calls made through bindings. Values loaded as
 * level data are clamped too, but without a notice.
 */
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiFixture.h"

namespace tl::test {
namespace {

struct SliderTest : ::testing::Test {
  World world;
  Slider& slider = world.createObject("slider").addComponent<Slider>();
  Probe& probe = world.createObject("probe").addComponent<Probe>();
  // Filled by the subscription made in the constructor. Tests that set a value as preparation
  // clear it before the step they measure.
  std::vector<float> raised;

  SliderTest() {
    slider.valueChanged.subscribe([this](float v) { raised.push_back(v); });
  }
};

TEST_F(SliderTest, NotifiesOnlyWhenTheClampedValueChanges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float set;
    float expected;
    bool notifies;
  };
  const Case cases[] = {
      {0.0f, 0.0f, false},  // the starting value
      {0.3f, 0.3f, true},  {0.3f, 0.3f, false},
      {2.0f, 1.0f, true},  {5.0f, 1.0f, false},  // clamps to the value it already has
      {-1.0f, 0.0f, true}, {nan, 0.0f, false},
  };
  // The cases share one slider, so their order matters: a row starts from the value the row before
  // it left. For example, 2 moves 0.3 to 1 and notifies, then 5 clamps to the same 1 and stays
  // silent. NaN leaves the 0 from the row above.
  for (const Case& c : cases) {
    raised.clear();
    slider.setValue(c.set);
    EXPECT_EQ(slider.value(), c.expected) << c.set;
    EXPECT_EQ(raised, c.notifies ? std::vector<float>{c.expected} : std::vector<float>{}) << c.set;
  }
}

TEST_F(SliderTest, BindingsRunWithTheNewValueBeforeCodeListeners) {
  // With no stored argument the binding passes on the slider's new value, so Take receives 0.25.
  // Ping takes no parameter and gets an empty argument list.
  slider.onValueChanged.bindings.push_back({Ref<Component>(probe), "Take", std::nullopt});
  slider.onValueChanged.bindings.push_back({Ref<Component>(probe), "Ping", std::vector<Value>{}});
  slider.onValueChanged.AddListener(
      [this](float v) { probe.calls.push_back("listener " + std::to_string(v)); });
  slider.valueChanged.subscribe(
      [this](float v) { probe.calls.push_back("event " + std::to_string(v)); });

  slider.setValue(0.25f);
  // Setting the same value again must add nothing, so the four calls below all come from the first
  // one.
  slider.setValue(0.25f);
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"Take 0.250000", "Ping", "listener 0.250000",
                                                   "event 0.250000"}));
}

TEST_F(SliderTest, ReleaseRunsItsListAndEventWithoutTouchingTheValue) {
  int released = 0;
  slider.released.subscribe([&] { ++released; });
  slider.onRelease.bindings.push_back({Ref<Component>(probe), "Ping", std::nullopt});
  slider.setValue(0.6f);
  // Drops the notice for 0.6, so anything recorded afterwards would come from release().
  raised.clear();

  slider.release();
  EXPECT_EQ(probe.calls, std::vector<std::string>{"Ping"});
  EXPECT_EQ(released, 1);
  EXPECT_EQ(slider.value(), 0.6f);
  EXPECT_TRUE(raised.empty());
}

TEST_F(SliderTest, NarrowingTheRangeMovesTheValueAndNotifies) {
  slider.setValue(0.9f);
  raised.clear();
  // The value 0.9 lies above the new maximum and is pulled down to 0.5, which counts as a change.
  slider.setMaxValue(0.5f);
  EXPECT_EQ(slider.value(), 0.5f);
  EXPECT_EQ(raised, std::vector<float>{0.5f});
  slider.setMinValue(0.1f);  // the value is inside the new range
  EXPECT_EQ(raised.size(), 1u);
}

TEST(SliderLevelData, TheStartingValueIsClampedWithoutNotifying) {
  World world;
  std::vector<float> raised;
  Slider* slider = nullptr;
  {
    // Groups the creation and the field writes; the checks run once this scope has closed.
    World::CreationBatch batch(world);
    slider = &world.createObject("slider").addComponent<Slider>();
    setField(*slider, "minValue", 0.0);
    setField(*slider, "maxValue", 10.0);
    setField(*slider, "value", 12.0);
    // Subscribed after the fields are written, so the empty record below covers the end of the
    // batch rather than the writes themselves.
    slider->valueChanged.subscribe([&](float v) { raised.push_back(v); });
  }
  EXPECT_EQ(slider->value(), 10.0f);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(fieldValue(*slider, "value"), Value(10.0));
  EXPECT_TRUE(Slider::staticType().engine);
}

}  // namespace
}  // namespace tl::test
