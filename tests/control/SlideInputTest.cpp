/*
 * Drives a SlideInput through a real Slider and checks three things: what its subscribers hear,
 * which snap position it remembers, and where the widget settles after a release. A change goes
 * from the slider to the input, which passes the value on and then updates currentSlideValue if
 * the value lies in a zone. OnEndChangeValue tweens the widget back to that position, so a release
 * depends on the zones touched before it.
 */
#include "control/SlideInput.h"

#include <string>
#include <vector>

#include "SquadFixture.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Slider.h"

namespace squad_test {
namespace {

struct SlideTest : SquadTest {
  tl::Slider* slider = nullptr;
  SlideInput* input = nullptr;
  std::vector<std::string> seen;  // "<value> at snap <snap>" as subscribers see them

  // Subscribing inside the batch matters: the input centres the widget as it wakes, and a later
  // subscriber would miss that value.
  void SetUp() override {
    tl::World::CreationBatch batch(world);
    tl::GameObject& ui = world.createObject("slider");
    slider = &ui.addComponent<tl::Slider>();
    input = &ui.addComponent<SlideInput>();
    setField(*input, "_slider", ref(*slider));
    setField(*input, "_backDuration", 0.2);
    setField(*input, "ease", std::int64_t{1});  // linear
    input->OnSlide.subscribe([this](float v) {
      seen.push_back(tl::Value(static_cast<double>(v)) == tl::Value(0.5) ? "0.5"
                                                                         : std::to_string(v));
      // The snap is read during the callback, so each entry shows whether the input had already
      // moved it.
      seen.back() += " at snap " + std::to_string(input->currentSlideValue);
    });
  }
  int rightZoneLines() const { return log.count("<color=#f00>OnEndChangeValue</color>"); }
};

TEST_F(SlideTest, CreationCentresTheWidgetButNotTheSnapPosition) {
  EXPECT_EQ(slider->value(), 0.5f);
  EXPECT_EQ(input->currentSlideValue, 0);
  // Subscribed before creation: told the widget's value once.
  EXPECT_EQ(seen, std::vector<std::string>{"0.5 at snap 0.000000"});
}

TEST_F(SlideTest, ZonesIncludeTheirBoundsAndGapsKeepTheSnap) {
  struct Case {
    float from, value, snap;
  };
  // The zones are 0 to 0.1, 0.4 to 0.6 and 0.9 to 1. Cases inside a zone start from a different
  // snap, so a missed update shows; cases in a gap expect their starting snap back.
  const std::vector<Case> cases = {
      {0.5f, 0.0f, 0},    {0.5f, 0.1f, 0},    {0.5f, 0.11f, 0.5f}, {0.0f, 0.39f, 0},
      {0.0f, 0.4f, 0.5f}, {0.0f, 0.6f, 0.5f}, {0.0f, 0.61f, 0},    {0.0f, 0.89f, 0},
      {0.0f, 0.9f, 1},    {0.0f, 1.0f, 1},    {1.0f, 0.75f, 1},    {1.0f, 0.2f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value));
    input->currentSlideValue = c.from;
    slider->setValue(c.value == 0.3f ? 0.31f : 0.3f);  // leave the value so the next one changes it
    input->currentSlideValue = c.from;
    slider->setValue(c.value);
    EXPECT_EQ(input->currentSlideValue, c.snap);
  }
}

TEST_F(SlideTest, SubscribersSeeEachValueBeforeTheSnapFollows) {
  seen.clear();
  slider->setValue(0.05f);
  slider->setValue(0.45f);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"0.050000 at snap 0.000000", "0.450000 at snap 0.000000"}));
  EXPECT_EQ(input->currentSlideValue, 0.5f);
}

TEST_F(SlideTest, ReleaseTweensBackToTheLastZoneTouched) {
  struct Case {
    std::vector<float> drag;
    float settles;
  };
  // The first change of a level jumping into a gap goes back to 0, not to the centre
  // the widget showed.
  for (const Case& c : {Case{{0.25f}, 0}, Case{{0.45f, 0.3f}, 0.5f}, Case{{0.3f, 0.05f}, 0},
                        Case{{0.95f, 0.7f}, 1}}) {
    SCOPED_TRACE(c.drag.back());
    input->currentSlideValue = 0;
    // A notified 0.5 would lie in the centre zone and move the snap to 0.5, spoiling the start at
    // 0.
    slider->setValueWithoutNotify(0.5f);
    for (float v : c.drag) slider->setValue(v);
    input->OnEndChangeValue();
    // 15 frames are 0.3 s, longer than the 0.2 s tween.
    frames(15);
    EXPECT_NEAR(slider->value(), c.settles, 1e-5f);
    EXPECT_EQ(input->currentSlideValue, c.settles);
  }
}

TEST_F(SlideTest, TheRightZoneLogsOnEveryChangeInsideItAlsoDuringTheTween) {
  slider->setValue(0.95f);
  slider->setValue(0.97f);
  EXPECT_EQ(rightZoneLines(), 2);
  // 0.7 is in a gap, so the snap stays at 1 and the release heads there.
  slider->setValue(0.7f);
  log.clear();
  input
      ->OnEndChangeValue();  // 0.7 to 1 in 0.2 s, linear: about ten steps, half of them in the zone
  frames(15);
  EXPECT_EQ(slider->value(), 1.0f);
  const int lines = rightZoneLines();
  // Steps of about 0.03 pass 0.9 on the seventh, leaving roughly four changes in the zone; the
  // bounds allow for frame timing.
  EXPECT_GE(lines, 3);
  EXPECT_LE(lines, 6);
}

TEST_F(SlideTest, DisabledItNeitherPassesOnNorSnapsAndEnablingAttachesOnce) {
  input->setEnabled(false);
  seen.clear();
  slider->setValue(0.95f);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(input->currentSlideValue, 0);
  input->setEnabled(true);
  input->setEnabled(false);
  input->setEnabled(true);
  slider->setValue(0.5f);
  // One entry for one change: enabling twice did not subscribe twice, and enabling announces
  // nothing by itself.
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(input->currentSlideValue, 0.5f);
}

TEST_F(SlideTest, ASecondReleaseStartsASecondTween) {
  slider->setValue(0.3f);  // snap still 0
  input->OnEndChangeValue();
  frames(3);
  input->OnEndChangeValue();
  // The first tween has run only 0.06 of its 0.2 s and is not cancelled; both head for 0, so they
  // end at the same value.
  EXPECT_EQ(tl::Tweens::activeCount(), 2);
  frames(20);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(tl::Tweens::activeCount(), 0);
}

}  // namespace
}  // namespace squad_test
