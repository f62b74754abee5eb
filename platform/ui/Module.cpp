// The types this module describes, for the loader, `troopline components` and the schema.
#include "platform/ui/Module.h"

#include "platform/core/Describe.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/MeshRenderer.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/SkinnedMeshRenderer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRaycaster.h"

namespace tl {

void registerUiModule(TypeRegistry& types) {
  registerTypes<AnimatorParameterType, AnimatorParameter, Animator, Button, Camera, Canvas,
                MeshRenderer, ParticleSystem, MeshShape, SkinnedMeshRenderer, Slider, Text,
                UIRaycaster>(types);
}

}  // namespace tl
