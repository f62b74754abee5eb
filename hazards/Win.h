#pragma once
// Win: a marker that level data may attach to objects; it has no fields and does nothing.
#include "platform/core/Component.h"

class Win : public tl::Component {
  TL_COMPONENT(Win)
};
