/*
 * Describes the mesh and material state inherited from Renderer, adding no drawing state of its
 * own.
 */
#include "platform/ui/MeshRenderer.h"

#include "platform/core/Describe.h"

namespace tl {

TL_DESCRIBE(MeshRenderer) {
  d.summary("draws a built-in mesh shape with a material");
  d.engine();
  d.field("mesh", &MeshRenderer::mesh_).describe("the shape drawn");
  d.field("material", &MeshRenderer::material_).describe("the material drawn with");
  d.runtime("ownsMaterial", &MeshRenderer::ownsMaterial_)
      .describe("the renderer has a material of its own");
  // Worked out from the current material when read, so it follows a colour change without being
  // stored.
  d.runtimeValue<Color>("materialColor", [](const MeshRenderer& r) {
     return r.shownColor();
   }).describe("the colour it is drawn in");
}

}  // namespace tl
