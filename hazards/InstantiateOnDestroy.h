#pragma once
// InstantiateOnDestroy: leaves its templates where its object stood when the object is
// destroyed during play. Nothing is created when the application quits or while a scene is
// being unloaded: nothing made then would survive, and what an unload made would leak
// into the next scene.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ValueTraits.h"
#include "platform/math/Math.h"

class InstantiateOnDestroy : public tl::Component {
  TL_COMPONENT(InstantiateOnDestroy)
 public:
  // Level data.
  std::vector<tl::Template> _templates;  // created in this order
  tl::Vector3 _offset{0, 0, 0};          // world-space offset from the component's position

  bool isQuitting = false;  // set when the application quits

  void OnApplicationQuit() override;
  void OnDestroy() override;
};
