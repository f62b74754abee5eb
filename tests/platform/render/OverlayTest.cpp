/*
 * Draws a world with one solid box and one trigger sphere twice, without and with the debug
 * overlay, and counts the pixels of each outline colour. The plain picture must hold none, so
 * those counted in the second come from the overlay alone.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Camera.h"

namespace tl::test {
namespace {

int countPixels(const Picture& p, bool (*match)(Color)) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += match(p.at(float(x), float(y)));
  return n;
}

// Red must be above 0.8 here and below 0.3 in green(), so no pixel counts for both.
bool yellow(Color c) {
  return c.r > 0.8f && c.g > 0.7f && c.b < 0.3f;
}
bool green(Color c) {
  return c.g > 0.8f && c.r < 0.3f && c.b < 0.4f;
}

TEST_F(RenderTest, TheOverlayOutlinesSolidCollidersGreenAndTriggerVolumesYellow) {
  World world;
  world.createObject("camera").addComponent<Camera>();
  GameObject& wall = world.createObject("wall");
  wall.transform().setPosition({-1.5f, 0, 6});
  wall.addComponent<BoxCollider>();
  GameObject& sensor = world.createObject("sensor");
  sensor.transform().setPosition({1.5f, 0, 6});
  sensor.addComponent<SphereCollider>().setTrigger(true);

  const Picture plain = draw(world);
  EXPECT_EQ(countPixels(plain, yellow), 0);
  EXPECT_EQ(countPixels(plain, green), 0);
  render::PresentOptions overlay;
  overlay.debugOverlay = true;
  const Picture outlined = draw(world, overlay);
  EXPECT_GT(countPixels(outlined, yellow), 20);
  EXPECT_GT(countPixels(outlined, green), 20);
}

}  // namespace
}  // namespace tl::test
