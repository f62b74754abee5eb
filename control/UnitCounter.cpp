/*
 * Steps an integer by one on request and raises the new value after each step, so subscribers
 * receive the updated count rather than the difference.
 */
#include "control/UnitCounter.h"

#include "platform/core/Describe.h"

TL_DESCRIBE(UnitCounter) {
  d.summary("a counter driven from level data; announces every change");
  d.field("count", &UnitCounter::count).describe("the counter's starting value");
  d.operation("AddUnit", &UnitCounter::AddUnit);
  d.operation("RemoveUnit", &UnitCounter::RemoveUnit);
}

void UnitCounter::Start() {
  OnUnitCountChange.raise(count);
}

void UnitCounter::AddUnit() {
  ++count;
  OnUnitCountChange.raise(count);
}

void UnitCounter::RemoveUnit() {
  --count;
  OnUnitCountChange.raise(count);
}
