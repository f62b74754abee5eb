/*
 * Tests how a component tints the material of its renderer, either a material made for that object
 * alone or one shared with others. Each test sets up a template figure in a fresh world,
 * instantiates it, calls SetColor or SetMaterial on the copy and reads the result back from the
 * renderer. The material store and the "Shared" material belong to the fixture, so a tint that
 * leaks out of its object can be seen there.
 */
#include "effects/ColorChanger.h"

#include <gtest/gtest.h>

#include "platform/core/TypeDesc.h"
#include "platform/core/Value.h"
#include "platform/core/World.h"
#include "platform/ui/Material.h"
#include "platform/ui/MeshRenderer.h"

namespace {

struct ColorChangerTest : ::testing::Test {
  tl::World world;
  tl::MaterialStore& store = world.system<tl::MaterialStore>();
  tl::Material& shared = store.create("Shared");

  // Writes a field by its serialized name through the type description. The setter returns an
  // error text, empty on success. The ASSERT leaves only this helper, so the test itself runs on
  // after a failed set.
  static void set(ColorChanger& c, std::string_view name, const tl::Value& v) {
    ASSERT_EQ(ColorChanger::staticType().field(name)->set(&c, v), "") << name;
  }
  // A template figure whose renderer shares `shared`.
  tl::GameObject& figure(bool createMaterial, bool colorOnStart = false,
                         tl::Color start = {0, 0, 0, 0}) {
    tl::GameObject& t = world.createTemplate("Figure");
    auto& r = t.addComponent<tl::MeshRenderer>();
    r.setSharedMaterial(&shared);
    auto& c = t.addComponent<ColorChanger>();
    set(c, "_renderer", tl::RefValue{r.handle()});
    set(c, "_createMaterial", createMaterial);
    set(c, "_colorOnStart", colorOnStart);
    set(c, "_startColor", start);
    return t;
  }
  // The object must have a MeshRenderer, as the component is used without a null check.
  static tl::Material* material(tl::GameObject& o) {
    return o.getComponent<tl::MeshRenderer>()->sharedMaterial();
  }
};

TEST_F(ColorChangerTest, CreationGivesALitMaterialOfItsOwnAndTheStartColour) {
  tl::GameObject& made = world.instantiate(figure(true, true, {0, 1, 0, 1}));
  tl::Material* own = material(made);
  ASSERT_NE(own, &shared);
  EXPECT_EQ(own->shader().name(), "Lit/Simple");
  EXPECT_TRUE(own->HasFloat("SpecSource"));
  EXPECT_TRUE(own->HasFloat("GlossinessSource"));
  EXPECT_EQ(own->GetFloat("SpecSource"), 0);
  EXPECT_EQ(own->GetFloat("GlossinessSource"), 0);
  EXPECT_EQ(own->color(), (tl::Color{0, 1, 0, 1}));
  // Still white, so the green start colour went to the new material and not to the one it
  // replaced.
  EXPECT_EQ(shared.color(), tl::Color::white());
}

TEST_F(ColorChangerTest, OwnMaterialsTintApartSharedOnesTogether) {
  // One template serves both copies, so their materials must be made per instance and not once per
  // template.
  tl::GameObject& own = figure(true);
  tl::GameObject& a = world.instantiate(own);
  tl::GameObject& b = world.instantiate(own);
  a.getComponent<ColorChanger>()->SetColor({1, 0, 0, 1});
  b.getComponent<ColorChanger>()->SetColor({0, 0, 1, 1});
  EXPECT_EQ(material(a)->color(), (tl::Color{1, 0, 0, 1}));
  EXPECT_EQ(material(b)->color(), (tl::Color{0, 0, 1, 1}));

  tl::GameObject& plain = figure(false);
  tl::GameObject& c = world.instantiate(plain);
  tl::GameObject& d = world.instantiate(plain);
  // The colour is set through c and read through d, which works only because both renderers still
  // point at `shared`.
  c.getComponent<ColorChanger>()->SetColor({1, 1, 0, 1});
  EXPECT_EQ(material(d), &shared);
  EXPECT_EQ(material(d)->color(), (tl::Color{1, 1, 0, 1}));
}

TEST_F(ColorChangerTest, TransparentBlackMeansNoColourOpaqueBlackTints) {
  tl::GameObject& a = world.instantiate(figure(true, true, {0, 0, 0, 0}));
  auto& colors = *a.getComponent<ColorChanger>();
  EXPECT_EQ(material(a)->color(), tl::Color::white());
  colors.SetColor({0.5f, 0.5f, 0.5f, 1});
  // Black with alpha 0 is skipped, so the grey stays. Alpha decides: the same black with alpha 1
  // is applied below.
  colors.SetColor({0, 0, 0, 0});
  EXPECT_EQ(material(a)->color(), (tl::Color{0.5f, 0.5f, 0.5f, 1}));
  colors.SetColor({0, 0, 0, 1});
  EXPECT_EQ(material(a)->color(), (tl::Color{0, 0, 0, 1}));
}

TEST_F(ColorChangerTest, SetMaterialGivesTheMaterialUnlessThereIsNone) {
  tl::GameObject& a = world.instantiate(figure(false));
  auto& colors = *a.getComponent<ColorChanger>();
  // A null material leaves the renderer's present one in place.
  colors.SetMaterial({});
  EXPECT_EQ(material(a), &shared);
  tl::Material& gold = store.create("Gold");
  colors.SetMaterial(&gold);
  EXPECT_EQ(material(a), &gold);
  // Later tints must follow the renderer to its new material instead of using one remembered from
  // before.
  colors.SetColor({1, 0.8f, 0, 1});
  EXPECT_EQ(gold.color(), (tl::Color{1, 0.8f, 0, 1}));
}

TEST_F(ColorChangerTest, WithoutARendererNothingHappens) {
  tl::GameObject& t = world.createTemplate("Bare");
  t.addComponent<ColorChanger>();
  tl::GameObject& a = world.instantiate(t);
  a.getComponent<ColorChanger>()->SetColor({1, 0, 0, 1});
  a.getComponent<ColorChanger>()->SetMaterial(&shared);
  // Only "Shared" is in the store: neither creation nor the two calls added a material.
  EXPECT_EQ(store.size(), 1u);
}

}  // namespace
