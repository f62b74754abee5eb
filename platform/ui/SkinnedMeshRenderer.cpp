/*
 * Stores blend-shape weights in a list that grows only as far as the highest index set. The count
 * field, not the length of that list, decides which indices are valid, and reads fill the gap with
 * 0.
 */
#include "platform/ui/SkinnedMeshRenderer.h"

#include <fmt/format.h>

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tl {

TL_DESCRIBE(SkinnedMeshRenderer) {
  d.summary("draws a deformable mesh with blend-shape weights and a material");
  d.engine();
  d.field("mesh", &SkinnedMeshRenderer::mesh_).describe("the shape drawn");
  d.field("material", &SkinnedMeshRenderer::material_).describe("the material drawn with");
  d.field("blendShapeCount", &SkinnedMeshRenderer::blendShapeCount_)
      .describe("number of blend shapes, each with a weight of 0 to 100");
  d.runtime("ownsMaterial", &SkinnedMeshRenderer::ownsMaterial_)
      .describe("the renderer has a material of its own");
  d.runtimeValue<Color>("materialColor", [](const SkinnedMeshRenderer& r) {
     return r.shownColor();
   }).describe("the colour it is drawn in");
  // Reading through the getter gives one entry per blend shape even when fewer are stored: with a
  // count of 3 and only index 0 set to 40, the result is 40, 0, 0.
  d.runtimeValue<std::vector<float>>("blendShapeWeights", [](const SkinnedMeshRenderer& r) {
     std::vector<float> out(static_cast<std::size_t>(r.blendShapeCount()));
     for (int i = 0; i < r.blendShapeCount(); ++i) out[i] = r.GetBlendShapeWeight(i);
     return out;
   }).describe("the weight of each blend shape, 0 to 100");
  d.operation("SetBlendShapeWeight", &SkinnedMeshRenderer::SetBlendShapeWeight);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= blendShapeCount()) {
    Debug::logError(
        fmt::format("SkinnedMeshRenderer on \"{}\": blend shape {} out of range (count {})",
                    gameObject().name(), index, blendShapeCount()));
    return;
  }
  // Setting index 2 in an empty list makes it 3 long, with indices 0 and 1 at 0.
  if (weights_.size() <= static_cast<std::size_t>(index)) weights_.resize(index + 1, 0.0f);
  weights_[index] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  // The last test covers a valid index whose weight was never stored, which would otherwise read
  // past the end.
  if (index < 0 || index >= blendShapeCount() || static_cast<std::size_t>(index) >= weights_.size())
    return 0;
  return weights_[index];
}

}  // namespace tl
