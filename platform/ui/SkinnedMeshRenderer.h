#pragma once
// SkinnedMeshRenderer: a deformable mesh with blend shapes (weights indexed from 0).
#include <vector>

#include "platform/ui/Renderer.h"

namespace tl {

class SkinnedMeshRenderer : public Renderer {
  TL_COMPONENT(SkinnedMeshRenderer)
 public:
  int blendShapeCount() const { return blendShapeCount_ > 0 ? blendShapeCount_ : 0; }
  // An index outside [0, blendShapeCount) is logged as an error and ignored.
  void SetBlendShapeWeight(int index, float weight);
  // 0 for an index outside the range, and for a weight never set.
  float GetBlendShapeWeight(int index) const;

 private:
  int blendShapeCount_ = 2;
  std::vector<float> weights_;  // grown on demand up to blendShapeCount
};

}  // namespace tl
