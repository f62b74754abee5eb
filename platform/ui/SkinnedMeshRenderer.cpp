#include "platform/ui/SkinnedMeshRenderer.h"

#include <fmt/format.h>

#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tl {

TL_DESCRIBE(SkinnedMeshRenderer) {
  d.summary("draws a deformable mesh with blend-shape weights and a material");
  d.engine();
  d.field("mesh", &SkinnedMeshRenderer::mesh_);
  d.field("material", &SkinnedMeshRenderer::material_);
  d.field("blendShapeCount", &SkinnedMeshRenderer::blendShapeCount_);
  d.runtime("ownsMaterial", &SkinnedMeshRenderer::ownsMaterial_);
  d.runtimeValue<Color>("materialColor",
                        [](const SkinnedMeshRenderer& r) { return r.shownColor(); });
  d.runtimeValue<std::vector<float>>("blendShapeWeights", [](const SkinnedMeshRenderer& r) {
    std::vector<float> out(static_cast<std::size_t>(r.blendShapeCount()));
    for (int i = 0; i < r.blendShapeCount(); ++i) out[i] = r.GetBlendShapeWeight(i);
    return out;
  });
  d.operation("SetBlendShapeWeight", &SkinnedMeshRenderer::SetBlendShapeWeight);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= blendShapeCount()) {
    Debug::logError(
        fmt::format("SkinnedMeshRenderer on \"{}\": blend shape {} out of range (count {})",
                    gameObject().name(), index, blendShapeCount()));
    return;
  }
  if (weights_.size() <= static_cast<std::size_t>(index)) weights_.resize(index + 1, 0.0f);
  weights_[index] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || index >= blendShapeCount() || static_cast<std::size_t>(index) >= weights_.size())
    return 0;
  return weights_[index];
}

}  // namespace tl
