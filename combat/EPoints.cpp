#include "combat/EPoints.h"

TL_DESCRIBE_RECORD(EPoints) {
  r.field("point_1", &EPoints::point_1);
  r.field("point_2", &EPoints::point_2);
  r.field("range", &EPoints::range);
  r.field("density", &EPoints::density);
}
