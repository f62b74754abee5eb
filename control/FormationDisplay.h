#pragma once
// FormationDisplay: draws a formation constructor's grid in the debug drawing, one solid
// sphere a cell (green when taken, white when free) at world positions spaced by the
// squad's formation density. For even N the drawing sits one cell off the fills' centre.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/ui/Gizmos.h"

class FormationConstructor;

class FormationDisplay : public tl::Component, public tl::DrawsGizmos {
  TL_COMPONENT(FormationDisplay)
 public:
  void OnDrawGizmos() override;

 private:
  tl::Ref<FormationConstructor> _formationConstructor;
  tl::Vector3 vector3{0, 0, 0};  // the drawing position; its height stays 0
};
