#include "gates/CounterType.h"

TL_DEFINE_ENUM(CounterType, "CounterType", {{0, "Count"}, {1, "Multipler"}});
