/*
 * Registers the segment's four fields by name, each with a description for whoever fills in the
 * level data.
 */
#include "combat/EPoints.h"

TL_DESCRIBE_RECORD(EPoints) {
  r.field("point_1", &EPoints::point_1).describe("start of the segment");
  r.field("point_2", &EPoints::point_2).describe("end of the segment");
  r.field("range", &EPoints::range).describe("half-width of the random jitter along x and z", "m");
  r.field("density", &EPoints::density)
      .describe("number of enemies on the segment, both ends included");
}
