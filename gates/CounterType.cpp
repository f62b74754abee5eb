/*
 * Names and describes the two kinds of bonus for level data.
 */
#include "gates/CounterType.h"

TL_DEFINE_ENUM(CounterType, "CounterType",
               {{0, "Count", "adds its count of units"}, {1, "Multipler", "multiplies the crowd"}});
