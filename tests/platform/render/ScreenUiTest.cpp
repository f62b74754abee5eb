/*
 * Plays SDL mouse events into a drawn canvas and checks both the picture and what the widgets
 * report. Events are pushed onto SDL's queue, frame() drains them into the PointerInput, takes one
 * pointer state from it and passes that to the presenter, which draws and drives the widgets.
 * Widget rectangles come from the presenter, so a test draws a frame before it aims at a widget.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRaycaster.h"
#include "platform/window/PointerInput.h"

namespace tl::test {
namespace {

// Positions are cut to whole pixels, as SDL mouse events carry integers.
SDL_Event mouseButton(bool down, Vector2 at) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = static_cast<int>(at.x);
  e.button.y = static_cast<int>(at.y);
  return e;
}

SDL_Event mouseMotion(Vector2 at) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<int>(at.x);
  e.motion.y = static_cast<int>(at.y);
  return e;
}

// Events go through SDL's own queue, as a window's would.
struct SdlEvents {
  // Only the event subsystem is started, so no window is needed. The destructor shuts SDL down,
  // which also keeps events left by one test out of the next.
  SdlEvents() { SDL_Init(SDL_INIT_EVENTS); }
  ~SdlEvents() { SDL_Quit(); }
  void push(SDL_Event e) { SDL_PushEvent(&e); }
  void drainInto(window::PointerInput& pointer, int w, int h) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) pointer.handle(e, w, h);
  }
};

// Members are built in the order they are declared: the world must come before the objects made in
// it, and the canvas object before the slider parented to it.
struct ScreenUi : RenderTest {
  World world;
  GameObject& canvasObject = world.createObject("UI");
  Canvas& canvas = canvasObject.addComponent<Canvas>();
  UIRaycaster& raycaster = canvasObject.addComponent<UIRaycaster>();
  Slider& slider = world.createObject("Slider", &canvasObject.transform()).addComponent<Slider>();
  SdlEvents sdl;
  window::PointerInput pointer;

  ScreenUi() {
    world.createObject("camera").addComponent<Camera>();
    // Starts in the middle, so a drag either way changes the value, and does so without raising
    // valueChanged.
    slider.setValueWithoutNotify(0.5f);
  }
  // One interface frame with the pointer events queued so far.
  Picture frame() {
    sdl.drainInto(pointer, kWidth, kHeight);
    render::PresentOptions options;
    // Taken once per frame, after the queue is drained, so the frame sees the newest events.
    options.pointer = pointer.next();
    return draw(world, options);
  }
  // Presses at `from`, moves to `to` over a few frames and lets go.
  void drag(Vector2 from, Vector2 to) {
    sdl.push(mouseMotion(from));
    sdl.push(mouseButton(true, from));
    frame();
    // Quarter steps: from x = 80 to x = 160 the pointer visits 100, 120, 140 and 160, with one
    // frame drawn for each.
    for (int i = 1; i <= 4; ++i) {
      sdl.push(mouseMotion(from + (to - from) * (float(i) / 4)));
      frame();
    }
    // The release gets its own frame, and one more follows so that anything it leads to has been
    // handled before the test looks.
    sdl.push(mouseButton(false, to));
    frame();
    frame();
  }
};

TEST_F(ScreenUi, ADisabledCanvasIsNotDrawn) {
  const Picture shown = frame();
  // Shows that the slider was drawn at first; otherwise the null check further down would prove
  // nothing.
  ASSERT_NE(presenter()->ui().find(slider), nullptr);
  canvas.setEnabled(false);
  const Picture hidden = frame();
  EXPECT_EQ(presenter()->ui().find(slider), nullptr);
  // Without the canvas the picture is the bare scene.
  World bare;
  // The same default camera as in the fixture, so the two pictures can be compared byte for byte.
  bare.createObject("camera").addComponent<Camera>();
  const Picture scene = draw(bare);
  EXPECT_EQ(hidden.rgba, scene.rgba);
  EXPECT_NE(shown.rgba, scene.rgba);
}

TEST_F(ScreenUi, ASliderDraggedWithSdlMouseEventsTakesTheValueAndHearsTheRelease) {
  // Lays out the canvas, so that the slider has a rectangle to find.
  frame();
  const render::WidgetRect* rect = presenter()->ui().find(slider);
  ASSERT_NE(rect, nullptr);
  // The slider lies across the bottom of the screen.
  EXPECT_GT(rect->min.y, kHeight * 0.5f);
  EXPECT_GT(rect->max.x - rect->min.x, kWidth * 0.7f);
  int releases = 0, changes = 0;
  slider.released.subscribe([&] { ++releases; });
  slider.valueChanged.subscribe([&](float) { ++changes; });
  // Ends 20 pixels past the right edge: the drag must go on outside the widget and the value must
  // stop at 1.
  drag(rect->centre(), {rect->max.x + 20, rect->centre().y});
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
  // At least two changes show that the value follows the drag instead of jumping once at the
  // release.
  EXPECT_GE(changes, 2);
  EXPECT_EQ(releases, 1);

  drag(rect->centre(), {rect->min.x - 20, rect->centre().y});
  EXPECT_FLOAT_EQ(slider.value(), 0.0f);
  EXPECT_EQ(releases, 2);
}

TEST_F(ScreenUi, WithoutAnEnabledRaycasterTheCanvasIsDrawnButIgnoresTheFinger) {
  // Only the raycaster is switched off; the canvas stays enabled, so the slider still has a
  // rectangle.
  raycaster.setEnabled(false);
  frame();
  const render::WidgetRect* rect = presenter()->ui().find(slider);
  ASSERT_NE(rect, nullptr);
  int releases = 0;
  slider.released.subscribe([&] { ++releases; });
  drag(rect->centre(), {rect->max.x + 20, rect->centre().y});
  // The value is still the one the fixture set.
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
  EXPECT_EQ(releases, 0);
}

TEST_F(ScreenUi, AButtonTappedRunsItsClickOnceAndShowsItsLabel) {
  GameObject& buttonObject = world.createObject("NextButton", &canvasObject.transform());
  Button& button = buttonObject.addComponent<Button>();
  world.createObject("Label", &buttonObject.transform()).addComponent<Text>().setText("Next");
  int clicks = 0;
  button.clicked.subscribe([&] { ++clicks; });
  frame();
  const render::WidgetRect* rect = presenter()->ui().find(button);
  ASSERT_NE(rect, nullptr);
  // A press and a release in the same batch of events still make one click.
  sdl.push(mouseMotion(rect->centre()));
  sdl.push(mouseButton(true, rect->centre()));
  sdl.push(mouseButton(false, rect->centre()));
  // More frames than the tap needs, so a click that repeated itself would be counted too.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(clicks, 1);
  // One that cannot be clicked takes no tap.
  button.setInteractable(false);
  sdl.push(mouseButton(true, rect->centre()));
  sdl.push(mouseButton(false, rect->centre()));
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScreenUi, WorldLabelsAreDrawnWhereTheirObjectIs) {
  // Leaves the text in the world as the only text that can show; the label has no canvas above it.
  canvas.setEnabled(false);
  const Picture before = frame();
  GameObject& label = world.createObject("count");
  label.transform().setPosition({0, 0, 5});
  Text& text = label.addComponent<Text>();
  text.setText("888");
  text.setColor({1, 0, 0, 1});
  const Picture after = frame();
  const auto at = render::projectToPixels(render::sceneCamera(world, float(kWidth) / kHeight),
                                          {0, 0, 5}, kWidth, kHeight);
  ASSERT_TRUE(at);
  // Some pixel near the label's point turned red; the corners stayed the same.
  bool red = false;
  for (int dx = -8; dx <= 8; ++dx)
    for (int dy = -4; dy <= 4; ++dy) {
      // Searches a block of 17 by 9 pixels, since the exact point may fall in a gap between or
      // inside the digits.
      const Color c = after.at(at->x + dx, at->y + dy);
      red = red || (c.r > 0.7f && c.g < 0.3f && c.b < 0.3f);
    }
  EXPECT_TRUE(red);
  EXPECT_EQ(after.at(2, 2), before.at(2, 2));
}

}  // namespace
}  // namespace tl::test
