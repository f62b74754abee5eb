#pragma once
// UIRaycaster: lets a canvas receive touches; switched off, its canvas ignores the finger.
#include "platform/core/Component.h"

namespace tl {

class UIRaycaster : public Component {
  TL_COMPONENT(UIRaycaster)
};

}  // namespace tl
