#pragma once
// CounterType: what a counter gate half does with the crowd.
#include <cstdint>

#include "platform/core/Describe.h"

enum class CounterType : std::int32_t {
  Count = 0,      // adds a number of units
  Multipler = 1,  // multiplies the crowd
};

TL_ENUM(CounterType)
