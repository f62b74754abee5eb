// The bundled demo played as the window plays it: pictures drawn between frames, the finger
// arriving as SDL events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "RenderFixture.h"
#include "crowd/UnitFormation.h"
#include "platform/data/Runner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/window/PointerInput.h"

namespace tl::test {
namespace {

// Without the environment variable the path is relative, so the test then has to run from the
// source root.
std::filesystem::path demoFolder() {
  const char* source = std::getenv("TROOPLINE_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "levels" / "demo";
}

// Gives null when the world holds no such object, which callers have to check.
template <class T>
T* first(World& world) {
  auto all = world.findObjectsOfType<T>();
  return all.empty() ? nullptr : all.front();
}

struct PlayDemo : RenderTest {
  RunOptions options;
  std::unique_ptr<Runner> runner;
  window::PointerInput pointer;

  void SetUp() override {
    // Only the event queue is needed: push() fills it and frame() empties it.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    options.project = demoFolder();
    options.seconds = 2;
    runner = std::make_unique<Runner>(options);
    std::vector<std::string> errors;
    ASSERT_TRUE(runner->prepare(errors)) << (errors.empty() ? "" : errors.front());
    runner->start();
  }
  void tap(Vector2 at) {
    push(SDL_MOUSEMOTION, at);
    push(SDL_MOUSEBUTTONDOWN, at);
    push(SDL_MOUSEBUTTONUP, at);
    for (int i = 0; i < 3; ++i) frame();
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, possibly before there was a runner.
    if (runner) runner->finish();
    SDL_Quit();
  }
  // One frame as the play window runs it: events, a picture (which applies the finger), a step.
  void frame() {
    // The queue is drained first, so the picture gets the newest input, and the step comes last,
    // so the game reacts to the finger in the same frame.
    SDL_Event e;
    while (SDL_PollEvent(&e)) pointer.handle(e, kWidth, kHeight);
    render::PresentOptions present;
    present.pointer = pointer.next();
    draw(runner->world(), present);
    runner->step();
  }
  static void push(Uint32 type, Vector2 at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      // SDL's mouse events hold whole pixels, so fractions are cut off here.
      e.motion.x = static_cast<int>(at.x);
      e.motion.y = static_cast<int>(at.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(at.x);
      e.button.y = static_cast<int>(at.y);
    }
    SDL_PushEvent(&e);
  }
};

TEST_F(PlayDemo, ATapStartsTheBattleAndAMouseDragToTheRightMovesTheSliderAndTheCrowdRight) {
  for (int i = 0; i < 10; ++i) frame();
  World& world = runner->world();
  // The start screen shows one button and no slider; tapping it opens the battle screen.
  const auto& start = presenter()->ui().widgets();
  ASSERT_EQ(start.size(), 1u);
  ASSERT_NE(dynamic_cast<const Button*>(start.front().widget), nullptr);
  // The centre is passed by value, so the frames that tap() runs may change the widget list
  // without moving the finger.
  tap(start.front().centre());
  Slider* slider = first<Slider>(world);
  UnitFormation* crowd = first<UnitFormation>(world);
  // Both exist only once the tap has opened the battle screen.
  ASSERT_TRUE(slider && crowd);
  const render::WidgetRect* rect = presenter()->ui().find(*slider);
  ASSERT_NE(rect, nullptr);
  const float startX = crowd->transform().position().x;

  // The drag ends 10 pixels past the slider's right edge, so the value has to stop at its maximum.
  // Both points are copied before further frames lay out the widgets again.
  const Vector2 from = rect->centre(), to{rect->max.x + 10, rect->centre().y};
  push(SDL_MOUSEMOTION, from);
  push(SDL_MOUSEBUTTONDOWN, from);
  // The press gets a frame of its own before the finger moves.
  frame();
  for (int i = 1; i <= 5; ++i) {
    push(SDL_MOUSEMOTION, from + (to - from) * (float(i) / 5));
    frame();
  }
  push(SDL_MOUSEBUTTONUP, to);
  // Time for the crowd to travel after the finger is lifted.
  for (int i = 0; i < 60; ++i) frame();

  EXPECT_FLOAT_EQ(slider->value(), slider->maxValue());
  const Vector3 end = crowd->transform().position();
  EXPECT_GT(end.x, startX + 1);
  // A larger world x alone does not show that the crowd went right for the player, so its end
  // point is projected through the scene's camera and must land in the right half.
  const auto onScreen = render::projectToPixels(render::sceneCamera(world, float(kWidth) / kHeight),
                                                end, kWidth, kHeight);
  ASSERT_TRUE(onScreen);
  EXPECT_GT(onScreen->x, kWidth / 2.0f);
}

}  // namespace
}  // namespace tl::test
