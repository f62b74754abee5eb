/*
 * Manages whether a renderer shares its material or has its own, by a reference and an ownership
 * flag that change together.
 */
#include "platform/ui/Renderer.h"

#include "platform/core/Describe.h"
#include "platform/core/World.h"

TL_DEFINE_ENUM(tl::MeshShape, "MeshShape",
               {{0, "box", "a cube of side 1"},
                {1, "sphere", "a sphere of diameter 1"},
                {2, "capsule", "a capsule 2 high and 1 wide, along Y"},
                {3, "cylinder", "a cylinder 2 high and 1 wide, along Y"},
                {4, "plane", "a flat square of side 10 facing up"}},
               {{0, "Box"}, {1, "Sphere"}, {2, "Capsule"}, {3, "Cylinder"}, {4, "Plane"}})

namespace tl {

// Clearing the flag makes the new renderer copy the material before changing it, even when the
// original owned it.
Renderer::Renderer(const Renderer& other)
    : Component(other), mesh_(other.mesh_), material_(other.material_), ownsMaterial_(false) {}

void Renderer::setSharedMaterial(Material* material) {
  material_ = material;
  ownsMaterial_ = false;
}

Material& Renderer::material() {
  // The flag alone is not enough: the reference must also still resolve, or a new material is made
  // below.
  if (Material* current = material_.get(); current && ownsMaterial_) return *current;
  MaterialStore& store = world().system<MaterialStore>();
  Material& own = material_ ? store.copy(*material_) : store.create("Default-Material (Instance)");
  material_ = own;
  ownsMaterial_ = true;
  return own;
}

void Renderer::setMaterial(Material& material) {
  // Nothing is copied, so later changes through material() reach the very object passed in.
  material_ = material;
  ownsMaterial_ = true;
}

Color Renderer::shownColor() const {
  const Material* m = material_.get();
  return m ? m->color() : Color::white();
}

}  // namespace tl
