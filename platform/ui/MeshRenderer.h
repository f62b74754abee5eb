#pragma once
// MeshRenderer: draws one of the built-in mesh shapes with a material.
#include "platform/ui/Renderer.h"

namespace tl {

class MeshRenderer : public Renderer {
  TL_COMPONENT(MeshRenderer)
};

}  // namespace tl
