#include "platform/ui/MeshRenderer.h"

#include "platform/core/Describe.h"

namespace tl {

TL_DESCRIBE(MeshRenderer) {
  d.summary("draws a built-in mesh shape with a material");
  d.engine();
  d.field("mesh", &MeshRenderer::mesh_);
  d.field("material", &MeshRenderer::material_);
  d.runtime("ownsMaterial", &MeshRenderer::ownsMaterial_);
  d.runtimeValue<Color>("materialColor", [](const MeshRenderer& r) { return r.shownColor(); });
}

}  // namespace tl
