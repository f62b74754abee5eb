/*
 * Draws coloured boxes through a known camera and checks the pixels against the same projection
 * maths the renderer offers. The fixture places the camera, a test adds boxes and draws, and
 * pixelOf() turns a world position into the pixel to sample. A second test compares instanced
 * drawing with drawing box by box.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/CameraView.h"
#include "platform/ui/Camera.h"

namespace tl::test {
namespace {

struct SceneRender : RenderTest {
  World world;
  GameObject& camera = world.createObject("camera");
  SceneRender() {
    camera.transform().setPosition({0, 1, -5});
    camera.addComponent<Camera>().fieldOfView = 60;
  }
  // Must use the same aspect ratio and size as draw(), or the sampled pixel would miss the object.
  // The result is empty when the point has no projection, so callers test it before reading.
  std::optional<Vector2> pixelOf(Vector3 p) {
    return render::projectToPixels(render::sceneCamera(world, float(kWidth) / kHeight), p, kWidth,
                                   kHeight);
  }
};

TEST_F(SceneRender, BoxesShowTheirColoursWhereTheCameraProjectsThem) {
  const Vector3 left{-2, 1, 3}, middle{0, 1, 3}, right{2, 1, 3};
  addBox(world, left, {1, 0, 0, 1}, "red");
  addBox(world, middle, {0, 1, 0, 1}, "green");
  addBox(world, right, {0, 0, 1, 1}, "blue");
  const Picture picture = draw(world);

  const auto l = pixelOf(left), m = pixelOf(middle), r = pixelOf(right);
  ASSERT_TRUE(l && m && r);
  // +X is the right of the screen, and the boxes sit at the height of the camera.
  EXPECT_LT(l->x, m->x);
  EXPECT_LT(m->x, r->x);
  EXPECT_NEAR(m->x, kWidth / 2.0f, 0.5f);
  EXPECT_NEAR(m->y, kHeight / 2.0f, 0.5f);
  EXPECT_EQ(dominant(picture.at(l->x, l->y)), 0);
  EXPECT_EQ(dominant(picture.at(m->x, m->y)), 1);
  EXPECT_EQ(dominant(picture.at(r->x, r->y)), 2);
  // Between the boxes the sky shows (light blue, not a box's pure colour).
  const Color gap = picture.at((l->x + m->x) / 2, l->y);
  EXPECT_GT(gap.r, 0.4f);
  EXPECT_GT(gap.b, 0.8f);
  // Above the camera's horizon nothing is drawn.
  const Color top = picture.at(kWidth / 2.0f, 2);
  EXPECT_NEAR(top.r, gap.r, 0.01f);
}

TEST_F(SceneRender, InstancedAndOneByOneDrawTheSamePicture) {
  // Five columns and four rows: i = 7 lands at x = 0, y = 0.6. Colour follows the column.
  for (int i = 0; i < 20; ++i)
    addBox(world, {float(i % 5) - 2, float(i / 5) * 0.6f, 4},
           {0.2f * float(i % 5), 0.5f, 1 - 0.2f * float(i % 5), 1}, "box" + std::to_string(i));
  render::PresentOptions instanced;
  const Picture a = draw(world, instanced);
  // Twenty boxes with a material each still go out in one call.
  EXPECT_EQ(presenter()->scene().drawCalls(), 1);
  render::PresentOptions oneByOne;
  oneByOne.instanced = false;
  const Picture b = draw(world, oneByOne);
  EXPECT_EQ(presenter()->scene().drawCalls(), 20);
  // Compared byte for byte, with no tolerance.
  EXPECT_EQ(a.rgba, b.rgba);
}

}  // namespace
}  // namespace tl::test
