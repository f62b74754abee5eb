/*
 * Checks which colour reaches the screen when renderers share a material, and which renderers are
 * left out of the picture. Each test builds its own World with a default camera, draws it through
 * the shared fixture, and compares sampled pixels or whole pictures.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/CameraView.h"
#include "platform/ui/Camera.h"

namespace tl::test {
namespace {

TEST_F(RenderTest, ATintedUnitShowsItsTintWhileUnitsSharingTheMaterialKeepTheirs) {
  World world;
  world.createObject("camera").addComponent<Camera>();
  Material& shared = world.system<MaterialStore>().create("Unit");
  shared.setColor({0.1f, 0.3f, 1, 1});
  // Both units start with the very same material object, so a tint that leaked would show on the
  // other one.
  auto unit = [&](float x) -> MeshRenderer& {
    GameObject& o = world.createObject("unit");
    o.transform().setPosition({x, 0, 4});
    auto& r = o.addComponent<MeshRenderer>();
    r.setMesh(MeshShape::Capsule);
    r.setSharedMaterial(&shared);
    return r;
  };
  MeshRenderer& plain = unit(-1);
  MeshRenderer& tinted = unit(1);
  // The game tints one unit through its own material.
  tinted.material().setColor({1, 0.1f, 0.1f, 1});

  const Picture picture = draw(world);
  const render::CameraView view = render::sceneCamera(world, float(kWidth) / kHeight);
  const auto p = render::projectToPixels(view, plain.transform().position(), kWidth, kHeight);
  const auto t = render::projectToPixels(view, tinted.transform().position(), kWidth, kHeight);
  ASSERT_TRUE(p && t);
  EXPECT_EQ(dominant(picture.at(t->x, t->y)), 0);
  EXPECT_EQ(dominant(picture.at(p->x, p->y)), 2);
  // The tint went to a material of the unit's own: the shared one still has the colour it was
  // given.
  EXPECT_EQ(shared.color(), (Color{0.1f, 0.3f, 1, 1}));
}

TEST_F(RenderTest, HiddenObjectsAndDisabledRenderersAreNotDrawn) {
  World world;
  world.createObject("camera").addComponent<Camera>();
  // The bare scene, the reference for the last check.
  const Picture empty = draw(world);
  MeshRenderer& a = addBox(world, {0, 0, 4}, {1, 0, 0, 1}, "a");
  MeshRenderer& b = addBox(world, {1, 0, 4}, {0, 1, 0, 1}, "b");
  // Proves that the boxes are in view, without which the final equality would hold for the wrong
  // reason.
  EXPECT_NE(draw(world).rgba, empty.rgba);
  // Two separate ways to vanish: the renderer is disabled on one box, the whole object is inactive
  // on the other.
  a.setEnabled(false);
  b.gameObject().setActive(false);
  EXPECT_EQ(draw(world).rgba, empty.rgba);
}

}  // namespace
}  // namespace tl::test
