#pragma once
// Canvas: the root of a screen's user interface; shown while active and enabled.
#include "platform/core/Component.h"

namespace tl {

class Canvas : public Component {
  TL_COMPONENT(Canvas)
};

}  // namespace tl
