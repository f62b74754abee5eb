/*
 * Checks how renderers share materials and when they get their own. Two renderers start on the
 * same red material from the world's material store; asking one for material() gives it a private
 * copy, while sharedMaterial() returns whatever is in use without copying. The tests compare
 * addresses and the store's size to tell a copy from the shared asset. Shader lookup by name and
 * the bounds of blend shape weights are covered as well.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/ui/Material.h"
#include "platform/ui/MeshRenderer.h"
#include "platform/ui/SkinnedMeshRenderer.h"

namespace tl::test {
namespace {

TEST(Shader, FindsBuiltInShadersByExactName) {
  for (const char* name : {"Lit/Simple", "Unlit/Color", "Standard"}) {
    const Shader* s = Shader::find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->name(), name);
  }
  // Near misses return null: an empty name, different case, a trailing space and a name that is
  // not registered.
  for (const char* name : {"", "lit/simple", "Lit/Simple ", "Legacy/Diffuse"})
    EXPECT_EQ(Shader::find(name), nullptr) << name;
}

struct RendererTest : ::testing::Test {
  World world;
  MaterialStore& store = world.system<MaterialStore>();
  // Members are initialised in declaration order, so this lambda can use store, and the material
  // is fully set up before the constructor body assigns it to both renderers.
  Material& red = [this]() -> Material& {
    Material& m = store.create("Red", Shader::find("Lit/Simple"));
    m.setColor({1, 0, 0, 1});
    m.SetFloat("SpecSource", 1);
    return m;
  }();
  MeshRenderer& a = world.createObject("a").addComponent<MeshRenderer>();
  MeshRenderer& b = world.createObject("b").addComponent<MeshRenderer>();

  RendererTest() {
    a.setSharedMaterial(&red);
    b.setSharedMaterial(&red);
  }
};

TEST_F(RendererTest, OwnMaterialIsCopiedOnceAndLeavesTheAssetAlone) {
  // The first call makes the copy and later calls return the same object. The store then holds two
  // materials, red and the copy.
  Material& own = a.material();
  EXPECT_NE(&own, &red);
  EXPECT_EQ(&a.material(), &own);
  // The copy also replaces the shared one on this renderer, so both getters now agree.
  EXPECT_EQ(a.sharedMaterial(), &own);
  EXPECT_EQ(store.size(), 2u);
  EXPECT_EQ(own.name(), "Red (Instance)");
  EXPECT_EQ(own.shader().name(), "Lit/Simple");
  EXPECT_EQ(own.GetFloat("SpecSource"), 1.0f);

  own.setColor({0, 0, 1, 1});
  // The extra parentheses keep the macro from splitting the commas inside the braces into separate
  // arguments.
  EXPECT_EQ(red.color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(b.sharedMaterial(), &red);
  EXPECT_EQ(fieldValue(a, "materialColor"), Value(Color{0, 0, 1, 1}));
  EXPECT_EQ(fieldValue(b, "materialColor"), Value(Color{1, 0, 0, 1}));
  // The copy has a different name, so looking up "Red" still finds the asset.
  EXPECT_EQ(store.find("Red"), &red);
}

TEST_F(RendererTest, SharedMaterialChangesReachEverySharer) {
  a.sharedMaterial()->setColor({0, 1, 0, 1});
  EXPECT_EQ(b.sharedMaterial()->color(), (Color{0, 1, 0, 1}));
}

TEST_F(RendererTest, SetMaterialGivesAnOwnMaterialAndSetSharedTakesItBack) {
  Material& made = store.create("", Shader::find("Lit/Simple"));
  a.setMaterial(made);
  EXPECT_EQ(&a.material(), &made);  // no copy of a material given as the renderer's own
  EXPECT_EQ(store.size(), 2u);

  // Assigning a shared material ends the ownership of made. The next material() call therefore
  // copies red afresh and returns neither of the two earlier objects.
  a.setSharedMaterial(&red);
  Material& own = a.material();
  EXPECT_NE(&own, &red);
  EXPECT_NE(&own, &made);
}

TEST_F(RendererTest, ACloneMakesItsOwnCopyInsteadOfSharingTheOriginals) {
  Material& own = a.material();
  // The clone starts out pointing at the original's private copy but does not count it as its own,
  // so its first material() call copies again. Without that, recolouring the clone would recolour
  // the original.
  auto& clone = *world.instantiate(a.gameObject()).getComponent<MeshRenderer>();
  EXPECT_EQ(clone.sharedMaterial(), &own);
  EXPECT_FALSE(clone.hasOwnMaterial());
  EXPECT_NE(&clone.material(), &own);
}

TEST_F(RendererTest, RendererWithoutMaterialGetsADefaultOne) {
  auto& bare = world.createObject("bare").addComponent<MeshRenderer>();
  EXPECT_EQ(bare.sharedMaterial(), nullptr);
  Material& own = bare.material();
  EXPECT_EQ(own.shader().name(), "Standard");
  EXPECT_EQ(own.color(), Color::white());
}

TEST_F(RendererTest, MaterialFieldTakesMaterialsOnly) {
  const FieldDesc* f = MeshRenderer::staticType().field("material");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->kind->kind, Kind::MaterialRef);
  // The setter returns an error text, empty on success. A reference to a game object is refused
  // and the old material stays.
  EXPECT_NE(f->set(&a, RefValue{a.gameObject().handle()}), "");
  EXPECT_EQ(a.sharedMaterial(), &red);
  // An empty value is accepted and clears the material, unlike a reference of the wrong kind.
  EXPECT_EQ(f->set(&a, Value{}), "");
  EXPECT_EQ(a.sharedMaterial(), nullptr);
  EXPECT_EQ(f->set(&a, RefValue{red.handle()}), "");
  EXPECT_EQ(a.sharedMaterial(), &red);
}

TEST(SkinnedMeshRenderer, BlendShapeWeightsWithinTheCount) {
  World world;
  CaptureLog log;
  auto& r = world.createObject("flag").addComponent<SkinnedMeshRenderer>();
  // No count is set first: a fresh component accepts indexes 0 and 1, and the weight not yet
  // written reads as 0.
  r.SetBlendShapeWeight(1, 40);
  EXPECT_EQ(r.GetBlendShapeWeight(0), 0.0f);
  EXPECT_EQ(r.GetBlendShapeWeight(1), 40.0f);
  EXPECT_TRUE(log.texts(LogLevel::Error).empty());

  // Index 2 is one past the end and -1 is below the start. Both writes log an error and leave the
  // list at two entries, and reading index 2 gives 0.
  r.SetBlendShapeWeight(2, 10);
  r.SetBlendShapeWeight(-1, 10);
  EXPECT_EQ(log.texts(LogLevel::Error).size(), 2u);
  EXPECT_EQ(r.GetBlendShapeWeight(2), 0.0f);
  EXPECT_EQ(fieldValue(r, "blendShapeWeights"), Value(Value::List{Value(0.0), Value(40.0)}));
}

}  // namespace
}  // namespace tl::test
