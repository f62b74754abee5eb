#pragma once
// Renderer: what MeshRenderer and SkinnedMeshRenderer share, a mesh shape and a material.
//
// sharedMaterial() is the material asset as given (changing it changes every renderer that
// shares it). material() is this renderer's own material: the first call copies the shared
// one into the world's MaterialStore and makes the copy the shared material; later calls
// return that copy. setMaterial(m) makes m the renderer's own material; setSharedMaterial(m)
// shares m, so the next material() copies it again.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Describe.h"
#include "platform/core/ValueTraits.h"
#include "platform/ui/Material.h"

namespace tl {

enum class MeshShape : std::int32_t { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };

class Renderer : public Component {
 public:
  static constexpr const char* kBaseTypeName = "Renderer";
  Renderer() = default;
  // A copy shares the original's material; its own copy, if wanted, is made on demand.
  Renderer(const Renderer& other);

  MeshShape mesh() const { return mesh_; }
  void setMesh(MeshShape mesh) { mesh_ = mesh; }

  Material* sharedMaterial() const { return material_.get(); }
  void setSharedMaterial(Material* material);
  // Never fails: a renderer without a material gets a new "Standard" one of its own.
  Material& material();
  void setMaterial(Material& material);
  bool hasOwnMaterial() const { return ownsMaterial_ && material_; }

 protected:
  MeshShape mesh_ = MeshShape::Box;
  Ref<Material> material_;
  bool ownsMaterial_ = false;

  // The colour shown, for dumps: the material's, or white without one.
  Color shownColor() const;
};

}  // namespace tl

TL_ENUM(tl::MeshShape)
