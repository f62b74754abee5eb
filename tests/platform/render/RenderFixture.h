/*
 * Renders a World into an offscreen OpenGL context and hands the pixels back as a Picture that
 * tests can sample. The suite set-up creates the context first and the presenter after it, and
 * both live in function-local statics that draw() reuses for each test. A test fills a World,
 * often through addBox, calls draw(), then checks colours with at() and dominant().
 */
#pragma once
// One offscreen context and presenter for the whole test binary: pictures are small, so
// software rendering keeps them fast.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Presenter.h"
#include "platform/ui/Material.h"
#include "platform/ui/MeshRenderer.h"

namespace tl::test {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  // Truncates to whole pixels and does no bounds check, so the caller must stay inside the
  // picture. At width 160, (2, 1) reads from byte (160 + 2) * 4 = 648.
  Color at(float x, float y) const {
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(px)) *
                          4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
  }
};

class RenderTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 160, kHeight = 120;

  static void SetUpTestSuite() {
    std::string error;
    context() = render::OffscreenContext::create(kWidth, kHeight, error);
    ASSERT_TRUE(context()) << "no offscreen OpenGL: " << error;
    presenter() = std::make_unique<render::Presenter>();
  }
  static void TearDownTestSuite() {
    // The presenter goes first, while the context it drew with still exists.
    presenter().reset();
    context().reset();
  }
  static std::unique_ptr<render::OffscreenContext>& context() {
    static std::unique_ptr<render::OffscreenContext> c;
    return c;
  }
  static std::unique_ptr<render::Presenter>& presenter() {
    static std::unique_ptr<render::Presenter> p;
    return p;
  }

  Picture draw(World& world, const render::PresentOptions& options = {}) {
    context()->bind();
    presenter()->render(world, kWidth, kHeight, options);
    return {kWidth, kHeight, context()->readPixels()};
  }
};

// The colour's strongest channel: 0 red, 1 green, 2 blue.
inline int dominant(Color c) {
  // Red must win strictly; a tie between green and blue, grey included, gives 2.
  if (c.r > c.g && c.r > c.b) return 0;
  return c.g > c.b ? 1 : 2;
}

inline MeshRenderer& addBox(World& world, Vector3 position, Color color, const std::string& name) {
  GameObject& o = world.createObject(name);
  o.transform().setPosition(position);
  auto& r = o.addComponent<MeshRenderer>();
  Material& m = world.system<MaterialStore>().create(name);
  m.setColor(color);
  r.setSharedMaterial(&m);
  return r;
}

}  // namespace tl::test
